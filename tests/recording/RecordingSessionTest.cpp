// The recording session against the monitor component fed message by message: when it starts,
// what each way of ending leaves (the table the front ends share), and the word it gives when
// the monitor falls silent.

#include "recording/RecordingSession.h"

#include "FileSizeLimit.h"
#include "PlotFixtures.h"
#include "RecordingCases.h"
#include "TestSupport.h"
#include "recording/LiveConversion.h"
#include "recording/RecordingRecovery.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Splits a 16-bit value over three bytes, the top 2 bits first and then twice 7 bits. 1250 becomes
// 0, 9 and 98, since 9 * 128 + 98 = 1250.
TKestrelLinkMessage message(uint8_t code, int value) {
    TKestrelLinkMessage m;
    m.Code = code;
    m.Length = 3;
    m.Payload[0] = uint8_t((value >> 14) & 3);
    m.Payload[1] = uint8_t((value >> 7) & 0x7F);
    m.Payload[2] = uint8_t(value & 0x7F);
    return m;
}

// The monitor must stay declared above the session that is constructed with it, so that it exists
// for the session's whole life. Messages go directly into its decoder, which makes a test's
// seconds depend on the calls made and not on a clock.
class RecordingSessionTest : public ::testing::Test {
protected:
    RecordingSessionTest() {
        choice.Channels[ChCurrent] = true; // with the voltage
        session.setChoice(choice);
    }
    QString capture() const { return dir.filePath("out.zpf.capture"); }
    QString plot() const { return dir.filePath("out.zpf"); }
    void receive(uint8_t code, int value) { zep.DecodeMessage(&zep, message(code, value)); }
    // One second of the monitor: the voltage, the current, then the status that ends it.
    void second(int voltage) {
        receive(0x60, voltage);
        // 150 is in tenths of an ampere and is recorded as 15.
        receive(0x61, 150);
        receive(0x67, 0);
    }

    QTemporaryDir dir;
    TZEP60 zep;
    RecordingChoice choice;
    // The free space is a constant 1 GiB, so a full disk occurs just where a test sets a file size
    // limit.
    RecordingSession session{zep, [](const QString&) { return qint64(1) << 30; }};
};

TEST_F(RecordingSessionTest, StartsAtTheFirstStatusAfterAValueOfEveryChosenChannel) {
    int started = 0;
    QObject::connect(&session, &RecordingSession::started, [&] { ++started; });
    // In this mode begin only waits. The first status finds no current yet and starts nothing; the
    // second, with both values in, starts the recording at time 0.
    session.begin(capture(), RecordingSession::Start::AfterFreshValues);
    EXPECT_EQ(session.state(), RecordingSession::State::Waiting);
    receive(0x60, 1250);
    receive(0x67, 0); // no current yet
    EXPECT_EQ(session.state(), RecordingSession::State::Waiting);
    receive(0x61, 150);
    EXPECT_EQ(started, 0) << "the batch ends with its status";
    receive(0x67, 0);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(session.recorder().recordedTime(), 0);
    second(1260);
    EXPECT_EQ(session.recorder().recordedTime(), 1);
    session.stop();
    EXPECT_EQ(session.finish(plot()).kind, RecordingOutcome::Kind::Opened);
    // Second 1 holds the voltage from its step and both channels from stop; the conversion keeps
    // one record of each. The jump by 10 needs no hold, as the voltage has a record at second 0.
    EXPECT_EQ(readPlot(plot()),
              (Records{rec(0, 0, 1250), rec(0, 1, 15), rec(1, 0, 1260), rec(1, 1, 15)}));
    EXPECT_FALSE(QFile::exists(capture()));
}

