// The graph window's input: tools, mouse, wheel, keys, the auto-scroll of a selection being
// dragged, zooming and panning, and the pointer's position and value panels.

#include "graph/GraphCursors.h"
#include "graph/GraphRegion.h"
#include "graph/GraphValueText.h"
#include "graph/GraphViewMath.h"
#include "graph/gui/GraphDrawingArea.h"
#include "graph/gui/TGraph.h"
#include "platform/FixedPointText.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <limits>

void TGraph::setTool(GraphTool tool) {
    Tool = tool;
    PointerButton->setChecked(tool == GraphTool::Pointer);
    ZoomInButton->setChecked(tool == GraphTool::ZoomIn);
    ZoomOutButton->setChecked(tool == GraphTool::ZoomOut);
    switch (tool) {
    case GraphTool::Pointer:
        area->unsetCursor();
        break;
    case GraphTool::ZoomIn:
        area->setCursor(graphCursor(GraphCursor::ZoomIn));
        break;
    case GraphTool::ZoomOut:
        area->setCursor(graphCursor(GraphCursor::ZoomOut));
        break;
    }
}

QPoint TGraph::toPlot(QPoint areaPoint) const {
    return areaPoint - QPoint(GraphFrameMargin, GraphFrameMargin);
}

bool TGraph::autoScrolling() const {
    return AutoScrollTimer->isActive();
}

void TGraph::ZoomIn(int axis, int pixel) {
    if (zoomAxisIn(View, axis, pixel))
        redraw();
}

void TGraph::ZoomOut(int axis, int pixel) {
    if (zoomAxisOut(View, axis, pixel))
        redraw();
}

// Regions 0..7 name their axis (0 the time ruler, 1..7 the value rulers); the others do not pan.
void TGraph::pan(int region, qint64 baseOrigin, int pixelDelta, bool atLeastOneUnit) {
    if (region < RegionTimeRuler || region > 7 || !graphAxisUsed(region))
        return;
    if (panAxis(View, region, baseOrigin, pixelDelta, Fast, atLeastOneUnit))
        redraw();
}

void TGraph::DrawingAreaMouseDown(QPoint at) {
    setFocus();
    const QPoint p = toPlot(at);
    const int region = graphRegionAt(View, p.x(), p.y());
    downPoint = p;
    lastPoint = p;
    if (isValueRulerRegion(region)) {
        View.ActiveChannel = region - 1;
        redraw();
    }
    if (Tool != GraphTool::Pointer) {
        const bool in = Tool == GraphTool::ZoomIn;
        if (region == RegionTimeRuler || region == RegionPlotArea)
            in ? ZoomIn(TimeAxis, p.x()) : ZoomOut(TimeAxis, p.x());
        else if (isValueRulerRegion(region))
            in ? ZoomIn(region, p.y()) : ZoomOut(region, p.y());
        return;
    }
    dragging = true;
    downRegion = region;
    switch (region) {
    case RegionNone:
        dragging = false;
        break;
    case RegionOverviewBar:
        centreView(View, p.x());
        redraw();
        break;
    case RegionPlotArea:
        selectionAnchor = overSelectionStart ? View.SelectionEnd
                          : overSelectionEnd ? View.SelectionStart
                                             : xToTime(View, p.x());
        dragging = false;
        AutoScrollTimer->start();
        break;
    default: // the time ruler and the value rulers
        downOrigin = View.Axes[size_t(region)].Origin;
        break;
    }
}

void TGraph::DrawingAreaMouseMove(QPoint at) {
    const QPoint p = toPlot(at);
    lastPoint = p;
    const int region = graphRegionAt(View, p.x(), p.y());
    if (region == RegionPlotArea) {
        showPointerValues(p);
        if (Tool == GraphTool::Pointer) {
            // Within 5 pixels' worth of time of an end (below one second per pixel: within 5
            // pixels of it, or in its second).
            const qint64 t = xToTime(View, p.x());
            const qint32 scale = View.timeAxis().Scale;
            const auto near = [&](qint32 end) {
                if (end == -1)
                    return false;
                if (scale > 0)
                    return std::llabs(t - end) < 5 * qint64(scale);
                return t == end || std::llabs(p.x() - timeToX(View, end)) < 5;
            };
            overSelectionStart = near(View.SelectionStart);
            overSelectionEnd = !overSelectionStart && near(View.SelectionEnd);
            if (overSelectionStart || overSelectionEnd)
                area->setCursor(graphCursor(GraphCursor::ExtendSelection));
            else
                area->unsetCursor();
        }
    } else if (Tool == GraphTool::Pointer) {
        overSelectionStart = overSelectionEnd = false;
        area->unsetCursor();
    }
    if (dragging) {
        if (downRegion == RegionOverviewBar) {
            centreView(View, p.x());
            redraw();
        } else if (downRegion == RegionTimeRuler) {
            pan(downRegion, downOrigin, downPoint.x() - p.x());
        } else {
            pan(downRegion, downOrigin, p.y() - downPoint.y());
        }
    }
}

void TGraph::showPointerValues(QPoint p) {
    PositionPanel->setText(FormatElapsed(int(xToTime(View, p.x()))) + ' ');
    const int channel = View.ActiveChannel;
    if (!plotChannelDrawn(channel))
        return;
    ValuePanel->setText(valuePanelText(channel, yToValue(View, channel, p.y())));
}

void TGraph::DrawingAreaMouseUp() {
    dragging = false;
    stopAutoScroll();
}

void TGraph::stopAutoScroll() {
    AutoScrollTimer->stop();
}

