/*
 * Holds the state and picture of one reading window and answers its mouse, keyboard, paint and
 * close events. FormCreate enters the window in the host's list and loads its power state and
 * settings; later presses switch the power, and a double click on the value area opens Reading
 * Setup. The picture is not composed here: a paint event asks ReadingWindows for it while none is
 * present, frameChanged marks it as present, and painting then copies the exposed part to the
 * screen. What differs by kind, such as size and help number, comes from one table.
 */
#include "readings/ReadingWindow.h"

#include "platform/MessageBox.h"
#include "platform/SettingsList.h"
#include "platform/gui/HelpWindow.h"
#include "readings/ReadingHost.h"
#include "readings/ReadingSetup.h"
#include "readings/ReadingWindows.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <cmath>

// The rows must stand in the order of the kinds' numbers, because the tag minus 1 is the index:
// time-to-go, number 5, takes the fifth row. The settings key is null for state of charge and
// time-to-go, so it may be used only for the other kinds.
const ReadingKindInfo& readingKindInfo(ReadingKind kind) {
    static const ReadingKindInfo infos[] = {
        {{280, 174},
         11000,
         "Voltage reading",
         "Voltage-reading settings",
         "Error creating voltage-reading!",
         false,
         3500},
        {{280, 174},
         12000,
         "Current reading",
         "Current-reading settings",
         "Error creating current-reading!",
         false,
         50000},
        {{280, 174},
         13000,
         "Amphour reading",
         "Amphour-reading settings",
         "Error creating amphour-reading!",
         false,
         20000},
        {{104, 417},
         15000,
         "State-of-charge reading",
         nullptr,
         "Error creating state-of-charge-reading!",
         false,
         0},
        {{200, 117},
         16000,
         "Time-to-go reading",
         nullptr,
         "Error creating time-to-go-reading!",
         true,
         0},
        {{200, 117},
         17000,
         "Temperature reading",
         "Temperature-reading settings",
         "Error creating temperature-reading!",
         false,
         0},
    };
    return infos[readingTag(kind) - 1];
}

namespace {

// A settings token: a whole number, limited to the 16 bits of the field; anything else is 0.
quint16 settingsToken(const QStringList& tokens, int index) {
    if (index >= tokens.size())
        return 0;
    bool ok = false;
    const qlonglong value = tokens[index].toLongLong(&ok);
    if (!ok)
        return 0;
    return quint16(std::clamp<qlonglong>(value, 0, 65535));
}

// These are also the kinds with a settings key, and FormCreate relies on that when it calls
// readSettings for them.
bool hasValueArea(ReadingKind kind) {
    return kind == ReadingKind::Voltage || kind == ReadingKind::Current ||
           kind == ReadingKind::Amphour || kind == ReadingKind::Temperature;
}

} // namespace

TReading::TReading(ReadingHost& host, ReadingWindows& readings, ReadingKind readingKind)
    : host(host), readings(readings) {
    kind = readingKind;
    const ReadingKindInfo& info = readingKindInfo(kind);
    setFixedSize(info.clientSize);
    // Qt need not clear the background, because paintEvent covers the whole exposed area from the
    // picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves arrive only while a button is held, and the state-of-charge hint has
    // to follow the bare pointer.
    setMouseTracking(kind == ReadingKind::StateOfCharge);
    setFocusPolicy(Qt::ClickFocus);
    setHelpContext(this, info.helpContext);
    picture = QImage(info.clientSize, QImage::Format_RGB32);
    // Black is what shows if the first attempt to compose the picture fails.
    picture.fill(Qt::black);
}

TReading::~TReading() = default;

void TReading::FormCreate() {
    host.addToWindowList(QString::fromLatin1(readingKindInfo(kind).windowListName), Tag());
    listed = true;
    ValueAreaPressed = false;
    PowerOn = false;
    MaximumValue = readingKindInfo(kind).initialMaximum;
    ValueColor = BarColor = IndicatorColor = 0;
    PreciseMode = 0;
    // The plain starting values are set before this, because readSettings writes only the fields
    // its kind stores.
    if (hasValueArea(kind)) {
        PowerOn = host.autoPowerOn();
        readSettings();
    } else if (host.autoPowerOn()) {
        PowerOn = true;
    }
}

// Splits the entry at spaces and takes the numbers by position; doubled spaces do not shift them.
// For current, "50000 1 2" means a maximum of 50000, green digits and a yellow bar.
void TReading::readSettings() {
    const QStringList tokens = host.settings()
                                   .value(QString::fromLatin1(readingKindInfo(kind).settingsKey))
                                   .value_or(QString())
                                   .split(' ', Qt::SkipEmptyParts);
    switch (kind) {
    case ReadingKind::Voltage:
        MaximumValue = settingsToken(tokens, 0);
        ValueColor = settingsToken(tokens, 1);
        BarColor = settingsToken(tokens, 2);
        IndicatorColor = settingsToken(tokens, 3);
        break;
    case ReadingKind::Current:
    case ReadingKind::Amphour:
        MaximumValue = settingsToken(tokens, 0);
        ValueColor = settingsToken(tokens, 1);
        BarColor = settingsToken(tokens, 2);
        break;
    case ReadingKind::Temperature:
        ValueColor = settingsToken(tokens, 0);
        break;
    default:
        break;
    }
}

// Inside a frame the widget's own position counts from the frame, so the frame's position tells
// where the window stands.
QPoint TReading::position() const {
    return frame ? frame->pos() : pos();
}

