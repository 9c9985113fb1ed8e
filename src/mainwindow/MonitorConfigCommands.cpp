/*
 * Builds the Options and Tools menus and carries out their commands on the monitor. Setup and
 * History only call back into the main window, while the other commands act here, directly or
 * through dialogs created once and reused. The monitor's superLockChanged signal leads to
 * Tools1Click, which copies the lock state into lockShownOn and the menu items. SuperLock1Click
 * then relies on that copy to choose between switching on and switching off.
 */
#include "mainwindow/MonitorConfigCommands.h"

#include "config/SuperLockSwitch.h"
#include "config/gui/BatchProgrammer.h"
#include "config/gui/SuperLockDialogs.h"
#include "config/gui/TestWindow.h"
#include "config/gui/ZEPHistory.h"
#include "config/gui/ZEPSetup.h"
#include "link/ZEP60.h"
#include "platform/MessageBox.h"
#include "platform/WaitProcessingMessages.h"
#include "platform/gui/HelpWindow.h"

#include <QMenu>
#include <QMenuBar>
#include <QProcess>

namespace {
constexpr uint32_t ClearHistorySettleMs = 500;
}

// The base class reads the owner before the context is moved into ctx; from then on only ctx may
// be used. The menus come last, so the dialogs exist before an action can ask for them.
MonitorConfigCommands::MonitorConfigCommands(Context context)
    : QObject(context.main.owner), ctx(std::move(context)) {
    TZEP60& zep = *ctx.main.monitor;
    QWidget* owner = ctx.main.owner;
    const auto help = ctx.main.showHelp;
    ZEPSetup = new TZEPSetup(zep, owner);
    ZEPSetup->showHelp = help;
    ZEPHistory = new TZEPHistory(zep, owner);
    ZEPHistory->showHelp = help;
    ZEPSuperLockOn = new TZEPSuperLockOn(zep, owner);
    ZEPSuperLockOff = new TZEPSuperLockOff(zep, owner);
    Test = new TTest(zep, owner);
    BatchProgrammer = new TBatchProgrammer(zep, ctx.main.presetsFile(), owner);
    BatchProgrammer->showHelp = help;
    createMenus();
}

// Both menus are inserted before the same action, so Options ends up left of Tools. The menu bar
// does not own inserted menus; their parent, the owner window, deletes them.
void MonitorConfigCommands::createMenus() {
    QWidget* owner = ctx.main.owner;
    Options1 = new QMenu("&Options", owner);
    // This runs the caller's request and does not open ZEPSetup, since the dialog has to wait for
    // the monitor's answer.
    ZEP60Setup1 = Options1->addAction("ZEP-60 &Setup...", this, [this] { ctx.setup(); });
    ZEP60Setup1->setShortcut(Qt::Key_F2);
    setHelpContext(ZEP60Setup1, 22000);
    Options1->addSeparator();
    History1 = Options1->addAction("&History...", this, [this] { ctx.history(); });
    History1->setShortcut(Qt::Key_F3);
    setHelpContext(History1, 23000);
    ClearHistory1 =
        Options1->addAction("&Clear History", this, &MonitorConfigCommands::ClearHistory1Click);
    setHelpContext(ClearHistory1, 23500);
    ctx.menuBar->insertMenu(ctx.before, Options1);

    Tools1 = new QMenu("&Tools", owner);
    Test1 = Tools1->addAction("&Test...", this, &MonitorConfigCommands::Test1Click);
    setHelpContext(Test1, 30000);
    BatchProgrammer1 = Tools1->addAction("Batch &Programmer...", this,
                                         &MonitorConfigCommands::BatchProgrammer1Click);
    setHelpContext(BatchProgrammer1, 31000);
    ExponentCalculator1 = Tools1->addAction("Exponent &Calculator...", this,
                                            &MonitorConfigCommands::ExponentCalculator1Click);
    Tools1->addSeparator();
    SuperLock1 = Tools1->addAction("Super &Lock...", this, &MonitorConfigCommands::SuperLock1Click);
    SuperLock1->setShortcut(Qt::Key_F4);
    SuperLock1->setCheckable(true);
    setHelpContext(SuperLock1, 33000);
    ctx.menuBar->insertMenu(ctx.before, Tools1);
    // Clear History and the Super Lock mark follow the monitor's lock state as it is reported.
    connect(ctx.main.monitor, &TZEP60::superLockChanged, this, &MonitorConfigCommands::Tools1Click);
    // The signal reports later changes only, so the items are set once here from the present
    // state. It needs ClearHistory1 and SuperLock1 to exist already.
    Tools1Click();
}

void MonitorConfigCommands::ClearHistory1Click() {
    TZEP60& zep = *ctx.main.monitor;
    // Asks the monitor itself and not lockShownOn, so a locked monitor is left alone whatever the
    // menu shows.
    if (zep.SuperLockActive)
        return;
    if (showMessageBox(MsgIcon::Question, MsgButtons::YesNo,
                       "Are you sure you want to clear all history data?") != MsgResult::Yes)
        return;
    zep.ClearHistory();
    // Gives the monitor half a second before the message box appears.
    WaitProcessingMessages(ClearHistorySettleMs);
    showMessageBox(MsgIcon::Information, MsgButtons::Ok, "History data succesfully cleared!");
}

// The enabling of the Tools menu by the lock state: Clear History while unlocked, the check
// mark of Super Lock while locked (which then switches it off).
void MonitorConfigCommands::Tools1Click() {
    lockShownOn = ctx.main.monitor->SuperLockActive;
    ClearHistory1->setEnabled(!lockShownOn);
    SuperLock1->setChecked(lockShownOn);
}

void MonitorConfigCommands::Test1Click() {
    // The window is not modal: choosing Test again brings the same window to the front.
    Test->show();
    Test->raise();
    Test->activateWindow();
}

void MonitorConfigCommands::BatchProgrammer1Click() {
    BatchProgrammer->exec();
}

QString MonitorConfigCommands::exponentCalculatorPath() const {
    return ctx.main.exponentCalculator();
}

void MonitorConfigCommands::ExponentCalculator1Click() {
    // A calculator that cannot be started is not reported.
    QProcess::startDetached(exponentCalculatorPath(), {});
}

void MonitorConfigCommands::SuperLock1Click() {
    TZEP60& zep = *ctx.main.monitor;
    // The check mark is the lock state as last reported; triggering the item must not move
    // it.
    const bool switchOff = lockShownOn;
    // Qt has already toggled the checkable item when this runs; this puts the mark back.
    SuperLock1->setChecked(lockShownOn);
    // The two dialogs are different classes, so one is cast to their common base to give the
    // conditional a single type.
    TSuperLockPasswordDialog* dialog =
        switchOff ? static_cast<TSuperLockPasswordDialog*>(ZEPSuperLockOff) : ZEPSuperLockOn;
    if (dialog->exec() != QDialog::Accepted)
        return;
    WaitProcessingMessages(SuperLockResultMs);
    // The message appears only if the state really changed. Starting unlocked, switchOff is false;
    // once SuperLockActive is true the two differ and the text is asked for with true. An
    // unchanged state shows nothing here.
    if (zep.SuperLockActive != switchOff)
        showMessageBox(MsgIcon::Information, MsgButtons::Ok, superLockSwitchedMessage(!switchOff));
}
