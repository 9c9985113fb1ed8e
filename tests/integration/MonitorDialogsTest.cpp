// The configuration dialogs against the simulated monitor: the setup dialog's round trip, the
// batch programmer's sequences with and without super lock, a monitor pulled out while it is
// programmed, and the super lock dialogs.

#include "SimHarness.h"
#include "TestSupport.h"
#include "config/PresetFile.h"
#include "config/SuperLockPassword.h"
#include "config/gui/BatchProgrammer.h"
#include "config/gui/SettingsPages.h"
#include "config/gui/SuperLockDialogs.h"
#include "config/gui/TestWindow.h"
#include "config/gui/ZEPSetup.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// A preset unlike the simulator's own settings: 300 Ah, 28.8 V, 1 - 5 prescaler.
TFunctionDump workshopPreset() {
    TFunctionDump r;
    r.Capacity = 300;
    r.ChargedVoltage = 42; // 5 * 42 + 80 = 29.0 V
    r.ChargedCurrent = 5;
    r.ChargedTime = 1;
    r.LowBatteryAlarmOn = 40;
    // 100 stands for a full battery: the setup dialog turns "full" into this value and shows it as
    // "FULL".
    r.LowBatteryAlarmOff = 100;
    r.UnderVoltage = 0;
    r.OverVoltage = 0;
    r.ChargeEfficiency = 40;
    r.PeukertExponent = 20;
    r.ManualTemperature = 18;
    r.TemperatureCoefficient = 0;
    r.TimeToGoAveraging = 2;
    r.CurrentThreshold = 3;
    r.VoltagePrescaler = 1;
    r.BacklightMode = 3;
    r.DisplayParameters = 0x77;
    return r;
}

// Empty parts are skipped, so a newline at the end of the log gives no extra entry. A step and its
// result, such as "Verifying settings..." and "Ok!", share one entry.
QStringList logLines(const TBatchProgrammer& p) {
    return p.Log->toPlainText().split('\n', Qt::SkipEmptyParts);
}

// Runs the batch programmer on a simulated monitor. Tests call start() themselves instead of
// relying on SetUp, because some need other simulator arguments. It builds the simulator, the
// link, the preset file and the programmer in that order, as each step needs the one before or its
// result.
class Programmer : public ::testing::Test {
protected:
    void start(const QStringList& simArgs = {"--interval", "200"}) {
        sim = std::make_unique<SimProcess>(simArgs);
        ASSERT_TRUE(sim->running()) << sim->startError.toStdString();
        monitor = std::make_unique<LinkedMonitor>(sim->device);
        ASSERT_TRUE(monitor->isOpen()) << monitor->openError.toStdString();
        path = dir.filePath("Presets.zep");
        QFile empty(path);
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
        empty.close();
        PresetRecord preset;
        preset.setPresetName("Default");
        preset.PresetSettings = workshopPreset();
        savePreset(preset, path);
        programmer = std::make_unique<TBatchProgrammer>(monitor->zep, path);
        // The password typed again in the real confirmation dialog.
        programmer->confirmPassword = [this](const QString& expected) -> std::optional<uint16_t> {
            confirm.ExpectedPassword = expected;
            confirm.Boxes[0]->setText(typedAgain);
            // The dialog is reused and never executed, so an Accepted from an earlier call would
            // still be there. Cleared first, the result tells whether this OkClick accepted the
            // password; after a mismatch it stays 0 and the callback returns nothing.
            confirm.setResult(0);
            confirm.OkClick();
            if (confirm.result() != QDialog::Accepted)
                return std::nullopt;
            return confirm.LockCode;
        };
        // The list is read from the file, so the Default preset has to be saved before this call.
        programmer->LoadPresetList();
        ASSERT_TRUE(
            monitor->request(&TZEP60::StatusReceived, [this] { monitor->zep.GetMonitorStatus(); }));
    }

    QTemporaryDir dir;
    QString path;
    // Members are destroyed in reverse order: the programmer goes before the link it works on, and
    // the link before its simulator.
    std::unique_ptr<SimProcess> sim;
    std::unique_ptr<LinkedMonitor> monitor;
    std::unique_ptr<TBatchProgrammer> programmer;
    TEnableSuperLock confirm;
    QString typedAgain;
    MessageBoxRecorder boxes;
};

