// A recording's live graph: the pyramid that grows with its list, the point data grown from
// the capture's records as they are written (equal, list for list, to what the graph window
// loads from the converted plot) and the view that follows the newest second.

#include "graph/GraphViewMath.h"
#include "graph/LiveGraphData.h"
#include "graph/LiveGraphView.h"
#include "recording/RecordingConversion.h"

#include "../plot/PlotFixtures.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

namespace {

// Every range of a few lengths at a few places, and some at random: the grown pyramid answers
// as the one built over the whole list.
void expectSameRanges(const GraphPointList& line, const GraphLinePyramid& grown,
                      std::mt19937& rng) {
    GraphLinePyramid built;
    built.Build(line);
    ASSERT_EQ(grown.PointCount(), line.Count());
    const qsizetype n = line.Count();
    if (n == 0)
        return;
    std::uniform_int_distribution<qsizetype> at(0, n - 1);
    for (int k = 0; k < 300; ++k) {
        qsizetype from = at(rng), to = at(rng) + 1;
        if (k == 0)
            from = 0, to = n;
        if (from >= to)
            std::swap(from, to), ++to;
        to = std::min(to, n);
        if (from >= to)
            continue;
        const auto a = grown.Range(line, from, to), b = built.Range(line, from, to);
        ASSERT_EQ(a.Low, b.Low) << from << ".." << to << " of " << n;
        ASSERT_EQ(a.High, b.High) << from << ".." << to << " of " << n;
    }
}

TEST(LiveGraph, APyramidGrownInBatchesAnswersAsOneBuiltOverTheWholeList) {
    std::mt19937 rng(7);
    struct Case {
        const char* name;
        qsizetype points;
        int largestBatch;
        bool wideValues; // a value beyond 16 bits turns the list to 32-bit values
    };
    const Case cases[] = {{"fewer points than a block", 9, 3, false},
                          {"point by point", 3000, 1, false},
                          {"batches of a recording's seconds", 70000, 40, false},
                          {"large batches", 300000, 20000, false},
                          {"32-bit values", 20000, 300, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GraphPointList line;
        GraphLinePyramid grown;
        std::uniform_int_distribution<int> batch(1, c.largestBatch), step(-40, 40);
        qint32 value = 1000;
        while (line.Count() < c.points) {
            const int n = int(std::min<qsizetype>(batch(rng), c.points - line.Count()));
            for (int i = 0; i < n; ++i) {
                value += step(rng);
                if (c.wideValues && line.Count() == c.points / 2)
                    value = 200000;
                line.AddPoint({qint32(line.Count()), value});
            }
            grown.Grow(line);
            ASSERT_EQ(grown.PointCount(), line.Count());
        }
        expectSameRanges(line, grown, rng);
        // A reload after an edit goes on from a grown pyramid as from a built one.
        const qsizetype kept = c.points * 2 / 3;
        line.Truncate(kept);
        grown.Resume(kept);
        for (qsizetype i = kept; i < c.points; ++i)
            line.AddPoint({qint32(i), qint32(i % 977)});
        grown.Finish(line);
        expectSameRanges(line, grown, rng);
    }
}

// A capture as the recorder writes it, a step a batch: channels that move by at least the
// sensitivity, jumps that get hold records, seconds without any record, a late channel.
std::vector<Records> captureSteps(int seconds, int sensitivity, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> move(-3, 3), quiet(0, 9);
    std::vector<Records> steps;
    std::array<int, PlotChannelCount> value{1250, 15, 0xFFF0, 0, 800, 600, 2150, 0};
    std::array<int, PlotChannelCount> last = value;
    const int chosen[] = {ChVoltage,  ChCurrent,     ChAmphours,     ChStateOfCharge,
                          ChTimeToGo, ChTemperature, ChMonitorStatus};
    Records start;
    for (int c : chosen)
        start.push_back(rec(0, c, value[size_t(c)]));
    steps.push_back(start);
    for (int t = 1; t <= seconds; ++t) {
        Records step;
        const bool still = quiet(rng) < 3; // a stretch where nothing moves
        for (int c : chosen) {
            if (!still)
                value[size_t(c)] += c == ChMonitorStatus ? (quiet(rng) == 0 ? 4 : 0) : move(rng);
            if (std::abs(value[size_t(c)] - last[size_t(c)]) >= sensitivity ||
                (c == ChMonitorStatus && value[size_t(c)] != last[size_t(c)])) {
                step.push_back(rec(t, c, quint16(value[size_t(c)])));
                last[size_t(c)] = value[size_t(c)];
            }
        }
        steps.push_back(step);
    }
    Records stop;
    for (int c : chosen)
        stop.push_back(rec(seconds, c, quint16(value[size_t(c)])));
    steps.push_back(stop);
    return steps;
}

TEST(LiveGraph, TheDataGrownWhileRecordingIsWhatTheWindowLoadsFromTheConvertedPlot) {
    struct Case {
        const char* name;
        int seconds;
        int sensitivity;
    };
    const Case cases[] = {{"only the start and stop records", 0, 1},
                          {"every second moving", 4000, 1},
                          {"a low sensitivity: long stretches without records", 6000, 6},
                          {"a long recording", 120000, 2}};
    QTemporaryDir dir;
    std::mt19937 rng(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Records> steps = captureSteps(c.seconds, c.sensitivity, 11);
        LiveGraphData live;
        Records capture;
        for (const Records& step : steps) {
            live.put(QList<PlotRecord>(step.begin(), step.end()));
            capture.insert(capture.end(), step.begin(), step.end());
            // The pyramids cover every point drawn at any moment.
            for (int ch = 0; ch < PlotChannelCount; ++ch) {
                if (const GraphPointList* l = live.data().line(ch)) {
                    ASSERT_EQ(live.data().Pyramids[size_t(ch)].PointCount(), l->Count());
                }
            }
        }
        EXPECT_FALSE(live.take()) << "not before the recording has stopped";
        live.finish();

        // The file conversion, and the window's loading of its result.
        QByteArray raw = toBytes(capture), converted;
        QBuffer in(&raw), out(&converted);
        in.open(QIODevice::ReadOnly);
        out.open(QIODevice::WriteOnly);
        ASSERT_EQ(convertRecording(in, out), StreamResult::Ok);
        const QString plot = dir.filePath("plot.zpf");
        ASSERT_TRUE(writeFile(plot, converted));
        GraphPlotData loaded;
        ASSERT_TRUE(LoadGraphPlotData(plot, loaded));

        EXPECT_EQ(live.records() * PlotRecord::Size, converted.size());
        std::optional<GraphPlotData> taken = live.take();
        ASSERT_TRUE(taken);
        EXPECT_EQ(taken->Present, loaded.Present);
        EXPECT_EQ(taken->PlotLength, loaded.PlotLength);
        EXPECT_EQ(taken->Ordered, loaded.Ordered);
        for (int ch = 0; ch < PlotChannelCount; ++ch) {
            SCOPED_TRACE(ch);
            ASSERT_EQ(bool(taken->line(ch)), bool(loaded.line(ch)));
            if (!loaded.line(ch))
                continue;
            EXPECT_EQ(pointsOf(*taken->line(ch)), pointsOf(*loaded.line(ch)));
            EXPECT_EQ(taken->line(ch)->Capacity(), taken->line(ch)->Count())
                << "handed over without spare room";
            expectSameRanges(*loaded.line(ch), *taken->pyramid(ch), rng);
        }
        EXPECT_EQ(live.data().Present, 0) << "empty after the hand-over";
    }
}

// A second a batch, as a recording grows: the voltage every second.
struct Growing {
    LiveGraphData live;
    qint32 now = 0;
    Growing() { live.put({rec(0, ChVoltage, 1250), rec(0, ChCurrent, 15)}); }
    void run(LiveGraphView& view, int seconds) {
        for (int i = 0; i < seconds; ++i) {
            ++now;
            live.put(
                {rec(now, ChVoltage, quint16(1250 + (now % 40 < 20 ? now % 20 : 20 - now % 20)))});
            view.update(live.data(), now);
        }
    }
};

TEST(LiveGraph, TheViewFollowsTheNewestSecondUntilThePersonZoomsOrMovesBack) {
    Growing rec;
    LiveGraphView view;
    QList<bool> following;
    QObject::connect(&view, &LiveGraphView::followingChanged, [&](bool on) { following << on; });
    view.setAreaSize(622, 322); // a plot area of 540 pixels with two rulers
    rec.run(view, 60);
    const GraphView& v = view.view();
    ASSERT_TRUE(view.following());
    EXPECT_EQ(v.Ticked, channelBit(ChVoltage) | channelBit(ChCurrent));
    EXPECT_EQ(v.plotAreaWidth(), 540);
    // A minute fills the plot area: the finest scale that holds it, from the start.
    EXPECT_EQ(v.timeAxis().Scale, -8);
    EXPECT_EQ(v.timeAxis().Origin, 0);
    // Longer than the follow scale holds: the scale stays and the newest second is at the
    // right edge, as on a strip chart.
    rec.run(view, 8 * 540 + 500);
    EXPECT_EQ(v.timeAxis().Scale, LiveGraphView::InitialFollowScale);
    EXPECT_GE(v.rightEdgeTime(), rec.now);
    EXPECT_LT(v.rightEdgeTime() - rec.now, LiveGraphView::InitialFollowScale);
    // Every value in view lies on its axis.
    qint32 low = 1250, high = 1270;
    EXPECT_LE(v.valueAxis(ChVoltage).Origin, low);
    EXPECT_GE(v.valueAxis(ChVoltage).Origin + v.visibleValueSpan(ChVoltage), high);
    EXPECT_TRUE(following.isEmpty());

    // Zoomed in: the view stays where it is while the recording goes on.
    ASSERT_TRUE(view.zoomTime(v.PlotLeft + 300, true));
    EXPECT_FALSE(view.following());
    ASSERT_EQ(following.size(), 1);
    EXPECT_EQ(following.back(), false);
    const GraphAxis zoomed = v.timeAxis();
    rec.run(view, 100);
    EXPECT_EQ(v.timeAxis().Origin, zoomed.Origin);
    EXPECT_EQ(v.timeAxis().Scale, zoomed.Scale);
    // Follow: back to the newest second, at the scale the person chose.
    view.setFollowing(true);
    EXPECT_EQ(following.back(), true);
    EXPECT_EQ(v.timeAxis().Scale, LiveGraphView::InitialFollowScale / 2);
    EXPECT_GE(v.rightEdgeTime(), rec.now);
    rec.run(view, 50);
    EXPECT_GE(v.rightEdgeTime(), rec.now);
    // Moved back in time: following ends too, and the view stays.
    ASSERT_TRUE(view.panTime(-200));
    EXPECT_FALSE(view.following());
    const qint64 origin = v.timeAxis().Origin;
    rec.run(view, 50);
    EXPECT_EQ(v.timeAxis().Origin, origin);
    EXPECT_LT(v.rightEdgeTime(), rec.now);
    // A drag moves by the pixels from where it began, and ends following too.
    view.setFollowing(true);
    const qint64 start = v.timeAxis().Origin;
    ASSERT_TRUE(view.dragTime(start, -30));
    EXPECT_FALSE(view.following());
    EXPECT_EQ(v.timeAxis().Origin, start - 30 * v.timeAxis().Scale);
    ASSERT_TRUE(view.dragTime(start, -60));
    EXPECT_EQ(v.timeAxis().Origin, start - 60 * v.timeAxis().Scale);
    // A new recording follows again from the start.
    view.reset();
    EXPECT_TRUE(view.following());
    EXPECT_EQ(view.followScale(), LiveGraphView::InitialFollowScale);
}

} // namespace
