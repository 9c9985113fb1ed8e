// The printed page: its measures, the time ruler, the shortened file name and the lines over a
// printed range.
#include "graph/GraphPrinting.h"
#include "PlotFixtures.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

std::vector<qint64> labelledTimes(const std::vector<PrintTimeTick>& ticks) {
    std::vector<qint64> times;
    for (const PrintTimeTick& t : ticks)
        if (t.Labelled)
            times.push_back(t.Time);
    return times;
}

} // namespace

TEST(GraphPrinting, TimeRulerKeepsTicksAtLeastTwentyMillimetresApart) {
    struct Case {
        qint64 start, end;
        int width;
        std::vector<qint64> counts;
        std::vector<qint64> labels;
        std::vector<int> labelX;
    };
    const Case cases[] = {
        {0,
         10,
         2000,
         {10},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
         {0, 200, 400, 600, 800, 1000, 1200, 1400, 1600, 1800}},
        {0,
         100,
         2000,
         {100, 50, 25, 12, 6},
         {0, 17, 33, 50, 67, 83},
         {0, 333, 667, 1000, 1333, 1667}},
        // A selection: the labels count from its start.
        {30,
         40,
         2000,
         {10},
         {30, 31, 32, 33, 34, 35, 36, 37, 38, 39},
         {0, 200, 400, 600, 800, 1000, 1200, 1400, 1600, 1800}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end - c.start);
        EXPECT_EQ(printTimeTickCounts(c.end - c.start, c.width), c.counts);
        const std::vector<PrintTimeTick> ticks = printTimeTicks(c.start, c.end, c.width);
        EXPECT_EQ(labelledTimes(ticks), c.labels);
        std::vector<int> xs;
        for (const PrintTimeTick& t : ticks)
            if (t.Labelled)
                xs.push_back(t.X);
        EXPECT_EQ(xs, c.labelX);
        // One more tick, without a label, at the right edge.
        ASSERT_FALSE(ticks.empty());
        EXPECT_FALSE(ticks.back().Labelled);
        EXPECT_EQ(ticks.back().X, c.width);
    }
    EXPECT_TRUE(printTimeTicks(5, 5, 2000).empty()); // nothing to rule
}

TEST(GraphPrinting, BandsFollowTheSwitches) {
    struct Case {
        bool header, legend;
        int headerBand, bottomBand;
    };
    for (const Case& c : {Case{false, false, 0, 90}, Case{true, false, 80, 90},
                          Case{false, true, 0, 140}, Case{true, true, 80, 140}}) {
        SCOPED_TRACE(testing::Message() << c.header << c.legend);
        const PrintLayout l = printLayout(2770, 1900, c.header, c.legend, 100, 3, 2, 200);
        EXPECT_EQ(l.Margin, 112);
        EXPECT_EQ(l.HeaderBand, c.headerBand);
        EXPECT_EQ(l.BottomBand, c.bottomBand);
        EXPECT_EQ(l.RulerWidth, 180);
        EXPECT_EQ(l.PlotLeft, 292);
        EXPECT_EQ(l.PlotWidth, 2770 - 224 - 180);
        // Without a header the plot reaches up to the margin.
        EXPECT_EQ(l.PlotTop, -112 - c.headerBand);
        EXPECT_EQ(l.PlotBottom, c.bottomBand - (1900 - 112));
        EXPECT_EQ(l.PlotHeight, l.PlotTop - l.PlotBottom);
        EXPECT_DOUBLE_EQ(l.ValueFactor, l.PlotHeight / 200.0);
    }
}

