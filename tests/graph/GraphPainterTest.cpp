// The painted frame: lines drawn from the visible range and the pyramid give the pixels of
// drawing every point, and the frame's edge cases.

#include "graph/GraphPainter.h"
#include "graph/GraphLinePoints.h"
#include "graph/GraphRulers.h"

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <gtest/gtest.h>

#include <random>

namespace {

constexpr quint32 Background = schemeColor(255, 255, 255);
constexpr quint32 Selection = schemeColor(200, 220, 255);
constexpr quint32 RulerLine = schemeColor(0, 0, 0);
constexpr quint32 RulerValue = schemeColor(0, 0, 128);
constexpr quint32 VoltageColor = schemeColor(255, 0, 0);

TAppearanceScheme testScheme(int voltageWidth = 1) {
    TAppearanceScheme s;
    s.BackgroundColor = Background;
    s.SelectionColor = Selection;
    s.RulerLineColor = RulerLine;
    s.RulerValueColor = RulerValue;
    for (int c = 0; c < PlotChannelCount; ++c) {
        s.LineColor[size_t(c)] = schemeColor(quint8(40 * c), 128, quint8(255 - 30 * c));
        s.LineWidth[size_t(c)] = 1;
    }
    s.LineColor[ChVoltage] = VoltageColor;
    s.LineWidth[ChVoltage] = quint8(voltageWidth);
    return s;
}

QRgb rgbOf(quint32 c) {
    return qRgb(colorRed(c), colorGreen(c), colorBlue(c));
}

QImage blankImage(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::gray);
    return img;
}

int differingPixels(const QImage& a, const QImage& b) {
    if (a == b)
        return 0;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// A plot of one voltage channel in a frame of W x H with one ruler.
struct OneChannel {
    GraphView view;
    GraphPlotData data;
    TAppearanceScheme scheme = testScheme();

    OneChannel(int W, int H) {
        view.PlotWidth = W;
        view.PlotHeight = H;
        view.PlotLeft = 30;
        view.Ticked = view.Present = channelBit(ChVoltage);
        data.Present = channelBit(ChVoltage);
        data.Lines.Lines[ChVoltage] = std::make_unique<GraphPointList>();
    }
    GraphPointList& line() { return *data.Lines.Lines[ChVoltage]; }
    void finish() {
        data.PlotLength = line().Count() ? line().Back().X : 0;
        view.PlotLength = data.PlotLength;
        view.timeAxis().Max = data.PlotLength;
        data.BuildPyramids();
    }
    QImage paint() const {
        QImage img = blankImage(view.PlotWidth + 20, view.PlotHeight + 20);
        QPainter p(&img);
        GraphPainter(view, data, scheme).DrawGraphFrame(p);
        return img;
    }
};

// The reference: every segment stroked on its own, as a pen moved from point to point.
void strokeEverySegment(QPainter& p, const TGraphLine& screen, const QPen& pen) {
    p.setPen(pen);
    for (qsizetype i = 1; i < screen.Count(); ++i)
        p.drawLine(screen[i - 1].X, screen[i - 1].Y, screen[i].X, screen[i].Y);
}

} // namespace

