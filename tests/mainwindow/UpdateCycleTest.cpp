/*
 * Drives the main window's update cycle tick by tick and checks what each tick carries along:
 * blink phase, firmware request, status panels, readings, drawing surfaces and recording. Set-up
 * needs an open link and then stops the periodic timer, so a tick comes when a test calls Tick(),
 * until the last test starts the timer again. Bytes injected into the port reach the monitor
 * object through the event loop, so the tests first wait for the monitor's values and then tick to
 * see them in the window. Later tests emit the monitor's signals directly to check who receives an
 * answer and when the retry timer stops.
 */
#include "MainFixture.h"
#include "platform/WaitProcessingMessages.h"
#include "platform/gui/DisplaySurfaces.h"
#include "readings/ReadingWindow.h"
#include "readings/ReadingWindows.h"
#include "recording/RecordingSession.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// The length is given because the second byte is zero and would end a plain C string after one
// byte. Code 0x5F has no payload here, so the end byte follows it directly.
const QByteArray firmwareRequest("\x80\x00\x7F\x5F\xFF", 5);

// A frame as the monitor sends it: start byte, two header bytes, code, payload, end byte.
QByteArray frame(uint8_t code, QByteArray payload) {
    // Numbers in the payloads below are split into 7-bit groups, high group first: 0x09 0x52 is 9
    // * 128 + 82 = 1234, and 0x01 0x4B is 128 + 75 = 203.
    return QByteArray("\x80\x00\x7F", 3) + char(code) + payload + char(0xFF);
}

class UpdateCycle : public StartedMainFixture {
protected:
    void SetUp() override {
        StartedMainFixture::SetUp();
        ASSERT_TRUE(main->monitor()->LinkOpen);
        // The tests drive the cycle by hand.
        main->killTimer(main->tickTimerId());
    }
    QString panel(int i) const { return main->statusPanel(i)->text(); }
};

TEST_F(UpdateCycle, BlinkPhasesFollowTheTickCountUnlessTheSystemIsSlowed) {
    for (uint16_t speed : {0, 5}) {
        SCOPED_TRACE(speed);
        main->options().SystemSpeed = speed;
        // Both passes start from the same count, otherwise the second would begin in the middle of
        // a blink period.
        main->tickCounter() = 0;
        QString phases;
        for (int tick = 1; tick <= 26; ++tick) {
            main->Tick();
            phases += main->blinkOn() ? 'L' : '.';
        }
        // At speed 0 the phase changes every 12 ticks: on for ticks 1 to 12, off for 13 to 24, on
        // again from 25. The 26 ticks thus cover a full period and the start of the next. At speed
        // 5 it stays on.
        EXPECT_EQ(phases, speed == 0 ? "LLLLLLLLLLLL............LL" : QString(26, 'L'));
    }
}

TEST_F(UpdateCycle, EachRiseOfThePresenceAsksOnceForTheFirmwareAndTheStatusBarFollows) {
    EXPECT_EQ(panel(0), "") << "nothing is shown before the first tick";
    main->Tick();
    EXPECT_EQ(panel(0), "Lost");
    EXPECT_EQ(panel(1), "") << "no firmware version yet";

    // Emptying the log here lets the comparison below prove that exactly one request was sent, not
    // merely that one is among the bytes.
    port->clearWritten();
    port->inject(frame(0x60, QByteArray("\x00\x09\x52", 3))); // 12.34 V
    ASSERT_TRUE(waitFor([&] { return main->monitor()->MonitorPresent; }));
    EXPECT_EQ(main->monitor()->Voltage, 1234);
    // Several ticks with the presence unchanged: a request tied to the state instead of its rise
    // would be written five times.
    for (int i = 0; i < 5; ++i)
        main->Tick();
    EXPECT_EQ(panel(0), "Active");
    EXPECT_EQ(port->written(), firmwareRequest) << "exactly one request";

    // The monitor answers 2.03; the component then asks for the settings record itself.
    port->inject(frame(0x7F, QByteArray("\x01\x4B", 2)));
    ASSERT_TRUE(waitFor([&] { return main->monitor()->FirmwareVersion == 203; }));
    main->Tick();
    EXPECT_EQ(panel(1), "2.03");

    // Silence clears the presence; the next message is a new rise with a new request.
    main->monitor()->AliveTimer->start(30); // the 2 s of silence, shortened
    ASSERT_TRUE(waitFor([&] { return !main->monitor()->MonitorPresent; }));
    main->Tick();
    EXPECT_EQ(panel(0), "Lost");
    EXPECT_EQ(panel(1), "2.03") << "the last firmware version stays";
    // The log has to be emptied again, since the firmware answer made the component write a
    // request of its own.
    port->clearWritten();
    port->inject(frame(0x60, QByteArray("\x00\x09\x52", 3)));
    ASSERT_TRUE(waitFor([&] { return main->monitor()->MonitorPresent; }));
    main->Tick();
    // The second tick is there to catch a repeated request after the new rise.
    main->Tick();
    EXPECT_EQ(port->written(), firmwareRequest);
}

