// The Options and Tools menus on the main window: the setup and history dialogs opened once the
// monitor answered (late or never), the setup dialog reloaded by a record nobody asked for,
// the Tools menu's enabling by the super lock, Clear History and Super Lock with their
// messages. The monitor is the simulator, or the scripted port where timing is the point.

#include "MainFixture.h"
#include "config/gui/SettingsPages.h"
#include "config/gui/SuperLockDialogs.h"
#include "config/gui/TestWindow.h"
#include "config/gui/ZEPHistory.h"
#include "config/gui/ZEPSetup.h"
#include "link/SettingsCodec.h"
#include "mainwindow/MonitorConfigCommands.h"

#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QTimer>

namespace {

QByteArray settingsFrame(const TFunctionDump& record) {
    const auto payload = encodeFunctionDump(record);
    return QByteArray("\x80\x00\x7F\x71", 4) +
           QByteArray(reinterpret_cast<const char*>(payload.data()), int(payload.size())) +
           char(0xFF);
}

class MonitorMenus : public MainFixture {
protected:
    // The main window on the simulator (extra arguments for it), started as the program does.
    void startOnSimulator(const QStringList& simArgs = {}) {
        link = store.filePath("zep60");
        sim.setProgram(QDir(programDir()).filePath("zep60-sim"));
        sim.setArguments(QStringList{"--link", link, "--interval", "200"} + simArgs);
        sim.start();
        ASSERT_TRUE(sim.waitForStarted(5000));
        ASSERT_TRUE(waitFor([&] { return QFile::exists(link); }, 5000)) << "no link from sim";
        writeIni(QStringList(baseIni()).replaceInStrings("/dev/zeplink-test-none", link));
        main = std::make_unique<TMain>(folder.path());
        ASSERT_TRUE(main->FormCreate());
        main->createDialogs();
        main->show();
        main->FormShow();
        commands = main->monitorConfig();
        ASSERT_NE(commands, nullptr);
        ASSERT_TRUE(waitFor([&] { return main->monitor()->MonitorPresent; }, 5000));
    }
    void TearDown() override {
        if (main)
            main->close();
        main.reset();
        if (sim.state() != QProcess::NotRunning) {
            sim.terminate();
            sim.waitForFinished(5000);
        }
        MainFixture::TearDown();
    }
    // Runs a command that shows a modal dialog; inside it, act() runs once the dialog shows.
    void whenShown(QWidget* dialog, const std::function<void()>& act) {
        auto* poll = new QTimer(main.get());
        QObject::connect(poll, &QTimer::timeout, [=] {
            if (dialog->isVisible()) {
                poll->stop();
                poll->deleteLater();
                act();
            }
        });
        poll->start(20);
    }

