#pragma once
// The four serial ports COM1..COM4 of the program, each a name for a device path. Stored in
// ZEPLink.ini as "COM1 device" .. "COM4 device".

#include <QString>
#include <QStringList>
#include <array>

class SettingsList;

class PortMap {
public:
    static constexpr int PortCount = 4;

    PortMap(); // the defaults: /dev/ttyUSB0, /dev/ttyUSB1, /dev/ttyS0, /dev/ttyS1

    // Port index 0..3 (COM1..COM4); an index out of range gives an empty path.
    QString device(int index) const;
    void setDevice(int index, const QString& path);
    static QString portName(int index);    // "COM1".."COM4"
    static QString settingsKey(int index); // "COM1 device".."COM4 device"
    static QString defaultDevice(int index);

    // Missing or empty keys keep the defaults.
    void load(const SettingsList& settings);
    void save(SettingsList& settings) const;

    // The COM names whose device exists and is a terminal.
    QStringList existingPorts() const;
    // The adapters present under their stable names, as full paths under /dev/serial/by-id/.
    static QStringList adapters(const QString& folder = QStringLiteral("/dev/serial/by-id"));
    // True when the path names a terminal device (one that cannot be opened for lack of
    // permission or because it is busy still counts).
    static bool isTerminalDevice(const QString& path);

private:
    std::array<QString, PortCount> devices;
};
