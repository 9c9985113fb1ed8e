/*
 * Checks that a list of key=value text lines can be edited and kept on disk without harming the
 * lines it does not understand. The tests fill a list through lines() or loadFromFile(), change it
 * with setValue(), then compare the lines in memory or the bytes that saveToFile() wrote. Each
 * test that touches the disk has its own QTemporaryDir, so no files are shared. Two tests make the
 * save fail and look at what is left on disk.
 */
#include "platform/SettingsList.h"
#include "FileSizeLimit.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(SettingsList, KeysMatchWithoutCaseAndUnknownLinesSurvive) {
    SettingsList s;
    // The first = ends the key, so Key has the value with=equals. A line without = must still keep
    // its place.
    s.lines() = {"; a comment", "System speed=3", "Odd line without separator", "Key=with=equals"};
    EXPECT_EQ(s.value("SYSTEM SPEED"), "3");
    EXPECT_EQ(s.value("key"), "with=equals");
    EXPECT_FALSE(s.contains("Communication port"));

    s.setValue("system Speed", "5");       // replaces in place, keeps the spelling given
    s.setValue("Communication port", "2"); // appended
    s.setValue("Key", "");                 // deleted
    EXPECT_EQ(s.lines(), QStringList({"; a comment", "system Speed=5", "Odd line without separator",
                                      "Communication port=2"}));
}

TEST(SettingsList, SaveAndLoadRoundTripAndMissingFileFails) {
    QTemporaryDir dir;
    const QString path = dir.filePath("ZEPLink.ini");
    SettingsList s;
    EXPECT_FALSE(s.loadFromFile(path));
    s.setValue("Opened last 0", "<My plots/a b.zpf>");
    s.setValue("Print area border", "10");
    ASSERT_TRUE(s.saveToFile(path));
    SettingsList t;
    ASSERT_TRUE(t.loadFromFile(path));
    EXPECT_EQ(t.lines(), s.lines());
}

TEST(SettingsList, SaveIntoMissingFolderFailsAndLeavesNothing) {
    QTemporaryDir dir;
    SettingsList s;
    s.setValue("a", "1");
    EXPECT_FALSE(s.saveToFile(dir.filePath("no/such/ZEPLink.ini")));
    EXPECT_FALSE(QFile::exists(dir.filePath("no/such/ZEPLink.ini")));
}

TEST(SettingsList, FailedWriteOnAFullDiskKeepsTheOldFileWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath("ZEPLink.ini");
    SettingsList old;
    old.setValue("System speed", "3");
    ASSERT_TRUE(old.saveToFile(path));

    SettingsList big;
    // The 25 lines need at least 1415 bytes even without line ends (10 of 56 and 15 of 57), so
    // they cannot fit under the limit of 1000 below.
    for (int i = 0; i < 25; ++i)
        big.setValue(QString("Opened last %1").arg(i), "<" + QString(40, 'x') + ">");
    {
        FileSizeLimit limit(1000);
        EXPECT_FALSE(big.saveToFile(path));
    }
    SettingsList reread;
    ASSERT_TRUE(reread.loadFromFile(path));
    EXPECT_EQ(reread.lines(), old.lines());
}

// File names outside Latin-1 read and write as UTF-8; the lines no code touches go back byte
// for byte, also a line an older version wrote in Latin-1, the byte order mark and CR LF ends.
TEST(SettingsList, UnicodeFileNamesRoundTripAndUntouchedLinesKeepTheirBytes) {
    const QByteArray utf8Name = QString("</home/ю/Пробег №1 – 東京.zpf>").toUtf8();
    const struct {
        const char* what;
        QByteArray mark, lineEnd;
    } cases[] = {{"plain", "", "\n"}, {"with mark and CR LF", "\xEF\xBB\xBF", "\r\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The literal is split after \xFC because a hex escape takes in every hex digit that
        // follows, here the c.
        const QByteArray original = c.mark +
                                    "; K\xFC"
                                    "che by an older version" +
                                    c.lineEnd + "Opened last 0=" + utf8Name + c.lineEnd +
                                    "System speed=3" + c.lineEnd;
        QTemporaryDir dir;
        const QString path = dir.filePath("ZEPLink.ini");
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(original);
        }
        SettingsList s;
        ASSERT_TRUE(s.loadFromFile(path));
        // The byte FC never occurs in UTF-8, so this line is read as Latin-1 while the next is
        // read as UTF-8: the encoding is chosen line by line. The mark does not show up in the
        // text.
        EXPECT_EQ(s.lines().value(0), QString("; Küche by an older version"));
        EXPECT_EQ(s.value("Opened last 0"), QString::fromUtf8(utf8Name));
        EXPECT_EQ(s.value("System speed"), "3");

        s.setValue("Opened last 0", QString::fromUtf8(utf8Name)); // set anew, same text
        s.setValue("Last export path", "/home/ю");
        ASSERT_TRUE(s.saveToFile(path));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The added line takes the line end the file already uses.
        EXPECT_EQ(file.readAll(),
                  original + "Last export path=" + QString("/home/ю").toUtf8() + c.lineEnd);
    }
}