    QString link;
    QProcess sim;
    std::unique_ptr<TMain> main;
    MonitorConfigCommands* commands = nullptr;
};

TEST_F(MonitorMenus, SetupOpensWithTheMonitorsRecordAndOkSendsTheEdit) {
    startOnSimulator();
    int shown = 0;
    QString capacity;
    whenShown(commands->ZEPSetup, [&] {
        ++shown;
        auto* box = qobject_cast<QLineEdit*>(commands->ZEPSetup->Pages->control("CapacityEdit"));
        capacity = box->text();
        box->setText("450");
        emit box->textEdited("450");
        commands->ZEPSetup->OkClick();
    });
    commands->ZEP60Setup1->trigger();
    ASSERT_TRUE(waitFor([&] { return shown == 1 && !commands->ZEPSetup->isVisible(); }, 3000));
    EXPECT_EQ(capacity, "200") << "the simulator's own capacity";
    EXPECT_EQ(main->monitor()->FunctionDump.Capacity, 450);

    // The monitor reports the new record; nobody asked for it, so the dialog reloads from it.
    commands->ZEPSetup->Pages->load(TFunctionDump{});
    main->monitor()->GetFunctionDump();
    ASSERT_TRUE(waitFor([&] { return commands->ZEPSetup->Pages->record().Capacity == 450; }, 3000));

    // History: opened once the record came, filled from it.
    QString cycles;
    whenShown(commands->ZEPHistory, [&] {
        cycles = commands->ZEPHistory->Boxes[3]->text();
        commands->ZEPHistory->accept();
    });
    commands->History1->trigger();
    ASSERT_TRUE(waitFor([&] { return !cycles.isEmpty(); }, 3000));
    EXPECT_EQ(cycles, "37");
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join('\n').toStdString();
}

TEST_F(MonitorMenus, ADeafMonitorOpensNoDialogAndShowsNoMessage) {
    startOnSimulator({"--deaf"});
    bool opened = false;
    whenShown(commands->ZEPSetup, [&] {
        opened = true;
        commands->ZEPSetup->reject();
    });
    commands->ZEP60Setup1->trigger();
    ASSERT_TRUE(waitFor([&] { return !main->retryTimer()->isActive(); }, 3000));
    pause(200);
    EXPECT_FALSE(opened);
    EXPECT_TRUE(boxes.shown().empty());
}

// The scripted port: the record comes 350 ms after the request, at the fourth look.
class MonitorMenusScripted : public StartedMainFixture {};

TEST_F(MonitorMenusScripted, ARecordThatComesLateStillOpensTheDialog) {
    MonitorConfigCommands* commands = main->monitorConfig();
    TFunctionDump record;
    record.Capacity = 777;
    record.ManualTemperature = 51;
    QString capacity;
    auto* poll = new QTimer(main.get());
    QObject::connect(poll, &QTimer::timeout, [&] {
        if (commands->ZEPSetup->isVisible()) {
            poll->stop();
            capacity = qobject_cast<QLineEdit*>(commands->ZEPSetup->Pages->control("CapacityEdit"))
                           ->text();
            commands->ZEPSetup->reject();
        }
    });
    poll->start(20);
    QTimer::singleShot(350, [&] { port->inject(settingsFrame(record)); });
    commands->ZEP60Setup1->trigger();
    ASSERT_TRUE(waitFor([&] { return !capacity.isEmpty(); }, 3000));
    EXPECT_EQ(capacity, "777");
    EXPECT_EQ(main->monitor()->FunctionDump, record) << "cancel sent nothing back";
}

// The monitor reconnects while the person edits: its record, unasked, neither replaces the
// typed capacity (the person answers No) nor gets sent back by Ok.
TEST_F(MonitorMenusScripted, ARecordNobodyAskedForLeavesTheEditsOfTheOpenDialog) {
    MonitorConfigCommands* commands = main->monitorConfig();
    TFunctionDump asked;
    asked.Capacity = 777;
    asked.ManualTemperature = 51;
    TFunctionDump reconnected = asked;
    reconnected.Capacity = 888;
    boxes.answer(MsgResult::No);
    QString capacity;
    bool done = false;
    auto* poll = new QTimer(main.get());
    QObject::connect(poll, &QTimer::timeout, [&] {
        if (!commands->ZEPSetup->isVisible())
            return;
        poll->stop();
        auto* box = qobject_cast<QLineEdit*>(commands->ZEPSetup->Pages->control("CapacityEdit"));
        box->setText("450");
        emit box->textEdited("450");
        emit box->editingFinished();
        port->inject(settingsFrame(reconnected));
        waitFor([&] { return !boxes.shown().empty(); }, 2000);
        capacity = box->text();
        commands->ZEPSetup->OkClick();
        done = true;
    });
    poll->start(20);
    QTimer::singleShot(150, [&] { port->inject(settingsFrame(asked)); });
    commands->ZEP60Setup1->trigger();
    ASSERT_TRUE(waitFor([&] { return done && !commands->ZEPSetup->isVisible(); }, 4000));
    EXPECT_EQ(boxes.texts(), QStringList{settingsChangedQuestion()});
    EXPECT_EQ(capacity, "450");
    EXPECT_EQ(main->monitor()->FunctionDump.Capacity, 450);
}

TEST_F(MonitorMenusScripted, ARecordAfterTheLastLookNeitherOpensNorReloadsTheDialog) {
    MonitorConfigCommands* commands = main->monitorConfig();
    bool opened = false;
    auto* poll = new QTimer(main.get());
    QObject::connect(poll, &QTimer::timeout, [&] {
        if (commands->ZEPSetup->isVisible()) {
            opened = true;
            commands->ZEPSetup->reject();
        }
    });
    poll->start(20);
    commands->ZEP60Setup1->trigger();
    ASSERT_TRUE(waitFor([&] { return !main->retryTimer()->isActive(); }, 3000));
    TFunctionDump record;
    record.Capacity = 555;
    port->inject(settingsFrame(record));
    ASSERT_TRUE(waitFor([&] { return main->monitor()->FunctionDump.Capacity == 555; }, 2000));
    pause(200);
    EXPECT_FALSE(opened);
    EXPECT_NE(commands->ZEPSetup->Pages->record().Capacity, 555)
        << "not reloaded while the request is still marked as waiting";
}

TEST_F(MonitorMenus, SuperLockSwitchesWithItsMessagesAndLocksTheToolsMenu) {
    startOnSimulator();
    commands->Tools1->popup(QPoint(0, 0)); // opening the menu sets the enabling
    commands->Tools1->hide();
    EXPECT_TRUE(commands->ClearHistory1->isEnabled());
    EXPECT_FALSE(commands->SuperLock1->isChecked());

    whenShown(commands->ZEPSuperLockOn, [&] {
        commands->ZEPSuperLockOn->Boxes[0]->setText("garage1");
        commands->ZEPSuperLockOn->Boxes[1]->setText("GARAGE1");
        commands->ZEPSuperLockOn->OkClick();
    });
    commands->SuperLock1->trigger();
    EXPECT_EQ(boxes.texts(), QStringList{"Super Lock succesfully enabled!"});
    EXPECT_TRUE(main->monitor()->SuperLockActive);

    commands->Tools1->popup(QPoint(0, 0));
    commands->Tools1->hide();
    EXPECT_FALSE(commands->ClearHistory1->isEnabled());
    EXPECT_TRUE(commands->SuperLock1->isChecked());
    boxes.clear();
    commands->ClearHistory1Click(); // locked: not even the question
    EXPECT_TRUE(boxes.shown().empty());

    // The wrong password: the dialog closes, no message follows.
    whenShown(commands->ZEPSuperLockOff, [&] {
        commands->ZEPSuperLockOff->Boxes[0]->setText("garage2");
        commands->ZEPSuperLockOff->OkClick();
    });
    commands->SuperLock1->trigger();
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_TRUE(main->monitor()->SuperLockActive);
    EXPECT_TRUE(commands->SuperLock1->isChecked()) << "triggering does not move the mark";

    whenShown(commands->ZEPSuperLockOff, [&] {
        commands->ZEPSuperLockOff->Boxes[0]->setText("Garage1");
        commands->ZEPSuperLockOff->OkClick();
    });
    commands->SuperLock1->trigger();
    EXPECT_EQ(boxes.texts(), QStringList{"Super Lock succesfully disabled!"});
    EXPECT_FALSE(main->monitor()->SuperLockActive);

    // Unlocked: Clear History asks, clears and says so.
    boxes.clear();
    commands->Tools1->popup(QPoint(0, 0));
    commands->Tools1->hide();
    boxes.answer(MsgResult::Yes);
    commands->ClearHistory1Click();
    EXPECT_EQ(boxes.texts(), (QStringList{"Are you sure you want to clear all history data?",
                                          "History data succesfully cleared!"}));
    main->monitor()->HistoryDumpReceived = false;
    main->monitor()->GetHistoryDump();
    ASSERT_TRUE(waitFor([&] { return main->monitor()->HistoryDumpReceived; }, 2000));
    EXPECT_EQ(main->monitor()->HistoryDump.ChargeCycles, 0);
}

// F4 acts on the lock state as the monitor reports it, not as it was when the Tools menu last
// opened (here: never): right after locking it offers to switch the lock off.
TEST_F(MonitorMenus, F4FollowsTheLockStateWithoutTheToolsMenuOpened) {
    startOnSimulator();
    EXPECT_FALSE(commands->SuperLock1->isChecked());
    EXPECT_TRUE(commands->ClearHistory1->isEnabled());
    whenShown(commands->ZEPSuperLockOn, [&] {
        commands->ZEPSuperLockOn->Boxes[0]->setText("garage1");
        commands->ZEPSuperLockOn->Boxes[1]->setText("GARAGE1");
        commands->ZEPSuperLockOn->OkClick();
    });
    commands->SuperLock1->trigger();
    ASSERT_TRUE(main->monitor()->SuperLockActive);
    EXPECT_TRUE(commands->SuperLock1->isChecked());
    EXPECT_FALSE(commands->ClearHistory1->isEnabled());

    QStringList shown;
    whenShown(commands->ZEPSuperLockOn, [&] {
        shown << "on";
        commands->ZEPSuperLockOn->reject();
    });
    whenShown(commands->ZEPSuperLockOff, [&] {
        shown << "off";
        commands->ZEPSuperLockOff->reject();
    });
    commands->SuperLock1->trigger();
    EXPECT_EQ(shown, QStringList{"off"});
}

TEST_F(MonitorMenus, TheTestWindowIsShownWithoutWaiting) {
    startOnSimulator();
    commands->Test1->trigger();
    EXPECT_TRUE(commands->Test->isVisible());
    EXPECT_FALSE(commands->Test->isModal());
    commands->Test->close();
}

} // namespace
