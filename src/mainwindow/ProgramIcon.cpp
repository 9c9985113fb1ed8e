/*
 * Draws the battery with plain painter calls, from the ground up to the signs, each layer over the
 * one before. Every position is a fraction of the side, so one routine serves every size, and
 * programIcon calls it once for each icon size.
 */
#include "mainwindow/ProgramIcon.h"

#include <QIcon>
#include <QLinearGradient>
#include <QPainter>
#include <algorithm>

QPixmap batteryPicture(int side) {
    QPixmap pixmap(side, side);
    pixmap.fill(QColor(0x20, 0x28, 0x30));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body(side * 0.18, side * 0.28, side * 0.64, side * 0.52);
    QLinearGradient shine(body.topLeft(), body.bottomLeft());
    shine.setColorAt(0, QColor(0x5a, 0x64, 0x6e));
    shine.setColorAt(1, QColor(0x2c, 0x32, 0x38));
    // Scales with the picture but stays at least one pixel wide: 2 at side 180, 1 at side 16.
    p.setPen(QPen(QColor(0xc8, 0xd0, 0xd8), std::max(1.0, side / 90.0)));
    p.setBrush(shine);
    p.drawRoundedRect(body, side * 0.04, side * 0.04);
    // Terminals.
    p.setBrush(QColor(0xc8, 0xd0, 0xd8));
    // The terminals end at 0.21 + 0.07 = 0.28 of the side, exactly where the body begins.
    p.drawRect(QRectF(side * 0.28, side * 0.21, side * 0.12, side * 0.07));
    p.drawRect(QRectF(side * 0.60, side * 0.21, side * 0.12, side * 0.07));
    // An LCD window with a charge bar in segments.
    const QRectF lcd = body.adjusted(side * 0.06, side * 0.08, -side * 0.06, -side * 0.20);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x10, 0x18, 0x10));
    p.drawRect(lcd);
    const int segments = 8;
    const qreal w = lcd.width() / segments;
    for (int i = 0; i < segments; ++i) {
        // Six of the eight segments are lit, a charge of three quarters.
        p.setBrush(i < 6 ? QColor(0x40, 0xe0, 0x50) : QColor(0x20, 0x40, 0x24));
        const qreal gap = std::max(0.5, side / 90.0);
        p.drawRect(QRectF(lcd.left() + i * w + gap, lcd.top() + 2 * gap, w - 2 * gap,
                          lcd.height() - 4 * gap));
    }
    // Plus and minus signs.
    p.setPen(QPen(QColor(0xe8, 0xe8, 0xe8), std::max(1.0, side / 60.0)));
    // The signs sit below the LCD and centred under the terminals, at 0.34 and 0.66 of the side.
    const qreal y = body.bottom() - side * 0.10;
    p.drawLine(QPointF(side * 0.30, y), QPointF(side * 0.38, y));
    p.drawLine(QPointF(side * 0.34, y - side * 0.04), QPointF(side * 0.34, y + side * 0.04));
    p.drawLine(QPointF(side * 0.62, y), QPointF(side * 0.70, y));
    return pixmap;
}

QIcon programIcon() {
    QIcon icon;
    // Each size is drawn afresh rather than scaled down, so the minimum line widths hold in the
    // small ones.
    for (int side : {16, 24, 32, 48, 64, 128})
        icon.addPixmap(batteryPicture(side));
    return icon;
}
