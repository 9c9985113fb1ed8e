#pragma once
// The main window's Options and Tools menus for the monitor: ZEP-60 Setup (F2), History (F3),
// Clear History, Test, Batch Programmer, Exponent Calculator and Super Lock (F4), with the
// dialogs they open. The setup and history dialogs open when the update cycle's retry timer
// has seen the monitor's answer; an unasked settings record reloads the setup dialog.

#include "mainwindow/MainContext.h"

#include <QObject>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class TBatchProgrammer;
class TEnableSuperLock;
class TTest;
class TZEPHistory;
class TZEPSetup;
class TZEPSuperLockOff;
class TZEPSuperLockOn;

class MonitorConfigCommands : public QObject {
    Q_OBJECT
public:
    struct Context {
        MainContext main;
        QMenuBar* menuBar;
        QAction* before; // the menus go before it (the Window menu)
        // ZEP-60 Setup and History ask the monitor first; the main window's update cycle
        // shows their dialogs when it answers.
        std::function<void()> setup;
        std::function<void()> history;
    };
    // Adds the two menus before the Window menu and creates the dialogs.
    explicit MonitorConfigCommands(Context context);

    void ClearHistory1Click();
    void Tools1Click();
    void Test1Click();
    void BatchProgrammer1Click();
    void ExponentCalculator1Click();
    void SuperLock1Click();

    QMenu* Options1;
    QMenu* Tools1;
    QAction* ZEP60Setup1;
    QAction* History1;
    QAction* ClearHistory1;
    QAction* Test1;
    QAction* BatchProgrammer1;
    QAction* ExponentCalculator1;
    QAction* SuperLock1;

    TZEPSetup* ZEPSetup;
    TZEPHistory* ZEPHistory;
    TZEPSuperLockOn* ZEPSuperLockOn;
    TZEPSuperLockOff* ZEPSuperLockOff;
    TTest* Test;
    TBatchProgrammer* BatchProgrammer;

    // The calculator program beside ZEPLink.
    QString exponentCalculatorPath() const;

private:
    void createMenus();
    Context ctx;
    bool lockShownOn = false;
};
