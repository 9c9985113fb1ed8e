/*
 * Checks the record format of a scheme and the functions that read, save and remove schemes in a
 * file of fixed-size records. The first test works on bytes in memory; the others write records
 * into a temporary file, call one operation and compare the names or raw bytes left. Records are
 * built from a seed, so two schemes of the same name can still be told apart. Saving, removing and
 * failing are also checked for what they leave alone: the other records, the carried bytes and the
 * directory.
 */
#include "appearance/SchemeFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A scheme whose every byte is set from the seed, so that carried bytes show.
TAppearanceScheme makeScheme(const QString& name, quint8 seed) {
    // The seed also lands in byte 0, the name's length, so setSchemeName must come after fromBytes
    // to give a valid name. The bytes behind the new name keep the pattern.
    QByteArray bytes(TAppearanceScheme::RecordSize, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(seed + i * 7);
    TAppearanceScheme s = TAppearanceScheme::fromBytes(bytes);
    s.setSchemeName(name);
    return s;
}

// Each test gets its own empty directory, and no schemes file exists until writeFile is called.
class SchemeFileTest : public ::testing::Test {
protected:
    QString path() const { return dir.filePath("GraphSchemes.zep"); }
    // Replaces the whole file with the records in the order given, unsorted. An empty list leaves
    // a file of zero bytes, which is not the same as a missing one.
    void writeFile(const QList<TAppearanceScheme>& schemes) {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (const auto& s : schemes)
            f.write(s.toBytes());
    }
    QByteArray fileBytes() const {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Lists the names in file order, the two last-used schemes included, which LoadSchemeNames
    // leaves out.
    QStringList allNames() const {
        QStringList names;
        for (const auto& s : loadAllSchemes(path()))
            names << s.schemeName();
        return names;
    }
    QTemporaryDir dir;
};

} // namespace

TEST(AppearanceScheme, FieldsSitAtTheirOffsetsAndEveryOtherByteIsCarried) {
    QByteArray bytes(TAppearanceScheme::RecordSize, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 13 + 5);
    bytes[0] = 3; // name "???" followed by 252 carried bytes
    const TAppearanceScheme s = TAppearanceScheme::fromBytes(bytes);
    EXPECT_EQ(s.toBytes(), bytes);

    EXPECT_EQ(s.LineWidth[0], quint8(bytes[259]));
    EXPECT_EQ(s.LineWidth[7], quint8(bytes[266]));
    // Colours are stored lowest byte first with red lowest, so blue sits two bytes in:
    // LineColor[0] starts at 296 and its blue is byte 298. LineColor[7] starts at 296 + 7 * 4 =
    // 324.
    EXPECT_EQ(s.BackgroundColor, quint32(quint8(bytes[272])) | quint32(quint8(bytes[273])) << 8 |
                                     quint32(quint8(bytes[274])) << 16 |
                                     quint32(quint8(bytes[275])) << 24);
    EXPECT_EQ(colorRed(s.RulerValueColor), quint8(bytes[284]));
    EXPECT_EQ(colorBlue(s.LineColor[0]), quint8(bytes[298]));
    EXPECT_EQ(colorRed(s.LineColor[7]), quint8(bytes[324]));
    EXPECT_EQ(s.schemeName().size(), 3);

    // A new name keeps the bytes behind it; a long name is cut to 255 characters.
    TAppearanceScheme renamed = s;
    renamed.setSchemeName("Ab");
    // Byte 3, the third character of the old name, stays although the length is now 2.
    QByteArray expected = bytes;
    expected[0] = 2;
    expected[1] = 'A';
    expected[2] = 'b';
    EXPECT_EQ(renamed.toBytes(), expected);
    renamed.setSchemeName(QString(300, 'x'));
    EXPECT_EQ(renamed.schemeName(), QString(255, 'x'));
    EXPECT_EQ(schemeColor(0x12, 0x34, 0x56), 0x563412u);
}

TEST_F(SchemeFileTest, NamesLeaveOutTheLastUsedSchemesAndTheLastMatchLoads) {
    writeFile({makeScheme("Zeta", 1), makeScheme(LastUsedForViewing, 2), makeScheme("Alpha", 3),
               makeScheme(LastUsedForPrinting, 4), makeScheme("Alpha", 5),
               makeScheme("last used for viewing", 6)});
    EXPECT_EQ(LoadSchemeNames(path()),
              QStringList({"Zeta", "Alpha", "Alpha", "last used for viewing"}));

    TAppearanceScheme got = makeScheme("untouched", 9);
    EXPECT_TRUE(LoadScheme("Alpha", got, path()));
    // Seed 5 is the later of the two Alpha records; seed 3 would mean the first match was taken.
    EXPECT_EQ(got, makeScheme("Alpha", 5));

    // A failed load must leave the caller's scheme as it was.
    const TAppearanceScheme before = got;
    EXPECT_FALSE(LoadScheme("alpha", got, path())); // exact case only
    EXPECT_FALSE(LoadScheme("Alph", got, path()));
    EXPECT_EQ(got, before);
}

TEST_F(SchemeFileTest, SaveWritesAtTheSortedPlaceAndReplacesEveryRecordOfTheName) {
    struct Case {
        QStringList before;
        QString saved;
        QStringList after;
    };
    // The new record goes before the first one whose name is not smaller, and the rest keep their
    // order. Saving Bravo into Bravo, Alpha, Bravo, Charlie, Bravo puts it first and drops the old
    // three, while Alpha stays behind it unsorted.
    const QList<Case> cases = {
        {{"Default", "Last used for printing", "Last used for viewing"},
         "Alpha",
         {"Alpha", "Default", "Last used for printing", "Last used for viewing"}},
        {{}, "Default", {"Default"}},
        {{"Alpha", "Default"}, "Zulu", {"Alpha", "Default", "Zulu"}},
        {{"Alpha", "Default"}, "Def", {"Alpha", "Def", "Default"}},
        // Upper case sorts before lower case; "default" is a name like any other.
        {{"Default", "Zulu"}, "default", {"Default", "Zulu", "default"}},
        {{"Bravo", "Alpha", "Bravo", "Charlie", "Bravo"}, "Bravo", {"Bravo", "Alpha", "Charlie"}},
        {{"Alpha", "Bravo", "Bravo", "Charlie"}, "Bravo", {"Alpha", "Bravo", "Charlie"}},
        // Characters above 127 compare as unsigned bytes.
        {{"Alpha", QString::fromLatin1("\xC9t\xE9")},
         "Zulu",
         {"Alpha", "Zulu", QString::fromLatin1("\xC9t\xE9")}},
        {{"Alpha"}, "", {"", "Alpha"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved.toStdString() + " into " + c.before.join(',').toStdString());
        QList<TAppearanceScheme> schemes;
        for (const QString& n : c.before)
            schemes << makeScheme(n, 1);
        writeFile(schemes);
        // Seed 77 differs from the seed 1 of the records in the file, so an old record left in
        // place would show.
        SaveScheme(makeScheme(c.saved, 77), path());
        EXPECT_EQ(allNames(), c.after);
        TAppearanceScheme got;
        ASSERT_TRUE(LoadScheme(c.saved, got, path()));
        EXPECT_EQ(got, makeScheme(c.saved, 77)); // reserved bytes and name tail carried
        EXPECT_FALSE(QFile::exists(dir.filePath("GraphSchemes.~ze")));
    }
}

TEST_F(SchemeFileTest, RemoveDropsEveryRecordOfTheNameAndAMissingNameChangesNothing) {
    writeFile({makeScheme("Alpha", 1), makeScheme("Beta", 2), makeScheme("Alpha", 3),
               makeScheme("Gamma", 4)});
    const QByteArray original = fileBytes();
    RemoveScheme("Delta", path());
    EXPECT_EQ(fileBytes(), original);
    RemoveScheme("Alpha", path());
    EXPECT_EQ(allNames(), QStringList({"Beta", "Gamma"}));
    // The remaining records must be unchanged byte for byte, not only in name.
    EXPECT_EQ(fileBytes(), makeScheme("Beta", 2).toBytes() + makeScheme("Gamma", 4).toBytes());
    EXPECT_FALSE(QFile::exists(dir.filePath("GraphSchemes.~ze")));
}

TEST_F(SchemeFileTest, MissingAndDamagedFilesRaiseErrorsNamingThePath) {
    TAppearanceScheme s = makeScheme("Default", 1);
    // Runs the operation and expects a DataFileError with this path and a cause containing the
    // given words. An exception of another type is not caught here and fails the test.
    const auto expectError = [&](const std::function<void()>& op, const QString& cause) {
        try {
            op();
            ADD_FAILURE() << "no error for " << cause.toStdString();
        } catch (const DataFileError& e) {
            EXPECT_EQ(e.path(), path());
            EXPECT_TRUE(e.cause().contains(cause)) << e.what();
        }
    };
    // Nothing has been written yet, so the file is missing; saving must report that and not create
    // it.
    expectError([&] { LoadSchemeNames(path()); }, "cannot be opened");
    expectError([&] { SaveScheme(s, path()); }, "cannot be opened");
    EXPECT_FALSE(QFile::exists(path()));

    // One whole record and a partial one: every operation refuses and the file stays as it
    // was.
    writeFile({s});
    {
        // The inner block closes the file, so the seven extra bytes are on disk before fileBytes
        // reads it.
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("partial");
    }
    const QByteArray damaged = fileBytes();
    expectError([&] { LoadSchemeNames(path()); }, "damaged");
    // Default is in the whole first record, yet loading it must still fail: the file's size is
    // checked, not just the record wanted.
    expectError([&] { LoadScheme("Default", s, path()); }, "damaged");
    expectError([&] { SaveScheme(makeScheme("Alpha", 2), path()); }, "damaged");
    expectError([&] { RemoveScheme("Default", path()); }, "damaged");
    EXPECT_EQ(fileBytes(), damaged);
    // The listing also shows that the refused operations left no other file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"GraphSchemes.zep"}));
}
