/*
 * Shows the monitor's port, the device of each port and the system speed, and writes them back.
 * load and apply mirror each other: both shift the port number by one and reverse the speed scale,
 * so a change to one conversion needs its counterpart in the other. The constructor only builds
 * the controls; load gives them their values.
 */
#include "mainwindow/EnvSetupSystemPage.h"

#include "mainwindow/EnvironmentSettings.h"
#include "mainwindow/PortChoice.h"
#include "platform/gui/HelpWindow.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int SpeedSteps = 12;
} // namespace

EnvSetupSystemPage::EnvSetupSystemPage(QWidget* parent) : QWidget(parent) {
    setHelpContext(this, 21300);
    Ports = new PortChoice("Communication port", this);
    Ports->setToolTip("Select the communication port the ZEP-60 is connected to.");
    Ports->setDeviceCheck(&PortMap::isTerminalDevice);

    auto* speed = new QGroupBox("System speed", this);
    speed->setToolTip(
        "Set slower for very slow systems. For most systems the fastest setting works well.");
    SpeedBar = new QSlider(Qt::Horizontal, speed);
    SpeedBar->setRange(0, SpeedSteps);
    SpeedBar->setPageStep(1);
    SpeedBar->setTickPosition(QSlider::TicksBelow);
    SpeedBar->setTickInterval(1);
    auto* speedLayout = new QHBoxLayout(speed);
    speedLayout->addWidget(new QLabel("Slow", speed));
    speedLayout->addWidget(SpeedBar, 1);
    speedLayout->addWidget(new QLabel("Fast", speed));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Ports);
    layout->addWidget(speed);
    layout->addStretch();
}

void EnvSetupSystemPage::load(const EnvironmentSettings& settings) {
    Ports->setSerialPorts(settings.serialPorts);
    QStringList devices;
    for (int i = 0; i < PortMap::PortCount; ++i)
        devices << settings.ports.device(i);
    Ports->setDevicePaths(devices);
    Ports->setOfferedDevices(PortMap::adapters());
    // The settings count ports from 0 and the control from 1, so port 2 is selected as 3.
    Ports->setSelectedPort(settings.port + 1);
    // The slider runs against the stored value: SystemSpeed 0 sits at position 12, the Fast end,
    // and 12 at position 0. A value above 12 gives a negative position, which the slider clamps to
    // 0.
    SpeedBar->setValue(SpeedSteps - settings.options.SystemSpeed);
}

void EnvSetupSystemPage::apply(EnvironmentSettings& settings) const {
    settings.port = std::max(0, Ports->selectedPort() - 1);
    const QStringList devices = Ports->devicePaths();
    // value(i) is empty past the end of the list, so a short list leaves the remaining ports'
    // devices alone.
    for (int i = 0; i < PortMap::PortCount; ++i)
        if (!devices.value(i).isEmpty())
            settings.ports.setDevice(i, devices[i]);
    settings.options.SystemSpeed = uint16_t(SpeedSteps - SpeedBar->value());
}
