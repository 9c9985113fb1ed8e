#pragma once
// The four serial ports COM1..COM4 as radio buttons, each beside the device it stands for,
// which the user may change (the adapters present are offered). A port can be chosen when its
// name is among the serial ports the system reports, or, when none is, any port. Used by the
// Communication Setup and the Environment Setup dialogs.

#include <QGroupBox>
#include <QStringList>
#include <array>
#include <functional>

class QComboBox;
class QRadioButton;

class PortChoice : public QGroupBox {
    Q_OBJECT
public:
    PortChoice(const QString& title, QWidget* parent = nullptr);

    // The SerialPorts text ("COM1 COM3 "); enables the ports it names.
    void setSerialPorts(const QString& serialPorts);
    void setDevicePaths(const QStringList& paths);
    void setOfferedDevices(const QStringList& devices);
    // How to tell whether a typed device can be used; without one a typed device changes
    // nothing about which ports can be chosen.
    void setDeviceCheck(std::function<bool(const QString&)> check) {
        deviceUsable = std::move(check);
    }

    QStringList devicePaths() const;
    // 1..4, 0 when no port is checked.
    int selectedPort() const;
    void setSelectedPort(int port);
    void selectFirstEnabled();
    bool portEnabled(int port) const;
    QRadioButton* portButton(int port) const { return buttons[size_t(port - 1)]; }
    QComboBox* deviceBox(int port) const { return devices[size_t(port - 1)]; }

private:
    void applySerialPorts();
    void deviceEdited(int port);

    QString ports;
    std::function<bool(const QString&)> deviceUsable;
    std::array<QRadioButton*, 4> buttons{};
    std::array<QComboBox*, 4> devices{};
};
