/*
 * Checks the naming rules of graph windows, the hit testing of the graph's regions and the channel
 * that passes file names to a running copy. The naming and region tests call plain functions and
 * compare results, with real files only where a free number is searched. The channel test sends to
 * itself within one process: it listens, sends, then runs the event loop until the files arrive,
 * and finally closes the channel to see that nothing answers any more.
 */
#include "graph/GraphNames.h"
#include "graph/GraphRegion.h"
#include "platform/InstanceChannel.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Creates an empty file. A failed ASSERT leaves only this helper, not the test that called it.
void touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

TEST(GraphNames, WorkingFilesTakeTheFirstFreeNumberAndTheLastOneWhenAllAreTaken) {
    QTemporaryDir dir;
    const QString folder = dir.path() + '/';
    EXPECT_EQ(NewWorkingFileName(folder), folder + "Temp000.tmp");
    // 000 and 002 are taken, so the gap at 001 is found; the search does not just go on from the
    // highest number.
    touch(folder + "Temp000.tmp");
    touch(folder + "Temp002.tmp");
    EXPECT_EQ(NewWorkingFileName(folder), folder + "Temp001.tmp");
    for (int i = 0; i < 1000; ++i)
        touch(folder + QString("Temp%1.tmp").arg(i, 3, 10, QChar('0')));
    // With all 1000 numbers taken the last name is returned although its file exists, so a caller
    // cannot count on a new file.
    EXPECT_EQ(NewWorkingFileName(folder), folder + "Temp999.tmp");
}

TEST(GraphNames, DocumentAndWindowListNames) {
    EXPECT_EQ(NewDocumentName(0), "Graph1");
    EXPECT_EQ(NewDocumentName(2), "Graph3");
    // An entry of the window list reads name=tag, so equals signs are dropped from the name.
    EXPECT_EQ(graphWindowListName("/data/a=b=c.zpf"), "abc.zpf");
    EXPECT_EQ(graphWindowListName("Graph2"), "Graph2");
}

TEST(GraphNames, RecentFilesKeepEightMostRecentFirstWithoutDuplicates) {
    QStringList recent;
    // Ten files go in and eight stay, newest first: 10 down to 3. Files 1 and 2 fall off the end.
    for (int i = 1; i <= 10; ++i)
        AddRecentFile(recent, QString("/p/%1.zpf").arg(i));
    ASSERT_EQ(recent.size(), MaxRecentFiles);
    EXPECT_EQ(recent.first(), "/p/10.zpf");
    EXPECT_EQ(recent.last(), "/p/3.zpf");
    // A file already in the list moves to the front instead of being added, so nothing is pushed
    // out and 3 remains the last.
    AddRecentFile(recent, "/p/5.zpf");
    EXPECT_EQ(recent.size(), MaxRecentFiles);
    EXPECT_EQ(recent.first(), "/p/5.zpf");
    EXPECT_EQ(recent.count("/p/5.zpf"), 1);
    EXPECT_EQ(recent.last(), "/p/3.zpf");
}

// Frame 600 x 400 with Voltage, Current, KiloWatthours and Temperature ticked: rulers at
// 0, 30, 60 (no ruler) and 90, plot area from 120.
TEST(GraphRegion, HitTestingInItsOrder) {
    GraphView v;
    v.PlotWidth = 600;
    v.PlotHeight = 400;
    v.Ticked = channelBit(ChVoltage) | channelBit(ChCurrent) | channelBit(ChKiloWatthours) |
               channelBit(ChTemperature);
    v.PlotLeft = 120;
    // The points lie on both sides of each border. The frame's edges belong to no region, y from
    // 384 is the overview bar and 361 to 383 the time ruler, even at the left under the channel
    // rulers. Above that each ticked channel has a slot 30 wide: x = 65 falls in the third slot
    // and yields 4, so the result is not the slot number.
    struct Case {
        int x, y, region;
    } cases[] = {
        {0, 100, RegionNone},
        {600, 100, RegionNone},
        {50, 0, RegionNone},
        {50, 400, RegionNone},
        {5, 390, RegionOverviewBar},
        {300, 384, RegionOverviewBar},
        {300, 383, RegionTimeRuler},
        {5, 361, RegionTimeRuler},
        {300, 360, RegionPlotArea},
        {120, 10, RegionPlotArea},
        {1, 10, 1},
        {29, 10, 1},
        {30, 10, 2},
        {65, 10, 4},
        {119, 10, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(graphRegionAt(v, c.x, c.y), c.region) << c.x << "," << c.y;
    // Without the bar its strip goes to the time ruler.
    v.OverviewBarShown = false;
    EXPECT_EQ(graphRegionAt(v, 300, 390), RegionTimeRuler);
    v.Ticked |= channelBit(ChMonitorStatus); // its slot, the fifth, has no ruler
    // A fifth slot moves the plot area from 120 to 150, so x = 125 now lies in a slot without a
    // ruler and hits nothing.
    v.PlotLeft = 150;
    EXPECT_EQ(graphRegionAt(v, 125, 10), RegionNone);
}

TEST(InstanceChannel, TheRunningCopyReceivesTheFilesAsAbsolutePaths) {
    QTemporaryDir runtime;
    // Puts the socket into the test's own folder, away from a copy the user may have running.
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    QStringList received;
    {
        InstanceChannel channel("ChannelTest");
        ASSERT_TRUE(channel.listen([&](const QStringList& files) { received << files; }));
        // The bits for group and others must all be clear, so only the owner can reach the socket.
        EXPECT_EQ(QFile::permissions(InstanceChannel::socketPath("ChannelTest")) &
                      (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
                  QFile::Permissions());
        ASSERT_TRUE(InstanceChannel::send("ChannelTest", {"/data/a b.zpf", "rel.zpf"}));
        QElapsedTimer clock;
        clock.start();
        // The files are delivered through the event loop, so it has to run here; the 5 seconds
        // keep a lost message from hanging the test.
        while (received.size() < 2 && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_EQ(received,
              QStringList({"/data/a b.zpf", QDir::current().absoluteFilePath("rel.zpf")}));
    // The channel went out of scope above and has to take its socket file with it.
    EXPECT_FALSE(QFile::exists(InstanceChannel::socketPath("ChannelTest")));
    EXPECT_FALSE(InstanceChannel::send("ChannelTest", {"/x.zpf"}, 0)) << "nobody listens";
    qunsetenv("XDG_RUNTIME_DIR");
}

} // namespace
