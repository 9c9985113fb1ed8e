// At a scale factor of 2 the graph's frame and the readings are painted in the screen's
// pixels: the frame's picture has twice the widget's pixels each way and shows detail finer
// than a pixel of the widget, the LCD pictures are enlarged pixel for pixel, and no value
// ruler label is cut at the frame's top edge.

#include "../readings/ReadingFixture.h"
#include "GraphFixture.h"
#include "appearance/DeliveredSchemes.h"
#include "appearance/SchemeFile.h"
#include "graph/GraphPainter.h"
#include "graph/gui/GraphDrawingArea.h"
#include "mainwindow/EnvSetupAppearancePage.h"
#include "platform/gui/DisplaySurfaces.h"
#include "readings/ReadingWindow.h"
#include "readings/ReadingWindows.h"

namespace {

// Before the application is made: every screen at a scale factor of 2.
const bool scaled = [] {
    qputenv("QT_SCALE_FACTOR", "2");
    return true;
}();

// Whether some 2 x 2 block of the image, on even coordinates within rect, holds two colours:
// a picture painted at 1 and enlarged has none.
bool finerThanTheWidgetsPixels(const QImage& image, const QRect& rect) {
    for (int y = rect.top() & ~1; y + 1 <= rect.bottom(); y += 2)
        for (int x = rect.left() & ~1; x + 1 <= rect.right(); x += 2) {
            const QRgb c = image.pixel(x, y);
            if (image.pixel(x + 1, y) != c || image.pixel(x, y + 1) != c ||
                image.pixel(x + 1, y + 1) != c)
                return true;
        }
    return false;
}

class HiDpi : public GraphFixture {};

TEST_F(HiDpi, TheGraphFrameIsPaintedInTheScreensPixelsAndNoLabelIsCutAtTheTop) {
    ASSERT_TRUE(scaled);
    TGraph* g = open(plotFile("plot.zpf", 4000));
    ASSERT_TRUE(g);
    g->AutoScalePending = false;
    sizeDrawingArea(g, 500, 300);
    GraphDrawingArea* area = g->drawingArea();
    ASSERT_EQ(area->pixelRatio(), 2.0);

    DisplaySurfaces surfaces;
    surfaces.BackBuffer = DisplaySurface(QSize(400, 300)); // a screen smaller than the frame
    surfaces.PrimarySurface.attachClipper(&surfaces.Clipper);
    host.surfaces = &surfaces;
    // Voltage from 0.45 V: a labelled tick (3.00 V) 5 pixels below the top edge, whose label
    // would run past it.
    g->setAxis(axisOfChannel(ChVoltage), 45, 1);
    g->DrawGraphFrame(surfaces);

    const QImage& frame = area->frameImage();
    EXPECT_EQ(frame.size(), area->size() * 2);
    EXPECT_EQ(frame.devicePixelRatio(), 2.0);
    const GraphView& v = g->view();
    EXPECT_GE(surfaces.BackBuffer.width(), 2 * v.PlotWidth);
    EXPECT_GE(surfaces.BackBuffer.height(), 2 * v.PlotHeight);
    EXPECT_EQ(surfaces.BackBuffer.image().devicePixelRatio(), 1.0)
        << "the shared buffer is left at 1";
    EXPECT_TRUE(g->drawingArea()->hasPicture());

    // The time ruler's labels, in the screen's pixels (frame at 10, 10 of the area).
    const QRect timeLabels(2 * (10 + v.PlotLeft), 2 * (10 + v.PlotHeight - 33), 2 * 200, 2 * 12);
    EXPECT_TRUE(finerThanTheWidgetsPixels(frame, timeLabels)) << "text drawn at 2, not enlarged";

    // The 1-pixel time ruler line: two of the screen's rows, sharp.
    const int x = 2 * (10 + v.PlotLeft + 7);
    const QRgb line = frame.pixel(x, 2 * (10 + v.PlotHeight - 39));
    EXPECT_EQ(frame.pixel(x, 2 * (10 + v.PlotHeight - 39) + 1), line);
    EXPECT_NE(frame.pixel(x, 2 * (10 + v.PlotHeight - 39) - 1), line);

    const auto labels = GraphPainter(v, g->plotData(), g->scheme()).ValueRulerLabels(ChVoltage);
    ASSERT_FALSE(labels.empty());
    QStringList texts;
    for (const auto& label : labels) {
        texts << label.Text;
        EXPECT_GE(label.Box.top(), 0) << label.Text.toStdString();
        EXPECT_TRUE(QRect(0, 0, v.PlotWidth, v.PlotHeight).contains(label.Box));
    }
    EXPECT_FALSE(texts.contains("3.00")) << "its label would be cut: it is left out";
    // Time labels every 120 pixels from the plot area's left edge (60): the one at 540 would
    // run past the right edge at 560.
    g->setAxis(TimeAxis, 0, 1);
    const auto shownTimes = GraphPainter(v, g->plotData(), g->scheme()).TimeRulerLabels();
    ASSERT_EQ(shownTimes.size(), 4u);
    for (const auto& label : shownTimes)
        EXPECT_TRUE(QRect(0, 0, v.PlotWidth, v.PlotHeight).contains(label.Box));
    EXPECT_EQ(shownTimes.back().Text, "0:00:06:00");
    EXPECT_TRUE(texts.contains("2.50"));
    EXPECT_TRUE(texts.contains("0.50"));
}

TEST(HiDpiReadings, TheLcdPictureIsEnlargedPixelForPixel) {
    FakeReadingHost host;
    host.area->show();
    ReadingWindows readings{host};
    TReading* reading = readings.open(ReadingKind::Voltage);
    ASSERT_TRUE(reading);
    readings.paint(ReadingKind::Voltage);
    const QImage& picture = reading->frameImage();
    const QImage& shown = reading->screenPicture();
    ASSERT_EQ(shown.size(), picture.size() * 2);
    EXPECT_EQ(shown.devicePixelRatio(), 2.0);
    for (int y = 0; y < picture.height(); y += 3)
        for (int x = 0; x < picture.width(); x += 3) {
            const QRgb c = picture.pixel(x, y);
            ASSERT_EQ(shown.pixel(2 * x, 2 * y), c);
            ASSERT_EQ(shown.pixel(2 * x + 1, 2 * y + 1), c);
        }
    EXPECT_FALSE(finerThanTheWidgetsPixels(shown, shown.rect())) << "whole pixels, no blur";
}

TEST(HiDpiSchemePreview, ThePreviewIsPaintedInTheScreensPixels) {
    SchemePreviewBox box(deliveredScheme(LastUsedForViewing), nullptr);
    box.show();
    const QImage shown = box.grab().toImage();
    EXPECT_EQ(shown.devicePixelRatio(), 2.0);
    EXPECT_EQ(shown.size(), box.size() * 2);
    EXPECT_TRUE(finerThanTheWidgetsPixels(shown, shown.rect()));
}

} // namespace
