// zepctl plot export and plot convert, run as a program: output files and exit codes.
#include "PlotFixtures.h"
#include "ZepctlRun.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ZepctlPlotFiles : public ::testing::Test {
protected:
    void SetUp() override {
        plot = dir.filePath("plot.zpf");
        // Each record is a second, a channel and a raw value. Channel 0 is exported in hundredths,
        // so 1234 gives 12.34, and channel 1 in tenths. The cast keeps the bit pattern of -56 in
        // 16 unsigned bits, which the export must read back as signed to give -5.6.
        ASSERT_TRUE(writePlot(
            plot, {rec(0, 0, 1234), rec(0, 1, quint16(-56)), rec(61, 0, 1250), rec(125, 1, 7)}));
    }
    QTemporaryDir dir;
    QString plot;
};

} // namespace

TEST_F(ZepctlPlotFiles, ExportWritesTheTableWithTheChosenDelimiterAndCompression) {
    const QString out = dir.filePath("out.txt");
    ZepctlRun r = zepctl({"plot", "export", plot, out});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QByteArray text = readFile(out);
    EXPECT_TRUE(text.startsWith("Time(Seconds)\tVoltage\tCurrent\r\n0\t12.34\t-5.6\r\n1\t12.34"));
    // One header line and a row for every second from 0 to 125, although the plot holds only four
    // records: the seconds between repeat the last known values.
    EXPECT_EQ(text.count("\r\n"), 1 + 126);

    r = zepctl({"plot", "export", "--every", "60", plot, out, "--delimiter", "semicolon"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Voltage changes at 61 s, so the row at 60 still shows 12.34 and the one at 120 shows 12.50.
    // The last record, at 125 s, lies between two steps and gets no row. Comparing the whole file
    // also shows that nothing of the longer first export is left.
    EXPECT_EQ(readFile(out), "Time(Seconds);Voltage;Current\r\n0;12.34;-5.6\r\n"
                             "60;12.34;-5.6\r\n120;12.50;-5.6\r\n");
    r = zepctl({"plot", "export", plot, out, "--delimiter", "comma", "--every", "100"});
    EXPECT_EQ(readFile(out), "Time(Seconds),Voltage,Current\r\n0,12.34,-5.6\r\n100,12.50,-5.6\r\n");
}

TEST_F(ZepctlPlotFiles, ExportAndConvertStreamToStandardOutput) {
    ZepctlRun r = zepctl({"plot", "export", plot, "/dev/stdout", "--every", "60"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "Time(Seconds)\tVoltage\tCurrent\r\n0\t12.34\t-5.6\r\n"
                     "60\t12.34\t-5.6\r\n120\t12.50\t-5.6\r\n");
    const QString converted = dir.filePath("converted.zpf");
    ASSERT_EQ(zepctl({"plot", "convert", plot, converted}).code, 0);
    QProcess p;
    p.start(programDir() + "/zepctl", {"plot", "convert", plot, "/dev/stdout"});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_EQ(p.readAllStandardOutput(), readFile(converted));
}

TEST_F(ZepctlPlotFiles, ExitCodesForUsageRefusalAndFileErrors) {
    const QString out = dir.filePath("out.txt");
    // Exit code 2 stands for wrong arguments, 1 for an output that is the input itself, 3 for a
    // file that cannot be read or written.
    const QList<ZepctlCase> cases = {
        {{"plot", "export", plot}, 2, "usage"},
        {{"plot", "export", plot, out, "--delimiter", "pipe"}, 2, "pipe"},
        {{"plot", "export", plot, out, "--every", "7"}, 2, "--every"},
        {{"plot", "export", plot, out, "--every"}, 2, "--every"},
        {{"plot", "export", plot, out, "--fast"}, 2, "--fast"},
        {{"plot", "export", plot, plot}, 1, "refused"},
        {{"plot", "export", dir.filePath("none.zpf"), out}, 3, dir.filePath("none.zpf")},
        {{"plot", "export", plot, dir.filePath("no/dir/out.txt")},
         3,
         dir.filePath("no/dir/out.txt")},
        {{"plot", "convert", plot}, 2, "usage"},
        {{"plot", "convert", dir.filePath("none.tmp"), out}, 3, dir.filePath("none.tmp")},
        {{"plot", "convert", plot, plot}, 1, "refused"},
    };
    // Two cases name the plot as its own output; opening it for writing before the refusal would
    // already empty it.
    const QByteArray before = readFile(plot);
    expectZepctlCases(cases);
    EXPECT_EQ(readFile(plot), before);
    EXPECT_FALSE(QFile::exists(out));
}

TEST_F(ZepctlPlotFiles, ConvertInsertsHoldRecords) {
    const QString raw = dir.filePath("TemporaryRecording.tmp");
    const QString out = dir.filePath("Temp001.tmp");
    ASSERT_TRUE(writePlot(raw, {rec(0, 0, 1250), rec(0, 4, 1000), rec(40, 0, 1250),
                                rec(100, 0, 1260), rec(100, 4, 990)}));
    const ZepctlRun r = zepctl({"plot", "convert", raw, out});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The jump at 100 s gets hold records one second earlier, at 99, with the last values of both
    // channels, 1250 and 1000. None is expected at 39, as the record at 40 repeats 1250.
    EXPECT_EQ(readPlot(out),
              Records({rec(0, 0, 1250), rec(0, 4, 1000), rec(40, 0, 1250), rec(99, 0, 1250),
                       rec(99, 4, 1000), rec(100, 0, 1260), rec(100, 4, 990)}));
}
