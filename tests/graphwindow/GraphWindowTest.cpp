/*
 * Drives a graph window with simulated mouse, wheel and key events and reads the outcome back from
 * its axes, selection, panels, buttons and message boxes. The usual path is to open a plot file
 * made for the test, give the drawing area a known size, set an axis's origin and scale, send an
 * event, and compare with numbers worked out by hand. With the sizes fixed, a pixel position
 * converts to an exact time or value. Axis settings carry over to later events on the same window,
 * so steps within a test depend on their order. The last tests cover closing with unsaved changes
 * and failed opens, which must leave no window, list entry or working file.
 */
#include "GraphFixture.h"
#include "graph/GraphRegion.h"
#include "graph/gui/GraphDrawingArea.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QWheelEvent>

namespace {

// The helpers take plot coordinates, with x 0 at the left of the rulers and y 0 at the top, and go
// through at() to reach the widget. Events go straight to the drawing area, so neither the real
// pointer nor the window's position on screen matters.
class GraphWindow : public GraphFixture {
protected:
    // A window on a plot of the given length with voltage and current (PlotLeft 60), its plot
    // area plotAreaWidth x (plotHeight - 40), the first paint's auto-scale taken off.
    TGraph* window(qint32 length, int plotAreaWidth = 500, int plotHeight = 300) {
        TGraph* graph = open(plotFile("plot.zpf", length));
        // The null goes back to the test, where ASSERT_TRUE ends it before the pointer is used.
        if (!graph)
            return nullptr;
        // Left pending, the auto-scale would run at the first paint and overwrite the origins and
        // scales a test sets. A test of the auto-scale itself must call open() directly instead.
        graph->AutoScalePending = false;
        // plotHeight includes 40 pixels below the plot area, so the default 300 gives the 260
        // pixels that the value axis sums below rely on.
        sizeDrawingArea(graph, plotAreaWidth, plotHeight);
        return graph;
    }
    // Plot coordinates to the drawing area's.
    static QPoint at(int x, int y) { return {x + 10, y + 10}; }
    // Press and release fall on the same point with no move between them, so with the pointer tool
    // this cannot turn into a drag.
    static void click(TGraph* g, QPoint plot) {
        QTest::mousePress(g->drawingArea(), Qt::LeftButton, {}, at(plot.x(), plot.y()));
        QTest::mouseRelease(g->drawingArea(), Qt::LeftButton, {}, at(plot.x(), plot.y()));
    }
    // A delta of 120 is one wheel notch. The modifiers travel inside the event, so a test can have
    // Ctrl or Shift without pressing a key.
    static void wheel(TGraph* g, QPoint plot, int delta, Qt::KeyboardModifiers modifiers = {},
                      bool sideways = false) {
        const QPointF pos = at(plot.x(), plot.y());
        const QPoint angle = sideways ? QPoint(delta, 0) : QPoint(0, delta);
        // The pixel delta is left empty, so the angle is all the handler has to go by.
        QWheelEvent event(pos, g->drawingArea()->mapToGlobal(pos), QPoint(), angle, Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        // sendEvent delivers at once and does not take ownership, so the event can live on the
        // stack and the axes can be read as soon as this returns.
        QCoreApplication::sendEvent(g->drawingArea(), &event);
    }
    static const GraphAxis& timeAxis(TGraph* g) { return g->view().timeAxis(); }
    static const GraphAxis& voltage(TGraph* g) { return g->view().valueAxis(ChVoltage); }
};

TEST_F(GraphWindow, OpeningScansTheChannelsTicksThemAndMakesTheHighestActive) {
    TGraph* g = window(1000);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->PlotLength(), 1000);
    EXPECT_EQ(g->shownChannels(), channelBit(ChVoltage) | channelBit(ChCurrent));
    EXPECT_EQ(g->ActiveChannel(), ChCurrent);
    EXPECT_EQ(g->view().PlotLeft, 60);
    for (int c = 0; c < PlotChannelCount; ++c) {
        // The comparison works because voltage and current are the lowest channel numbers; the
        // boxes of channels without data must be disabled.
        EXPECT_EQ(g->channelBox(c)->isEnabled(), c <= ChCurrent) << c;
        // A box that took the focus on a click would draw the keyboard away from the window, and
        // with it the tool, zoom and pan keys.
        EXPECT_EQ(g->channelBox(c)->focusPolicy(), Qt::NoFocus);
    }
    EXPECT_EQ(g->windowTitle(), "plot.zpf");
    EXPECT_EQ(host.windowList, QStringList({"plot.zpf=10"}));
}

TEST_F(GraphWindow, ZoomThroughTheMouseWithTheZoomTools) {
    // A positive scale is seconds per pixel and a negative one pixels per second, so zooming in
    // steps 2, 1, -2, -4 and on to -32. The new origin is the time under the pointer less the
    // pointer's distance in the new scale, kept from going below 0. Zooming out from -2 at origin
    // 100, the time is 100 + 250 / 2 = 225, and 225 - 250 = -25 becomes 0.
    struct Case {
        const char* what;
        GraphTool tool;
        qint32 scaleBefore;
        qint64 originBefore;
        int plotX; // PlotLeft is 60: plot x 310 is time origin + 250 * scale
        qint32 scaleAfter;
        qint64 originAfter;
    } cases[] = {
        {"zoom in at time 500 halves the scale about it", GraphTool::ZoomIn, 2, 0, 310, 1, 250},
        {"zoom in at scale 1 goes on to 2 pixels a second", GraphTool::ZoomIn, 1, 100, 310, -2,
         100 + 250 - 125},
        {"zoom in at 32 pixels a second does nothing", GraphTool::ZoomIn, -32, 100, 310, -32, 100},
        {"zoom out at 2 pixels a second goes back to 1 second a pixel", GraphTool::ZoomOut, -2, 100,
         310, 1, 0},
        {"zoom out while the span covers the plot does nothing", GraphTool::ZoomOut, 2, 0, 310, 2,
         0},
        {"zoom out doubles the scale about the pointer", GraphTool::ZoomOut, 1, 200, 310, 2, 0},
        {"left of the plot area nothing zooms", GraphTool::ZoomIn, 2, 0, 59, 2, 0},
    };
    TGraph* g = window(1000);
    ASSERT_TRUE(g);
    for (const Case& c : cases) {
        // Origin and scale are set afresh for each case, so a case does not depend on where the
        // one before it ended.
        g->setAxis(TimeAxis, c.originBefore, c.scaleBefore);
        g->setTool(c.tool);
        click(g, {c.plotX, 100});
        EXPECT_EQ(timeAxis(g).Scale, c.scaleAfter) << c.what;
        EXPECT_EQ(timeAxis(g).Origin, c.originAfter) << c.what;
    }
}

TEST_F(GraphWindow, ToolKeysSelectTheZoomToolsWhileHeld) {
    TGraph* g = window(1000);
    ASSERT_TRUE(g);
    // The keys go to the graph window, not to its drawing area as the mouse events do.
    QTest::keyPress(g, Qt::Key_I);
    EXPECT_EQ(g->tool(), GraphTool::ZoomIn);
    EXPECT_TRUE(g->toolButton("Zoom in")->isChecked());
    EXPECT_FALSE(g->toolButton("Pointer")->isChecked());
    QTest::keyRelease(g, Qt::Key_I);
    EXPECT_EQ(g->tool(), GraphTool::Pointer);
    QTest::keyPress(g, Qt::Key_O);
    EXPECT_EQ(g->tool(), GraphTool::ZoomOut);
    // Qt reports BitmapCursor for a cursor made from a picture, so this tells the tool's own
    // cursor from the standard shapes.
    EXPECT_EQ(g->drawingArea()->cursor().shape(), Qt::BitmapCursor);
    // O is still down here. A release must end just the tool its own key selected, or letting go
    // of one key would cancel the other's tool.
    QTest::keyRelease(g, Qt::Key_I);
    EXPECT_EQ(g->tool(), GraphTool::ZoomOut) << "releasing I leaves the zoom-out tool alone";
}

TEST_F(GraphWindow, ValueAxesPanWithinTheirRangeAndNotAtAllWhenTheViewIsTaller) {
    TGraph* g = window(1000); // voltage: Min 0, Max 3500; 260 pixels high
    ASSERT_TRUE(g);
    const QPoint voltageRuler(5, 100);
    // An axis origin is the value at the bottom of the plot area. At scale 1 the view spans 260
    // units, so the highest origin that keeps the top within Max is 3240, 10 units above this
    // start.
    g->setAxis(axisOfChannel(ChVoltage), 3230, 1);
    wheel(g, voltageRuler, 120);
    EXPECT_EQ(voltage(g).Origin, 3500 - 260) << "the top stops at Max";
    g->setAxis(axisOfChannel(ChVoltage), 5, 1);
    wheel(g, voltageRuler, -120);
    EXPECT_EQ(voltage(g).Origin, 0) << "the bottom stops at Min";
    // No origin fits a view taller than the range, so the pan must do nothing. Clamping here would
    // make the plot jump to one end at a turn of the wheel.
    g->setAxis(axisOfChannel(ChVoltage), 64, 16); // 4160 > 3500
    wheel(g, voltageRuler, 120);
    EXPECT_EQ(voltage(g).Origin, 64);

    // Dragging the ruler up by 20 pixels lowers the origin by 20 units: the plot follows.
    g->setAxis(axisOfChannel(ChVoltage), 1000, 1);
    // x 5 lies in the voltage ruler, the leftmost. Current was made active on opening, so the drag
    // has to change the active channel as well as the origin.
    QTest::mousePress(g->drawingArea(), Qt::LeftButton, {}, at(5, 100));
    QTest::mouseMove(g->drawingArea(), at(5, 80));
    QTest::mouseRelease(g->drawingArea(), Qt::LeftButton, {}, at(5, 80));
    EXPECT_EQ(voltage(g).Origin, 980);
    EXPECT_EQ(g->ActiveChannel(), ChVoltage) << "a click on a ruler makes its channel active";
}

TEST_F(GraphWindow, AWheelNotchMovesTenPixelsAndFiftyWithShift) {
    TGraph* g = window(20000);
    ASSERT_TRUE(g);
    const QPoint timeRuler(300, 270); // below the plot area, above the overview bar
    // The steps below depend on this point being on the ruler: over the plot area a plain wheel
    // turn would zoom instead of pan.
    ASSERT_EQ(graphRegionAt(g->view(), 300, 270), RegionTimeRuler);
    g->setAxis(TimeAxis, 1000, 4);
    // Distances are counted in pixels and multiplied by the scale: 10 x 4 = 40 seconds, and with
    // Shift 50 x 4 = 200.
    wheel(g, timeRuler, 120);
    EXPECT_EQ(timeAxis(g).Origin, 1040);
    wheel(g, timeRuler, 120, Qt::ShiftModifier);
    EXPECT_EQ(timeAxis(g).Origin, 1240);
    QTest::keyPress(g, Qt::Key_Shift);
    // This wheel event carries no modifier, so the 200 seconds back show that a Shift key held
    // down on the window counts too.
    wheel(g, timeRuler, -120);
    // The release matters for what follows: with Shift still held, the sideways turn at the end
    // would move 200 seconds instead of 40.
    QTest::keyRelease(g, Qt::Key_Shift);
    EXPECT_EQ(timeAxis(g).Origin, 1040);
    wheel(g, {300, 100}, 120, Qt::ShiftModifier);
    EXPECT_EQ(timeAxis(g).Origin, 1240) << "Shift and the wheel over the plot pan time too";
    wheel(g, {300, 100}, -120, {}, true);
    EXPECT_EQ(timeAxis(g).Origin, 1200) << "so does a sideways turn";
}

TEST_F(GraphWindow, TheWheelOverThePlotZoomsTimeAboutThePointer) {
    TGraph* g = window(20000); // plot area x 60..559, 500 pixels
    ASSERT_TRUE(g);
    // With p = x - 60, the time under the pointer is 10000 + 8p and the new origin is that time
    // less p times the new scale, snapped down to a multiple of the scale. For x 559, p is 499:
    // 13992 - 499 x 4 = 11996.
    struct Case {
        int x;
        int delta;
        qint32 scale;  // after the turn (from origin 10000, scale 8)
        qint64 origin; // after the turn
    } cases[] = {
        {60, 120, 4, 10000},   // the plot's very first pixel keeps its time
        {61, 120, 4, 10004},   // time 10008 stays under pixel 1
        {310, 120, 4, 11000},  // time 12000 in the middle stays
        {559, 120, 4, 11996},  // the last pixel: time 13992
        {60, -120, 16, 10000}, // zoom out about the first pixel
        {311, -120, 16, 7984}, // 12008 - 251 x 16 = 7992, snapped to 16
        {559, -120, 16, 6000}, // 13992 - 499 x 16 = 6008, snapped
        {310, 240, 2, 11500},  // two notches: two steps
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " delta " << c.delta);
        g->setAxis(TimeAxis, 10000, 8);
        const qint64 before = xToTime(g->view(), c.x);
        wheel(g, {c.x, 100}, c.delta);
        EXPECT_EQ(timeAxis(g).Scale, c.scale);
        EXPECT_EQ(timeAxis(g).Origin, c.origin);
        // The time under the pointer stays under it, to within one pixel's time.
        EXPECT_LT(std::llabs(xToTime(g->view(), c.x) - before), c.scale);
    }
    // On below one second per pixel, the second under the pointer stays exactly under it, in
    // to 32 pixels a second and back out.
    for (int x : {60, 61, 317, 559}) {
        SCOPED_TRACE(x);
        g->setAxis(TimeAxis, 100, 1);
        const qint64 second = xToTime(g->view(), x);
        // Five notches in go from 1 through -2, -4, -8 and -16 to -32, and five notches out
        // retrace them.
        for (int turn : {120, -120}) {
            for (int i = 0; i < 5; ++i) {
                wheel(g, {x, 100}, turn);
                EXPECT_EQ(xToTime(g->view(), x), second);
            }
            EXPECT_EQ(timeAxis(g).Scale, turn > 0 ? -32 : 1);
        }
        // Rounding to whole seconds on the way must not add up to a drift. At x 61 the second is
        // 101; at 32 pixels a second pixel 1 is still in the first second shown, so the origin has
        // become 101, and back at scale 1 it is 101 - 1 = 100.
        EXPECT_EQ(timeAxis(g).Origin, 100);
    }
    // A fine-stepped wheel zooms once its parts make a notch.
    g->setAxis(TimeAxis, 10000, 8);
    // Half a notch is stored, not acted on. The turns before this were whole notches, so nothing
    // is left over to make this one zoom early.
    wheel(g, {310, 100}, 60);
    EXPECT_EQ(timeAxis(g).Scale, 8);
    wheel(g, {310, 100}, 60);
    EXPECT_EQ(timeAxis(g).Scale, 4);

