/*
 * Checks the presets file as bytes and through the functions that load, save and remove presets by
 * name. The fixture writes records straight into a file in a temporary folder, and the tests then
 * call those functions and read the file again. Saving keeps the names sorted and replaces a
 * record of the same name, whereas loading works on whatever order it finds.
 */
#include "config/PresetFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The reserved word and the unused byte get values of their own, so a record that loses them on
// the way to the file or back is noticed.
PresetRecord preset(const QString& name, quint16 capacity) {
    PresetRecord r;
    r.setPresetName(name);
    r.PresetSettings.Capacity = capacity;
    r.PresetSettings.ChargedVoltage = 52;
    r.PresetSettings.ReservedWord = 0x1234;
    r.PresetSettings.Unused = 0xAB;
    return r;
}

class PresetFileTest : public ::testing::Test {
protected:
    QString path() const { return dir.filePath("Presets.zep"); }
    // Writes the records in the order given, without savePreset(), so a test can set up duplicate
    // or unsorted names.
    void writeFile(const QList<PresetRecord>& records) {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (const auto& r : records)
            f.write(r.toBytes());
    }
    QTemporaryDir dir;
};

} // namespace

TEST(PresetRecord, NameThenTheSettingsRecordAtOffset256) {
    const QByteArray bytes = preset("Boat", 0x0302).toBytes();
    // 256 bytes of name, a length byte and up to 255 characters, then 32 bytes of settings.
    ASSERT_EQ(bytes.size(), 288);
    // The literal is split because 'B' is a hex digit and would be read as part of the \x04
    // escape.
    EXPECT_EQ(bytes.left(5), QByteArray("\x04"
                                        "Boat"));
    EXPECT_EQ(bytes.mid(5, 251), QByteArray(251, '\0'));
    // Words are stored low byte first, so 0x0302 becomes 02 03; 0x34 is 52.
    EXPECT_EQ(bytes.mid(256, 4), QByteArray("\x02\x03\x34\x00", 4)); // Capacity, ChargedVoltage
    EXPECT_EQ(bytes.mid(282, 2), QByteArray("\x34\x12", 2));         // ReservedWord
    EXPECT_EQ(quint8(bytes[287]), 0xAB);                             // the unused byte is carried
    const PresetRecord back = PresetRecord::fromBytes(bytes);
    EXPECT_EQ(back.presetName(), "Boat");
    EXPECT_EQ(back.PresetSettings, preset("Boat", 0x0302).PresetSettings);
}

TEST_F(PresetFileTest, SaveKeepsTheOrderAndReplacesByExactName) {
    writeFile({preset("Alpha", 1), preset("Default", 2), preset("Zulu", 3)});
    savePreset(preset("Boat", 4), path());
    EXPECT_EQ(loadPresetNames(path()), QStringList({"Alpha", "Boat", "Default", "Zulu"}));

    savePreset(preset("Boat", 5), path());
    EXPECT_EQ(loadPresetNames(path()), QStringList({"Alpha", "Boat", "Default", "Zulu"}));
    TFunctionDump settings;
    ASSERT_TRUE(loadPreset("Boat", settings, path()));
    EXPECT_EQ(settings.Capacity, 5);

    // Only the exact name "Default" is special to the dialog; "default" is any other name.
    savePreset(preset("default", 6), path());
    EXPECT_EQ(loadPresetNames(path()),
              QStringList({"Alpha", "Boat", "Default", "Zulu", "default"}));
    removePreset("default", path());
    removePreset("Boat", path());
    EXPECT_EQ(loadPresetNames(path()), QStringList({"Alpha", "Default", "Zulu"}));
    ASSERT_TRUE(loadPreset("Default", settings, path()));
    EXPECT_EQ(settings.Capacity, 2);
    EXPECT_FALSE(QFile::exists(dir.filePath("Presets.~ze")));
}

TEST_F(PresetFileTest, LoadTakesTheLastRecordOfTheNameAndLeavesSettingsAloneWithoutOne) {
    writeFile({preset("Twin", 1), preset("Other", 2), preset("Twin", 3)});
    TFunctionDump settings;
    settings.Capacity = 99;
    // Names match by case, and a failed load must leave the caller's 99 in place.
    EXPECT_FALSE(loadPreset("twin", settings, path()));
    EXPECT_EQ(settings.Capacity, 99);
    EXPECT_TRUE(loadPreset("Twin", settings, path()));
    EXPECT_EQ(settings.Capacity, 3);
}

TEST_F(PresetFileTest, ADamagedFileIsRefusedAndLeftAlone) {
    writeFile({preset("Default", 1)});
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(QByteArray(100, 'x'));
    }
    EXPECT_THROW(loadPresetNames(path()), DataFileError);
    // 388 bytes is no multiple of 288, so saving refuses too instead of rewriting what it cannot
    // read.
    EXPECT_THROW(savePreset(preset("Boat", 2), path()), DataFileError);
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.size(), 288 + 100);
}