TEST_F(Programmer, ProgramsVerifiesAndLocksWithTheDialogsLogLines) {
    start();
    programmer->ProgramClick();
    EXPECT_EQ(logLines(*programmer),
              (QStringList{"Programming settings...Ok!", "Verifying settings...Ok!",
                           "Device programmed succesfully."}));
    // The settings are asked for again, so the comparison uses a fresh answer from the monitor and
    // not what the programmer left in the component.
    ASSERT_TRUE(monitor->request(&TZEP60::FunctionDumpReceived,
                                 [this] { monitor->zep.GetFunctionDump(); }));
    EXPECT_TRUE(SameSettings(monitor->zep.FunctionDump, workshopPreset()));

    programmer->Log->clear();
    programmer->VerifyClick();
    EXPECT_EQ(logLines(*programmer), QStringList{"Verifying settings...Ok!"});

    // With the super lock; the confirmation differs only in letter case.
    programmer->Log->clear();
    programmer->EnableSuperLockCheck->setChecked(true);
    programmer->PasswordEdit->setText("Works#1");
    typedAgain = "WORKS#1";
    programmer->ProgramClick();
    EXPECT_EQ(logLines(*programmer),
              (QStringList{"Programming settings...Ok!", "Verifying settings...Ok!",
                           "Checking super-lock password...Ok!", "Programming super-lock...Ok!",
                           "Device programmed succesfully."}));
    EXPECT_TRUE(monitor->zep.SuperLockActive);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join('\n').toStdString();

    // A locked monitor refuses new settings: programming it again fails at the read-back.
    programmer->Log->clear();
    programmer->EnableSuperLockCheck->setChecked(false);
    // The capacity must differ from the 300 the monitor already holds. If the same settings were
    // refused, the read-back would still match and the verification would pass.
    programmer->Pages->load([] {
        TFunctionDump other = workshopPreset();
        other.Capacity = 120;
        return other;
    }());
    programmer->ProgramClick();
    EXPECT_EQ(logLines(*programmer),
              (QStringList{"Programming settings...Ok!", "Verifying settings...Failed!",
                           "There were errors during programming!"}));

    // The lock dialogs: only the right password (in any case) unlocks.
    TZEPSuperLockOff off(monitor->zep);
    off.Boxes[0]->setText("wrong#1");
    // The dialog accepts even a wrong password, since it cannot tell. Whether the lock came off
    // shows in SuperLockActive, after pump has given the monitor time to report.
    off.OkClick();
    EXPECT_EQ(off.result(), QDialog::Accepted);
    monitor->pump(500);
    EXPECT_TRUE(monitor->zep.SuperLockActive);
    off.setResult(0);
    off.Boxes[0]->setText("works#1");
    off.OkClick();
    monitor->pump(500);
    EXPECT_FALSE(monitor->zep.SuperLockActive);

    TZEPSuperLockOn on(monitor->zep);
    on.Boxes[0]->setText("Other#2");
    on.Boxes[1]->setText("other#2");
    on.OkClick();
    monitor->pump(500);
    EXPECT_TRUE(monitor->zep.SuperLockActive);
    // 0x74 is the command that sets the lock; the programmer and this dialog have each sent it, so
    // at least two must have arrived.
    EXPECT_TRUE(sim->commandsReceived(0x74).size() >= 2);
}

TEST_F(Programmer, AConfirmationThatFailsStopsBeforeTheLock) {
    start();
    programmer->EnableSuperLockCheck->setChecked(true);
    programmer->PasswordEdit->setText("works#1");
    typedAgain = "works#2"; // does not match: the confirmation is cancelled after the message
    programmer->ProgramClick();
    EXPECT_EQ(logLines(*programmer),
              (QStringList{"Programming settings...Ok!", "Verifying settings...Ok!",
                           "Checking super-lock password...Failed!",
                           "There were errors during programming!"}));
    // The first message comes from the confirmation dialog, the second from the programmer once
    // the callback has returned no lock code. The settings are already written by then; just the
    // lock is left out.
    EXPECT_EQ(boxes.texts(), (QStringList{"Passwords don't match! Please try again.",
                                          "Failed to program super-lock!"}));
    EXPECT_FALSE(monitor->zep.SuperLockActive);
    EXPECT_TRUE(sim->commandsReceived(0x74).isEmpty());
}

