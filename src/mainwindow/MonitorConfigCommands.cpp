#include "mainwindow/MonitorConfigCommands.h"

#include "config/BatchProgrammer.h"
#include "config/SuperLockDialogs.h"
#include "config/SuperLockSwitch.h"
#include "config/TestWindow.h"
#include "config/ZEPHistory.h"
#include "config/ZEPSetup.h"
#include "mainwindow/ZEPLinkMain.h"
#include "platform/MessageBox.h"
#include "platform/WaitProcessingMessages.h"
#include "platform/gui/HelpWindow.h"

#include <QMenu>
#include <QMenuBar>
#include <QProcess>

namespace {
constexpr uint32_t ClearHistorySettleMs = 500;
}

MonitorConfigCommands::MonitorConfigCommands(TMain& mainWindow)
    : QObject(&mainWindow), main(mainWindow) {
    TZEP60& zep = *main.ZEP60;
    const auto help = [this](int context) { main.showHelp(context); };
    ZEPSetup = new TZEPSetup(zep, &main);
    ZEPSetup->showHelp = help;
    ZEPHistory = new TZEPHistory(zep, &main);
    ZEPHistory->showHelp = help;
    ZEPSuperLockOn = new TZEPSuperLockOn(zep, &main);
    ZEPSuperLockOff = new TZEPSuperLockOff(zep, &main);
    Test = new TTest(zep, &main);
    BatchProgrammer =
        new TBatchProgrammer(zep, main.programLocations().userFile("Presets.zep"), &main);
    BatchProgrammer->showHelp = help;
    createMenus();

    connect(&main, &TMain::setupDialogRequested, ZEPSetup, [this] { ZEPSetup->exec(); });
    connect(&main, &TMain::historyDialogRequested, ZEPHistory, [this] { ZEPHistory->exec(); });
    connect(&main, &TMain::functionDumpArrived, ZEPSetup, &TZEPSetup::Load);
}

void MonitorConfigCommands::createMenus() {
    QAction* before = main.windowMenu()->menuAction();
    Options1 = new QMenu("&Options", &main);
    ZEP60Setup1 = Options1->addAction("ZEP-60 &Setup...", &main, &TMain::ZEP60Setup1Click);
    ZEP60Setup1->setShortcut(Qt::Key_F2);
    setHelpContext(ZEP60Setup1, 22000);
    Options1->addSeparator();
    History1 = Options1->addAction("&History...", &main, &TMain::History1Click);
    History1->setShortcut(Qt::Key_F3);
    setHelpContext(History1, 23000);
    ClearHistory1 =
        Options1->addAction("&Clear History", this, &MonitorConfigCommands::ClearHistory1Click);
    setHelpContext(ClearHistory1, 23500);
    main.menuBar()->insertMenu(before, Options1);

    Tools1 = new QMenu("&Tools", &main);
    connect(Tools1, &QMenu::aboutToShow, this, &MonitorConfigCommands::Tools1Click);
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
    main.menuBar()->insertMenu(before, Tools1);
}

void MonitorConfigCommands::ClearHistory1Click() {
    TZEP60& zep = *main.ZEP60;
    if (zep.SuperLockActive)
        return;
    if (showMessageBox(MsgIcon::Question, MsgButtons::YesNo,
                       "Are you sure you want to clear all history data?") != MsgResult::Yes)
        return;
    zep.ClearHistory();
    WaitProcessingMessages(ClearHistorySettleMs);
    showMessageBox(MsgIcon::Information, MsgButtons::Ok, "History data succesfully cleared!");
}

void MonitorConfigCommands::Tools1Click() {
    lockShownOn = main.ZEP60->SuperLockActive;
    ClearHistory1->setEnabled(!lockShownOn);
    SuperLock1->setChecked(lockShownOn);
}

void MonitorConfigCommands::Test1Click() {
    Test->show();
    Test->raise();
    Test->activateWindow();
}

void MonitorConfigCommands::BatchProgrammer1Click() {
    BatchProgrammer->exec();
}

QString MonitorConfigCommands::exponentCalculatorPath() const {
    return main.programLocations().exponentCalculator();
}

void MonitorConfigCommands::ExponentCalculator1Click() {
    // A calculator that cannot be started is not reported.
    QProcess::startDetached(exponentCalculatorPath(), {});
}

void MonitorConfigCommands::SuperLock1Click() {
    TZEP60& zep = *main.ZEP60;
    // The check mark is the lock state at the last opening of the Tools menu; triggering the
    // item must not move it.
    const bool switchOff = lockShownOn;
    SuperLock1->setChecked(lockShownOn);
    TSuperLockPasswordDialog* dialog =
        switchOff ? static_cast<TSuperLockPasswordDialog*>(ZEPSuperLockOff) : ZEPSuperLockOn;
    if (dialog->exec() != QDialog::Accepted)
        return;
    WaitProcessingMessages(SuperLockResultMs);
    if (zep.SuperLockActive != switchOff)
        showMessageBox(MsgIcon::Information, MsgButtons::Ok, superLockSwitchedMessage(!switchOff));
}