    // Ctrl and the wheel zoom the active channel's values (current) about the pointer.
    g->setAxis(axisOfChannel(ChCurrent), -1000, 8);
    // y counts down from the top and values go up from the bottom, so y 100 is 260 - 100 = 160
    // pixels above the origin. At scale 4 the same value needs the origin 280 - 160 x 4 = -360.
    const qint64 value = yToValue(g->view(), ChCurrent, 100); // -1000 + 160 x 8 = 280
    wheel(g, {300, 100}, 120, Qt::ControlModifier);
    EXPECT_EQ(g->view().valueAxis(ChCurrent).Scale, 4);
    EXPECT_EQ(g->view().valueAxis(ChCurrent).Origin, -360);
    EXPECT_EQ(yToValue(g->view(), ChCurrent, 100), value);
    EXPECT_EQ(timeAxis(g).Scale, 4) << "time is left alone";
}

TEST_F(GraphWindow, KeysZoomPanAndGoToTheStartTheEndOrTheWholePlot) {
    TGraph* g = window(20000); // plot area 500 x 260, current active
    ASSERT_TRUE(g);
    // The cases start from origin 10000 at scale 8, where the 500 pixels span 4000 seconds. End
    // puts the plot's end at the right edge, 20000 - 4000 = 16000. The whole plot needs 40 seconds
    // a pixel, and as scales go in powers of two, 32 would show just 16000 seconds, so it becomes
    // 64.
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        qint32 scale;
        qint64 origin;
    } cases[] = {
        {Qt::Key_Right, {}, 8, 10400},                // a tenth of the width: 50 pixels
        {Qt::Key_Right, Qt::ShiftModifier, 8, 12000}, // five times as far
        {Qt::Key_Left, {}, 8, 9600},
        {Qt::Key_Plus, {}, 4, 11000}, // about the middle (time 12000)
        {Qt::Key_Equal, {}, 4, 11000},
        {Qt::Key_Minus, {}, 16, 8000},
        {Qt::Key_Home, {}, 8, 0},
        {Qt::Key_End, {}, 8, 16000},
        {Qt::Key_F, {}, 64, 0}, // 20000 s in 500 pixels
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key);
        g->setAxis(TimeAxis, 10000, 8);
        QTest::keyClick(g, c.key, c.modifiers);
        EXPECT_EQ(timeAxis(g).Scale, c.scale);
        EXPECT_EQ(timeAxis(g).Origin, c.origin);
    }
    // Held keys repeat.
    g->setAxis(TimeAxis, 10000, 8);
    // The last argument marks the event as an auto-repeat. It is built by hand because
    // QTest::keyClick sends a fresh press and release.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Right, {}, QString(), true);
    QCoreApplication::sendEvent(g, &repeat);
    EXPECT_EQ(timeAxis(g).Origin, 10400);
    // Up and down pan the active channel's values by a tenth of the height.
    g->setAxis(axisOfChannel(ChCurrent), 0, 1);
    // A tenth of 260 pixels is 26 units at scale 1. With Shift the step is five times that, 130,
    // as it is for time.
    QTest::keyClick(g, Qt::Key_Up);
    EXPECT_EQ(g->view().valueAxis(ChCurrent).Origin, 26);
    QTest::keyClick(g, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(g->view().valueAxis(ChCurrent).Origin, 26 - 130);
    // F also auto-scales the shown channels, as the Auto-scale menu's "Whole plot" does.
    g->setAxis(axisOfChannel(ChCurrent), 4000, 16);
    // "Whole plot" is found by being the menu's last item, so an item added after it would be
    // triggered here instead.
    g->autoScaleMenu()->actions().back()->trigger();
    EXPECT_EQ(g->view().valueAxis(ChCurrent).Scale, 1);
    EXPECT_EQ(g->view().valueAxis(ChCurrent).Origin, -50 - 85);
}

