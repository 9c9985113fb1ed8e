// Opening a plot file: the working copy, the point lists and pyramids, and their memory.

#include "graph/GraphPlotData.h"

#include "../plot/PlotFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/resource.h>

TEST(GraphPlotData, OpeningMakesAWritableCopyAndLoadsExactlySizedLists) {
    QTemporaryDir dir;
    const QString plot = dir.filePath("plot.zpf");
    const QString work = dir.filePath("Temp000.tmp");
    Records r = {rec(0, ChVoltage, 1200), rec(0, ChCurrent, 0xFFF6), rec(0, ChKiloWatthours, 5),
                 rec(0, ChTemperature, 2149)};
    for (int t = 1; t <= 3000; ++t) {
        r.push_back(rec(t, ChVoltage, 1200 + t % 50));
        r.push_back(rec(t, ChTemperature, 2150));
    }
    ASSERT_TRUE(writePlot(plot, r));
    QFile::setPermissions(plot, QFile::ReadOwner);

    GraphPlotData data;
    ASSERT_TRUE(OpenGraphPlotFile(plot, work, data));
    EXPECT_EQ(readFile(work), readFile(plot));
    EXPECT_TRUE(QFile::permissions(work) & QFile::WriteOwner);
    EXPECT_EQ(data.Present, channelBit(ChVoltage) | channelBit(ChCurrent) |
                                channelBit(ChKiloWatthours) | channelBit(ChTemperature));
    EXPECT_EQ(data.PlotLength, 3000);
    ASSERT_TRUE(data.line(ChVoltage) && data.line(ChCurrent) && data.line(ChTemperature));
    EXPECT_EQ(data.line(ChKiloWatthours), nullptr);
    EXPECT_EQ(data.line(ChVoltage)->Count(), 3001);
    EXPECT_EQ((*data.line(ChCurrent))[0].Y, -10);
    EXPECT_EQ((*data.line(ChTemperature))[0].Y, 210);
    EXPECT_EQ((*data.line(ChTemperature))[1].Y, 220);
    // No spare room: lists and pyramids under 1.5 x the file's size.
    EXPECT_EQ(data.line(ChVoltage)->Capacity(), 3001);
    EXPECT_EQ(data.pyramid(ChVoltage)->PointCount(), 3001);
    qint32 low = 0, high = 0;
    ASSERT_TRUE(data.ValueRange(ChVoltage, low, high));
    EXPECT_EQ(low, 1200);
    EXPECT_EQ(high, 1249);
    EXPECT_FALSE(data.ValueRange(ChKiloWatthours, low, high));
    EXPECT_LT(data.MemoryBytes(), qint64(r.size()) * 8 * 3 / 2);

    // Reloading after an edit that removed the current channel: its list is kept as it
    // was, but the channel is no longer present.
    Records edited = {rec(0, ChVoltage, 1000), rec(10, ChVoltage, 1100)};
    ASSERT_TRUE(writePlot(work, edited));
    ASSERT_TRUE(LoadGraphPlotData(work, data));
    EXPECT_EQ(data.Present, channelBit(ChVoltage));
    EXPECT_EQ(data.PlotLength, 10);
    EXPECT_EQ(data.line(ChVoltage)->Count(), 2);
    EXPECT_EQ(data.pyramid(ChVoltage)->PointCount(), 2);
}

// A plot of several copy pieces is loaded while it is copied: the lists and pyramids must be
// those of loading the finished copy, whatever the order the two threads meet in.
TEST(GraphPlotData, ALongPlotLoadsTheSameWhileItIsCopied) {
    QTemporaryDir dir;
    const QString plot = dir.filePath("long.zpf");
    Records r = {rec(0, ChVoltage, 1200), rec(0, ChCurrent, 100), rec(0, ChStateOfCharge, 500),
                 rec(0, 9, 1)};            // an unknown channel is skipped
    for (qint64 t = 1; t <= 700000; ++t) { // 11 MB: more than one piece of the copy
        r.push_back(rec(qint32(t), ChVoltage, int(1200 + (t * 7919) % 301)));
        if (t % 3 == 0)
            r.push_back(rec(qint32(t), ChCurrent, quint16(qint16((t * 104729) % 2001 - 1000))));
    }
    const QByteArray bytes = toBytes(r) + QByteArray("\x01\x02\x03", 3); // a torn last record
    ASSERT_TRUE(writeFile(plot, bytes));

    GraphLineSet expected;
    qint32 length = 0;
    ASSERT_TRUE(LoadGraphLines(plot, ScanChannels(plot), expected, length));
    for (int round = 0; round < 3; ++round) {
        const QString work = dir.filePath(QString("Temp%1.tmp").arg(round));
        GraphPlotData data;
        ASSERT_TRUE(OpenGraphPlotFile(plot, work, data));
        EXPECT_EQ(readFile(work), bytes);
        EXPECT_EQ(data.PlotLength, 700000);
        EXPECT_EQ(data.Present,
                  channelBit(ChVoltage) | channelBit(ChCurrent) | channelBit(ChStateOfCharge));
        for (int c : {ChVoltage, ChCurrent, ChStateOfCharge}) {
            ASSERT_TRUE(data.line(c));
            EXPECT_EQ(pointsOf(*data.line(c)), pointsOf(*expected.line(c))) << c;
            EXPECT_EQ(data.line(c)->Capacity(), data.line(c)->Count());
            GraphLinePyramid built;
            built.Build(*data.line(c));
            const qsizetype n = data.line(c)->Count();
            for (qsizetype from : {qsizetype(0), qsizetype(17), n / 3})
                for (qsizetype to : {n, n - 5, n / 2 + 1}) {
                    const auto a = data.pyramid(c)->Range(*data.line(c), from, to);
                    const auto b = built.Range(*data.line(c), from, to);
                    EXPECT_EQ(a.Low, b.Low);
                    EXPECT_EQ(a.High, b.High);
                }
        }
        EXPECT_LT(data.MemoryBytes(), qint64(bytes.size()) * 3 / 2);
    }
}

