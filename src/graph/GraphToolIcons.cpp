/*
 * Draws each tool picture with vector strokes on a 16 by 16 grid and packs two pixel densities
 * into one icon. graphToolIcon prepares a transparent pixmap per density and draw picks the
 * picture, using shared helpers for lenses, sheets and curved arrows. Pen and brush stay set on
 * the painter between calls, so a helper leaves its own behind for whatever is drawn next.
 */
#include "graph/GraphToolIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

const QColor ink(40, 44, 52);
const QColor accent(0, 114, 178);
const QColor danger(200, 40, 30);

// Widths are in grid units, so a width of 1.4 covers 2.8 device pixels in the double-density
// image.
QPen pen(const QColor& color, qreal width = 1.4) {
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void magnifier(QPainter& p, bool plus) {
    p.setPen(pen(ink, 1.5));
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawEllipse(QPointF(6.5, 6.5), 4.8, 4.8);
    // The handle starts just outside the lens, whose rim crosses the diagonal near 9.9.
    p.setPen(pen(ink, 2.6));
    p.drawLine(QPointF(10.2, 10.2), QPointF(14.5, 14.5));
    p.setPen(pen(accent, 1.5));
    p.drawLine(QPointF(4.2, 6.5), QPointF(8.8, 6.5));
    if (plus)
        p.drawLine(QPointF(6.5, 4.2), QPointF(6.5, 8.8));
}

void sheet(QPainter& p, const QRectF& r) {
    p.setPen(pen(ink, 1.1));
    p.setBrush(Qt::white);
    p.drawRect(r);
    p.setPen(pen(QColor(150, 155, 165), 0.9));
    // The margin at the bottom keeps the last line off the border: a sheet from 1.5 to 11.5 gets
    // lines at 4.5, 7 and 9.5.
    for (qreal y = r.top() + 3; y < r.bottom() - 1; y += 2.5)
        p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
}

void arrowTurn(QPainter& p, bool back) {
    // A curved arrow: undo turns left, redo right.
    QPainterPath path;
    // The sign mirrors every x about cx = 8: the tail starts at 13.5 for undo and at 2.5 for redo.
    const qreal s = back ? 1 : -1;
    const qreal cx = 8;
    path.moveTo(cx + s * 5.5, 12.5);
    path.cubicTo(cx + s * 6.5, 5.5, cx - s * 1.5, 3.5, cx - s * 5, 7);
    p.setPen(pen(accent, 1.7));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    QPainterPath head;
    head.moveTo(cx - s * 6.2, 3.2);
    head.lineTo(cx - s * 5.5, 8.2);
    head.lineTo(cx - s * 1, 7);
    p.drawPath(head);
}

void draw(QPainter& p, GraphToolIcon which) {
    switch (which) {
    case GraphToolIcon::Pointer: {
        QPainterPath arrow;
        arrow.moveTo(4, 1.5);
        arrow.lineTo(4, 13);
        arrow.lineTo(6.8, 10.4);
        arrow.lineTo(8.8, 14.6);
        arrow.lineTo(10.6, 13.8);
        arrow.lineTo(8.6, 9.7);
        arrow.lineTo(12.2, 9.5);
        arrow.closeSubpath();
        p.setPen(pen(ink, 1.1));
        p.setBrush(Qt::white);
        p.drawPath(arrow);
        break;
    }
    case GraphToolIcon::ZoomIn:
        magnifier(p, true);
        break;
    case GraphToolIcon::ZoomOut:
        magnifier(p, false);
        break;
    case GraphToolIcon::AutoScale: {
        // A trace fitted between two limit marks.
        p.setPen(pen(ink, 1.2));
        p.drawLine(QPointF(1.5, 2), QPointF(14.5, 2));
        p.drawLine(QPointF(1.5, 14), QPointF(14.5, 14));
        p.setPen(pen(accent, 1.6));
        // No brush is set in this case; a new painter has none, so the open path is not filled.
        QPainterPath trace;
        trace.moveTo(1.5, 11);
        trace.lineTo(4.5, 11);
        trace.lineTo(6.5, 4);
        trace.lineTo(9.5, 4);
        trace.lineTo(11.5, 12.5);
        trace.lineTo(14.5, 8);
        p.drawPath(trace);
        p.setPen(pen(ink, 1.0));
        p.drawLine(QPointF(8, 5.5), QPointF(8, 10.5));
        break;
    }
    case GraphToolIcon::Cut:
        p.setPen(pen(ink, 1.3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(4.5, 12), 2.5, 2.5);
        p.drawEllipse(QPointF(11.5, 12), 2.5, 2.5);
        // The blades mirror each other about x = 8 and cross there, each running to the side
        // opposite its ring.
        p.drawLine(QPointF(6.2, 10.2), QPointF(11.5, 1.5));
        p.drawLine(QPointF(9.8, 10.2), QPointF(4.5, 1.5));
        break;
    case GraphToolIcon::Copy:
        sheet(p, QRectF(1.5, 1.5, 8.5, 10));
        // Drawn second, so that its white fill covers the overlapping corner of the first sheet.
        sheet(p, QRectF(6, 5, 8.5, 10));
        break;
    case GraphToolIcon::Paste:
        p.setPen(pen(ink, 1.1));
        p.setBrush(QColor(196, 160, 110));
        p.drawRoundedRect(QRectF(1.5, 2.5, 10, 12), 1, 1);
        // The clip keeps the board's pen; the sheet comes last because it covers part of the board
        // and replaces both pen and brush.
        p.setBrush(QColor(120, 125, 135));
        p.drawRect(QRectF(4, 1, 5, 3));
        sheet(p, QRectF(7, 6.5, 7.5, 8.5));
        break;
    case GraphToolIcon::Delete:
        p.setPen(pen(danger, 2.2));
        p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
        p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
        break;
    case GraphToolIcon::Crop:
        p.setPen(pen(ink, 1.8));
        // Two L shapes with corners at (4, 12) and (12, 4) overlap to enclose an 8 by 8 square.
        p.drawLine(QPointF(4, 1), QPointF(4, 12));
        p.drawLine(QPointF(4, 12), QPointF(15, 12));
        p.drawLine(QPointF(1, 4), QPointF(12, 4));
        p.drawLine(QPointF(12, 4), QPointF(12, 15));
        break;
    case GraphToolIcon::Undo:
        arrowTurn(p, true);
        break;
    case GraphToolIcon::Redo:
        arrowTurn(p, false);
        break;
    }
}

} // namespace

QIcon graphToolIcon(GraphToolIcon which) {
    QIcon icon;
    for (int scale : {1, 2}) {
        QPixmap image(16 * scale, 16 * scale);
        // Set before the painter opens, so that the same 16-unit coordinates fill the 32-pixel
        // image.
        image.setDevicePixelRatio(scale);
        // A new pixmap's contents are undefined until filled.
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p, which);
        // Painting has to end before the pixmap is handed to the icon.
        p.end();
        icon.addPixmap(image);
    }
    return icon;
}
