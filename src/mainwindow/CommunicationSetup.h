#pragma once
// The Communication Setup dialog: asks which serial port the monitor is on when none has been
// chosen yet. Each of the four ports shows the device it stands for, which the user may change
// (the adapters present under their stable /dev/serial/by-id/ names are offered). The dialog's
// result is always the selected port, 1..4, however it is closed.

#include "mainwindow/PortChoice.h"

#include <QDialog>
#include <algorithm>

class TCommunicationSetup : public QDialog {
    Q_OBJECT
public:
    explicit TCommunicationSetup(QWidget* parent = nullptr);

    // Set before the dialog is shown: the SerialPorts text ("COM1 COM3 "), the device of each
    // port, the adapters to offer, and how to tell whether a typed device can be used.
    void setSerialPorts(const QString& serialPorts) { Ports->setSerialPorts(serialPorts); }
    void setDevicePaths(const QStringList& paths) { Ports->setDevicePaths(paths); }
    void setOfferedDevices(const QStringList& devices) { Ports->setOfferedDevices(devices); }
    void setDeviceCheck(std::function<bool(const QString&)> check) {
        Ports->setDeviceCheck(std::move(check));
    }

    QStringList devicePaths() const { return Ports->devicePaths(); }
    // 1..4; the first port when none is checked.
    int selectedPort() const { return std::max(1, Ports->selectedPort()); }
    bool portEnabled(int port) const { return Ports->portEnabled(port); }
    QRadioButton* portButton(int port) const { return Ports->portButton(port); }
    QComboBox* deviceBox(int port) const { return Ports->deviceBox(port); }

    PortChoice* Ports;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
};