TEST_F(GraphWindow, AShortRecordingFillsTheWindowWhenOpened) {
    // The scale expected is the finest at which the whole recording fits: 60 seconds take 960
    // pixels at 16 a second but 1920 at 32, and 1500 seconds take 750 at 2 seconds a pixel but
    // 1500 at 1. Ten seconds would fit finer still, but 32 pixels a second is the limit.
    struct Case {
        qint32 length;
        qint32 step;
        qint32 scale; // 1000 pixels across
    } cases[] = {{60, 1, -16}, {10, 1, -32}, {700, 10, 1}, {1500, 10, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        // The file is opened without window(), which would take off the pending auto-scale under
        // test.
        TGraph* g = open(plotFile(QString("short%1.zpf").arg(c.length), c.length, c.step));
        ASSERT_TRUE(g);
        // The size must be set before the auto-scale is applied, since the scale is worked out
        // from the plot area's width.
        sizeDrawingArea(g, 1000, 300);
        g->applyPendingAutoScale(); // as the first paint does
        EXPECT_EQ(timeAxis(g).Scale, c.scale);
        EXPECT_EQ(timeAxis(g).Origin, 0);
        const qint64 across = timeToX(g->view(), c.length) - g->view().PlotLeft;
        EXPECT_LE(across, 1000) << "the whole plot is in view";
        // At least half the plot area, but no finer than 32 pixels a second (10 s: 320).
        EXPECT_GE(across, std::min<qint64>(500, qint64(c.length) * 32));
        if (c.length == 60) {
            EXPECT_GE(across, 900) << "a minute's recording fills the plot area";
        }
        // Restored at 4 pixels a second, as a stored window keeps it.
        g->setAxis(TimeAxis, 3, -4);
        EXPECT_EQ(timeAxis(g).Scale, -4);
        // Nine pixels at 4 a second are two whole seconds and a part, which is dropped: 3 + 2 = 5.
        EXPECT_EQ(xToTime(g->view(), g->view().PlotLeft + 9), 5);
        g->subWindow()->close();
    }
}

TEST_F(GraphWindow, SelectionPanelsAndTheEditButtonsFollowTheSelection) {
    TGraph* g = window(1000);
    ASSERT_TRUE(g);
    // Buttons are looked up by their hint text, so a changed hint must be changed here too.
    auto enabled = [g](const char* hint) { return g->toolButton(hint)->isEnabled(); };
    for (const char* hint : {"Cut", "Copy", "Delete", "Trim/Crop", "Undo", "Redo"})
        EXPECT_FALSE(enabled(hint)) << hint;

    g->setSelection(100, 3700); // clamped to the plot's end
    EXPECT_EQ(g->SelectionEnd(), 1000);
    // The panels show the selection's start, end and length: 100 seconds is 1:40, 1000 is 16:40
    // and the 900 between them 15:00. The trailing space is part of the text.
    EXPECT_EQ(g->selectionPanel(0)->text(), "0:00:01:40 ");
    EXPECT_EQ(g->selectionPanel(1)->text(), "0:00:16:40 ");
    EXPECT_EQ(g->selectionPanel(2)->text(), "0:00:15:00 ");
    for (const char* hint : {"Cut", "Copy", "Delete", "Trim/Crop"})
        EXPECT_TRUE(enabled(hint)) << hint;

    g->SelectAll();
    EXPECT_TRUE(enabled("Copy"));
    EXPECT_TRUE(enabled("Trim/Crop"));
    EXPECT_FALSE(enabled("Cut")) << "the whole plot cannot be cut";
    EXPECT_FALSE(enabled("Delete"));

    g->setSelection(0, 0); // both ends the same: no selection
    // -1 at both ends stands for no selection, which keeps it apart from a selection starting at
    // time 0.
    EXPECT_EQ(g->SelectionStart(), -1);
    EXPECT_EQ(g->SelectionEnd(), -1);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(g->selectionPanel(i)->text().isEmpty());
    EXPECT_FALSE(enabled("Copy"));
}

TEST_F(GraphWindow, DraggingSelectsAClickClearsAndThePlotEdgeScrollsAtMostFiftyPixels) {
    TGraph* g = window(100000);
    ASSERT_TRUE(g);
    g->setAxis(TimeAxis, 0, 2); // 1000 s across 500 pixels
    QTest::mousePress(g->drawingArea(), Qt::LeftButton, {}, at(110, 100)); // time 100
    EXPECT_TRUE(g->autoScrolling());
    QTest::mouseMove(g->drawingArea(), at(210, 100)); // time 300
    // The selection is extended in the timer's handler, so the test calls it after a move rather
    // than wait for the timer.
    g->AutoScrollTimerTimer();
    EXPECT_EQ(g->SelectionStart(), 100);
    EXPECT_EQ(g->SelectionEnd(), 300);
    // x 900 is 340 pixels past the right edge at 560, yet a tick scrolls 50 pixels at most: 50 x 2
    // = 100 seconds. The view then ends at 100 + 500 x 2 = 1100, which becomes the selection's
    // end.
    QTest::mouseMove(g->drawingArea(), at(900, 100)); // far right of the plot area
    g->AutoScrollTimerTimer();
    EXPECT_EQ(timeAxis(g).Origin, 100) << "50 pixels of time per tick";
    EXPECT_EQ(g->SelectionEnd(), 1100) << "to the right edge of the view";
    QTest::mouseRelease(g->drawingArea(), Qt::LeftButton, {}, at(900, 100));
    EXPECT_FALSE(g->autoScrolling());

    // Over the selection's start the pointer takes it up again, anchored at its end.
    QTest::mouseMove(g->drawingArea(), at(61, 100)); // time 102, within 5 pixels of 100
    EXPECT_EQ(g->drawingArea()->cursor().shape(), Qt::BitmapCursor);
    QTest::mousePress(g->drawingArea(), Qt::LeftButton, {}, at(61, 100));
    // The end at 1100 stays fixed and the start moves to 100 + 200 x 2 = 500. A press that began a
    // new selection would have given 102 to 500 instead.
    QTest::mouseMove(g->drawingArea(), at(260, 100)); // time 500
    g->AutoScrollTimerTimer();
    QTest::mouseRelease(g->drawingArea(), Qt::LeftButton, {}, at(260, 100));
    EXPECT_EQ(g->SelectionStart(), 500);
    EXPECT_EQ(g->SelectionEnd(), 1100);

    // The start, time 500, is now at x 260. A pointer 40 pixels away is out of its reach, so the
    // press begins a new selection, and with no movement that one is empty.
    QTest::mouseMove(g->drawingArea(), at(300, 100));
    QTest::mousePress(g->drawingArea(), Qt::LeftButton, {}, at(300, 100));
    g->AutoScrollTimerTimer();
    QTest::mouseRelease(g->drawingArea(), Qt::LeftButton, {}, at(300, 100));
    EXPECT_EQ(g->SelectionStart(), -1) << "a click without movement clears the selection";
    EXPECT_EQ(g->SelectionEnd(), -1);
}

TEST_F(GraphWindow, ChannelBoxesKeepOneTickedAndMoveTheActiveChannel) {
    TGraph* g = window(1000);
    ASSERT_TRUE(g);
    g->channelBox(ChCurrent)->click(); // untick the active channel
    EXPECT_EQ(g->shownChannels(), channelBit(ChVoltage));
    EXPECT_EQ(g->ActiveChannel(), ChVoltage) << "none above: the nearest below";
    // A shown channel's ruler takes 30 pixels, so hiding one of two moves the plot area left from
    // 60 to 30.
    EXPECT_EQ(g->view().PlotLeft, 30);
    g->channelBox(ChVoltage)->click(); // the last one
    // The click itself unticks the box, so the window has to tick it again; otherwise no channel
    // would be left to show or make active.
    EXPECT_TRUE(g->channelBox(ChVoltage)->isChecked());
    EXPECT_EQ(g->shownChannels(), channelBit(ChVoltage));
    EXPECT_EQ(g->view().PlotLeft, 30);
    g->channelBox(ChCurrent)->click();
    EXPECT_EQ(g->ActiveChannel(), ChCurrent) << "a box ticked makes its channel active";
}

TEST_F(GraphWindow, ThePositionAndValuePanelsFollowThePointer) {
    TGraph* g = window(1000);
    ASSERT_TRUE(g);
    g->setAxis(TimeAxis, 600, 2);
    g->setAxis(axisOfChannel(ChCurrent), -100, 1);
    // x 90 is 30 pixels into the plot area: 600 + 30 x 2 = 660 seconds, or 11:00. y 160 is 100
    // pixels above the bottom, which gives value 0.
    QTest::mouseMove(g->drawingArea(), at(90, 160)); // time 660; current -100 + 100
    EXPECT_EQ(g->positionPanel()->text(), "0:00:11:00 ");
    EXPECT_EQ(g->valuePanel()->text(), "0.0 A ");
    QTest::mouseMove(g->drawingArea(), at(90, 135));
    // y 135 is 125 pixels above the bottom, so the value is -100 + 125 = 25, shown as 2.5 A:
    // current is held in tenths of an ampere.
    EXPECT_EQ(g->valuePanel()->text(), "2.5 A ");
}

TEST_F(GraphWindow, TheAutoScaleMenuOffersTheTickedChannelsAndScalesThem) {
    TGraph* g = window(1000, 500, 300);
    ASSERT_TRUE(g);
    // The menu is not popped up here, so the signal that has it bring its items up to date is sent
    // by hand.
    emit g->autoScaleMenu()->aboutToShow();
    const QList<QAction*> items = g->autoScaleMenu()->actions();
    // Menu items are indexed by channel number, so the channels must stay first in the menu and in
    // channel order.
    for (int c = 0; c < PlotChannelCount; ++c)
        EXPECT_EQ(items[c]->isEnabled(), c <= ChCurrent) << c;
    // Current runs from -50 to 39 (89 units) in the plot: scale 1 leaves 260 - 89 = 171 spare,
    // 85 below the data.
    items[ChCurrent]->trigger();
    EXPECT_EQ(g->view().valueAxis(ChCurrent).Scale, 1);
    EXPECT_EQ(g->view().valueAxis(ChCurrent).Origin, -50 - 85);
}

TEST_F(GraphWindow, TheCloseQueryAsksForUnsavedPlotsAndHonoursTheAnswer) {
    struct Case {
        const char* what;
        MsgResult answer;
        // What Save As reports back counts just for Yes: a cancelled save must keep the window
        // open, or the changes would be lost. With No and Cancel it is not asked at all.
        bool saveAsSaves;
        bool closes;
    } cases[] = {
        {"Yes, saved", MsgResult::Yes, true, true},
        {"Yes, Save As cancelled", MsgResult::Yes, false, false},
        {"No", MsgResult::No, true, true},
        {"Cancel", MsgResult::Cancel, true, false},
    };
    const QString path = plotFile("plot.zpf", 1000);
    for (const Case& c : cases) {
        TGraph* g = open(path);
        ASSERT_TRUE(g);
        // The name is taken while the graph exists, since g must not be used once a close has
        // succeeded.
        const QString working = g->WorkingFile();
        g->SetModified(true);
        EXPECT_EQ(g->subWindow()->windowTitle(), "plot.zpf *");
        host.savedAs.clear();
        host.saveAsResult = c.saveAsSaves;
        boxes.clear();
        boxes.answer(c.answer);
        g->subWindow()->close();
        // Objects given to deleteLater wait for an event loop, and none runs here. Sending the
        // deletions by hand finishes the close before the open graphs and the working file are
        // checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(boxes.texts(), QStringList({"Do you want to save changes to plot.zpf?"}))
            << c.what;
        EXPECT_EQ(boxes.shown()[0].buttons, MsgButtons::YesNoCancel);
        // A cancelled Save As counts as one call too, since the host was asked before it refused.
        EXPECT_EQ(host.savedAs.size(), c.answer == MsgResult::Yes ? 1 : 0) << c.what;
        EXPECT_EQ(graphs.openGraphs().size(), c.closes ? 0 : 1) << c.what;
        EXPECT_EQ(QFileInfo::exists(working), !c.closes) << c.what;
        EXPECT_EQ(host.windowList.isEmpty(), c.closes) << c.what;
        for (TGraph* left : graphs.openGraphs()) {
            // Clearing the modified mark lets a window kept open by its case close without a
            // second question, so the next case starts with no graph open.
            left->SetModified(false);
            left->subWindow()->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A saved, unmodified plot closes without a question.
    boxes.clear();
    TGraph* g = open(path);
    g->subWindow()->close();
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_TRUE(graphs.openGraphs().isEmpty());
}

TEST_F(GraphWindow, AFileThatCannotBeOpenedIsNamedAndLeavesNothingBehind) {
    // The first record is at 5, where the readable plots start at 0, so the damage is at the very
    // beginning and there is nothing before it to show.
    Records late = {rec(5, ChVoltage, 1200), rec(9, ChVoltage, 1210)};
    const QString damaged = data.filePath("damaged.zpf");
    ASSERT_TRUE(writePlot(damaged, late));
    const QString unreadable = data.filePath("locked.zpf");
    ASSERT_TRUE(writePlot(unreadable, {rec(0, ChVoltage, 1200)}));
    // Write permission alone leaves the file in place but unreadable, a different cause of failure
    // from a missing file.
    QFile::setPermissions(unreadable, QFile::WriteOwner);
    // Permission bits do not stop root from reading, so the outcome is checked instead of taken
    // for granted, and the locked file is skipped when it can still be read.
    const bool root = QFileInfo(unreadable).isReadable();

    // (A plot damaged further on opens for viewing: GraphCommandsTest.)
    for (const QString& path : {damaged, data.filePath("missing.zpf"), unreadable}) {
        if (path == unreadable && root)
            continue; // root reads everything
        boxes.clear();
        EXPECT_EQ(graphs.OpenPlotFile(path), nullptr) << path.toStdString();
        // An assertion that ends the test, because the lines below index the first box.
        ASSERT_EQ(boxes.shown().size(), 1u) << path.toStdString();
        EXPECT_EQ(boxes.shown()[0].icon, MsgIcon::Error);
        // Just the start of the message is compared; the reason after the colon differs with the
        // cause.
        EXPECT_TRUE(boxes.texts()[0].startsWith("Unable to open the plot file '" + path + "': "))
            << boxes.texts()[0].toStdString();
        EXPECT_TRUE(graphs.openGraphs().isEmpty());
        EXPECT_TRUE(host.area.subWindowList().isEmpty());
        EXPECT_TRUE(host.windowList.isEmpty());
        // A failed open must also remove any working file it had begun, and the names of those
        // left are printed on failure.
        EXPECT_TRUE(workingFiles().isEmpty()) << workingFiles().join(' ').toStdString();
    }
}

} // namespace
