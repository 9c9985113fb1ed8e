/*
 * Shows a growing recording through a LiveGraphView, which holds the time axis and the follow
 * state. New data enters by dataChanged, while the wheel and mouse handlers ask the view to pan or
 * zoom and repaint only when it reports a change. Each paint draws a fresh image from frame(), so
 * nothing painted is kept between paints. The Follow action and the state label are both driven by
 * the view's followingChanged signal.
 */
#include "graph/gui/LiveGraphWidget.h"

#include "appearance/DeliveredSchemes.h"
#include "appearance/SchemeFile.h"
#include "graph/GraphViewMath.h"
#include "graph/LiveGraphData.h"
#include "graph/LiveGraphPainter.h"

#include <QAction>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtMath>

LiveGraphWidget::LiveGraphWidget(const LiveGraphData& data, QWidget* parent)
    : QWidget(parent), data(data), Scheme(deliveredScheme(LastUsedForViewing)) {
    // Qt then does not erase the background before a paint. That holds because frame() fills its
    // whole image, which covers the widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(160, 120);
    setCursor(Qt::OpenHandCursor);

    FollowAction = new QAction(QStringLiteral("&Follow newest"), this);
    FollowAction->setCheckable(true);
    FollowAction->setChecked(Live.following());
    FollowAction->setShortcut(QKeySequence(Qt::Key_End));
    FollowAction->setShortcutContext(Qt::WindowShortcut);
    FollowAction->setToolTip(QStringLiteral("Follow the newest values (End)"));
    addAction(FollowAction);
    // A command to follow: pressed while following it stays down (moving back in time is
    // what ends following).
    connect(FollowAction, &QAction::triggered, this, [this] {
        Live.setFollowing(true);
        // The click has already toggled the checkable action, so a press while following has just
        // unchecked it. Taking the state from the view again puts it back.
        FollowAction->setChecked(Live.following());
        update();
    });
    connect(&Live, &LiveGraphView::followingChanged, FollowAction, &QAction::setChecked);

    // Made without a parent, so this widget does not delete it; it belongs to the window that lays
    // it out.
    Controls = new QWidget;
    auto* column = new QVBoxLayout(Controls);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* follow = new QToolButton(Controls);
    follow->setDefaultAction(FollowAction);
    follow->setToolButtonStyle(Qt::ToolButtonTextOnly);
    follow->setFocusPolicy(Qt::NoFocus);
    column->addWidget(follow, 0, Qt::AlignLeft);
    // What the view does now, in words: the button's state alone is easily missed.
    auto* state = new QLabel(Controls);
    const auto showState = [state](bool following) {
        state->setText(following ? QStringLiteral("Following the newest values.")
                                 : QStringLiteral("Looking back; the recording goes on."));
    };
    showState(Live.following());
    connect(&Live, &LiveGraphView::followingChanged, state, showState);
    column->addWidget(state);
    auto* hints = new QLabel(QStringLiteral("On the graph: the wheel zooms in time, Shift+wheel "
                                            "or dragging moves back and forth; End follows the "
                                            "newest values again."),
                             Controls);
    hints->setWordWrap(true);
    hints->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(hints);
    column->addStretch();
}

void LiveGraphWidget::setScheme(const TAppearanceScheme& scheme) {
    Scheme = scheme;
    update();
}

void LiveGraphWidget::reset() {
    Live.reset();
    Live.setAreaSize(width(), height());
    update();
}

void LiveGraphWidget::dataChanged(qint32 now) {
    // The view takes in the data even while the widget is hidden; only the repaint is left out.
    Live.update(data.data(), now);
    if (isVisible())
        update();
}

QImage LiveGraphWidget::frame() const {
    const qreal ratio = devicePixelRatioF();
    // Rounded up so that a fractional ratio leaves no uncovered edge: 301 pixels at 1.25 give
    // 376.25, so the image is 377 wide.
    QImage image(qCeil(width() * ratio), qCeil(height() * ratio), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(colorRed(Scheme.BackgroundColor), colorGreen(Scheme.BackgroundColor),
                      colorBlue(Scheme.BackgroundColor)));
    QPainter p(&image);
    p.translate(GraphFrameMargin, GraphFrameMargin);
    paintLiveGraphFrame(p, Live, data.data(), Scheme);
    return image;
}

void LiveGraphWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(QPoint(0, 0), frame());
}

void LiveGraphWidget::resizeEvent(QResizeEvent*) {
    Live.setAreaSize(width(), height());
}

void LiveGraphWidget::wheelEvent(QWheelEvent* event) {
    event->accept();
    const QPoint d = event->angleDelta();
    const bool sideways = d.y() == 0 || event->modifiers().testFlag(Qt::ShiftModifier);
    // The vertical turn counts when there is one, also with Shift held; otherwise the horizontal
    // turn is used, and that always pans.
    const int delta = d.y() != 0 ? d.y() : d.x();
    bool changed = false;
    if (sideways) {
        // As in a graph window: turned up, later times come into view.
        changed = Live.panTime(wheelPanPixels(delta));
    } else {
        // A notch a zoom step.
        const int steps = wheelNotches(wheelRest, delta);
        // frame() paints the graph shifted by the margin, so the margin is taken off to get the
        // graph's own x, around which the zoom is asked for.
        const int x = qRound(event->position().x()) - GraphFrameMargin;
        for (int i = 0; i < std::abs(steps); ++i)
            changed |= Live.zoomTime(x, steps > 0);
    }
    if (changed)
        update();
}

void LiveGraphWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        dragX = qRound(event->position().x());
        // Moves are measured from the origin at the press and not from the previous move, so
        // rounding does not add up. A drag from x 300 to 340 passes -40.
        dragOrigin = Live.view().timeAxis().Origin;
        setCursor(Qt::ClosedHandCursor);
    }
}

void LiveGraphWidget::mouseMoveEvent(QMouseEvent* event) {
    if (dragX < 0)
        return;
    // Dragging the line to the right brings earlier times into view.
    if (Live.dragTime(dragOrigin, dragX - qRound(event->position().x())))
        update();
}

void LiveGraphWidget::mouseReleaseEvent(QMouseEvent*) {
    // The release of any button ends the drag, and -1 makes mouseMoveEvent ignore moves until the
    // next left press.
    dragX = -1;
    setCursor(Qt::OpenHandCursor);
}
