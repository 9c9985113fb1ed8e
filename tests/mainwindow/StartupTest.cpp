/*
 * Prepares an ini file, registry values and a sprite sheet, starts the main window on them and
 * compares its state, the message boxes it raised and what it leaves behind on closing. Most tests
 * follow one path: write the ini lines, create the window, act on it, close it and read the lines
 * again. Where a second start matters, the first window sits in a block of its own, so that it is
 * gone before the next one reads the files. The recorded boxes add up within a test, so loops
 * clear them before each case. The table for the restored bounds calls the calculation directly
 * and needs no window.
 */
#include "MainFixture.h"
#include "mainwindow/CommunicationSetup.h"
#include "mainwindow/WindowBounds.h"
#include "platform/Registry.h"
#include "platform/SingleInstance.h"
#include "readings/ReadingWindow.h"
#include "readings/ReadingWindows.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

namespace {

// Compared as a whole with the text of the box, so the full stop inside the quotes counts.
const char* const readError = "Error reading configuration settings from file: 'ZEPLink.ini.'";

// Works on its own copy and drops the lines that begin with the prefix. No '=' is added, so a
// longer key with the same beginning would go too.
QStringList without(QStringList lines, const QString& keyPrefix) {
    lines.removeIf([&](const QString& l) { return l.startsWith(keyPrefix); });
    return lines;
}

// Matches the key together with its '=', so a longer key is left alone. A key that is not in the
// list changes nothing and adds no line.
QStringList replaced(QStringList lines, const QString& key, const QString& value) {
    for (QString& l : lines)
        if (l.startsWith(key + '='))
            l = key + '=' + value;
    return lines;
}

// The window is not started by the fixture: each test first arranges the files and then calls
// start or create itself.
class Startup : public MainFixture {};

TEST_F(Startup, ReadingsOpenAtExitComeBackInPlaceAndUnknownLinesSurvive) {
    // An entry holds the kind of reading, then x and y: "1 30 40" is the voltage reading at (30,
    // 40). The recent files stand in angle brackets; one has a space and the other letters outside
    // ASCII, and both must come through unharmed.
    writeIni(baseIni() + QStringList{"; a line of my own", "Opened reading 0=1 30 40",
                                     "Opened reading 1=6 300 40", "Opened last 0=</data/a b.zpf>",
                                     "Opened last 1=</data/Пробег №1.zpf>",
                                     // A key after the block must not keep stale entries alive.
                                     "Last export path=/tmp/out"});
    {
        auto main = start();
        ASSERT_TRUE(main->MDIExist(1));
        ASSERT_TRUE(main->MDIExist(6));
        EXPECT_EQ(main->readings()->find(ReadingKind::Voltage)->position(), QPoint(30, 40));
        EXPECT_EQ(main->windows()->windowList(),
                  QStringList({"Voltage reading=1", "Temperature reading=6"}));
        EXPECT_EQ(main->recentFiles(), QStringList({"/data/a b.zpf", "/data/Пробег №1.zpf"}));

        // One reading is moved, one opened and one closed, so the block written at exit has to
        // differ from the one read in each of these ways.
        main->readings()->find(ReadingKind::Temperature)->moveTo(QPoint(320, 200));
        main->openReading(ReadingKind::StateOfCharge)->moveTo(QPoint(600, 10));
        main->readings()->find(ReadingKind::Voltage)->subWindow()->close();
        main->close();
    }
    const QStringList lines = iniLines();
    EXPECT_TRUE(lines.contains("; a line of my own"));
    EXPECT_TRUE(lines.contains("Last export path=/tmp/out"));
    // The entries are numbered anew from 0 and go by kind, not by the order of opening: state of
    // charge (4) comes before temperature (6) although it was opened later. The closed voltage
    // reading leaves no entry.
    EXPECT_EQ(
        lines.filter("Opened"),
        QStringList({"Opened reading 0=4 600 10", "Opened reading 1=6 320 200",
                     "Opened last 0=</data/a b.zpf>", "Opened last 1=</data/Пробег №1.zpf>"}));
    // The export path stood after the block when the file was read; now it has to stand before it.
    EXPECT_EQ(lines.mid(lines.size() - 4), lines.filter("Opened")) << "the block is last";
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join('\n').toStdString();

    // The second start reads what the first one wrote, which shows that the written form can be
    // read back.
    auto again = start();
    EXPECT_FALSE(again->MDIExist(1));
    ASSERT_TRUE(again->MDIExist(4));
    ASSERT_TRUE(again->MDIExist(6));
    EXPECT_EQ(again->readings()->find(ReadingKind::StateOfCharge)->position(), QPoint(600, 10));
    EXPECT_EQ(again->readings()->find(ReadingKind::Temperature)->position(), QPoint(320, 200));
}

TEST_F(Startup, TheDeliveredConfigurationReadsWholeAndAsksForThePort) {
    // The default as delivered (the copy in the build tree is the user's own by now).
    ASSERT_TRUE(QFile::copy(QDir(sourceDir()).filePath("data/ZEPLink.ini"),
                            folder.filePath("ZEPLink.ini")));
    // QFile::copy does not overwrite, so the assertion above also shows that no other ini file was
    // in the folder.
    auto main = create();
    ASSERT_TRUE(created);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join('\n').toStdString();
    EXPECT_FALSE(main->monitor()->LinkOpen) << "no port chosen yet";
    // The delivered bounds, at most as large as the screen (the test's is 800 pixels wide).
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // On a screen 800 wide the width 1004 becomes 800, while the left edge stays at 40. The window
    // then reaches to 840: it is narrowed but not moved, since enough of it can still be reached.
    EXPECT_EQ(QRect(main->pos(), main->size()),
              QRect(40, 40, std::min(1004, available.width()), std::min(536, available.height())));

    EXPECT_TRUE(main->options().AutoPowerOn);
    // The border is read after the options and stays 0 if the reading ends earlier, so a value of
    // at least 1 shows that the reading got this far.
    EXPECT_GE(main->printing().PrintAreaBorder, 1);
    EXPECT_LE(main->printing().PrintAreaBorder, 40);
    EXPECT_EQ(main->settings().value("Communication port"), "0");
    EXPECT_EQ(main->settings().value("COM1 device"), "/dev/ttyUSB0");
}

// A first start (after installing, or of the package) shows the six readings side by side
// instead of an empty window; once the person closed them, they stay closed.
TEST_F(Startup, AFirstStartShowsTheReadingsUntilThePersonClosesThem) {
    // As delivered, with a port chosen (the question for one is another test's).
    QFile delivered(QDir(sourceDir()).filePath("data/ZEPLink.ini"));
    ASSERT_TRUE(delivered.open(QIODevice::ReadOnly | QIODevice::Text));
    // Empty lines are dropped and only the port is changed; with port 0 the start would stop to
    // ask for one.
    writeIni(replaced(QString::fromUtf8(delivered.readAll()).split('\n', Qt::SkipEmptyParts),
                      "Communication port", "1"));
    {
        auto main = start();
        EXPECT_EQ(main->windows()->windowList(),
                  QStringList({"Voltage reading=1", "Current reading=2", "Amphour reading=3",
                               "State-of-charge reading=4", "Time-to-go reading=5",
                               "Temperature reading=6"}));
        EXPECT_EQ(main->readings()->find(ReadingKind::Temperature)->position(), QPoint(220, 225));
        // The readings are closed one by one while the main window is still open, so that its exit
        // finds none to save.
        for (ReadingKind kind : AllReadingKinds)
            main->readings()->find(kind)->subWindow()->close();
        main->close();
    }
    EXPECT_TRUE(iniLines().filter("Opened reading").isEmpty());
    // The file now has no entry for a reading, and this start must take that as the person's
    // choice and open nothing.
    auto again = start();
    EXPECT_TRUE(again->windows()->windowList().isEmpty());
}

TEST_F(Startup, EntriesThatDoNotReadAreSkippedAndTheOthersOpen) {
    // Kind 9 does not exist, as the kinds run from 1 to 6, and "x" is not a number. Entries 0 and
    // 1 are therefore passed over, but the search goes on and entry 2 opens at (50, 60). Only a
    // missing number ends it.
    writeIni(baseIni() + QStringList{"Opened reading 0=9 10 10", "Opened reading 1=2 x 10",
                                     "Opened reading 2=3 50 60", "Opened reading 4=5 0 0"});
    auto main = start();
    EXPECT_FALSE(main->MDIExist(2));
    ASSERT_TRUE(main->MDIExist(3));
    EXPECT_EQ(main->readings()->find(ReadingKind::Amphour)->position(), QPoint(50, 60));
    EXPECT_FALSE(main->MDIExist(5)) << "entry 3 is missing, so entry 4 is not read";
}

// The keys are applied in a fixed order: port, speed, window position, options, border. Each flag
// tells whether that part lies before the fault and so must have taken effect.
struct BrokenIni {
    const char* what;
    // An empty list stands for no ini file at all.
    QStringList lines;
    bool linkOpened;
    bool positionApplied;
    bool optionsApplied;
};

TEST_F(Startup, AConfigurationThatDoesNotReadKeepsWhatWasReadBeforeTheFault) {
    // Without a speed the port has already been opened but the position is not reached. A bad
    // border comes so late that link, position and options are all in place.
    const BrokenIni cases[] = {
        {"no System speed", without(baseIni(), "System speed"), true, false, false},
        {"port not a number", replaced(baseIni(), "Communication port", "COM1"), false, false,
         false},
        {"border not a number", replaced(baseIni(), "Print area border", "ten"), true, true, true},
        {"no file", {}, false, false, false},
    };
    for (const BrokenIni& c : cases) {
        SCOPED_TRACE(c.what);
        // The file of the case before is still in the folder, so it has to be removed and not
        // merely left unwritten.
        if (c.lines.isEmpty())
            QFile::remove(folder.filePath("ZEPLink.ini"));
        else
            writeIni(c.lines);
        boxes.clear();
        auto main = create();
        ASSERT_TRUE(created) << "the program runs on";
        // Exactly one box, whatever the fault: the reading ends there and does not complain again
        // about the keys that follow.
        EXPECT_EQ(boxes.texts(), QStringList({readError}));
        EXPECT_EQ(main->monitor()->LinkOpen, c.linkOpened);
        // (209, 259) with 870 by 620 is what the window has when no position was applied; the
        // other values are those of the base file.
        EXPECT_EQ(main->pos(), c.positionApplied ? QPoint(100, 120) : QPoint(209, 259));
        EXPECT_EQ(main->size(), c.positionApplied ? QSize(800, 600) : QSize(870, 620));
        EXPECT_EQ(main->options().AutoPowerOn, c.optionsApplied);
        // Zero in each case, since the fault lies at the border or before it.
        EXPECT_EQ(main->printing().PrintAreaBorder, 0);
    }
}

// One unreadable key ends the reading as before, but at exit no line is written over with the
// initial value of a key the start never applied: every line comes back as it was.
TEST_F(Startup, AnUnreadableKeyCostsNoOtherLineAtExit) {
    // Several values differ from what an unread key leaves in the program, such as border 25
    // against 0 and auto power on 1 against false. An exit that wrote the initial values would
    // therefore show in the comparison.
    const QStringList stored = {"Communication port=1",
                                "System speed=5",
                                "Window position=0 10 20 300 200",
                                "Auto power on=1",
                                "Print header=1",
                                "Print legend=1",
                                "Fixed landscape printing=1",
                                "Print area border=25",
                                "COM1 device=/dev/zeplink-test-none"};
    const struct {
        const char* key;
        // Besides plain words there are closer misses: "1 1" has a number too many and "-" is a
        // sign without digits. Each must count as unreadable.
        const char* bad;
    } cases[] = {
        {"Communication port", "COM1"},
        {"System speed", "abc"},
        {"Window position", "x 1 2"},
        {"Auto power on", "yes"},
        {"Print header", "on"},
        {"Print legend", "1 1"},
        {"Fixed landscape printing", "-"},
        {"Print area border", "ten"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const QStringList lines = replaced(stored, c.key, c.bad);
        writeIni(lines);
        boxes.clear();
        {
            auto main = create();
            ASSERT_TRUE(created);
            EXPECT_EQ(boxes.texts(), QStringList({readError}));
            EXPECT_EQ(main->printing().PrintAreaBorder, 0)
                << "the keys after the fault stay unread";
            // Closing writes the file, so the lines are compared only after it.
            main->close();
        }
        // The bad line must come back too, letter for letter. Lines that the exit adds after the
        // stored ones are left out by mid, but the order of the stored ones counts.
        EXPECT_EQ(iniLines().mid(0, lines.size()), lines);
    }

    // A value the run changed is written, whether its key was read or not.
    writeIni(replaced(stored, "System speed", "abc"));
    {
        auto main = create();
        // The bad speed ends the reading, so the border is still 0 here and its stored 25 was
        // never seen. Setting 12 is a change made by this run and has to replace the 25, while the
        // speed line stays "abc".
        main->printing().PrintAreaBorder = 12;
        main->close();
    }
    EXPECT_EQ(iniLines().mid(0, stored.size()),
              replaced(replaced(stored, "System speed", "abc"), "Print area border", "12"));
}

// Each option set to a value other than the stored one comes back after a restart, under its
// own key and without touching the others.
TEST_F(Startup, EveryOptionSurvivesARestartUnderItsOwnKey) {
    // The stored numbers are 0 except for the border, and each case below sets a value that
    // differs from the one stored here. An option that was not saved would come back as the old
    // value.
    const QStringList stored = {"Communication port=1",
                                "System speed=0",
                                "Window position=0 10 20 300 200",
                                "Auto power on=0",
                                "Print header=0",
                                "Print legend=0",
                                "Fixed landscape printing=0",
                                "Print area border=10",
                                "COM1 device=/dev/zeplink-test-none"};
    // Puts the six options into one list of texts, with true and false as 1 and 0 like in the
    // file, so that one comparison covers the changed option and the five others.
    const auto options = [](const TMain& m) {
        return QStringList{QString::number(m.options().SystemSpeed),
                           QString::number(m.options().AutoPowerOn),
                           QString::number(m.printing().PrintHeader),
                           QString::number(m.printing().PrintLegend),
                           QString::number(m.printing().FixedLandscapePrinting),
                           QString::number(m.printing().PrintAreaBorder)};
    };
    const struct {
        const char* key;
        const char* value;
        // It must match the order in which options lists them: 5 is the print border.
        int index; // in the list above
        std::function<void(TMain&)> set;
    } cases[] = {
        {"System speed", "7", 0, [](TMain& m) { m.options().SystemSpeed = 7; }},
        {"Auto power on", "1", 1, [](TMain& m) { m.options().AutoPowerOn = true; }},
        {"Print header", "1", 2, [](TMain& m) { m.printing().PrintHeader = true; }},
        {"Print legend", "1", 3, [](TMain& m) { m.printing().PrintLegend = true; }},
        {"Fixed landscape printing", "1", 4,
         [](TMain& m) { m.printing().FixedLandscapePrinting = true; }},
        {"Print area border", "37", 5, [](TMain& m) { m.printing().PrintAreaBorder = 37; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        writeIni(stored);
        QStringList expected;
        {
            auto main = create();
            // Taken before the change, so that only the entry replaced below differs from what the
            // file gave.
            expected = options(*main);
            c.set(*main);
            main->close();
        }
        expected[c.index] = c.value;
        // The file may differ from the stored one in this single line; two options saved under
        // each other's key would show here.
        EXPECT_EQ(iniLines().mid(0, stored.size()), replaced(stored, c.key, c.value));
        // A new window reads the file, so the values come from there and not from the memory of
        // the first run.
        auto again = create();
        EXPECT_EQ(options(*again), expected);
        EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join('\n').toStdString();
    }
}

TEST_F(Startup, AChildWindowOutsideTheFrameStaysReachableByScrolling) {
    // The frame is 600 wide and the reading starts at 1200, so no part of it is in view at first.
    writeIni(replaced(baseIni(), "Window position", "0 10 20 600 400") +
             QStringList{"Opened reading 0=1 1200 40"});
    auto main = start();
    ASSERT_TRUE(main->MDIExist(1));
    QMdiSubWindow* sub = main->readings()->find(ReadingKind::Voltage)->subWindow();
    QScrollBar* bar = main->mdiArea()->horizontalScrollBar();
    // The scroll bar gets its range only once the area has been laid out, so the test waits for
    // it, at most two seconds.
    ASSERT_TRUE(waitFor([&] { return bar->isVisible() && bar->maximum() > 0; }, 2000));
    bar->setValue(bar->maximum());
    // The child's geometry is relative to the viewport and shifts as the bar moves. The top left
    // corner has to be inside and the right edge not cut off; the bottom edge is not looked at.
    const QRect visible = main->mdiArea()->viewport()->rect();
    EXPECT_TRUE(visible.contains(sub->geometry().topLeft()) &&
                visible.right() >= sub->geometry().right())
        << "the window can be scrolled into view";
}

TEST_F(Startup, WindowPositionStates) {
    struct Case {
        const char* value;
        Qt::WindowStates state;
        QRect bounds;
    };
    // The first number is the state: 0 normal, 1 minimized, 2 maximized. The bounds are taken over
    // only with 0; in the other cases the window keeps its own (209, 259) with 870 by 620. An
    // unknown state such as 7 gives a normal window with those same bounds.
    const Case cases[] = {
        {"0 10 20 500 400", Qt::WindowNoState, QRect(10, 20, 500, 400)},
        {"1 10 20 500 400", Qt::WindowMinimized, QRect(209, 259, 870, 620)},
        {"2 10 10 500 400", Qt::WindowMaximized, QRect(209, 259, 870, 620)},
        {"7 10 20 500 400", Qt::WindowNoState, QRect(209, 259, 870, 620)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        writeIni(replaced(baseIni(), "Window position", c.value));
        auto main = create();
        EXPECT_EQ(main->windowState(), c.state);
        EXPECT_EQ(QRect(main->pos(), main->size()), c.bounds);
        // An unknown state is still a number, so it does not count as a configuration that cannot
        // be read.
        EXPECT_TRUE(boxes.shown().empty());
    }

    // Bounds beyond the screen (left by a larger monitor, or nonsense): on the screen, at
    // most its size.
    for (const char* beyond : {"0 -100000 -100000 99999999 99999999", "0 3000 2000 870 620"}) {
        SCOPED_TRACE(beyond);
        writeIni(replaced(baseIni(), "Window position", beyond));
        auto main = create();
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_LE(main->width(), available.width());
        EXPECT_LE(main->height(), available.height());
        // Only the top left corner is checked here; the exact results are in the table of the
        // WindowBounds test.
        EXPECT_TRUE(available.contains(main->pos())) << main->pos().x() << "," << main->pos().y();
    }

    // Written back as state and current bounds.
    writeIni(replaced(baseIni(), "Window position", "0 10 20 500 400"));
    {
        auto main = start();
        // Only the position changes, so the saved line has the new 33 44 next to the 500 400 it
        // was read with.
        main->move(33, 44);
        main->close();
    }
    EXPECT_TRUE(iniLines().contains("Window position=0 33 44 500 400"));
}

// The size is cut to the screen and is at least 1 by 1. The position stays if 100 pixels of the
// width and the whole title bar, 30 pixels high, are on the screen: 994 + 30 is just 1024. If
// either fails, both coordinates are moved so that the window lies inside: 3000, 2000 becomes 1280
// - 870 = 410 and 1024 - 620 = 404.
TEST(WindowBounds, RestoredBoundsStayReachableAndWithinTheScreensSize) {
    // The second screen starts at x = 1280, so a result that took 0 as the left edge would fail.
    // Its case also shows both coordinates moving: only the top is out of reach, yet the left goes
    // from 1300 to 1280, because the full width of 1920 fits nowhere else.
    const QRect screen(0, 0, 1280, 1024), second(1280, 0, 1920, 1080);
    const struct {
        // 64 bits, because the sum of an edge and a size can pass the range of int: 2147483647 +
        // 2147483647 is 4294967294.
        qint64 left, top, width, height;
        QRect available, expected;
    } cases[] = {
        {10, 20, 500, 400, screen, {10, 20, 500, 400}},         // fits: unchanged
        {-700, 10, 870, 620, screen, {-700, 10, 870, 620}},     // partly off, reachable
        {209, 259, 1400, 620, screen, {209, 259, 1280, 620}},   // too wide: narrowed only
        {-100000, -100000, 99999999, 99999999, screen, screen}, // nonsense: the screen
        {3000, 2000, 870, 620, screen, {410, 404, 870, 620}},   // off to the lower right
        {-800, 10, 870, 620, screen, {0, 10, 870, 620}},        // 70 px left to grab
        {100, 1000, 870, 620, screen, {100, 404, 870, 620}},    // title bar below the edge
        {5, 5, 0, -3, screen, {5, 5, 1, 1}},                    // no size
        {1300, -50, 4000, 300, second, {1280, 0, 1920, 300}},   // above a second screen
        {-2147483648LL, 2147483647LL, 2147483647LL, 2147483647LL, screen, screen},
        // The edges themselves: exactly 100 px of title bar on the screen stays put, 99 moves;
        // a top at the screen's top stays, one pixel above moves; the title bar's last pixel
        // row on the bottom edge stays, one below moves.
        {-770, 10, 870, 620, screen, {-770, 10, 870, 620}},
        {-771, 10, 870, 620, screen, {0, 10, 870, 620}},
        {1180, 10, 870, 620, screen, {1180, 10, 870, 620}},
        {1181, 10, 870, 620, screen, {410, 10, 870, 620}},
        {10, 0, 870, 620, screen, {10, 0, 870, 620}},
        {10, -1, 870, 620, screen, {10, 0, 870, 620}},
        {10, 994, 870, 620, screen, {10, 994, 870, 620}},
        {10, 995, 870, 620, screen, {10, 404, 870, 620}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fitWindowBounds(c.left, c.top, c.width, c.height, c.available), c.expected)
            << c.left << " " << c.top << " " << c.width << " " << c.height;
}

TEST_F(Startup, NoPortChosenAsksBeforeAnyWindowOpensAndKeepsTheAnswer) {
    writeIni(replaced(baseIni(), "Communication port", "0") +
             QStringList{"Opened reading 0=1 10 10"});
    // The steps of the start are taken one at a time here, because the answer to the question has
    // to be arranged before FormShow asks it.
    auto main = create();
    ASSERT_TRUE(created);
    main->createDialogs();
    bool asked = false;
    // The callback waits for an event loop to run, which is the case while the dialog is open. It
    // has to be set before FormShow, as that does not return until the dialog is answered.
    QTimer::singleShot(0, main.get(), [&] {
        asked = true;
        EXPECT_TRUE(main->communicationSetup()->isVisible());
        EXPECT_TRUE(main->windows()->windowList().isEmpty()) << "no window is open yet";
        // Port 3 is chosen in place of the stored 0 and must show up as the port opened now and as
        // the line saved at exit.
        main->communicationSetup()->portButton(3)->setChecked(true);
        main->communicationSetup()->accept();
    });
    main->show();
    main->FormShow();
    // Without this the test could pass although the callback, and the checks in it, never ran.
    EXPECT_TRUE(asked);
    EXPECT_TRUE(main->monitor()->LinkOpen);
    EXPECT_EQ(main->monitor()->Port(), spCOM3);
    // The reading from the ini file opens after all, but only once the port is known.
    EXPECT_TRUE(main->MDIExist(1));
    main->close();
    EXPECT_TRUE(iniLines().contains("Communication port=3"));
}

TEST_F(Startup, PathsGainASeparatorAtStartAndLoseItAtExit) {
    const QString key = "\\Software\\Kestrel Electronics\\ZEPLink\\Path";
    {
        // The values are stored without a separator at the end, and "Temporary" is left out so
        // that its default has to step in.
        Registry reg(RegistryRoot::LocalMachine);
        ASSERT_TRUE(reg.openKey(key, true));
        reg.writeString("Application", "/opt/ZEPLink");
        reg.writeString("Graph", "/home/u/Plots");
    }
    writeIni(baseIni());
    {
        auto main = start();
        EXPECT_EQ(main->paths().ApplicationPath, "/opt/ZEPLink/");
        EXPECT_EQ(main->paths().GraphPath, "/home/u/Plots/");
        // A missing value would be the root folder: it is taken as never installed.
        EXPECT_EQ(main->paths().TemporaryPath, store.filePath("cache") + "/ZEPLink/");
        main->close();
    }
    // The exit takes the added separator off again, so repeated starts do not pile them up. The
    // default for the temporary folder is saved as well, although it was not in the registry
    // before.
    Registry reg(RegistryRoot::LocalMachine);
    ASSERT_TRUE(reg.openKeyReadOnly(key));
    EXPECT_EQ(reg.readString("Graph"), "/home/u/Plots");
    EXPECT_EQ(reg.readString("Application"), "/opt/ZEPLink");
    EXPECT_EQ(reg.readString("Temporary"), store.filePath("cache") + "/ZEPLink");

    // Empty values, as an earlier version wrote them back, mean the same.
    {
        Registry writer(RegistryRoot::LocalMachine);
        ASSERT_TRUE(writer.openKey(key, false));
        // Adding a separator to an empty text would give "/". Both paths must fall back to their
        // defaults instead, while the graph path, which was not emptied, stays.
        writer.writeString("Application", "");
        writer.writeString("Temporary", "");
    }
    auto main = create();
    EXPECT_EQ(main->paths().ApplicationPath, folder.path() + '/');
    EXPECT_EQ(main->paths().GraphPath, "/home/u/Plots/");
    EXPECT_EQ(main->paths().TemporaryPath, store.filePath("cache") + "/ZEPLink/");
}

TEST_F(Startup, NeverInstalledTheProgramUsesItsOwnFolderAndAPrivateTemporaryFolder) {
    writeIni(baseIni());
    {
        // The registry has no paths here: the plots go to the home folder and the temporary folder
        // lies in the cache, where the start also has to create it.
        auto main = start();
        EXPECT_EQ(main->paths().ApplicationPath, folder.path() + '/');
        EXPECT_EQ(main->paths().GraphPath, QDir::homePath() + '/');
        EXPECT_EQ(main->paths().TemporaryPath, store.filePath("cache") + "/ZEPLink/");
        EXPECT_TRUE(QDir(main->paths().TemporaryPath).exists());
        main->close();
    }
    // The exit writes the key even if it was missing, and the path is again without its last
    // separator.
    Registry reg(RegistryRoot::LocalMachine);
    ASSERT_TRUE(reg.openKeyReadOnly("\\Software\\Kestrel Electronics\\ZEPLink\\Path"));
    EXPECT_EQ(reg.readString("Application"), folder.path());
}

TEST_F(Startup, FatalChecksEndTheStartWithTheirMessageAndWriteNothing) {
    struct Case {
        const char* what;
        // Spoils one thing just before the start, after the registry has been cleared.
        std::function<void()> arrange;
        // Only the first boxes are compared with these; a further text may follow them.
        QStringList messages;
    };
    // Gives back a function instead of writing at once, so the version is set when the case has
    // its turn and not while the table is built.
    const auto directX = [](const char* version) {
        return [version] {
            Registry reg(RegistryRoot::LocalMachine);
            reg.openKey("\\Software\\Microsoft\\DirectX", false);
            reg.writeString("Version", version);
        };
    };
    // The cases differ in what the start finds wrong: a version too low, a sheet that is missing,
    // cut short or without sense, and a registry that cannot be opened. For the last one a folder
    // takes the name of the registry file.
    const Case cases[] = {
        {"old display layer",
         directX("4.03.00.1096"),
         {"Fatal Error: DirectX 4.00 or higher not found!"}},
        {"no sprite sheet",
         [this] { QFile::remove(folder.filePath("ZEP60.ddb")); },
         {"DirectDraw Init failed"}},
        {"truncated sprite sheet (header intact, pixels missing)",
         [this] {
             QFile f(folder.filePath("ZEP60.ddb"));
             ASSERT_TRUE(f.resize(f.size() / 2));
         },
         {"DirectDraw Init failed"}},
        {"random bytes for a sprite sheet",
         [this] {
             QFile f(folder.filePath("ZEP60.ddb"));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             // The bytes follow from their index, 13 for the first and 151 for the second, so they
             // are the same in each run and a failure can be repeated.
             QByteArray noise(70000, '\0');
             for (qsizetype i = 0; i < noise.size(); ++i)
                 noise[i] = char((i * 7919 + 13) % 251);
             f.write(noise);
         },
         {"DirectDraw Init failed"}},
        {"unreadable registry",
         [this] { QDir(store.filePath("registry")).mkpath("HKEY_LOCAL_MACHINE.ini"); },
         {"Fatal Error : unable to read from registry!"}},
    };
    writeIni(baseIni());
    // The ini file is written once, before the loop. A failed start must leave it as it is, so
    // this copy holds for each case.
    const QStringList before = iniLines();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the version or the folder that an earlier case left, so that each one fails for
        // its own reason.
        QDir(store.filePath("registry")).removeRecursively();
        c.arrange();
        boxes.clear();
        {
            auto main = create();
            EXPECT_FALSE(created);
            // Stops the test if there are fewer boxes than expected, before the first ones are
            // compared.
            ASSERT_GE(boxes.texts().size(), c.messages.size());
            EXPECT_EQ(boxes.texts().mid(0, c.messages.size()), c.messages);
            EXPECT_EQ(main->tickTimerId(), 0) << "the update cycle never starts";
        }
        EXPECT_EQ(iniLines(), before);
        Registry reg(RegistryRoot::LocalMachine);
        // A start that fails must not leave paths behind, or a later one would take the program as
        // installed.
        EXPECT_FALSE(reg.keyExists("\\Software\\Kestrel Electronics\\ZEPLink\\Path"));
        // The spoiled sheet has to go first, because QFile::copy does not replace an existing
        // file.
        QFile::remove(folder.filePath("ZEP60.ddb"));
        QFile::copy(QDir(programDir()).filePath("ZEP60.ddb"), folder.filePath("ZEP60.ddb"));
    }
    // The sprite sheet's own failure text follows the first message.
    QFile::remove(folder.filePath("ZEP60.ddb"));
    QDir(store.filePath("registry")).removeRecursively();
    boxes.clear();
    // The result is not kept, so the window is gone again at once; only the boxes matter.
    create();
    // Two boxes: the fixed text, then one with the reason, of which only its presence is checked.
    ASSERT_EQ(boxes.texts().size(), 2);
    EXPECT_FALSE(boxes.texts()[1].isEmpty());

    // The other side of the limit: 4.03 was refused above, 4.04 and 4.07 have to pass. In the
    // second round the copy finds the sheet in place and does nothing.
    for (const char* passing : {"4.04.00.0068", "4.07.00.0700"}) {
        QFile::copy(QDir(programDir()).filePath("ZEP60.ddb"), folder.filePath("ZEP60.ddb"));
        directX(passing)();
        boxes.clear();
        create();
        EXPECT_TRUE(created) << passing;
    }
}

TEST_F(Startup, ASecondCopyEndsAtOnceWithoutAWord) {
    // Kept so that the tests that run later in this process find the variable as it was.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    // Set before the first instance is made, so that this process and the program started below
    // look for the claim in the same folder.
    qputenv("XDG_RUNTIME_DIR", store.path().toLocal8Bit());
    // Holds the name in this process for the rest of the test, which makes the started program the
    // second copy.
    SingleInstance first("XYZ");
    ASSERT_TRUE(first.isFirst());

    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", store.path());
    // The program can start without a display, so a failure is not caused by the lack of one.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    second.setProcessEnvironment(env);
    second.start(QDir(programDir()).filePath("ZEPLink"));
    // A copy that went on running would not finish in these ten seconds, and one that could not be
    // started fails here too.
    ASSERT_TRUE(second.waitForFinished(10000));
    // The exit code means something only after a normal end, so a crash is ruled out first.
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardOutput().isEmpty());
    EXPECT_TRUE(second.readAllStandardError().isEmpty());
    // qgetenv gives an empty result for a variable that is not set, and in that case it is removed
    // again instead of being set to an empty text.
    if (runtime.isEmpty())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", runtime);
}

} // namespace
