/*
 * Keeps the device path of each serial port in one array that starts with the defaults, takes its
 * values from the settings on load and is written back whole on save. An index from outside is
 * checked before it reaches the array, so a bad one reads as empty and writes nothing. Listing the
 * usable ports asks the file system and sysfs about each path, without opening a device.
 */
#include "platform/PortMap.h"

#include "platform/SettingsList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <sys/sysmacros.h>

PortMap::PortMap() {
    for (int i = 0; i < PortCount; ++i)
        devices[size_t(i)] = defaultDevice(i);
}

QString PortMap::device(int index) const {
    return index >= 0 && index < PortCount ? devices[size_t(index)] : QString();
}

void PortMap::setDevice(int index, const QString& path) {
    if (index >= 0 && index < PortCount)
        devices[size_t(index)] = path;
}

QString PortMap::portName(int index) {
    return QStringLiteral("COM%1").arg(index + 1);
}

QString PortMap::settingsKey(int index) {
    return portName(index) + QStringLiteral(" device");
}

QString PortMap::defaultDevice(int index) {
    static const char* const defaults[PortCount] = {"/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyS0",
                                                    "/dev/ttyS1"};
    return index >= 0 && index < PortCount ? QString::fromLatin1(defaults[index]) : QString();
}

void PortMap::load(const SettingsList& settings) {
    for (int i = 0; i < PortCount; ++i) {
        // A value of blanks counts as missing. Each entry is assigned either way, so a path set
        // before the load does not survive it.
        const auto value = settings.value(settingsKey(i));
        devices[size_t(i)] =
            value && !value->trimmed().isEmpty() ? value->trimmed() : defaultDevice(i);
    }
}

// Writes defaults too, which makes them explicit keys. An empty path is stored as empty and comes
// back as the default on the next load.
void PortMap::save(SettingsList& settings) const {
    for (int i = 0; i < PortCount; ++i)
        settings.setValue(settingsKey(i), devices[size_t(i)]);
}

QStringList PortMap::existingPorts() const {
    QStringList names;
    for (int i = 0; i < PortCount; ++i) {
        if (isTerminalDevice(devices[size_t(i)]))
            names << portName(i);
    }
    return names;
}

QStringList PortMap::adapters(const QString& folder) {
    QStringList paths;
    const QDir dir(folder);
    // The by-id entries are links to device nodes, which QDir lists only with the System filter. A
    // missing folder gives an empty list.
    for (const QString& name :
         dir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
        paths << dir.filePath(name);
    return paths;
}

bool PortMap::isTerminalDevice(const QString& path) {
    // Decided from the device numbers, without opening the device (opening a serial port
    // raises its modem lines).
    struct stat st {};
    // stat follows links, so a by-id name is judged by the device it points to.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0 ||
        !S_ISCHR(st.st_mode))
        return false;
    const unsigned maj = major(st.st_rdev);
    if (maj >= 136 && maj <= 143)
        return true; // pseudo-terminal
    // For /dev/ttyS0, device 4:64, this is /sys/dev/char/4:64.
    const QString sys =
        QStringLiteral("/sys/dev/char/%1:%2").arg(maj).arg(unsigned(minor(st.st_rdev)));
    // The canonical path is empty when the link does not exist, so a device unknown to sysfs is
    // refused too.
    if (QFileInfo(sys + QStringLiteral("/subsystem")).canonicalFilePath() !=
        QStringLiteral("/sys/class/tty"))
        return false;
    // A serial port slot without a UART behind it reports type 0.
    QFile type(sys + QStringLiteral("/type"));
    if (type.open(QIODevice::ReadOnly))
        return type.readAll().trimmed() != "0";
    // A tty whose driver offers no readable type attribute counts as a terminal.
    return true;
}