TEST(GraphPrinting, LongFileNameIsShortenedUntilItFits) {
    // Ten units a character at height 45, proportionally smaller at 35.
    const auto width = [](const QString& text, int height) {
        return text.size() * 10.0 * height / 45;
    };
    const QString name = "a-very-long-recording-name-of-the-battery-bank.zpf"; // 50 characters
    PrintedName r = shortenPrintedName(name, 500, width);
    EXPECT_EQ(r.Text, name);
    EXPECT_EQ(r.Height, 45);
    r = shortenPrintedName(name, 400, width); // fits at 35 (389)
    EXPECT_EQ(r.Text, name);
    EXPECT_EQ(r.Height, 35);
    r = shortenPrintedName(name, 300, width);
    EXPECT_EQ(r.Height, 35);
    EXPECT_TRUE(r.Text.endsWith("...")) << r.Text.toStdString();
    EXPECT_LE(width(r.Text, 35), 300);
    // The last 7 characters gave way to the dots, then 4 at a time (the dots among them) with
    // the dots put back: one character a step, down to 38 characters.
    EXPECT_EQ(r.Text, name.left(35) + "...");
    // Nothing fits: it stops at the dots instead of running on.
    EXPECT_EQ(shortenPrintedName(name, 1, width).Text, "...");
}

// A text that fits exactly is a text that fits: at every step the width equal to the room
// keeps the text, one unit less shortens it further.
TEST(GraphPrinting, ANameThatFitsExactlyIsKept) {
    const auto width = [](const QString& text, int height) {
        return double(text.size() * (height == 45 ? 9 : 7));
    };
    const QString name = "a-very-long-recording-name-of-the-battery-bank.zpf"; // 50 characters
    const struct {
        double available;
        QString text;
        int height;
    } cases[] = {
        {450, name, 45},                  // 50 x 9
        {449, name, 35},                  // 50 x 7 = 350 fits
        {350, name, 35},                  //
        {349, name.left(43) + "...", 35}, // 46 x 7 = 322
        {322, name.left(43) + "...", 35}, //
        {321, name.left(42) + "...", 35}, // 45 x 7 = 315
        {21, "...", 35},                  // the dots alone, exactly
    };
    for (const auto& c : cases) {
        const PrintedName r = shortenPrintedName(name, c.available, width);
        EXPECT_EQ(r.Text, c.text) << c.available;
        EXPECT_EQ(r.Height, c.height) << c.available;
    }
}

TEST(GraphPrinting, SelectionLineEntersAtTheLeftEdgeWithTheValueHeldAtItsStart) {
    QTemporaryDir dir;
    const QString file = dir.filePath("plot.zpf");
    ASSERT_TRUE(writePlot(file, {rec(0, ChVoltage, 1000), rec(20, ChVoltage, 1200),
                                 rec(50, ChVoltage, 1500), rec(100, ChVoltage, 1300)}));
    GraphPlotData data;
    ASSERT_TRUE(LoadGraphPlotData(file, data));
    GraphView view;
    view.PlotHeight = 340; // plot area 300 pixels high
    view.Ticked = view.Present = channelBit(ChVoltage);
    view.valueAxis(ChVoltage).Origin = 1000;
    view.valueAxis(ChVoltage).Scale = 2;
    const PrintLayout l = printLayout(2000, 1400, false, false, 0, 3, 1, view.plotAreaHeight());
    const auto y = [&](int value) {
        return l.PlotBottom + qRound((value - 1000) / 2 * l.ValueFactor);
    };

    const TGraphLine line = printLinePoints(view, data, ChVoltage, 30, 90, l);
    const std::vector<TGraphPoint> expected = {
        {l.PlotLeft, y(1200)},                                   // held at 30
        {l.PlotLeft + qRound(l.PlotWidth / 60.0 * 20), y(1500)}, // time 50
        {l.PlotLeft + l.PlotWidth, y(1500)}};                    // on to the right edge
    EXPECT_EQ(pointsOf(line), expected);

    // The whole plot: the record at its end lies on the right edge, where the line runs on
    // at the last value before it. A channel without points draws nothing.
    const TGraphLine whole = printLinePoints(view, data, ChVoltage, 0, 100, l);
    ASSERT_EQ(whole.Count(), 4);
    EXPECT_EQ(whole[0], (TGraphPoint{l.PlotLeft, y(1000)}));
    EXPECT_EQ(whole[2], (TGraphPoint{l.PlotLeft + qRound(l.PlotWidth / 100.0 * 50), y(1500)}));
    EXPECT_EQ(whole[3], (TGraphPoint{l.PlotLeft + l.PlotWidth, y(1500)}));
    EXPECT_EQ(printLinePoints(view, data, ChCurrent, 0, 100, l).Count(), 0);
}
