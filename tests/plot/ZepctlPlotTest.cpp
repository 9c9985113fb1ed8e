// The zepctl plot info and edit commands, run as the program they are.
#include "PlotFixtures.h"
#include "TestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

CliRun zepctl(const QStringList& args) {
    QProcess p;
    p.start(programDir() + "/zepctl", args);
    p.waitForFinished(30000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Voltage 1250 -> 1300 at 150, current 1.0 -> -2.0 A at 401, temperature at 701; length 1000.
const Records Plot = {rec(0, 0, 1250),     rec(0, 1, 10),        rec(0, 6, 2000),
                      rec(149, 0, 1250),   rec(150, 0, 1300),    rec(400, 1, 10),
                      rec(401, 1, 0xFFEC), rec(700, 6, 2000),    rec(701, 6, 2100),
                      rec(1000, 0, 1300),  rec(1000, 1, 0xFFEC), rec(1000, 6, 2100)};
const Records Clip50 = {rec(0, 0, 1200),  rec(0, 1, 5),  rec(0, 6, 2500),
                        rec(50, 0, 1210), rec(50, 1, 5), rec(50, 6, 2500)};

class ZepctlPlot : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(writePlot(file, Plot));
        ASSERT_TRUE(writePlot(clip, Clip50));
    }
    QStringList filesInDir() const {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    QTemporaryDir dir;
    const QString file = dir.filePath("plot.zpf");
    const QString clip = dir.filePath("Clipboard.tmp");
};

} // namespace

TEST_F(ZepctlPlot, InfoCountsRecordsChannelsAndLength) {
    ASSERT_TRUE(writeFile(file, toBytes(Plot) + toBytes({rec(1001, 9, 0)}) + "\x01\x02\x03"));
    CliRun r = zepctl({"plot", "info", file, "--json"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
    EXPECT_EQ(o["records"].toInt(), 13);
    EXPECT_EQ(o["length"].toInt(), 1000);
    EXPECT_EQ(o["mask"].toInt(), 0x43);
    EXPECT_EQ(o["channels"].toArray(), QJsonArray({0, 1, 6}));
    EXPECT_EQ(o["counts"].toObject(), QJsonObject({{"0", 4}, {"1", 4}, {"6", 4}}));

    r = zepctl({"plot", "info", file});
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.contains("Voltage, Current, Temperature")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("length: 1000"));

    ASSERT_TRUE(writeFile(file, {}));
    r = zepctl({"plot", "info", "--json", file});
    EXPECT_EQ(QJsonDocument::fromJson(r.out.toUtf8()).object(),
              QJsonObject({{"records", 0},
                           {"length", 0},
                           {"mask", 0},
                           {"channels", QJsonArray()},
                           {"counts", QJsonObject()}}));
}

TEST_F(ZepctlPlot, EditsPrintTheNewLengthAndSelection) {
    struct Case {
        QStringList args;
        QString line;
        qint32 lastTime; // of FILE afterwards
    };
    const Case cases[] = {
        {{"copy", file, "--start", "100", "--end", "200", "--clipboard", clip},
         "length=1000\n",
         1000},
        {{"cut", file, "--start", "100", "--end", "200", "--clipboard", clip}, "length=901\n", 901},
        {{"delete", file, "--start=0", "--end=300"}, "length=700\n", 700},
        {{"crop", file, "--end", "450", "--start", "120"}, "length=330 selection=0,330\n", 330},
        {{"paste", file, "--clipboard", clip, "--mode", "after"},
         "length=1051 selection=1001,1051\n",
         1051},
        {{"paste", file, "--clipboard", clip, "--mode", "before", "--start", "5", "--end", "9"},
         "length=1051 selection=0,51\n",
         1051},
        {{"paste", file, "--clipboard", clip, "--mode", "over", "--start", "100", "--end", "200"},
         "length=950 selection=100,150\n",
         950},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        ASSERT_TRUE(writePlot(file, Plot));
        ASSERT_TRUE(writePlot(clip, Clip50));
        const CliRun r = zepctl(QStringList{"plot"} + c.args);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, c.line);
        const Records after = readPlot(file);
        ASSERT_FALSE(after.empty());
        EXPECT_EQ(after.back().Time, c.lastTime);
        EXPECT_EQ(filesInDir(), QStringList({"Clipboard.tmp", "plot.zpf"})); // nothing left beside
    }
    // Copy and Cut leave the selection in the clipboard, from 0 to E - S.
    EXPECT_TRUE(zepctl({"plot", "copy", file, "--start", "10", "--end", "60", "--clipboard",
                        dir.filePath("new.tmp")})
                    .exitCode == 0);
    EXPECT_EQ(readPlot(dir.filePath("new.tmp")).back().Time, 50);
}

