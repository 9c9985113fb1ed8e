#pragma once
// The System page of Environment Setup: the monitor's port with the device each port stands for,
// and the system speed.

#include <QWidget>

struct EnvironmentSettings;
class PortChoice;
class QSlider;

class EnvSetupSystemPage : public QWidget {
    Q_OBJECT
public:
    explicit EnvSetupSystemPage(QWidget* parent = nullptr);

    void load(const EnvironmentSettings& settings);
    // No port checked counts as COM1; a device left empty keeps the one the port had.
    void apply(EnvironmentSettings& settings) const;

    PortChoice* Ports;
    QSlider* SpeedBar;
};