// Random plots in many views and pen widths: the lines drawn from the visible range and the
// pyramid differ in no pixel from stroking every segment through every point.
TEST(GraphPainter, PyramidLinesDrawTheSamePixelsAsEveryPoint) {
    std::mt19937 rng(2024);
    struct Shape {
        int points;
        int maxStep;   // seconds between points
        int valueJump; // largest change from one point to the next
    };
    const Shape shapes[] = {{8000, 3, 40}, {3000, 1, 400}, {2000, 40, 5}, {20000, 1, 3000}};
    int compared = 0;
    for (const Shape& shape : shapes) {
        GraphPointList line;
        std::uniform_int_distribution<int> step(1, shape.maxStep);
        std::uniform_int_distribution<int> jump(-shape.valueJump, shape.valueJump);
        qint32 t = 0, value = 1500;
        for (int i = 0; i < shape.points; ++i) {
            line.AddPoint({t, value});
            t += step(rng);
            value = std::clamp(value + jump(rng), 0, 3500);
        }
        GraphLinePyramid pyramid;
        pyramid.Build(line);
        for (int view = 0; view < 5; ++view) {
            GraphView v;
            v.PlotWidth = 330;
            v.PlotHeight = 240;
            v.PlotLeft = 30;
            const qint32 timeScale = 1 << std::uniform_int_distribution<int>(0, 9)(rng);
            const qint32 valueScale = 1 << std::uniform_int_distribution<int>(0, 4)(rng);
            // Origins anywhere, snapped or not (the auto-scroll leaves them unsnapped).
            v.timeAxis() = {t, 0, std::uniform_int_distribution<qint64>(0, t / 2)(rng), timeScale};
            v.valueAxis(ChVoltage) = {3500, 0, std::uniform_int_distribution<int>(0, 2000)(rng),
                                      valueScale};
            const TGraphLine all = lineScreenPointsAll(v, ChVoltage, line);
            const TGraphLine fast = lineScreenPoints(v, ChVoltage, line, pyramid);
            for (int width : {1, 2, 3, 5}) {
                const GraphPlotData none;
                const TAppearanceScheme scheme = testScheme(width);
                const QPen pen = GraphPainter(v, none, scheme).LinePen(ChVoltage);
                QImage a = blankImage(360, 260), b = blankImage(360, 260);
                {
                    QPainter p(&a);
                    strokeEverySegment(p, all, pen);
                }
                {
                    QPainter p(&b);
                    GraphPainter::DrawScreenPoints(p, fast, pen);
                }
                if (width == 1) {
                    // The painter's own column filling, used where the image cannot be
                    // written directly (here: a clip of two rectangles).
                    QImage c = blankImage(360, 260);
                    QPainter p(&c);
                    p.setClipRegion(QRegion(0, 0, 180, 260) + QRegion(180, 0, 180, 260));
                    GraphPainter::DrawScreenPoints(p, fast, pen);
                    p.end();
                    ASSERT_EQ(differingPixels(a, c), 0) << "points " << shape.points;
                }
                ASSERT_EQ(differingPixels(a, b), 0)
                    << "points " << shape.points << " time scale " << timeScale << " value scale "
                    << valueScale << " pen " << width << " (" << all.Count() << " against "
                    << fast.Count() << " screen points)";
                ++compared;
            }
        }
    }
    EXPECT_EQ(compared, 4 * 5 * 4);
}

TEST(GraphPainter, LineEntersAtTheLeftEdgeAndRunsToTheRightEdge) {
    OneChannel g(230, 240); // plot area x 30..229, y 0..200
    for (int t = 0; t <= 1000; t += 100)
        g.line().AddPoint({t, 110});
    g.finish();
    g.view.timeAxis().Origin = 400;
    const QImage img = g.paint();
    // y of value 110 at scale 1: 200 - 110.
    EXPECT_EQ(img.pixel(30, 90), rgbOf(VoltageColor));
    EXPECT_EQ(img.pixel(229, 90), rgbOf(VoltageColor));
    EXPECT_EQ(img.pixel(28, 90), rgbOf(Background)); // the ruler hides the left of L
    // A view past the plot's end stops the line at its last record (time 1000).
    g.view.timeAxis().Origin = 900;
    const QImage past = g.paint();
    EXPECT_EQ(past.pixel(30 + 100, 90), rgbOf(VoltageColor));
    EXPECT_EQ(past.pixel(30 + 102, 90), rgbOf(Background));
}

