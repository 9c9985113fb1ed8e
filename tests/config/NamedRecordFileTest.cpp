// The rewrite of a named-record file (schemes, presets): a failure at any step leaves the old
// file whole and no backup or half-written file behind.
#include "platform/NamedRecordFile.h"
#include "config/PresetRules.h"

#include "FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
constexpr int Size = 360;

QByteArray record(const QByteArray& name, char fill) {
    QByteArray r(Size, fill);
    NamedRecordFile::setName(r, name);
    return r;
}

class RewriteSafety : public ::testing::Test {
protected:
    void SetUp() override {
        file = std::make_unique<NamedRecordFile>(dir.filePath("GraphSchemes.zep"), Size);
        original = record("Alpha", 'a') + record("Default", 'd');
        QFile f(file->path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(original);
    }
    QByteArray bytes() const {
        QFile f(file->path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList folder() const {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir;
    std::unique_ptr<NamedRecordFile> file;
    QByteArray original;
};

} // namespace

TEST(NamedRecordFile, BackupNameReplacesTheExtension) {
    EXPECT_EQ(NamedRecordFile("/p/GraphSchemes.zep", Size).backupPath(), "/p/GraphSchemes.~ze");
    EXPECT_EQ(NamedRecordFile("/p/Presets.zep", Size).backupPath(), "/p/Presets.~ze");
    EXPECT_EQ(NamedRecordFile("/p/my.file.x", Size).backupPath(), "/p/my.file.~x");
    EXPECT_EQ(NamedRecordFile("/p.d/plain", Size).backupPath(), "/p.d/plain.~");
}

TEST_F(RewriteSafety, AFailedWriteOfTheNewFileLeavesTheOldOneWhole) {
    {
        // The backup (two records) fits, the new file (three records) does not.
        FileSizeLimit limit(original.size() + Size / 2);
        EXPECT_THROW(file->save(record("Beta", 'b')), DataFileError);
        EXPECT_THROW(file->save(record("Beta", 'b')), DataFileError); // and again, cleanly
    }
    EXPECT_EQ(bytes(), original);
    EXPECT_EQ(folder(), QStringList({"GraphSchemes.zep"}));

    file->save(record("Beta", 'b')); // with room again the same save goes through
    EXPECT_EQ(bytes(), record("Alpha", 'a') + record("Beta", 'b') + record("Default", 'd'));
}

TEST_F(RewriteSafety, AFailedBackupCopyChangesNothing) {
    {
        FileSizeLimit limit(Size / 2);
        EXPECT_THROW(file->remove("Alpha"), DataFileError);
    }
    EXPECT_EQ(bytes(), original);
    EXPECT_EQ(folder(), QStringList({"GraphSchemes.zep"}));

    // Something that cannot be opened as the backup stops the rewrite before it starts.
    ASSERT_TRUE(QDir(dir.path()).mkdir("GraphSchemes.~ze"));
    try {
        file->save(record("Beta", 'b'));
        ADD_FAILURE() << "save went through without its backup";
    } catch (const DataFileError& e) {
        EXPECT_EQ(e.path(), file->backupPath());
    }
    EXPECT_EQ(bytes(), original);
}

TEST_F(RewriteSafety, ABackupLeftByACrashIsReplacedAndRemoved) {
    {
        QFile stale(file->backupPath());
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write(record("Stale", 's') + record("Stale", 's') + record("Stale", 's'));
    }
    file->remove("Default");
    EXPECT_EQ(bytes(), record("Alpha", 'a'));
    EXPECT_EQ(folder(), QStringList({"GraphSchemes.zep"}));
}

// Names are kept one byte a character: a name with characters past Latin-1 would be stored
// with '?' for them and meet another name there ("Bateria ł" and "Bateria ę" are both
// "Bateria ?"). Such names are refused, naming the characters.
TEST(NamedRecordFile, NamesTheFileCannotHoldAreRefusedNamingTheCharacters) {
    const struct {
        QString name;
        QString unstorable;
    } cases[] = {
        {"House bank", ""},
        {"Café 12 V ±5 %", ""}, // Latin-1 throughout
        {"Bateria ł", "ł"},
        {"Batería ęłę", "ę ł"},
        {QString::fromUtf8("Bank \xF0\x9F\x94\x8B"), QString::fromUtf8("\xF0\x9F\x94\x8B")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NamedRecordFile::unstorableCharacters(c.name), c.unstorable)
            << c.name.toStdString();
    }
    const auto refusal = presetSaveRefusal("Bateria ł");
    ASSERT_TRUE(refusal.has_value());
    EXPECT_TRUE(refusal->contains("ł")) << refusal->toStdString();
    EXPECT_FALSE(presetSaveRefusal("Café").has_value());
}
