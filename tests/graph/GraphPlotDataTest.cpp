// Opening a plot file: the working copy, the point lists and pyramids, and their memory.

#include "graph/GraphPlotData.h"

#include "../plot/PlotFixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