void TGraph::DrawingAreaWheel(QPoint at, int delta, Qt::KeyboardModifiers modifiers,
                              bool sideways) {
    const QPoint p = toPlot(at);
    const int region = graphRegionAt(View, p.x(), p.y());
    const bool wasFast = Fast;
    Fast = Fast || modifiers.testFlag(Qt::ShiftModifier);
    if (region == RegionPlotArea)
        plotAreaWheel(p, delta, modifiers, sideways);
    else if (region >= RegionTimeRuler && region <= 7)
        pan(region, View.Axes[size_t(region)].Origin, wheelPanPixels(delta), true);
    Fast = wasFast;
}

// Over the plot area the wheel does what a plotting program's wheel does: it zooms time
// about the pointer, one step a notch (a turn away from the user zooms in), so that the time
// under the pointer stays under it. With Shift, or turned sideways, it pans time as the time
// ruler's wheel does; with Ctrl it zooms the active channel's values about the pointer.
void TGraph::plotAreaWheel(QPoint p, int delta, Qt::KeyboardModifiers modifiers, bool sideways) {
    if (sideways || modifiers.testFlag(Qt::ShiftModifier)) {
        pan(TimeAxis, View.timeAxis().Origin, wheelPanPixels(delta), true);
        return;
    }
    const int steps = wheelNotches(wheelRest, delta);
    const bool values = modifiers.testFlag(Qt::ControlModifier);
    const int axis = values ? axisOfChannel(View.ActiveChannel) : TimeAxis;
    if (values && !plotChannelDrawn(View.ActiveChannel))
        return;
    const int pixel = values ? p.y() : p.x();
    for (int i = 0; i < std::abs(steps); ++i)
        steps > 0 ? ZoomIn(axis, pixel) : ZoomOut(axis, pixel);
}

bool TGraph::navigationKey(QKeyEvent* event) {
    // Keys zoom time about the middle of the plot area and pan by a tenth of it (five times as
    // far with Shift, as everywhere).
    const int middle = View.PlotLeft + View.plotAreaWidth() / 2;
    const int across = std::max(1, View.plotAreaWidth() / 10);
    const int up = std::max(1, View.plotAreaHeight() / 10);
    const int valueAxis = axisOfChannel(View.ActiveChannel);
    const bool wasFast = Fast;
    Fast = Fast || event->modifiers().testFlag(Qt::ShiftModifier);
    bool handled = true;
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        ZoomIn(TimeAxis, middle);
        break;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        ZoomOut(TimeAxis, middle);
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        pan(TimeAxis, View.timeAxis().Origin, event->key() == Qt::Key_Right ? across : -across,
            true);
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (plotChannelDrawn(View.ActiveChannel))
            pan(valueAxis, View.Axes[size_t(valueAxis)].Origin,
                event->key() == Qt::Key_Up ? up : -up, true);
        break;
    case Qt::Key_Home:
        if (goToPlotStart(View))
            redraw();
        break;
    case Qt::Key_End:
        if (goToPlotEnd(View))
            redraw();
        break;
    case Qt::Key_F:
        FitWholePlot();
        break;
    default:
        handled = false;
    }
    Fast = wasFast;
    return handled;
}

// While a selection is dragged: a pointer left or right of the plot area scrolls the view
// by up to 50 pixels' worth of time per tick, and the selection runs from the anchor to the
// time under the pointer.
void TGraph::AutoScrollTimerTimer() {
    GraphAxis& time = View.timeAxis();
    const qint64 span = View.visibleTimeSpan();
    qint64 t = xToTime(View, lastPoint.x());
    const qint64 step = std::max<qint64>(pixelsToUnits(time.Scale, 50), 1);
    if (t < time.Origin) {
        const qint64 delta = std::clamp<qint64>(t - time.Origin, -step, -1);
        time.Origin = rangeClampOrigin(time, time.Origin + delta, span);
    } else if (t >= time.Origin + span) {
        const qint64 delta = std::clamp<qint64>(t - time.Origin - span, 0, step);
        time.Origin = rangeClampOrigin(time, time.Origin + delta, span);
    }
    t = std::clamp<qint64>(t, time.Origin, time.Origin + span);
    const qint64 anchor = selectionAnchor;
    const auto end = [](qint64 time) {
        return qint32(std::clamp<qint64>(time, -1, std::numeric_limits<qint32>::max()));
    };
    setSelection(end(std::min(t, anchor)), end(std::max(t, anchor)));
    redraw();
}

void TGraph::keyPressEvent(QKeyEvent* event) {
    // Navigation keys repeat while held; the tool keys, Shift and Delete act once.
    if (navigationKey(event)) {
        event->accept();
        return;
    }
    if (event->isAutoRepeat()) {
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Shift:
        Fast = true;
        break;
    case Qt::Key_I:
        if (Tool != GraphTool::ZoomIn)
            setTool(GraphTool::ZoomIn);
        break;
    case Qt::Key_O:
        if (Tool != GraphTool::ZoomOut)
            setTool(GraphTool::ZoomOut);
        break;
    case Qt::Key_Delete:
        Delete();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TGraph::keyReleaseEvent(QKeyEvent* event) {
    if (event->isAutoRepeat()) {
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Shift:
        Fast = false;
        break;
    case Qt::Key_I:
        if (Tool == GraphTool::ZoomIn)
            setTool(GraphTool::Pointer);
        break;
    case Qt::Key_O:
        if (Tool == GraphTool::ZoomOut)
            setTool(GraphTool::Pointer);
        break;
    default:
        QWidget::keyReleaseEvent(event);
        return;
    }
    event->accept();
}