TEST(GraphPainter, OverviewBarAndSelection) {
    struct Case {
        const char* name;
        qint32 plotLength;
        qint32 selStart, selEnd;
        bool barDrawn;
        bool bandInPlot;
        bool selectionInBar;
    };
    // View: times 0..199 (plot area 200 pixels at scale 1).
    const Case cases[] = {
        {"length 0 draws no overview bar", 0, -1, -1, false, false, false},
        {"a plot draws the bar", 1000, -1, -1, true, false, false},
        {"selection in view", 1000, 50, 100, true, true, true},
        {"selection outside the view is only in the bar", 1000, 600, 800, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OneChannel g(230, 240);
        g.line().AddPoint({0, 100});
        if (c.plotLength > 0)
            g.line().AddPoint({c.plotLength, 100});
        g.finish();
        g.view.SelectionStart = c.selStart;
        g.view.SelectionEnd = c.selEnd;
        const QImage img = g.paint();
        const int H = 240;
        EXPECT_EQ(img.pixel(100, H - 7) == rgbOf(RulerLine), c.barDrawn);
        EXPECT_EQ(img.pixel(30 + 75, 20) == rgbOf(Selection), c.bandInPlot);
        const int barX = overviewPos(g.view, (c.selStart + c.selEnd) / 2);
        EXPECT_EQ(img.pixel(barX, H - 2) == rgbOf(Selection), c.selectionInBar);
    }
}

TEST(GraphPainter, ADrawingAreaOfTwentyTwoPixelsPaintsNothing) {
    for (QSize area : {QSize(22, 300), QSize(300, 22), QSize(10, 10)}) {
        OneChannel g(plotWidthFor(area.width()), plotHeightFor(area.height()));
        g.line().AddPoint({0, 100});
        g.line().AddPoint({100, 200});
        g.finish();
        QImage img = blankImage(320, 320);
        const QImage before = img;
        QPainter p(&img);
        GraphPainter(g.view, g.data, g.scheme).DrawGraphFrame(p);
        p.end();
        EXPECT_EQ(img, before) << area.width() << " x " << area.height();
    }
    // One pixel more paints.
    OneChannel g(plotWidthFor(23), plotHeightFor(300));
    g.finish();
    EXPECT_NE(g.paint(), blankImage(21, 298));
}

TEST(GraphPainter, RulersMarkTheirTicksAndTheActiveChannelLinesOnTop) {
    OneChannel g(400, 300);
    g.view.Ticked = g.view.Present = channelBit(ChVoltage) | channelBit(ChCurrent);
    g.view.PlotLeft = 60;
    g.data.Lines.Lines[ChCurrent] = std::make_unique<GraphPointList>();
    for (int t : {0, 1000}) {
        g.line().AddPoint({t, 100});
        g.data.Lines.Lines[ChCurrent]->AddPoint({t, 100});
    }
    g.finish();
    g.view.timeAxis().Origin = 45;
    const int H = 300;
    for (int active : {ChVoltage, ChCurrent}) {
        g.view.ActiveChannel = active;
        const QImage img = g.paint();
        // Both lines lie on y = 160; the active one is on top.
        EXPECT_EQ(img.pixel(200, 160), rgbOf(g.scheme.LineColor[size_t(active)]));
        // Time ticks: a short one 15 pixels right of L, a long one at time 120.
        EXPECT_EQ(img.pixel(75, H - 37), rgbOf(RulerLine));
        EXPECT_EQ(img.pixel(75, H - 35), rgbOf(Background));
        EXPECT_EQ(img.pixel(135, H - 34), rgbOf(RulerLine));
        // The current ruler (second slot, x0 = 30): axis line and the long tick at value 0.
        EXPECT_EQ(img.pixel(59, 100), rgbOf(RulerLine));
        EXPECT_EQ(img.pixel(56, H - 40), rgbOf(RulerLine));
        EXPECT_EQ(img.pixel(57, H - 65), rgbOf(RulerLine)); // short tick at 25
        EXPECT_EQ(img.pixel(56, H - 65), rgbOf(Background));
    }
}
