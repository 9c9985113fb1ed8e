#pragma once
// The Communication Setup dialog: asks which serial port the monitor is on when none has been
// chosen yet. Each of the four ports shows the device it stands for, which the user may change
// (the adapters present under their stable /dev/serial/by-id/ names are offered). The dialog's
// result is always the selected port, 1..4, however it is closed.

#include <QDialog>
#include <QStringList>
#include <array>
#include <functional>

class QComboBox;
class QRadioButton;

class TCommunicationSetup : public QDialog {
    Q_OBJECT
public:
    explicit TCommunicationSetup(QWidget* parent = nullptr);

    // Set before the dialog is shown: the SerialPorts text ("COM1 COM3 "), the device of each
    // port, the adapters to offer, and how to tell whether a typed device can be used.
    void setSerialPorts(const QString& serialPorts) { ports = serialPorts; }
    void setDevicePaths(const QStringList& paths);
    void setOfferedDevices(const QStringList& devices);
    void setDeviceCheck(std::function<bool(const QString&)> check) {
        deviceUsable = std::move(check);
    }

    QStringList devicePaths() const;
    int selectedPort() const;
    bool portEnabled(int port) const;
    QRadioButton* portButton(int port) const { return buttons[port - 1]; }
    QComboBox* deviceBox(int port) const { return devices[port - 1]; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void applySerialPorts();
    void deviceEdited(int port);

    QString ports;
    std::function<bool(const QString&)> deviceUsable;
    std::array<QRadioButton*, 4> buttons{};
    std::array<QComboBox*, 4> devices{};
};
