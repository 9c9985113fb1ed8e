/*
 * Exercises a registry that is kept as text in a folder, where the local machine root is the file
 * HKEY_LOCAL_MACHINE.ini. The fixture points ZEPLINK_REGISTRY at a fresh folder for each test, and
 * Registry objects made within a test share their keys through it. A key is opened first, and
 * values are then read or written in it. The tests go from storing and deleting to keys answered
 * by the running system, and end with stores that cannot be read, where the content must survive
 * untouched.
 */
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        qputenv("ZEPLINK_REGISTRY", dir.path().toLocal8Bit());
    }
    void TearDown() override {
        qunsetenv("ZEPLINK_REGISTRY");
        // The source is set for the whole process, so a lambda left behind would supply its ports
        // to later tests.
        Registry::setSerialCommSource({});
    }
    QTemporaryDir dir;
};

TEST_F(RegistryTest, ValuesSurviveAnotherInstanceAndKeysIgnoreCase) {
    Registry writer(RegistryRoot::LocalMachine);
    // The second argument decides whether a missing key is created: without it the open fails,
    // with it the whole path is made, including the keys in between.
    ASSERT_FALSE(writer.openKey("\\Software\\Kestrel Electronics\\ZEPLink\\Path", false));
    ASSERT_TRUE(writer.openKey("\\Software\\Kestrel Electronics\\ZEPLink\\Path", true));
    // Quotes, backslashes, line feeds and equals signs all have a meaning in the stored form, one
    // "name"="value" to a line, so they must be escaped on writing and restored on reading.
    const QString awkward = "a \"quoted\" C:\\dir\nsecond line";
    EXPECT_TRUE(writer.writeString("Graph", "/home/u/Plots"));
    EXPECT_TRUE(writer.writeString("name=with=equals", awkward));
    EXPECT_TRUE(writer.writeString("", "default value"));

    Registry reader(RegistryRoot::LocalMachine);
    // Another spelling of the same key: no leading backslash, one at the end, and different case.
    ASSERT_TRUE(reader.openKeyReadOnly("software\\KESTREL ELECTRONICS\\zeplink\\path\\"));
    EXPECT_EQ(reader.readString("graph"), "/home/u/Plots");
    EXPECT_EQ(reader.readString("name=with=equals"), awkward);
    EXPECT_EQ(reader.readString(""), "default value");
    EXPECT_EQ(reader.readString("Temporary"), "");
    EXPECT_FALSE(reader.valueExists("Temporary"));
    EXPECT_FALSE(reader.writeString("Temporary", "/tmp")) << "opened read-only";

    // The intermediate keys exist as they do in the registry; other roots are separate.
    EXPECT_TRUE(reader.keyExists("\\Software\\Kestrel Electronics"));
    EXPECT_FALSE(Registry(RegistryRoot::CurrentUser).keyExists("\\Software\\Kestrel Electronics"));
}

TEST_F(RegistryTest, DeletingRemovesTheKeyWithEverythingBelowIt) {
    Registry reg(RegistryRoot::LocalMachine);
    ASSERT_TRUE(reg.openKey("\\Software\\Kestrel Electronics\\ZEPLink\\Path", true));
    ASSERT_TRUE(reg.writeString("Application", "/opt/ZEPLink"));
    // A path with a leading backslash starts at the root, not at the key still open, so Other is
    // created beside ZEPLink and not below Path.
    ASSERT_TRUE(reg.openKey("\\Software\\Kestrel Electronics\\Other", true));
    reg.closeKey();

    ASSERT_TRUE(reg.openKeyReadOnly("\\Software\\Kestrel Electronics"));
    // Direct subkeys only, in the order they were created and not sorted; Path, one level deeper,
    // is not among them.
    EXPECT_EQ(reg.keyNames(), QStringList({"ZEPLink", "Other"}));
    reg.closeKey();

    EXPECT_TRUE(reg.deleteKey("\\Software\\Kestrel Electronics\\ZEPLink"));
    EXPECT_FALSE(reg.keyExists("\\Software\\Kestrel Electronics\\ZEPLink\\Path"));
    EXPECT_TRUE(reg.openKeyReadOnly("\\Software\\Kestrel Electronics"));
    EXPECT_TRUE(reg.hasSubKeys());
    EXPECT_FALSE(reg.deleteKey("\\Software\\Kestrel Electronics\\ZEPLink")) << "already gone";

    ASSERT_TRUE(reg.openKey("\\Software\\Kestrel Electronics\\Other", false));
    EXPECT_TRUE(reg.writeString("x", "1"));
    // Value names ignore case too, so X removes x, and the second attempt finds nothing.
    EXPECT_TRUE(reg.deleteValue("X"));
    EXPECT_FALSE(reg.deleteValue("X"));
    // Deleting what does not exist returns false but is no failure of the store; failed() keeps
    // the two apart.
    EXPECT_FALSE(reg.failed());
}

