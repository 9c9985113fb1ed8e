#include "graph/gui/GraphDrawingArea.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <QtMath>

GraphDrawingArea::GraphDrawingArea(QWidget* parent) : QWidget(parent) {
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

qreal GraphDrawingArea::pixelRatio() const {
    return devicePixelRatioF();
}

QSize GraphDrawingArea::deviceSize() const {
    const qreal ratio = pixelRatio();
    return QSize(qCeil(width() * ratio), qCeil(height() * ratio));
}

QImage& GraphDrawingArea::frameImage() {
    // The picture has the screen's pixels: its size is the area's times the device pixel
    // ratio, so that a frame painted at that ratio is shown without being enlarged.
    if (picture.size() != deviceSize() || picture.devicePixelRatio() != pixelRatio()) {
        picture = QImage(deviceSize(), QImage::Format_RGB32);
        picture.setDevicePixelRatio(pixelRatio());
        picture.fill(backgroundColor);
        pictured = false;
    }
    return picture;
}

void GraphDrawingArea::frameChanged(const QRect& rect) {
    pictured = true;
    // The rectangle is in the picture's pixels.
    const qreal ratio = pixelRatio();
    update(QRectF(rect.x() / ratio, rect.y() / ratio, rect.width() / ratio, rect.height() / ratio)
               .toAlignedRect());
}

void GraphDrawingArea::paintEvent(QPaintEvent* event) {
    // The picture first: moved to a screen of another ratio, the area has none until the
    // paint request draws one.
    frameImage();
    if (onPaintRequest)
        onPaintRequest();
    QPainter painter(this);
    const QImage& image = frameImage();
    const QRectF r = event->rect();
    const qreal ratio = image.devicePixelRatio();
    painter.drawImage(r, image,
                      QRectF(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio));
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
