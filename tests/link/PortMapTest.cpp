/*
 * Checks how COM1 to COM4 map to device paths, with index 0 standing for COM1. Defaults are
 * overlaid by keys such as "COM2 device" from a SettingsList, and what save writes must rebuild an
 * equal map. The later tests look at the file system: existingPorts examines what each mapped path
 * really is, while adapters lists a folder without needing a PortMap object.
 */
#include "platform/PortMap.h"
#include "platform/SettingsList.h"

#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

TEST(PortMap, DefaultsLoadAndSave) {
    PortMap map;
    EXPECT_EQ(map.device(0), "/dev/ttyUSB0");
    EXPECT_EQ(map.device(1), "/dev/ttyUSB1");
    EXPECT_EQ(map.device(2), "/dev/ttyS0");
    EXPECT_EQ(map.device(3), "/dev/ttyS1");
    // Index 4 is one past the last port and yields an empty string rather than an error.
    EXPECT_EQ(map.device(4), "");

    SettingsList settings;
    settings.setValue("COM2 device", "/dev/serial/by-id/usb-Monitor-if00-port0");
    // Three blanks count as no value, so index 2 keeps /dev/ttyS0.
    settings.setValue("COM3 device", "   ");
    map.load(settings);
    EXPECT_EQ(map.device(1), "/dev/serial/by-id/usb-Monitor-if00-port0");
    EXPECT_EQ(map.device(2), "/dev/ttyS0") << "an empty key keeps the default";

    map.setDevice(3, "/dev/ttyACM0");
    SettingsList saved;
    map.save(saved);
    EXPECT_EQ(saved.value("COM4 device"), "/dev/ttyACM0");
    PortMap again;
    again.load(saved);
    for (int i = 0; i < PortMap::PortCount; ++i)
        EXPECT_EQ(again.device(i), map.device(i));
}

TEST(PortMap, ListsOnlyPortsWhoseDeviceIsATerminal) {
    // The slave side of a pseudo terminal serves as a real terminal device. The master stays open
    // until existingPorts has run, because the slave path stops being usable once the master is
    // closed.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    QTemporaryDir dir;
    PortMap map;
    map.setDevice(0, dir.filePath("gone"));
    map.setDevice(1, QString::fromLocal8Bit(::ptsname(master)));
    // /dev/null is a character device that can be opened, so it shows that being a device is not
    // enough to be listed.
    map.setDevice(2, "/dev/null");
    map.setDevice(3, dir.path());
    EXPECT_EQ(map.existingPorts(), QStringList{"COM2"});
    ::close(master);
}

TEST(PortMap, AdaptersAreListedByTheirStableNames) {
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::link("/dev/null", dir.filePath("usb-Maker_Cable_A1-if00-port0")));
    // A link whose target does not exist is listed as well: the names count, not what they point
    // to.
    ASSERT_TRUE(QFile::link("/nonexistent", dir.filePath("usb-Other-if00-port0")));
    EXPECT_EQ(PortMap::adapters(dir.path()),
              QStringList({dir.filePath("usb-Maker_Cable_A1-if00-port0"),
                           dir.filePath("usb-Other-if00-port0")}));
    EXPECT_TRUE(PortMap::adapters(dir.filePath("missing")).isEmpty());
}