TEST_F(RecordingSessionTest, EveryWayOfEndingLeavesWhatItMust) {
    for (const RecordingCase& c : RecordingCases) {
        SCOPED_TRACE(c.name);
        // Each case gets a session of its own, so neither the cause nor the state of one ending
        // carries over to the next.
        RecordingSession s(zep, [](const QString&) { return qint64(1) << 30; });
        s.setChoice(choice);
        s.setSilenceInterval(50);
        QList<bool> silence;
        QObject::connect(&s, &RecordingSession::silenceChanged,
                         [&](bool silent) { silence << silent; });
        // What a graph drawn while recording would hold.
        Records shown;
        LiveConversion live([&](const PlotRecord& r) { shown.push_back(r); });
        QObject::connect(&s, &RecordingSession::recorded, [&](const QList<PlotRecord>& records) {
            for (const PlotRecord& r : records)
                live.put(r);
        });
        // Comes before begin because a start at once records the values the monitor already has:
        // this 1250 is the first record.
        second(1250);
        s.begin(capture(), RecordingSession::Start::AtOnce);
        ASSERT_TRUE(s.recording());
        for (int t = 1; t < RecordingCaseSteps; ++t)
            second(1250 + 10 * t);
        switch (c.end) {
        case RecordingCase::End::DiskFull: {
            // Four more bytes are less than one record of 8, so the next step cannot be written.
            // The limit ends with this block, which leaves finish free to write the plot.
            FileSizeLimit limit(rlim_t(QFileInfo(capture()).size()) + 4);
            second(1250 + 10 * RecordingCaseSteps);
            EXPECT_FALSE(s.recording()) << "a write error ends the recording";
            break;
        }
        case RecordingCase::End::MonitorGone:
            second(1250 + 10 * RecordingCaseSteps);
            // Waits for the session to report the silence while no message arrives. The recording
            // goes on until stop is called below.
            ASSERT_TRUE(waitUntil([&] { return !silence.isEmpty(); }));
            EXPECT_EQ(silence, QList<bool>{true});
            EXPECT_TRUE(s.recording()) << "silence alone does not end it";
            break;
        default:
            second(1250 + 10 * RecordingCaseSteps);
            break;
        }
        // After the write error the recording has already ended by itself, so stop is not required
        // to return true in that case.
        EXPECT_TRUE(s.stop() || c.end == RecordingCase::End::DiskFull);
        const RecordingOutcome outcome = s.finish(plot(), [&](const QString& taken) {
            EXPECT_EQ(taken, plot());
            // The answer tells finish whether anyone took the plot. A refusal gives the outcome
            // where the capture is kept and the plot goes.
            return c.end != RecordingCase::End::SlotsFull;
        });
        EXPECT_EQ(outcome.kind, c.outcome);
        EXPECT_TRUE(s.cause().contains(c.cause)) << qPrintable(s.cause());
        // Needed beside the check above, because every string contains the empty one: a case with
        // no cause must really have none.
        EXPECT_EQ(s.cause().isEmpty(), QString(c.cause).isEmpty());
        if (outcome.kind == RecordingOutcome::Kind::KeptForRecovery) {
            EXPECT_EQ(outcome.capture, capture());
            EXPECT_TRUE(unfinishedRecordingExists(capture()));
            EXPECT_FALSE(QFile::exists(plot()));
            // A capture left in place would stop the next case from opening its own.
            QFile::remove(capture());
            continue;
        }
        EXPECT_FALSE(QFile::exists(capture()));
        const Records records = readPlot(plot());
        // Releases the last second, which the live conversion still holds back; without it the
        // records shown would be short of the plot.
        live.finish();
        EXPECT_EQ(shown, records) << "what was shown while recording is what the plot holds";
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(records.front(), rec(0, 0, 1250));
        // With closing records the last one is the current, the higher of the two channels, at the
        // final second. Otherwise the plot ends at the last step written whole, with 1270, which
        // is 1250 + 10 * 2.
        if (c.stopRecords)
            EXPECT_EQ(records.back(), rec(RecordingCaseSteps, ChCurrent, 15));
        else
            EXPECT_EQ(records.back(), rec(RecordingCaseSteps - 1, 0, 1270));
        QFile::remove(plot());
    }
}

TEST_F(RecordingSessionTest, SilenceIsToldOnceAndItsEndToo) {
    QList<bool> silence;
    QObject::connect(&session, &RecordingSession::silenceChanged,
                     [&](bool silent) { silence << silent; });
    session.setSilenceInterval(30);
    second(1250);
    session.begin(capture(), RecordingSession::Start::AtOnce);
    ASSERT_TRUE(waitUntil([&] { return !silence.isEmpty(); }));
    // The condition is never true, so this just lets the event loop run on; a repeated report
    // would add a second entry to the list.
    waitUntil([] { return false; }, 100); // a little longer silent: told once
    // Three messages arrive, yet the list gains a single false: the end of the silence is told
    // once as well.
    second(1250);
    EXPECT_EQ(silence, (QList<bool>{true, false}));
    // Cancelling drops the recording altogether, so its capture is deleted and not kept for
    // recovery.
    session.cancel();
    EXPECT_FALSE(QFile::exists(capture()));
}

} // namespace
