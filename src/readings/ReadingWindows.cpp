/*
 * Creates reading windows inside MDI frames, keeps a pointer to each by tag, and draws their
 * pictures when asked. A window made by open is registered before it is shown, and find,
 * openReadings and paint all go through that registry. paint takes the values and blink phase from
 * the host, composes in the back buffer and copies the result to the window, then remembers what
 * it drew. forgetPictures erases that memory, so the next paint composes afresh.
 */
#include "readings/ReadingWindows.h"

#include "platform/MessageBox.h"
#include "platform/gui/HelpWindow.h"
#include "readings/ReadingHost.h"
#include "readings/ReadingPainter.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <memory>

ReadingWindows::ReadingWindows(ReadingHost& host) : host(host) {}

namespace {

std::unique_ptr<TReading> makeReading(ReadingKind kind, ReadingHost& host,
                                      ReadingWindows& readings) {
    switch (kind) {
    case ReadingKind::Voltage:
        return std::make_unique<TVoltageReading>(host, readings);
    case ReadingKind::Current:
        return std::make_unique<TCurrentReading>(host, readings);
    case ReadingKind::Amphour:
        return std::make_unique<TAmphourReading>(host, readings);
    case ReadingKind::StateOfCharge:
        return std::make_unique<TStateOfChargeReading>(host, readings);
    case ReadingKind::TimeToGo:
        return std::make_unique<TTimeToGoReading>(host, readings);
    case ReadingKind::Temperature:
        return std::make_unique<TTemperatureReading>(host, readings);
    }
    return nullptr;
}

} // namespace

TReading* ReadingWindows::open(ReadingKind kind) {
    if (TReading* open = find(kind))
        return open;
    const ReadingKindInfo& info = readingKindInfo(kind);
    QMdiArea* area = host.mdiArea();
    if (!area) {
        showMessageBox(MsgIcon::Error, MsgButtons::Ok, QString::fromLatin1(info.creationError));
        return nullptr;
    }
    std::unique_ptr<TReading> reading;
    try {
        reading = makeReading(kind, host, *this);
    } catch (const std::exception&) {
        showMessageBox(MsgIcon::Error, MsgButtons::Ok, QString::fromLatin1(info.creationError));
        return nullptr;
    }
    TReading* window = reading.get();
    auto* frame = new QMdiSubWindow;
    frame->setWidget(reading.release());
    // Closing the frame deletes it and the reading inside it; the QPointer slot then turns null by
    // itself, so the kind can be opened anew.
    frame->setAttribute(Qt::WA_DeleteOnClose);
    Qt::WindowFlags flags =
        Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (info.minMaxButtons)
        flags |= Qt::WindowMinMaxButtonsHint;
    frame->setWindowFlags(flags);
    frame->setWindowTitle(QStringLiteral("Reading"));
    setHelpContext(frame, info.helpContext);
    frame->setProperty("tag", readingTag(kind));
    // Both links are set ahead of FormCreate, which therefore runs with its frame known and the
    // window already found by find.
    window->frame = frame;
    windows[readingTag(kind)] = window;
    window->FormCreate();
    area->addSubWindow(frame);
    // The frame is as large as its fixed client area needs, and cannot be resized.
    frame->setFixedSize(frame->sizeHint());
    frame->show();
    return window;
}

TReading* ReadingWindows::find(ReadingKind kind) const {
    return windows[readingTag(kind)];
}

QList<TReading*> ReadingWindows::openReadings() const {
    QList<TReading*> open;
    for (ReadingKind kind : AllReadingKinds)
        if (TReading* reading = find(kind))
            open << reading;
    return open;
}

void ReadingWindows::forget(TReading* reading) {
    // The comparison keeps a newer window of the same kind registered when the call comes from one
    // that no longer holds the slot.
    if (windows[reading->Tag()] == reading)
        windows[reading->Tag()] = nullptr;
}

void ReadingWindows::paint(ReadingKind kind) {
    TReading* window = find(kind);
    DisplaySurfaces* surfaces = host.displaySurfaces();
    if (!window || !surfaces)
        return;
    const ReadingValues values = host.readingValues();
    // The hint is set ahead of the unchanged-picture check, so it follows the value even if
    // composing fails with a lost surface.
    if (kind == ReadingKind::StateOfCharge)
        window->setHintText(stateOfChargeHint(values.StateOfCharge));
    // Nothing it shows has changed since the last picture: composing it again would give the
    // same pixels, and copying them would only make the window system draw it once more.
    const TReading::Shown frame{*window, values, host.blinkOn()};
    // An empty shown equals no frame, so a first paint, or one after forgetPictures, gets past
    // this test.
    if (window->pictured && window->shown == frame)
        return;
    // The clipper is bound to the reading only while it is drawn, so it never outlives it.
    struct ClipperBinding {
        SurfaceClipper& clipper;
        SurfaceWindow* previous;
        ~ClipperBinding() { clipper.setWindow(previous); }
    } binding{surfaces->Clipper, surfaces->Clipper.window()};
    try {
        surfaces->Clipper.setWindow(window);
        composeReading(*window, values, host.blinkOn(), surfaces->BackBuffer,
                       surfaces->SpriteSurface);
        const QSize size = readingKindInfo(kind).clientSize;
        surfaces->PrimarySurface.blt({0, 0}, surfaces->BackBuffer, QRect(QPoint(0, 0), size));
        // Reached when both composing and copying succeeded; after a lost surface the old record
        // stays, so a later paint with these values tries again.
        window->pictured = true;
        window->shown = frame;
    } catch (const DisplayError& e) {
        if (e.code() != DisplayError::SurfaceLost)
            throw;
    }
}

void ReadingWindows::forgetPictures() {
    for (TReading* window : openReadings())
        window->shown.reset();
}

// A display error other than a lost surface leaves the loop, and the kinds after it are not
// painted in that call.
void ReadingWindows::paintAll() {
    for (ReadingKind kind : AllReadingKinds)
        paint(kind);
}
