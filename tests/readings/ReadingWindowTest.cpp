// The reading windows as MDI children: opening once per kind, the window list, the settings
// they start from, the mouse regions and the painting into the window.

#include "ReadingFixture.h"
#include "TestSupport.h"
#include "readings/ReadingSetup.h"
#include "readings/ReadingWindows.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Hands the event straight to the widget with sendEvent, so its handler has finished when this
// returns and a test can check the result on the next line. The same button serves as the one that
// changed and as the one held down.
void press(QWidget* w, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
           QEvent::Type type = QEvent::MouseButtonPress, Qt::MouseButton button = Qt::LeftButton) {
    QMouseEvent event(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, button, modifiers);
    QApplication::sendEvent(w, &event);
}

// Sends a press and then the double-click event, with no releases between them. The handler for a
// plain press therefore runs first at the same point.
void doubleClick(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    press(w, at, Qt::NoModifier, QEvent::MouseButtonPress, button);
    press(w, at, Qt::NoModifier, QEvent::MouseButtonDblClick, button);
}

// No button is held, so this is a plain hover, the movement that switches the bar's hint on and
// off.
void move(QWidget* w, QPoint at) {
    QMouseEvent event(QEvent::MouseMove, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// Members are built in order of declaration and destroyed in reverse, so the host must stay above
// the windows that are constructed with it.
class ReadingWindow : public ::testing::Test {
protected:
    FakeReadingHost host;
    ReadingWindows readings{host};
};

TEST_F(ReadingWindow, EachKindOpensOnceWithItsSizeAndWindowListEntry) {
    host.area->show();
    for (ReadingKind kind : AllReadingKinds) {
        TReading* first = readings.open(kind);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(readings.open(kind), first) << "a second command opens nothing new";
        EXPECT_EQ(first->size(), readingKindInfo(kind).clientSize);
        EXPECT_EQ(first->Tag(), readingTag(kind));
        EXPECT_EQ(first->subWindow()->windowTitle(), "Reading");
    }
    // Twelve calls to open for six kinds leave six windows, since the second call for a kind
    // returns the first window.
    EXPECT_EQ(host.area->subWindowList().size(), 6);
    // List comparison depends on order: the entries stand in the order of opening and carry the
    // numbers 1 to 6.
    EXPECT_EQ(host.windowList, QStringList({"Voltage reading=1", "Current reading=2",
                                            "Amphour reading=3", "State-of-charge reading=4",
                                            "Time-to-go reading=5", "Temperature reading=6"}));
    const Qt::WindowFlags timeToGo =
        readings.find(ReadingKind::TimeToGo)->subWindow()->windowFlags();
    const Qt::WindowFlags voltage = readings.find(ReadingKind::Voltage)->subWindow()->windowFlags();
    EXPECT_TRUE(timeToGo.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(voltage.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(voltage.testFlag(Qt::WindowMaximizeButtonHint));

    readings.find(ReadingKind::Current)->subWindow()->close();
    // Gives the event loop a turn, so that work posted by the close can run before the lists are
    // checked.
    QApplication::processEvents();
    EXPECT_FALSE(readings.isOpen(ReadingKind::Current));
    EXPECT_EQ(host.windowList.size(), 5);
    EXPECT_FALSE(host.windowList.contains("Current reading=2"));
    EXPECT_EQ(readings.openReadings().size(), 5);

    readings.find(ReadingKind::Voltage)->moveTo(QPoint(40, 70));
    EXPECT_EQ(readings.find(ReadingKind::Voltage)->position(), QPoint(40, 70));
}

TEST_F(ReadingWindow, CreationFailureShowsTheKindsErrorAndLeavesNothing) {
    // The recorder must be in place before the failing calls, because it collects their messages,
    // in the order of the calls.
    MessageBoxRecorder boxes;
    host.area.reset(); // no frame to open the window in
    EXPECT_EQ(readings.open(ReadingKind::TimeToGo), nullptr);
    EXPECT_EQ(readings.open(ReadingKind::StateOfCharge), nullptr);
    EXPECT_EQ(boxes.texts(), QStringList({"Error creating time-to-go-reading!",
                                          "Error creating state-of-charge-reading!"}));
    EXPECT_TRUE(host.windowList.isEmpty());
    EXPECT_TRUE(readings.openReadings().isEmpty());
}

TEST_F(ReadingWindow, FieldsComeFromTheSettingsKeysAndAutoPowerOn) {
    // The tokens are the maximum, then the value, bar and indicator colours, as the checks on the
    // voltage window below show.
    host.list.setValue("Voltage-reading settings", "1600 1 2 1");
    host.list.setValue("Current-reading settings", "2000 x"); // a broken token reads as 0
    // A temperature reading has no maximum in front: its first token is already the value colour.
    host.list.setValue("Temperature-reading settings", "2");
    // Set before any window opens, because a reading takes its power state when it is opened.
    host.autoOn = true;
    TReading* voltage = readings.open(ReadingKind::Voltage);
    EXPECT_EQ(voltage->MaximumValue, 1600);
    EXPECT_EQ(voltage->ValueColor, 1);
    EXPECT_EQ(voltage->BarColor, 2);
    EXPECT_EQ(voltage->IndicatorColor, 1);
    EXPECT_TRUE(voltage->PowerOn);
    TReading* current = readings.open(ReadingKind::Current);
    EXPECT_EQ(current->MaximumValue, 2000);
    EXPECT_EQ(current->ValueColor, 0);
    EXPECT_EQ(readings.open(ReadingKind::Temperature)->ValueColor, 2);
    // No key at all: every token reads as 0.
    TReading* amphours = readings.open(ReadingKind::Amphour);
    EXPECT_EQ(amphours->MaximumValue, 0);
    EXPECT_TRUE(readings.open(ReadingKind::StateOfCharge)->PowerOn);

    // The window was on when it closed. Reopened with the option off it comes up off, so the state
    // is taken from the host again at each opening.
    host.autoOn = false;
    readings.find(ReadingKind::Voltage)->subWindow()->close();
    QApplication::processEvents();
    EXPECT_FALSE(readings.open(ReadingKind::Voltage)->PowerOn)
        << "the power state is not remembered";
}

TEST_F(ReadingWindow, PowerButtonsAndShiftClickPreciseMode) {
    // Several points sit right at an edge of the button. For the current reading (31, 141)
    // switches and (31, 142) does not, so y = 141 is the last row inside.
    const struct {
        ReadingKind kind;
        QPoint inside, outside;
    } cases[] = {
        {ReadingKind::Voltage, {17, 127}, {16, 130}},
        {ReadingKind::Current, {31, 141}, {31, 142}},
        {ReadingKind::Amphour, {20, 130}, {32, 130}},
        {ReadingKind::StateOfCharge, {13, 392}, {12, 400}},
        {ReadingKind::TimeToGo, {17, 76}, {20, 91}},
        {ReadingKind::Temperature, {31, 90}, {20, 75}},
    };
    for (const auto& c : cases) {
        TReading* w = readings.open(c.kind);
        // The press outside comes first, while the reading is still off; the two presses inside
        // then switch it on and off again. A region that is too large would show up at once as a
        // reading that is on.
        press(w, c.outside);
        EXPECT_FALSE(w->PowerOn) << readingTag(c.kind);
        press(w, c.inside);
        EXPECT_TRUE(w->PowerOn) << readingTag(c.kind);
        press(w, c.inside);
        EXPECT_FALSE(w->PowerOn) << readingTag(c.kind);
    }
    TReading* temperature = readings.find(ReadingKind::Temperature);
    // The loop left this reading off, so the press switches it on, and Shift held at that moment
    // selects the precise mode. The plain press that follows switches it off and puts the mode
    // back to 0.
    press(temperature, {20, 80}, Qt::ShiftModifier);
    EXPECT_TRUE(temperature->PowerOn);
    EXPECT_EQ(temperature->PreciseMode, 1);
    press(temperature, {20, 80});
    EXPECT_FALSE(temperature->PowerOn);
    EXPECT_EQ(temperature->PreciseMode, 0);
    press(temperature, {100, 80}, Qt::ShiftModifier);
    EXPECT_EQ(temperature->PreciseMode, 0) << "only a click on the button selects the mode";
}

TEST_F(ReadingWindow, LeftDoubleClickOnTheValueAreaOpensReadingSetup) {
    TReadingSetup setup(host, readings);
    host.setup = &setup;
    const struct {
        ReadingKind kind;
        QPoint inside, outside;
        // The value of EditedReading expected while the dialog is up. Temperature has 4, so these
        // numbers do not follow the rows of this table.
        int edited;
    } cases[] = {
        {ReadingKind::Voltage, {16, 16}, {265, 50}, 0},
        {ReadingKind::Current, {264, 118}, {140, 119}, 1},
        {ReadingKind::Amphour, {100, 60}, {15, 60}, 2},
        {ReadingKind::Temperature, {184, 71}, {100, 72}, 4},
    };
    for (const auto& c : cases) {
        TReading* w = readings.open(c.kind);
        int shown = 0;
        // No case expects -1, so a dialog that never appeared cannot pass for the right reading.
        int editedWhenShown = -1;
        // Has to be armed before the click. The dialog blocks inside doubleClick and runs an event
        // loop of its own, where this zero timer fires, notes what is being edited and rejects the
        // dialog; without that the test would hang.
        auto watch = [&] {
            QTimer::singleShot(0, [&] {
                if (setup.isVisible()) {
                    ++shown;
                    editedWhenShown = setup.EditedReading;
                    setup.reject();
                }
            });
        };
        watch();
        doubleClick(w, c.outside);
        // With no dialog there is no inner event loop, so the timer is still pending. Running it
        // here lets it find the dialog hidden and keeps it from firing during a later click, or
        // after the locals it refers to are gone.
        QApplication::processEvents();
        EXPECT_EQ(shown, 0) << "outside the value area, kind " << readingTag(c.kind);
        for (Qt::MouseButton other : {Qt::RightButton, Qt::MiddleButton}) {
            watch();
            doubleClick(w, c.inside, other);
            QApplication::processEvents();
            EXPECT_EQ(shown, 0) << "only the left button, kind " << readingTag(c.kind);
        }
        watch();
        doubleClick(w, c.inside);
        // No processEvents is needed here: the timer has already run inside the dialog's own loop,
        // so the count is 1 when doubleClick returns.
        EXPECT_EQ(shown, 1) << readingTag(c.kind);
        EXPECT_EQ(editedWhenShown, c.edited);
    }
}

TEST_F(ReadingWindow, StateOfChargeHintOnlyOverTheBar) {
    // The value is in tenths of a percent: 500 gives the hint "50.0%".
    host.values.StateOfCharge = 500;
    TReading* w = readings.open(ReadingKind::StateOfCharge);
    readings.paint(ReadingKind::StateOfCharge);
    EXPECT_EQ(w->hintText(), "50.0%");
    // The two points that enable the hint are opposite corners of the bar, (15, 11) and (66, 384).
    // The two that disable it lie one pixel beyond, at x = 67 and at y = 385.
    move(w, {15, 11});
    EXPECT_TRUE(w->hintEnabled());
    move(w, {66, 384});
    EXPECT_TRUE(w->hintEnabled());
    move(w, {67, 200});
    EXPECT_FALSE(w->hintEnabled());
    move(w, {40, 385});
    EXPECT_FALSE(w->hintEnabled());
}

TEST_F(ReadingWindow, PaintCopiesTheComposedPictureIntoTheWindow) {
    host.values.Voltage = 1234;
    // The second token, 2, is the value colour and returns as the first argument of lcdGlyph in
    // the checks.
    host.list.setValue("Voltage-reading settings", "3500 2 0 0");
    host.autoOn = true;
    TReading* w = readings.open(ReadingKind::Voltage);
    readings.paintAll();
    const QImage& sheet = host.surfaces->SpriteSurface.image();
    EXPECT_TRUE(landed(w->frameImage(), sheet, sprites::lcdGlyph(2, 1), 78, 30));
    EXPECT_TRUE(landed(w->frameImage(), sheet, sprites::TitleVoltage, 4, 155));
    EXPECT_TRUE(w->hasPicture());

    // A lost surface ends the routine quietly; the window keeps its last picture.
    const QImage before = w->frameImage().copy();
    // Changed before the failing paint, so that a picture drawn in spite of the lost surface would
    // differ from the copy.
    host.values.Voltage = 999;
    host.surfaces->BackBuffer.markLost();
    EXPECT_NO_THROW(readings.paint(ReadingKind::Voltage));
    EXPECT_EQ(w->frameImage(), before);
    host.surfaces->restoreSurfaces();
    readings.paint(ReadingKind::Voltage);
    // The first 9 of 999 stands 21 pixels to the right of where the 1 of 1234 stood: a shorter
    // number keeps its digits at the right.
    EXPECT_TRUE(landed(w->frameImage(), sheet, sprites::lcdGlyph(2, 9), 78 + 21, 30));

    // F1 asks for the window's help context.
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(w, &f1);
    EXPECT_EQ(host.helpShown, QList<int>{11000});
}

} // namespace