// The stream rules are checked on the way: a damaged plot is named with its first bad record,
// also when the copy is still running then, and leaves nothing in the folder.
TEST(GraphPlotData, ADamagedPlotIsRefusedWhileItIsCopied) {
    QTemporaryDir dir;
    const QString plot = dir.filePath("damaged.zpf");
    Records r;
    for (qint64 t = 0; t < 1500000; ++t) // 12 MB
        r.push_back(rec(qint32(t < 1000000 ? t : t - 10), ChVoltage, 1200));
    ASSERT_TRUE(writePlot(plot, r));
    GraphPlotData data;
    QString error;
    EXPECT_FALSE(OpenGraphPlotFile(plot, dir.filePath("Temp000.tmp"), data, &error));
    EXPECT_TRUE(error.startsWith(plot + ": damaged plot, cannot be edited: record 1000001 "))
        << error.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"damaged.zpf"});
}

// Where memory runs short, the open says so and leaves nothing behind; it never ends the
// program. The open runs in a fresh process (the test program started again for this test
// alone), given address space for what it holds and 16 MB more: the lists need 36 MB.
TEST(GraphPlotData, APlotThatDoesNotFitInMemoryIsRefused) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir dir;
    const QString plot = dir.filePath("large.zpf");
    const QString work = dir.filePath("Temp000.tmp");
    {
        QFile f(plot);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray chunk(1 << 20, '\0');
        for (qint64 t = 0; t < 4000000;) { // 32 MB, written a megabyte at a time
            for (int i = 0; i < chunk.size(); i += PlotRecord::Size, ++t)
                rec(qint32(t), ChVoltage, int(1200 + t % 9)).toBytes(chunk.data() + i);
            ASSERT_EQ(f.write(chunk), chunk.size());
        }
    }
    auto openWithLittleMemory = [&] {
        QFile status("/proc/self/status");
        if (!status.open(QIODevice::ReadOnly))
            std::exit(2);
        const QString text = QString::fromLatin1(status.readAll());
        const rlim_t held = text.section("VmSize:", 1).trimmed().section(' ', 0, 0).toULongLong();
        const rlimit limit{(held + 16 * 1024) * 1024, (held + 16 * 1024) * 1024};
        ::setrlimit(RLIMIT_AS, &limit);
        GraphPlotData data;
        QString error;
        const bool opened = OpenGraphPlotFile(plot, work, data, &error);
        const bool refused = !opened && error == plot + ": not enough memory to show it";
        const bool clean =
            QDir(dir.path()).entryList(QDir::Files | QDir::Hidden) == QStringList{"large.zpf"};
        if (!refused || !clean)
            std::fprintf(stderr, "opened %d: %s\n", int(opened), qPrintable(error));
        dir.remove(); // this process's own folder: it ends without cleaning up
        std::_Exit(refused && clean ? 0 : 1);
    };
    EXPECT_EXIT(openWithLittleMemory(), testing::ExitedWithCode(0), "");
}

TEST(GraphPlotData, APlotFileThatCannotBeCopiedLeavesNoWorkingFile) {
    QTemporaryDir dir;
    GraphPlotData data;
    QString error;
    const QString work = dir.filePath("Temp000.tmp");
    EXPECT_FALSE(OpenGraphPlotFile(dir.filePath("missing.zpf"), work, data, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(work));
    EXPECT_FALSE(LoadGraphPlotData(work, data));
}
