// Opening a plot file: the working copy, the point lists and pyramids, and their memory.

#include "graph/GraphPlotData.h"

#include "../plot/PlotFixtures.h"
#include "plot/EditPasses.h"
#include "plot/PlotFileCopy.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <functional>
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

// The data after a partial reload must be that of reading the file whole.
static void expectAsAWholeReload(const GraphPlotData& data, const QString& work) {
    GraphPlotData whole;
    ASSERT_TRUE(LoadGraphPlotData(work, whole));
    EXPECT_EQ(data.Present, whole.Present);
    EXPECT_EQ(data.PlotLength, whole.PlotLength);
    EXPECT_EQ(data.Ordered, whole.Ordered);
    for (int c : {ChVoltage, ChCurrent, ChTemperature, ChAmphours}) {
        ASSERT_TRUE(data.line(c) && whole.line(c));
        EXPECT_EQ(pointsOf(*data.line(c)), pointsOf(*whole.line(c))) << c;
        const qsizetype n = data.line(c)->Count();
        ASSERT_EQ(data.pyramid(c)->PointCount(), n);
        for (qsizetype from : {qsizetype(0), qsizetype(33), n / 3, n - 40})
            for (qsizetype to : {n, n - 7, n / 2 + 5}) {
                if (from < 0 || from >= to || to > n)
                    continue;
                const auto a = data.pyramid(c)->Range(*data.line(c), from, to);
                const auto b = whole.pyramid(c)->Range(*whole.line(c), from, to);
                EXPECT_EQ(a.Low, b.Low) << c << " " << from << ".." << to;
                EXPECT_EQ(a.High, b.High) << c << " " << from << ".." << to;
            }
    }
}

// A reload after an edit keeps the lists and pyramids up to the time the edit left unchanged
// and reads only the rest; whatever the plot and the edit, the data must be that of a whole
// reload, also for the undo and redo of the edit. Plots whose records are out of order (a channel
// twice at one time, which the pass writes once; a time going back) are read whole.
TEST(GraphPlotData, AReloadAfterAnEditMatchesAWholeReload) {
    QTemporaryDir dir;
    const QString work = dir.filePath("Temp000.tmp");
    const QString snap = dir.filePath("10000.undo");
    const QString clip = dir.filePath("Clipboard.tmp");
    auto plotWith = [](int variant) {
        Records r = {rec(0, ChVoltage, 1200), rec(0, ChCurrent, 100), rec(0, ChTemperature, 250),
                     rec(0, ChAmphours, 5)};
        for (qint32 t = 1; t <= 3000; ++t) {
            r.push_back(rec(t, ChVoltage, int(1200 + (t * 7919) % 301)));
            if (t % 3 == 0)
                r.push_back(rec(t, ChCurrent, quint16(qint16((t * 104729) % 2001 - 1000))));
            if (t % 60 == 0)
                r.push_back(rec(t, ChTemperature, 200 + t % 97));
            if (t % 500 == 7)
                r.push_back(rec(t, 9, 1)); // an unknown channel: skipped by everyone
            if (variant == 1 && t == 100)
                r.push_back(rec(t, ChVoltage, 1500)); // voltage twice at 100 s
            if (variant == 2 && t == 200)
                r.push_back(rec(t - 50, ChCurrent, 7)); // a time going back
        }
        return r;
    };
    struct Edit {
        const char* what;
        std::function<EditResult(const EditRange&)> pass;
        qint64 start, end;
    };
    const Edit edits[] = {
        {"cut in the middle", [&](const EditRange& r) { return plotCut(snap, work, clip, r); },
         1200, 1800},
        {"delete from 1 s", [&](const EditRange& r) { return plotDelete(snap, work, r); }, 1, 40},
        {"delete near the end", [&](const EditRange& r) { return plotDelete(snap, work, r); }, 2990,
         2995},
        {"paste after the end",
         [&](const EditRange& r) { return plotPaste(PasteMode::AfterEnd, snap, clip, work, r); },
         -1, -1},
        {"paste over a selection",
         [&](const EditRange& r) {
             return plotPaste(PasteMode::OverSelection, snap, clip, work, r);
         },
         700, 900},
        {"crop", [&](const EditRange& r) { return plotCrop(snap, work, r); }, 300, 2000},
    };
    for (int variant = 0; variant < 3; ++variant) {
        const Records plot = plotWith(variant);
        for (const Edit& e : edits) {
            SCOPED_TRACE(testing::Message() << e.what << ", plot " << variant);
            ASSERT_TRUE(writePlot(work, plot));
            GraphPlotData data;
            ASSERT_TRUE(LoadGraphPlotData(work, data));
            EXPECT_EQ(data.Ordered, variant == 0);
            EditRange range{e.start, e.end, data.PlotLength, data.Present};
            ASSERT_TRUE(plotCopy(work, clip, {10, 400, data.PlotLength, data.Present}).Done);
            ASSERT_TRUE(copyPlotFile(work, snap));
            const EditResult r = e.pass(range);
            ASSERT_TRUE(r.Done) << r.Error.toStdString();
            ASSERT_TRUE(LoadGraphPlotData(work, data, nullptr, r.UnchangedBefore));
            expectAsAWholeReload(data, work);
            // Undo puts the snapshot back and redo the edit's result; either reloads only
            // from the time the edit left unchanged, which the undo list keeps only for a
            // plot loaded in order.
            const qint64 kept = variant == 0 ? r.UnchangedBefore : 0;
            const QByteArray edited = readFile(work);
            ASSERT_TRUE(copyPlotFile(snap, work));
            ASSERT_TRUE(LoadGraphPlotData(work, data, nullptr, kept));
            expectAsAWholeReload(data, work);
            ASSERT_TRUE(writeFile(work, edited));
            ASSERT_TRUE(LoadGraphPlotData(work, data, nullptr, kept));
            expectAsAWholeReload(data, work);
        }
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
