/*
 * Shows a picture of the widget's own size and passes mouse, wheel and resize events to callbacks,
 * where these are set. A drawer fetches the picture with frameImage(), draws into it and reports
 * the changed part with frameChanged(), which schedules the repaint. A new size or background
 * resets the pictured flag until the next frame is reported.
 */
#include "graph/GraphDrawingArea.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

GraphDrawingArea::GraphDrawingArea(QWidget* parent) : QWidget(parent) {
    // Qt does not erase the background before painting, so paintEvent() must cover the whole
    // exposed rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

void GraphDrawingArea::setBackground(QRgb color) {
    backgroundColor = color;
    if (!picture.isNull())
        picture.fill(color);
    pictured = false;
    update();
}

QImage& GraphDrawingArea::frameImage() {
    // A null picture has size 0 by 0, so this also makes a new one after a resize. QImage leaves
    // new pixels uninitialised, hence the fill.
    if (picture.size() != size()) {
        picture = QImage(size(), QImage::Format_RGB32);
        picture.fill(backgroundColor);
    }
    return picture;
}

void GraphDrawingArea::frameChanged(const QRect& rect) {
    pictured = true;
    update(rect);
}

void GraphDrawingArea::paintEvent(QPaintEvent* event) {
    if (onPaintRequest)
        onPaintRequest();
    QPainter painter(this);
    // Fetched after the request, so that what the callback drew is shown; with no callback there
    // is still a background-coloured picture.
    const QImage& image = frameImage();
    painter.drawImage(event->rect(), image, event->rect());
}

void GraphDrawingArea::resizeEvent(QResizeEvent*) {
    picture = QImage();
    pictured = false;
    if (onResize)
        onResize();
}

void GraphDrawingArea::mousePressEvent(QMouseEvent* event) {
    if (onMouseDown)
        onMouseDown(event);
}

void GraphDrawingArea::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click is a press like the first.
    if (onMouseDown)
        onMouseDown(event);
}

void GraphDrawingArea::mouseMoveEvent(QMouseEvent* event) {
    if (onMouseMove)
        onMouseMove(event);
}

void GraphDrawingArea::mouseReleaseEvent(QMouseEvent* event) {
    if (onMouseUp)
        onMouseUp(event);
}

void GraphDrawingArea::wheelEvent(QWheelEvent* event) {
    if (onWheel)
        onWheel(event);
    event->accept();
}
