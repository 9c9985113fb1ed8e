/*
 * Tests the smaller dialogs and the help window through their widgets, without a running program.
 * The communication dialog is given its ports, paths and device check before it is shown, and
 * returns a port number as its result. The About box is filled anew each time it is shown. The
 * help tests look up context numbers in the delivered pages and check which context F1 picks.
 */
#include "TestSupport.h"
#include "mainwindow/About.h"
#include "mainwindow/CommunicationSetup.h"
#include "platform/gui/HelpWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One list of serial ports and what the dialog should make of it. enabled[0] stands for COM1,
// while selected counts from 1.
struct PortCase {
    const char* serialPorts;
    std::array<bool, 4> enabled;
    int selected;
};

TEST(CommunicationSetup, PortsOfferedBySerialPortsAndTheResultIsTheSelectedPort) {
    // The first enabled port is selected. An empty list, or one that names none of the four ports,
    // enables all of them, so the user is never left without a choice.
    const PortCase cases[] = {
        {"COM4 ", {false, false, false, true}, 4},
        {"", {true, true, true, true}, 1},
        {"COM2 COM3 ", {false, true, true, false}, 2},
        {"COM5 ", {true, true, true, true}, 1}, // only four ports exist
    };
    for (const PortCase& c : cases) {
        SCOPED_TRACE(c.serialPorts);
        TCommunicationSetup dialog;
        dialog.setSerialPorts(c.serialPorts);
        dialog.show();
        for (int port = 1; port <= 4; ++port)
            EXPECT_EQ(dialog.portEnabled(port), c.enabled[port - 1]) << "COM" << port;
        EXPECT_EQ(dialog.selectedPort(), c.selected);
        // Rejecting does not give the usual 0 of a cancelled dialog, so a caller cannot recognise
        // a cancel by the result.
        dialog.reject(); // the close box gives the selected port too
        EXPECT_EQ(dialog.result(), c.selected);
    }
}

TEST(CommunicationSetup, ChoosingAnotherDeviceChangesWhatCanBeChosen) {
    TCommunicationSetup dialog;
    dialog.setSerialPorts("COM1 ");
    dialog.setDevicePaths({"/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyS0", "/dev/ttyS1"});
    dialog.setOfferedDevices({"/dev/serial/by-id/usb-FTDI_adapter-if00-port0"});
    // Replaces the look at the real device by a rule on the path. COM1 starts out enabled although
    // its path fails this rule, so the list of serial ports decides at first and the check applies
    // once a device is changed.
    dialog.setDeviceCheck([](const QString& path) { return path.contains("by-id"); });
    dialog.show();
    ASSERT_TRUE(dialog.portEnabled(1));
    ASSERT_FALSE(dialog.portEnabled(3));

    // Entry 0 is the offered adapter, whose path passes the check, so COM3 becomes available.
    dialog.deviceBox(3)->setCurrentIndex(0);
    EXPECT_TRUE(dialog.portEnabled(3));
    // COM3 is chosen before COM1 gets an unusable path, and disabling COM1 must leave that choice
    // alone.
    dialog.portButton(3)->setChecked(true);
    dialog.deviceBox(1)->setEditText("/dev/nothing");
    EXPECT_FALSE(dialog.portEnabled(1));
    EXPECT_EQ(dialog.selectedPort(), 3);
    dialog.accept();
    EXPECT_EQ(dialog.result(), 3);
    // All four paths are returned, including the one that failed the check.
    EXPECT_EQ(dialog.devicePaths(),
              QStringList({"/dev/nothing", "/dev/ttyUSB1",
                           "/dev/serial/by-id/usb-FTDI_adapter-if00-port0", "/dev/ttyS1"}));
}

TEST(About, ShowsSystemServiceNumberAndVersionHistory) {
    QTemporaryDir folder;
    TAbout about;
    about.setSystem("Debian GNU/Linux 12 (bookworm)", "6.1.0-18-amd64");
    about.setProgramFolder(folder.path());
    about.show();
    EXPECT_EQ(about.Label6->text(), "Debian GNU/Linux 12 (bookworm) (Build 6.1.0-18-amd64)");
    // No super lock code has been set yet, so a question mark takes the place of the number.
    EXPECT_EQ(about.Label8->text(), "?");
    EXPECT_EQ(about.Memo1->toPlainText(), "No version history available!");
    // Hiding and showing again is what makes the dialog read the history file and the code; both
    // are supplied in between.
    about.hide();

    QFile history(folder.filePath("Version history.txt"));
    ASSERT_TRUE(history.open(QIODevice::WriteOnly));
    history.write("Version 2.00\n- first line\n");
    history.close();
    about.setSuperLockCode(1234);
    // Leaves the dialog on its second page, to prove that showing it returns to the first.
    about.PageControl1->setCurrentIndex(1);
    about.show();
    EXPECT_EQ(about.PageControl1->currentIndex(), 0);
    EXPECT_EQ(about.Memo1->toPlainText(), "Version 2.00\n- first line\n");
    EXPECT_EQ(about.Label8->text(), TAbout::slpNumber(1234));
    // The number has three parts joined by dashes, and the last part is 0 for this code.
    EXPECT_TRUE(about.Label8->text().endsWith("-0"));
    EXPECT_EQ(about.Label8->text().split('-').size(), 3);
    EXPECT_NE(TAbout::slpNumber(1234), TAbout::slpNumber(1235));
}

TEST(Help, EveryContextOfTheProgramHasATopicInTheDeliveredPages) {
    const QString folder = QDir(programDir()).filePath("help");
    for (int context : {10000, 10201, 11000, 12000, 13000, 15000, 16000, 17000, 20000}) {
        const QUrl url = HelpWindow::findContext(folder, context);
        EXPECT_FALSE(url.isEmpty()) << context;
        // The context number is the anchor within the page, so each number needs an anchor of the
        // same name in the delivered help.
        EXPECT_EQ(url.fragment(), QString::number(context));
    }
    // A context without a topic gives an empty URL, which showContext below turns into the
    // contents page.
    EXPECT_TRUE(HelpWindow::findContext(folder, 99999).isEmpty());
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath("index.html")));
}

TEST(Help, F1TakesTheActiveChildWindowsContextElseTheFrames) {
    QMainWindow frame;
    auto* area = new QMdiArea;
    frame.setCentralWidget(area);
    setHelpContext(&frame, 10000);
    frame.show();
    // contextForF1 takes no argument and goes by the application's active window, so the frame has
    // to be made active first.
    QApplication::setActiveWindow(&frame);
    area->setFocus();
    EXPECT_EQ(HelpWindow::contextForF1(), 10000);

    auto* child = area->addSubWindow(new QWidget);
    setHelpContext(child, 17000);
    child->show();
    // With an active child window, its context 17000 takes precedence over the frame's 10000.
    area->setActiveSubWindow(child);
    EXPECT_EQ(HelpWindow::contextForF1(), 17000);

    HelpWindow help(QDir(programDir()).filePath("help"));
    EXPECT_TRUE(help.showContext(17000));
    EXPECT_EQ(help.currentUrl().fileName(), "readings.html");
    EXPECT_EQ(help.currentUrl().fragment(), "17000");
    EXPECT_TRUE(help.showContext(4711)) << "unknown contexts open the contents";
    EXPECT_EQ(help.currentUrl().fileName(), "index.html");
}

} // namespace