TEST_F(RegistryTest, SystemKeysComeFromTheLiveSystemUnlessTheStoreHoldsThem) {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", "/run/user/4242");
    // Each pair becomes a value of the SerialComm key: the device path is its name, the port its
    // content.
    Registry::setSerialCommSource([] {
        return QList<QPair<QString, QString>>{{"/dev/ttyUSB0", "COM1"}, {"/dev/pts/7", "COM3"}};
    });
    Registry reg(RegistryRoot::LocalMachine);
    ASSERT_TRUE(reg.openKeyReadOnly("\\Software\\Microsoft\\Windows\\CurrentVersion"));
    EXPECT_EQ(reg.readString("SystemRoot"), "/run/user/4242");
    EXPECT_FALSE(reg.readString("Version").isEmpty());
    EXPECT_FALSE(reg.readString("VersionNumber").isEmpty());
    ASSERT_TRUE(reg.openKeyReadOnly("\\Hardware\\DeviceMap\\SerialComm"));
    EXPECT_EQ(reg.valueNames(), QStringList({"/dev/ttyUSB0", "/dev/pts/7"}));
    EXPECT_EQ(reg.readString("/dev/pts/7"), "COM3");

    // Opens without creating, although nothing has been stored under this key. Once Version is
    // written, the stored 4.03.00.1096 takes precedence over the built-in 4.07.00.0700, for other
    // Registry objects as well.
    ASSERT_TRUE(reg.openKey("\\Software\\Microsoft\\DirectX", false));
    EXPECT_EQ(reg.readString("Version"), "4.07.00.0700");
    ASSERT_TRUE(reg.writeString("Version", "4.03.00.1096"));
    Registry other(RegistryRoot::LocalMachine);
    ASSERT_TRUE(other.openKeyReadOnly("Software\\Microsoft\\DirectX"));
    EXPECT_EQ(other.readString("Version"), "4.03.00.1096");

    Registry user(RegistryRoot::CurrentUser);
    ASSERT_TRUE(user.openKeyReadOnly(
        "Software\\MicroSoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"));
    EXPECT_TRUE(user.readString("Programs").endsWith("/applications"));
    qputenv("XDG_RUNTIME_DIR", runtime);
}

TEST_F(RegistryTest, AnUnreadableStoreIsReportedAsAFailure) {
    // A folder where the root's file should be cannot be read as a file.
    ASSERT_TRUE(QDir(dir.path()).mkdir("HKEY_LOCAL_MACHINE.ini"));
    Registry reg(RegistryRoot::LocalMachine);
    EXPECT_FALSE(reg.openKeyReadOnly("\\Software\\Kestrel Electronics\\ZEPLink\\Path"));
    EXPECT_TRUE(reg.failed());
    // Asking to create the key does not help: what is in the store is unknown, so nothing may be
    // added to it.
    EXPECT_FALSE(reg.openKey("\\Software\\Kestrel Electronics\\ZEPLink\\Path", true));
}

// A store that is not text is refused whole (the program then stops with its fatal registry
// message) and never rewritten; lines a text store holds that the reader does not understand
// are written back as they stand.
TEST_F(RegistryTest, ADamagedStoreIsRefusedAndUnknownLinesAreKept) {
    const QString path = dir.filePath("HKEY_LOCAL_MACHINE.ini");
    auto write = [&](const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    auto read = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // A sound section with the wanted key is part of every damaged store below, so a refusal
    // cannot come from the key being absent.
    const QByteArray section = "[Software\\Kestrel Electronics\\ZEPLink\\Path]\n"
                               "\"Application\"=\"/opt/ZEPLink\"\n";
    QByteArray noise;
    // Repeatable noise: 7919 is odd, so each run of 256 steps gives every byte value once,
    // starting 13, 252, 235. NUL and bytes that are not valid UTF-8 are therefore certain to
    // occur.
    for (int i = 0; i < 20000; ++i)
        noise += char((i * 7919 + 13) % 256);
    // Three kinds of damage: noise before the section, bytes that cannot occur in UTF-8 after it,
    // and a single NUL. The last needs its length of 4 given, or it would end after the a.
    for (const QByteArray& damaged :
         {noise + "\n" + section, section + "\xff\xfe bad\n", section + QByteArray("a\0b\n", 4)}) {
        write(damaged);
        Registry reg(RegistryRoot::LocalMachine);
        EXPECT_FALSE(reg.openKeyReadOnly("\\Software\\Kestrel Electronics\\ZEPLink\\Path"));
        EXPECT_TRUE(reg.failed());
        // Tries to create an unrelated key, which would rewrite the file if the damage were merely
        // skipped.
        Registry writer(RegistryRoot::LocalMachine);
        EXPECT_FALSE(writer.openKey("\\Software\\Other", true));
        EXPECT_EQ(read(), damaged) << "never repaired by dropping what it holds";
    }

    write("; the maker's note\n" + section +
          "a line of a later version\n\"Graph\" \"no equals\"\n");
    {
        // The block ends this object before the file is read back, so the check sees what remains
        // after it is gone.
        Registry reg(RegistryRoot::LocalMachine);
        ASSERT_TRUE(reg.openKey("\\Software\\Kestrel Electronics\\ZEPLink\\Path", true));
        EXPECT_EQ(reg.readString("Application"), "/opt/ZEPLink");
        ASSERT_TRUE(reg.writeString("Temporary", "/tmp/zep"));
    }
    const QString text = QString::fromUtf8(read());
    // Looks for each line by its text and not by position: the three foreign lines, the new value
    // and the one that was there before.
    for (const char* line :
         {"; the maker's note", "a line of a later version", "\"Graph\" \"no equals\"",
          "\"Temporary\"=\"/tmp/zep\"", "\"Application\"=\"/opt/ZEPLink\""})
        EXPECT_TRUE(text.contains(line)) << line << " in:\n" << text.toStdString();
}

} // namespace
