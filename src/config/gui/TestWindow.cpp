/*
 * Builds a small window of checkable buttons, paints their icons at run time and ties each button
 * to one on/off command of the monitor through a member function pointer. A change of a button's
 * state calls that command at once with 1 or 0. Nothing is read back, so a button shows what was
 * last set here, not what the monitor reports.
 */
#include "config/gui/TestWindow.h"

#include "link/ZEP60.h"
#include "platform/gui/HelpWindow.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {

constexpr int PictureSize = 32;

// The pictures above the captions, drawn rather than shipped: a lamp, a display showing all
// segments, a bell.
QIcon picture(int kind) {
    QPixmap pixmap(PictureSize, PictureSize);
    // A new pixmap's pixels are undefined until filled; transparent lets the button's background
    // show around the drawing.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.5));
    switch (kind) {
    case 0: // lamp with rays
        p.setBrush(QColor(255, 221, 64));
        p.drawEllipse(QRectF(9, 6, 14, 14));
        p.setBrush(Qt::gray);
        p.drawRect(QRectF(12.5, 20, 7, 6));
        // The outer rays lean toward the lamp and the middle one stands upright and higher: i = 0
        // runs from (4, 6) to (6, 9), i = 1 from (16, 2) to (16, 5), i = 2 from (28, 6) to (26,
        // 9).
        for (int i = 0; i < 3; ++i)
            p.drawLine(
                QLineF(4 + i * 12, 4 + (i == 1 ? -2 : 2), 6 + i * 10, 7 + (i == 1 ? -2 : 2)));
        break;
    case 1: { // display with "8.8"
        p.setBrush(QColor(160, 196, 120));
        p.drawRoundedRect(QRectF(2, 7, 28, 18), 2, 2);
        p.setFont(QFont(QStringLiteral("Monospace"), 10, QFont::Bold));
        p.drawText(QRectF(2, 7, 28, 18), Qt::AlignCenter, QStringLiteral("8.8"));
        break;
    }
    default: { // bell
        QPainterPath bell;
        bell.moveTo(6, 24);
        // Two curves mirrored about x = 16 meet at the top, (16, 6); closing the path draws the
        // rim along y = 24.
        bell.cubicTo(10, 20, 8, 6, 16, 6);
        bell.cubicTo(24, 6, 22, 20, 26, 24);
        bell.closeSubpath();
        p.setBrush(QColor(230, 80, 60));
        p.drawPath(bell);
        p.drawEllipse(QRectF(14, 24, 4, 4));
        break;
    }
    }
    return QIcon(pixmap);
}

} // namespace

TTest::TTest(TZEP60& monitor, QWidget* parent) : QWidget(parent, Qt::Window), zep(monitor) {
    setWindowTitle(QStringLiteral("Test"));
    setHelpContext(this, 30000);
    auto* layout = new QHBoxLayout(this);
    BacklightButton = addToggle(QStringLiteral("Backlight"), picture(0), &TZEP60::Backlight);
    DisplayButton = addToggle(QStringLiteral("Display"), picture(1), &TZEP60::DisplayTest);
    AlarmButton = addToggle(QStringLiteral("Alarm"), picture(2), &TZEP60::AlarmSwitch);
    for (QToolButton* button : {BacklightButton, DisplayButton, AlarmButton})
        layout->addWidget(button);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QToolButton* TTest::addToggle(const QString& caption, const QIcon& icon,
                              void (TZEP60::*command)(int on)) {
    auto* button = new QToolButton(this);
    button->setText(caption);
    button->setObjectName(caption + QStringLiteral("Button"));
    button->setIcon(icon);
    button->setIconSize(QSize(PictureSize, PictureSize));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setCheckable(true);
    button->setMinimumSize(72, 64);
    // The toggled signal also fires when code calls setChecked, so setting a button from the
    // program sends its command too. A new button starts unchecked, so building the window sends
    // nothing.
    connect(button, &QToolButton::toggled, this,
            [this, command](bool on) { (zep.*command)(on ? 1 : 0); });
    return button;
}