TEST_F(Programmer, AMonitorPulledOutFailsTheFirstStepAfterTheDots) {
    start();
    sim->kill();
    QElapsedTimer clock;
    clock.start();
    programmer->ProgramClick();
    const qint64 elapsed = clock.elapsed();
    EXPECT_EQ(logLines(*programmer), (QStringList{"Programming settings...Failed!",
                                                  "There were errors during programming!"}));
    // The lower bound shows that the step waited for an answer before giving up, so a slow monitor
    // would still get its chance.
    EXPECT_GE(elapsed, 600);
    EXPECT_LT(elapsed, 5000) << "the wait is bounded";
}

TEST_F(Programmer, AMonitorThatDoesNotAnswerIsNeitherReadNorVerified) {
    // A deaf simulator still sends its status, which start() waits for. The link therefore looks
    // alive, and the failures below come from the unanswered request for settings.
    start({"--interval", "200", "--deaf"});
    // The component already holds the preset's settings, as after programming a previous
    // monitor: without an answer they prove nothing.
    monitor->zep.FunctionDump = workshopPreset();
    // Taken before the read, to show that a failed read leaves the pages alone although the
    // component holds a complete set of settings.
    const TFunctionDump shown = programmer->Pages->record();
    programmer->ReadClick();
    programmer->VerifyClick();
    EXPECT_EQ(logLines(*programmer),
              (QStringList{"Reading settings...Failed!", "Verifying settings...Failed!"}));
    EXPECT_EQ(programmer->Pages->record(), shown);
}

TEST(SetupDialogOnMonitor, OkSendsTheEditedRecordThatTheMonitorThenReports) {
    SimProcess sim({"--interval", "200"});
    ASSERT_TRUE(sim.running()) << sim.startError.toStdString();
    LinkedMonitor monitor(sim.device);
    ASSERT_TRUE(monitor.isOpen());
    ASSERT_TRUE(
        monitor.request(&TZEP60::FunctionDumpReceived, [&] { monitor.zep.GetFunctionDump(); }));
    TZEPSetup setup(monitor.zep);
    setup.Load();
    auto* capacity = qobject_cast<QLineEdit*>(setup.Pages->control("CapacityEdit"));
    capacity->setText("640");
    // setText does not emit textEdited, which Qt reserves for typing by the user, so the signal is
    // sent by hand for the page to notice the edit.
    emit capacity->textEdited("640");
    auto* alarmOff = qobject_cast<QLineEdit*>(setup.Pages->control("LowBatteryAlarmOffEdit"));
    alarmOff->setText("full");
    emit alarmOff->textEdited("full");
    setup.OkClick();
    ASSERT_EQ(setup.result(), QDialog::Accepted);
    // Gives the new settings time to go out and be taken over before they are asked for again.
    monitor.pump(150);
    ASSERT_TRUE(
        monitor.request(&TZEP60::FunctionDumpReceived, [&] { monitor.zep.GetFunctionDump(); }));
    EXPECT_EQ(monitor.zep.FunctionDump.Capacity, 640);
    EXPECT_EQ(monitor.zep.FunctionDump.LowBatteryAlarmOff, 100);
    setup.Load();
    EXPECT_EQ(capacity->text(), "640");
    EXPECT_EQ(alarmOff->text(), "FULL");
}

TEST(TestWindowOnMonitor, EachToggleSendsItsStateAndClosingSendsNothing) {
    SimProcess sim({"--interval", "200"});
    ASSERT_TRUE(sim.running()) << sim.startError.toStdString();
    LinkedMonitor monitor(sim.device);
    ASSERT_TRUE(monitor.isOpen());
    TTest test(monitor.zep);
    test.show();
    test.BacklightButton->click();
    test.BacklightButton->click();
    test.AlarmButton->click();
    test.DisplayButton->click();
    // The window is closed before the events are pumped, so a command sent on closing would also
    // reach the simulator and show up in the counts below.
    test.close();
    monitor.pump(300);
    EXPECT_EQ(sim.commandsReceived(0x23).size(), 1); // backlight on
    EXPECT_EQ(sim.commandsReceived(0x22).size(), 1); // and off
    EXPECT_EQ(sim.commandsReceived(0x13).size(), 1); // alarm contact on
    EXPECT_EQ(sim.commandsReceived(0x21).size(), 1); // display test on
    EXPECT_TRUE(sim.commandsReceived(0x12).isEmpty()) << "closing sent nothing";
    // The alarm contact was switched on and not off again, so the button stays pressed after the
    // close.
    EXPECT_TRUE(test.AlarmButton->isChecked());
}

} // namespace
