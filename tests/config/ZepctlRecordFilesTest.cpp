// zepctl schemes and presets, run as a program on the delivered files and on damaged ones.
#include "ZepctlRun.h"
#include "appearance/SchemeFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ZepctlRecordFiles, ListAndShowReadTheFilesInTheProgramFolder) {
    ZepctlRun r = zepctl({"schemes", "list"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The output ends in a newline, so a plain split would leave an empty last entry.
    const QStringList schemes = r.out.split('\n', Qt::SkipEmptyParts);
    for (const char* name : {"Default", "Last used for viewing", "Last used for printing"})
        EXPECT_TRUE(schemes.contains(name)) << name;

    // The name with its spaces is one entry of the argument list; QProcess passes it on whole,
    // without shell quoting.
    r = zepctl({"schemes", "show", "Last used for printing"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("Name: Last used for printing\nBackground: #"))
        << r.out.toStdString();
    // The leading newline ties the match to the start of a line.
    EXPECT_TRUE(r.out.contains(QRegularExpression("\nVoltage line: #[0-9A-F]{6} width \\d\n")));

    r = zepctl({"presets", "list"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.split('\n').contains("Default"));
    r = zepctl({"presets", "show", "Default"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("\nCapacity: ")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("\nVoltagePrescaler: 1 - 1")) << r.out.toStdString();
}

// Exit code 2 stands for wrong usage, 1 for a name that is not found and 3 for a file that cannot
// be used. "default" fails although "Default" exists, so names are matched by case.
TEST(ZepctlRecordFiles, ExitCodesForUsageMissingNamesAndBadFiles) {
    QTemporaryDir dir;
    const QString damaged = dir.filePath("damaged.zep");
    {
        // The inner block closes the file, which flushes its bytes before another process reads
        // it.
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(361, '\x01'));
    }
    const QString missing = dir.filePath("missing.zep");
    expectZepctlCases({
        {{"schemes"}, 2, "usage"},
        {{"schemes", "show"}, 2, "usage"},
        {{"presets", "list", "extra"}, 2, "usage"},
        {{"presets", "list", "--file"}, 2, "usage"},
        {{"schemes", "show", "No such scheme"}, 1, "No such scheme"},
        {{"presets", "show", "default"}, 1, "default"},
        {{"schemes", "list", "--file", damaged}, 3, damaged + ": is damaged"},
        {{"presets", "show", "Default", "--file", damaged}, 3, damaged + ": is damaged"},
        {{"presets", "list", "--file", missing}, 3, missing + ": cannot be opened"},
    });
}

TEST(ZepctlRecordFiles, NamesOutsidePrintableTextAreShownEscaped) {
    QTemporaryDir dir;
    const QString file = dir.filePath("schemes.zep");
    {
        // Leaves an existing file of zero bytes for SaveScheme; the exact comparison at the end
        // expects the saved scheme to be the only one listed.
        QFile empty(file);
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    }
    TAppearanceScheme s;
    // A hex escape in C++ takes every hex digit that follows, so the space after \x07 also keeps
    // the "b" of "back" out of it.
    s.setSchemeName(QString::fromLatin1("Red\x1b[2J\x07 back\\slash \xe9t\xe9"));
    SaveScheme(s, file);
    const ZepctlRun r = zepctl({"schemes", "list", "--file", file});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Control characters become \x and two uppercase digits, and a backslash is doubled so that it
    // cannot be mistaken for such an escape. The accented letters pass unchanged, which needs a
    // local 8-bit encoding that has them, since zepctl() decodes the output with it.
    EXPECT_EQ(r.out, QString::fromUtf8("Red\\x1B[2J\\x07 back\\\\slash \u00e9t\u00e9\n"));
}
