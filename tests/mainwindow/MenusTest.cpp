/*
 * Drives the main window's menus by triggering actions and calling click handlers directly, then
 * checks the windows and menu items that result. Each test gets a freshly started window with no
 * readings open. The menu tests refresh the Window menu through its handler before reading it,
 * because its tail is rebuilt from the open windows. The tiling test compares frame positions, and
 * the About test plays the monitor's answer through the fake serial port while the dialog is open.
 */
#include "MainFixture.h"
#include "mainwindow/About.h"
#include "readings/ReadingWindow.h"
#include "readings/ReadingWindows.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTimer>

namespace {

class Menus : public StartedMainFixture {
protected:
    // The Window menu's items after the fixed seven, as the menu shows them when it opens.
    QList<QAction*> windowItems() {
        // The handler rebuilds the list, so action pointers from an earlier call should not be
        // used after this one.
        main->windows()->Window1Click();
        // Indexes 0 to 6 are the fixed items. With no windows open, mid(7) starts past the end and
        // gives an empty list.
        return main->windows()->menu()->actions().mid(7);
    }
};

TEST_F(Menus, NewReadingOpensEachKindOnceAndTheSubmenuChecksTheOpenOnes) {
    QAction* voltage = main->readingAction(ReadingKind::Voltage);
    EXPECT_EQ(voltage->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F1));
    EXPECT_EQ(main->readingAction(ReadingKind::Temperature)->shortcut(),
              QKeySequence(Qt::SHIFT | Qt::Key_F6));
    voltage->trigger();
    // The second trigger must find the reading already open and leave the count at one.
    voltage->trigger();
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(main->windows()->windowList(), QStringList({"Voltage reading=1"}));

    // The check marks are brought up to date by this handler, so it has to run before they are
    // read.
    main->windows()->NewReading1Click();
    for (ReadingKind kind : AllReadingKinds)
        EXPECT_EQ(main->readingAction(kind)->isChecked(), kind == ReadingKind::Voltage);
}

TEST_F(Menus, TheWindowMenuListsTheOpenWindowsInOpeningOrderAndBringsTheChosenOneForward) {
    QList<QAction*> items = windowItems();
    EXPECT_TRUE(items.isEmpty());
    EXPECT_FALSE(main->windows()->menu()->actions()[6]->isVisible());
    // mid(2, 4) covers indexes 2 to 5, the arranging commands just before the separator at index
    // 6.
    for (QAction* arrange : main->windows()->menu()->actions().mid(2, 4))
        EXPECT_FALSE(arrange->isEnabled()) << arrange->text().toStdString();

    main->openReading(ReadingKind::Temperature);
    main->openReading(ReadingKind::Voltage);
    main->openReading(ReadingKind::TimeToGo);
    // Voltage was opened second of three, so a check mark on it shows that the mark follows the
    // active window and not the first or last opened.
    main->mdiArea()->setActiveSubWindow(main->readings()->find(ReadingKind::Voltage)->subWindow());
    items = windowItems();
    ASSERT_EQ(items.size(), 3);
    EXPECT_TRUE(main->windows()->menu()->actions()[6]->isVisible())
        << "the separator before the list";
    // The ampersand makes the digit the item's keyboard mnemonic, and the count starts at 0.
    EXPECT_EQ(items[0]->text(), "&0 Temperature reading");
    EXPECT_EQ(items[1]->text(), "&1 Voltage reading");
    EXPECT_EQ(items[2]->text(), "&2 Time-to-go reading");
    EXPECT_FALSE(items[0]->isChecked());
    EXPECT_TRUE(items[1]->isChecked());
    for (QAction* arrange : main->windows()->menu()->actions().mid(2, 4))
        EXPECT_TRUE(arrange->isEnabled());

    items[2]->trigger();
    EXPECT_TRUE(main->IsChildActive(5));
    EXPECT_EQ(windowItems().size(), 3) << "the list is rebuilt, not added to";

    // subWindowList returns a list by value, so closing windows does not disturb the loop.
    for (QMdiSubWindow* sub : main->mdiArea()->subWindowList())
        sub->close();
    EXPECT_TRUE(windowItems().isEmpty());
    EXPECT_FALSE(main->windows()->menu()->actions()[6]->isVisible());
}

TEST_F(Menus, TilingPutsTheReadingsSideBySideWithoutResizingThem) {
    // All three start at the same point, so different corners afterwards can only come from
    // tiling.
    for (ReadingKind kind : {ReadingKind::Voltage, ReadingKind::Current, ReadingKind::TimeToGo})
        main->openReading(kind)->moveTo(QPoint(0, 0));
    const QSize before = main->readings()->find(ReadingKind::Voltage)->subWindow()->size();
    for (bool horizontal : {true, false}) {
        horizontal ? main->windows()->TileHorizontal1Click()
                   : main->windows()->TileVertical1Click();
        QList<QRect> frames;
        for (TReading* r : main->readings()->openReadings())
            frames << r->subWindow()->geometry();
        EXPECT_EQ(frames[0].size(), before);
        QList<QPoint> corners;
        for (const QRect& f : frames)
            corners << f.topLeft();
        // Each pair is compared, since two windows left on one spot would hide one of them.
        EXPECT_TRUE(corners[0] != corners[1] && corners[1] != corners[2] &&
                    corners[0] != corners[2])
            << horizontal;
        // One above the other when horizontal, side by side when vertical.
        EXPECT_EQ(frames[0].left() == frames[1].left(), horizontal);
    }
    main->windows()->Cascade1Click();
    const QPoint a = main->readings()->find(ReadingKind::Voltage)->position();
    const QPoint b = main->readings()->find(ReadingKind::Current)->position();
    // Voltage was opened before Current, so the cascade must place Current further right and
    // further down.
    EXPECT_GT(b.x(), a.x());
    EXPECT_GT(b.y(), a.y());
}

TEST_F(Menus, AboutAsksTheMonitorForItsCodeAndShowsTheServiceNumberOnlyWhenItAnswered) {
    // The silent pass comes first, so no code from an answered request has arrived yet when the
    // question mark is expected.
    for (bool answers : {false, true}) {
        SCOPED_TRACE(answers);
        // Starting the window may already have written to the port, and startsWith must see only
        // this pass's request.
        port->clearWritten();
        if (answers) // the code 4660 in three 7-bit groups, as the monitor answers
            QTimer::singleShot(
                100, [this] { port->inject(QByteArray("\x80\x00\x7F\x74\x00\x24\x34\xFF", 8)); });
        QString shown;
        // Set up before About1Click, which holds the test until the dialog is accepted. At 600 ms
        // it fires well after the answer injected at 100 ms.
        QTimer::singleShot(600, [&] {
            shown = main->about()->Label8->text();
            main->about()->accept();
        });
        main->About1Click();
        // (A monitor that answers is then asked for its firmware version too.)
        EXPECT_TRUE(port->written().startsWith(QByteArray("\x80\x00\x7F\x54\xFF", 5)));
        EXPECT_EQ(shown, answers ? TAbout::slpNumber(4660) : QString("?"));
    }
}

} // namespace