void TReading::moveTo(QPoint topLeft) {
    if (frame)
        frame->move(topLeft);
}

// Must follow each change to the picture: otherwise the enlarged copy would keep showing the old
// one. update only queues a repaint, for the given part.
void TReading::frameChanged(const QRect& rect) {
    pictured = true;
    enlargedStale = true;
    update(rect);
}

const QImage& TReading::screenPicture() {
    // The factor is the whole part of the screen's scale: 1.5 gives 1 and 2.75 gives 2. Whole
    // factors turn each pixel into an equal block, so the sprites stay sharp.
    const int factor = std::max(1, int(std::floor(devicePixelRatioF())));
    if (factor == 1)
        return picture;
    // The copy is kept between paints and rebuilt when the picture has changed or the window meets
    // a screen with another factor. A 200 by 117 picture becomes 400 by 234 at factor 2.
    if (enlargedStale || enlarged.devicePixelRatio() != factor ||
        enlarged.size() != picture.size() * factor) {
        enlarged =
            picture.scaled(picture.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        enlarged.setDevicePixelRatio(factor);
        enlargedStale = false;
    }
    return enlarged;
}

void TReading::paintEvent(QPaintEvent* event) {
    if (!pictured) {
        try {
            readings.paint(kind);
        } catch (const DisplayError& e) {
            pictured = true; // report once, not on every repaint
            showMessageBox(MsgIcon::Error, MsgButtons::Ok, e.text());
        }
    }
    QPainter painter(this);
    const QImage& shown = screenPicture();
    const QRectF r = event->rect();
    const qreal factor = shown.devicePixelRatio();
    // The target is in window units and the source in image pixels. At factor 2, an exposed area
    // of 30 by 40 at (10, 20) is taken from 60 by 80 pixels at (20, 40).
    painter.drawImage(
        r, shown, QRectF(r.x() * factor, r.y() * factor, r.width() * factor, r.height() * factor));
}

void TReading::FormMouseDown(QPoint at, Qt::KeyboardModifiers modifiers) {
    const int x = at.x();
    const int y = at.y();
    switch (kind) {
    case ReadingKind::Voltage:
    case ReadingKind::Current:
    case ReadingKind::Amphour:
        // Set on every press, so a press elsewhere clears it and FormDblClick judges the latest
        // press only. The area ends above the power button, so a double click on the button
        // switches twice and does not open the dialog.
        ValueAreaPressed = 15 < x && x < 265 && 15 < y && y < 119;
        if (16 < x && x < 32 && 126 < y && y < 142)
            PowerOn = !PowerOn;
        break;
    case ReadingKind::Temperature:
        ValueAreaPressed = 15 < x && x < 185 && 15 < y && y < 72;
        if (16 < x && x < 32 && 75 < y && y < 91) {
            PowerOn = !PowerOn;
            // Each press on the power button sets the mode anew: with Shift the temperature gets
            // decimals, without it whole degrees.
            PreciseMode = modifiers.testFlag(Qt::ShiftModifier) ? 1 : 0;
        }
        break;
    case ReadingKind::TimeToGo:
        if (16 < x && x < 32 && 75 < y && y < 91)
            PowerOn = !PowerOn;
        break;
    case ReadingKind::StateOfCharge:
        if (12 < x && x < 28 && 391 < y && y < 407)
            PowerOn = !PowerOn;
        break;
    }
}

void TReading::FormDblClick() {
    if (!hasValueArea(kind) || !ValueAreaPressed)
        return;
    TReadingSetup* setup = host.readingSetup();
    if (!setup)
        return;
    // Tags 1 to 6 are mapped to the dialog's own numbers, so temperature, tag 6, becomes 4. The -1
    // entries belong to kinds that have already returned above.
    static const int edited[] = {0, 1, 2, -1, -1, 4};
    // Must be set before exec, because showing the dialog loads the reading this number names.
    setup->EditedReading = edited[Tag() - 1];
    setup->exec();
}

void TReading::FormMouseMove(QPoint at) {
    if (kind != ReadingKind::StateOfCharge)
        return;
    // These bounds follow the place where the painter puts the bar, from x 15 and down to y 384,
    // and must move with it.
    const bool overBar = 15 <= at.x() && at.x() <= 66 && 11 <= at.y() && at.y() <= 384;
    if (hintActive && !overBar)
        QToolTip::hideText();
    hintActive = overBar;
}

void TReading::mousePressEvent(QMouseEvent* event) {
    FormMouseDown(event->position().toPoint(), event->modifiers());
}

void TReading::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click is a press as well; only the left button's double
    // click opens Reading Setup.
    FormMouseDown(event->position().toPoint(), event->modifiers());
    if (event->button() == Qt::LeftButton)
        FormDblClick();
}

void TReading::mouseMoveEvent(QMouseEvent* event) {
    FormMouseMove(event->position().toPoint());
}

bool TReading::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        // Qt sends this event once the pointer has rested, so the hint depends on the last move
        // having left it over the bar. Returning true ends the handling here, without QWidget's
        // own tooltip.
        if (hintActive && !hint.isEmpty())
            QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), hint, this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(e);
}

void TReading::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        host.showHelp(helpContext());
        return;
    }
    QWidget::keyPressEvent(event);
}

void TReading::closeEvent(QCloseEvent* event) {
    // The flag keeps a second close event from removing the entry again, and a window that never
    // ran FormCreate from removing one it did not add.
    if (listed) {
        host.removeFromWindowList(Tag());
        listed = false;
    }
    readings.forget(this);
    event->accept();
}