TEST_F(UpdateCycle, TheReadingsAndARecordingAreServedByTheSameStatusMessages) {
    TReading* reading = main->openReading(ReadingKind::Voltage);
    ASSERT_NE(reading, nullptr);
    main->Tick();
    // A deep copy keeps the old pixels however the reading repaints its own image afterwards.
    const QImage before = reading->frameImage().copy();
    // A tick without new data must give the same picture. Only then does the difference checked
    // after the injected voltage come from that voltage.
    main->Tick();
    EXPECT_EQ(reading->frameImage(), before);

    QTemporaryDir dir;
    RecordingSession recording(*main->monitor());
    recording.begin(dir.filePath("night.zpf.capture"), RecordingSession::Start::AtOnce);
    // Both frames go in as one block. The recorded time reaching 1 shows that the block has been
    // worked through, and the event count of 2 leaves no event for the 0x67 frame.
    port->inject(frame(0x60, QByteArray("\x00\x09\x52", 3)) + frame(0x67, QByteArray(3, 0)));
    ASSERT_TRUE(waitFor([&] { return recording.recorder().recordedTime() == 1; }));
    EXPECT_EQ(recording.recorder().eventsCaptured(), 2) << "start record and the new voltage";
    main->Tick();
    EXPECT_EQ(main->readingValues().Voltage, 1234);
    EXPECT_NE(reading->frameImage(), before) << "the reading shows the new value";
    recording.cancel();
}

TEST_F(UpdateCycle, EveryOpenReadingIsPaintedAndALostScreenIsRestoredFirst) {
    for (ReadingKind kind : AllReadingKinds)
        ASSERT_NE(main->openReading(kind), nullptr);
    main->Tick();
    for (TReading* reading : main->readings()->openReadings())
        EXPECT_TRUE(reading->hasPicture()) << reading->Tag();

    main->displaySurfaces()->PrimarySurface.markLost();
    main->displaySurfaces()->BackBuffer.markLost();
    const uint32_t before = main->tickCounter();
    main->Tick();
    EXPECT_FALSE(main->displaySurfaces()->PrimarySurface.isLost());
    EXPECT_FALSE(main->displaySurfaces()->BackBuffer.isLost());
    // Restoring the surfaces belongs to the same tick: the count rises by one, so the tick is
    // neither dropped nor run twice.
    EXPECT_EQ(main->tickCounter(), before + 1);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(UpdateCycle, ASettingsRecordNobodyAskedForIsPassedOnOnlyWhileNoDialogWaitsForIt) {
    int arrived = 0;
    QObject::connect(main.get(), &TMain::functionDumpArrived, [&] { ++arrived; });
    TZEP60* zep = main->monitor();
    emit zep->settingsReceived(zep->FunctionDump);
    EXPECT_EQ(arrived, 1);

    // Set by hand to stand for a dialog waiting for its answer. The same signal must now leave the
    // arrival count at 1 and set SetupAnswered instead.
    main->requestRetry().AwaitingSetup = true;
    emit zep->settingsReceived(zep->FunctionDump);
    EXPECT_EQ(arrived, 1);
    EXPECT_TRUE(main->requestRetry().SetupAnswered) << "kept for the retry timer";
}

TEST_F(UpdateCycle, RetryTimerOpensTheDialogWhenTheAnswerCameAndGivesUpQuietlyOtherwise) {
    int setup = 0;
    int history = 0;
    QObject::connect(main.get(), &TMain::setupDialogRequested, [&] { ++setup; });
    QObject::connect(main.get(), &TMain::historyDialogRequested, [&] { ++history; });

    // No answer: eleven looks 100 ms apart, then the timer stays off and nothing is shown.
    port->clearWritten();
    main->ZEP60Setup1Click();
    EXPECT_EQ(port->written(), QByteArray("\x80\x00\x7F\x51\xFF", 5));
    int looks = 0;
    QObject::connect(main->retryTimer(), &QTimer::timeout, [&] { ++looks; });
    // Eleven looks at 100 ms take about 1.1 s, so the 3 s limit leaves room for a slow machine.
    ASSERT_TRUE(waitFor([&] { return !main->retryTimer()->isActive(); }, 3000));
    EXPECT_EQ(looks, 11);
    EXPECT_EQ(setup, 0);
    EXPECT_TRUE(main->requestRetry().AwaitingSetup) << "left set until the next such command";
    EXPECT_TRUE(boxes.shown().empty());

    // The history record arrives while the timer looks; the history dialog it opens is
    // closed again.
    QTimer closer;
    // A modal dialog stays up until something closes it, so a timer has to do it from within the
    // event loop. Before the dialog exists there is no active modal widget, the cast gives null
    // and the timeout does nothing.
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    closer.start(20);
    main->History1Click();
    // With looks 100 ms apart, the answer at 250 ms falls between the second and the third, so the
    // timer has already looked in vain before it finds the record.
    QTimer::singleShot(
        250, [&] { emit main->monitor()->historyReceived(main->monitor()->HistoryDump); });
    ASSERT_TRUE(waitFor([&] { return history == 1; }, 3000));
    EXPECT_FALSE(main->requestRetry().AwaitingHistory);
    EXPECT_FALSE(main->requestRetry().HistoryAnswered);
    ASSERT_TRUE(waitFor([&] { return !main->retryTimer()->isActive(); }, 1000));
    EXPECT_EQ(main->requestRetry().RetryCountdown, 0);
    // Checked once more because AwaitingSetup was left set by the first half: the timer started
    // for the history must not open the setup dialog.
    EXPECT_EQ(setup, 0);
}

TEST_F(UpdateCycle, WaitingKeepsTheCycleRunning) {
    // Set-up killed the tick timer, so a new one is started and its id stored where the window
    // keeps it.
    main->tickTimerId() = main->startTimer(25);
    const uint32_t before = main->tickCounter();
    // While it waits, the 25 ms cycle goes on: the counter moves within the wait.
    WaitProcessingMessages(200);
    // About eight ticks fit into 200 ms, but one is enough for the proof and does not depend on
    // the load of the machine.
    EXPECT_GT(main->tickCounter(), before);
}

} // namespace