TEST_F(ZepctlPlot, PasteChecksChannelsAndAPlotOfLengthZeroTakesTheClipboard) {
    // No channel in common: refused, nothing written.
    ASSERT_TRUE(writePlot(clip, {rec(0, 4, 500), rec(10, 4, 500)}));
    CliRun r = zepctl({"plot", "paste", file, "--clipboard", clip, "--mode", "after"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.trimmed(), "Unable to paste! There are no common graphlines.");
    EXPECT_EQ(readPlot(file), Plot);

    // Some channels in common: asks, and goes ahead only with --yes, dropping the others.
    ASSERT_TRUE(
        writePlot(clip, {rec(0, 0, 1111), rec(0, 4, 500), rec(10, 0, 1111), rec(10, 4, 500)}));
    r = zepctl({"plot", "paste", file, "--clipboard", clip, "--mode", "before"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.trimmed(), "All non-common graphlines will be lost. Do you wish to continue?");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(readPlot(file), Plot);
    r = zepctl({"plot", "paste", file, "--clipboard", clip, "--mode", "before", "--yes"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "length=1011 selection=0,11\n");
    EXPECT_EQ(ScanChannels(file), 0x01);

    // Length 0: whatever the mode, the clipboard replaces the plot, and no selection is left.
    ASSERT_TRUE(writePlot(file, {rec(0, 0, 1300), rec(0, 1, 3), rec(0, 6, 2000)}));
    ASSERT_TRUE(writePlot(clip, Clip50));
    r = zepctl({"plot", "paste", file, "--clipboard", clip, "--mode", "after"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "length=50\n");
    EXPECT_EQ(readFile(file), readFile(clip));
}

TEST_F(ZepctlPlot, UsageRefusalsAndFileErrorsWriteNothing) {
    const QString missing = dir.filePath("missing.zpf");
    const QString noFolder = dir.filePath("no/such/folder/clip.tmp");
    struct Case {
        QStringList args;
        int exitCode;
        QString inStderr;
    };
    const Case cases[] = {
        {{"copy", file, "--start", "100", "--end", "200"}, 2, "--clipboard"},
        {{"crop", file, "--start", "100"}, 2, "--end"},
        {{"crop", file, "--start", "x", "--end", "200"}, 2, "'x'"},
        {{"crop", file, "--start", "10", "--end", "200", "--clipboard", clip}, 2, "unknown option"},
        {{"crop", file, file, "--start", "10", "--end", "200"}, 2, "FILE"},
        {{"crop", file, "--start", "200", "--end", "200"}, 2, "selection"},
        {{"crop", file, "--start", "-1", "--end", "200"}, 2, "selection"},
        {{"crop", file, "--start", "10", "--end", "1001"}, 2, "selection"},
        {{"paste", file, "--clipboard", clip, "--mode", "over"}, 2, "selection"},
        {{"paste", file, "--clipboard", clip, "--mode", "sideways"}, 2, "--mode"},
        {{"paste", file, "--clipboard", clip, "--mode", "after", "--start", "5"}, 2, "--end"},
        {{"paste", file, "--clipboard", clip, "--mode", "after", "--start", "5", "--end", "1005"},
         2,
         "selection"},
        {{"cut", file, "--start", "0", "--end", "1000", "--clipboard", clip}, 1, "whole plot"},
        {{"delete", file, "--start", "0", "--end", "1000"}, 1, "whole plot"},
        {{"cut", file, "--start", "1", "--end", "10", "--clipboard", file}, 1, "refused"},
        {{"copy", file, "--start", "1", "--end", "10", "--clipboard", file}, 1, "refused"},
        {{"crop", missing, "--start", "1", "--end", "10"}, 3, missing},
        {{"paste", file, "--clipboard", missing, "--mode", "after"}, 3, missing},
        {{"copy", file, "--start", "1", "--end", "10", "--clipboard", noFolder}, 3, noFolder},
        {{"cut", file, "--start", "1", "--end", "10", "--clipboard", noFolder}, 3, noFolder},
        {{"info", missing}, 3, missing},
        {{"info", file, "--csv"}, 2, "unknown option"},
    };
    const QByteArray plotBytes = readFile(file), clipBytes = readFile(clip);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun r = zepctl(QStringList{"plot"} + c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_TRUE(r.err.contains(c.inStderr)) << r.err.toStdString();
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(readFile(file), plotBytes);
        EXPECT_EQ(readFile(clip), clipBytes);
        EXPECT_EQ(filesInDir(), QStringList({"Clipboard.tmp", "plot.zpf"}));
    }
}
