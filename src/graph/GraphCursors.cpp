/*
 * Paints three 32 by 32 pixel cursors with QPainter and hands them out by reference. The first
 * call to graphCursor() draws all of them, whichever one was asked for, and keeps them in
 * function-local statics; later calls return the same objects. Since they are made from QPixmap,
 * that first call needs a running GUI application.
 */
#include "graph/GraphCursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Strokes the path twice: a wide white outline, then the black line on it.
void outlined(QPainter& p, const QPainterPath& path, qreal width) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, width + 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}

QCursor magnifier(bool plus) {
    QPixmap image(32, 32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(12, 12);
    QPainterPath lens;
    lens.addEllipse(centre, 8.5, 8.5);
    QPainterPath handle;
    handle.moveTo(18.5, 18.5);
    handle.lineTo(27, 27);
    QPainterPath sign;
    sign.moveTo(8, 12);
    sign.lineTo(16, 12);
    if (plus) {
        sign.moveTo(12, 8);
        sign.lineTo(12, 16);
    }
    // The translucent white disc goes down first, so that the graph shows faintly through the lens
    // and the strokes lie over it.
    p.setBrush(QColor(255, 255, 255, 170));
    p.setPen(Qt::NoPen);
    p.drawEllipse(centre, 8.5, 8.5);
    // The handle's white outline is 6 wide and its round end reaches about 3 back from (18.5,
    // 18.5), across the ring of radius 8.5. Drawing the lens afterwards keeps the ring whole.
    outlined(p, handle, 3.5);
    outlined(p, lens, 1.6);
    outlined(p, sign, 1.6);
    p.end();
    // The hot spot is the lens centre, so the point under the middle of the glass is the one
    // clicked.
    return QCursor(image, 12, 12);
}

QCursor extendSelection() {
    QPixmap image(32, 32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.moveTo(16, 6); // the bar: the selection's edge
    path.lineTo(16, 26);
    path.moveTo(4, 16); // the shaft and both heads
    path.lineTo(28, 16);
    path.moveTo(8, 12);
    path.lineTo(4, 16);
    path.lineTo(8, 20);
    path.moveTo(24, 12);
    path.lineTo(28, 16);
    path.lineTo(24, 20);
    outlined(p, path, 1.6);
    p.end();
    return QCursor(image, 16, 16);
}

} // namespace

const QCursor& graphCursor(GraphCursor which) {
    static const QCursor zoomIn = magnifier(true);
    static const QCursor zoomOut = magnifier(false);
    static const QCursor extend = extendSelection();
    switch (which) {
    case GraphCursor::ZoomIn:
        return zoomIn;
    case GraphCursor::ZoomOut:
        return zoomOut;
    case GraphCursor::ExtendSelection:
        break;
    }
    return extend;
}
