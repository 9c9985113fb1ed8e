// zepctl monitor record against the simulator: the plot it writes is the one the recorder
// rules make of the readings the simulator logged, a lost device or an interrupt still
// converts what was captured, and a killed recording leaves a capture that plot convert
// recovers.

#include "RecordingCases.h"
#include "SimHarness.h"
#include "TestSupport.h"

#include "plot/PlotStream.h"
#include "recording/Recorder.h"
#include "recording/RecordingChoice.h"
#include "recording/RecordingConversion.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The device option comes before the record subcommand and everything in rest after it, so an
// empty rest asks for a recording without a target.
QStringList recordArgs(const QString& device, const QStringList& rest) {
    return QStringList{"monitor", "--device", device, "record"} + rest;
}

// A file that cannot be opened reads as empty, so a caller has to rule out an empty result before
// it compares two files.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Rebuilds a reading from one log entry of the simulator. A key the entry lacks becomes 0, because
// toInt() falls back to 0.
MonitorValues valuesOf(const QJsonObject& sent) {
    MonitorValues v;
    v.Voltage = quint16(sent.value("Voltage").toInt());
    v.Current = sent.value("Current").toInt();
    v.Amphours = sent.value("Amphours").toInt();
    v.KiloWatthours = sent.value("KiloWatthours").toInt();
    v.StateOfCharge = quint16(sent.value("StateOfCharge").toInt());
    v.TimeToGo = quint16(sent.value("TimeToGo").toInt());
    v.Temperature = quint16(sent.value("Temperature").toInt());
    const int status = sent.value("Status").toInt();
    // The log holds the status as one number, while the recorder takes single flags. A Status of
    // 260 is 256 + 4, so it sets StatusBit2 and SuperLockActive and leaves the other flags false.
    v.StatusBit2 = status & (1 << 2);
    v.StatusBit3 = status & (1 << 3);
    v.StatusBit4 = status & (1 << 4);
    v.StatusBit6 = status & (1 << 6);
    v.StatusBit7 = status & (1 << 7);
    v.SuperLockActive = status & (1 << 8);
    v.StatusBit11 = status & (1 << 11);
    return v;
}

// The plot the recorder and the conversion make of readings first .. first + steps: start at
// the first, one update step for each later one, stop with the last.
QByteArray expectedPlot(const QList<QJsonObject>& sent, int first, int steps,
                        const RecordingChoice& choice, const QString& folder) {
    // The names are fixed, so each call reuses the two files of the call before. They differ from
    // the name of the plot under test, which lies in the same folder.
    const QString capture = folder + "/expected.capture";
    const QString plot = folder + "/expected.zpf";
    QFile::remove(capture); // a capture is never replaced
    {
        Recorder recorder([](const QString&) { return qint64(0); });
        choice.applyTo(recorder);
        recorder.open(capture);
        recorder.start(valuesOf(sent[first]));
        // The last reading goes in twice, as the final step and as the stop. With first = 4 and
        // steps = 3, reading 4 starts, 5, 6 and 7 are steps, and 7 stops, so sent must hold more
        // than first + steps entries.
        for (int k = 1; k <= steps; ++k)
            recorder.updateStep(valuesOf(sent[first + k]));
        recorder.stop(valuesOf(sent[first + steps]));
        recorder.close();
    }
    convertRecordingFile(capture, plot);
    return readAll(plot);
}

// One row of the parameterised test. A field left at its default adds no option to the command
// line, so the row tests the default of zepctl itself.
struct RecordCase {
    QString channels; // empty: the default, all six
    int sensitivity;  // 0: the default
    int steps;
};

// googletest finds this function through the argument's type and uses it to describe the row in
// its output; k=0 stands for the default sensitivity.
void PrintTo(const RecordCase& c, std::ostream* os) {
    *os << qPrintable(c.channels.isEmpty() ? QString("all") : c.channels) << " k=" << c.sensitivity;
}

class MonitorRecord : public ::testing::TestWithParam<RecordCase> {};

// The test cannot know at which reading zepctl began, so it builds the expected plot for each
// possible start in the simulator's log and looks for one that equals the written file byte for
// byte.
TEST_P(MonitorRecord, WritesWhatTheRecorderRulesMakeOfTheSimulatorsReadings) {
    const RecordCase& c = GetParam();
    SimProcess sim({"--interval", "100", "--speed", "600", "--seed", "3"});
    ASSERT_TRUE(sim.running()) << qPrintable(sim.startError);
    QTemporaryDir dir;
    const QString out = dir.filePath("night.zpf");
    QStringList args{out, "--count", QString::number(c.steps)};
    RecordingChoice choice;
    // Cleared first, so that the default branch below leaves on only the channels that
    // recordableChannel() accepts.
    choice.Channels.fill(false);
    if (c.channels.isEmpty()) {
        for (int ch = 0; ch < PlotChannelCount; ++ch)
            choice.Channels[size_t(ch)] = recordableChannel(ch);
    } else {
        args << "--channels" << c.channels;
        // The result is dereferenced without a check, so a row may only name channels that the
        // parser accepts.
        choice.Channels = *parseRecordingChannels(c.channels, nullptr);
    }
    // 0 only marks the default here and must not reach the command line: zepctl refuses
    // --sensitivity 0.
    if (c.sensitivity > 0) {
        args << "--sensitivity" << QString::number(c.sensitivity);
        choice.Sensitivity = quint16(c.sensitivity);
    }
    const ToolResult r = runZepctl(recordArgs(sim.device, args), 20000);
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_FALSE(QFile::exists(out + ".capture"));
    const QByteArray written = readAll(out);
    // This must hold before the search below: expectedPlot() returns an empty array when its plot
    // cannot be read, and two empty arrays would count as a match.
    ASSERT_FALSE(written.isEmpty());
    EXPECT_EQ(readPlotLength(out), c.steps);

    // The recording started at one of the logged readings; the plot is the one the rules give
    // from there.
    const QList<QJsonObject> sent = sim.readingsSent();
    bool matched = false;
    // A start needs c.steps later readings. With 15 readings logged and 12 steps, first runs over
    // 0, 1 and 2.
    for (int first = 0; first + c.steps < sent.size() && !matched; ++first)
        matched = expectedPlot(sent, first, c.steps, choice, dir.path()) == written;
    EXPECT_TRUE(matched) << "no run of " << c.steps << " readings gives the written plot";
}

// The rows cover the defaults, both ends of the accepted sensitivities (1 and 10) and channel
// names written in mixed case.
INSTANTIATE_TEST_SUITE_P(ChannelsAndSensitivities, MonitorRecord,
                         ::testing::Values(RecordCase{"", 0, 12}, RecordCase{"Voltage", 1, 10},
                                           RecordCase{"current,TIME-TO-GO,temperature", 10, 12},
                                           RecordCase{"Amphours,State-of-charge", 3, 8}));

// Exit code 2 with /dev/null as the device shows that the arguments are judged before the device
// is opened, since a device that cannot be opened ends with 3.
TEST(MonitorRecordTool, RefusesBadArgumentsAndWritesNothing) {
    QTemporaryDir dir;
    const QString out = dir.filePath("x.zpf");
    // The sensitivities lie just outside 1 to 10. The last two rows give no target and two
    // targets.
    const QList<QStringList> cases = {
        {out, "--sensitivity", "0"},
        {out, "--sensitivity", "11"},
        {out, "--channels", "Voltage,kilowatthours"},
        {out, "--channels", "Monitor status"},
        {out, "--channels", ""},
        {out, "--count", "0"},
        {out, "--bogus"},
        {},
        {out, out},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const ToolResult r = runZepctl(recordArgs("/dev/null", args));
        EXPECT_EQ(r.exitCode, 2) << qPrintable(r.err);
    }
    // The whole folder is checked, so a leftover capture fails the test as well as a plot.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// The port opens but no reading arrives, so the exit code is 1 and not the 3 of a device error. No
// count is given: the command has to give up by itself.
TEST(MonitorRecordTool, ASilentDeviceIsNoMonitor) {
    SimProcess sim({"--interval", "100", "--silence-after", "0"});
    ASSERT_TRUE(sim.running()) << qPrintable(sim.startError);
    QTemporaryDir dir;
    const ToolResult r = runZepctl(recordArgs(sim.device, {dir.filePath("x.zpf")}), 10000);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.trimmed().count('\n'), 0) << qPrintable(r.err);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// Waits (at most 8 s) until the capture holds the start records (2) and a few steps of the
// two channels.
void waitForSomeSeconds(const QString& capture) {
    QElapsedTimer clock;
    clock.start();
    // A new QFileInfo in each round reads the size afresh, and a capture that does not exist yet
    // counts as 0. Running out of time is not reported, so callers check the size again before
    // they go on.
    while (QFileInfo(capture).size() < 6 * PlotRecord::Size && clock.elapsed() < 8000)
        processEventsFor(50);
}

// Runs a recording without a count in the background until its capture holds a few seconds.
class BackgroundRecording {
public:
    // Returns only when the capture has grown or the wait has run out, so a test can act on the
    // running process straight away.
    BackgroundRecording(const QString& device, const QString& out) : capture(out + ".capture") {
        process.start(programDir() + "/zepctl",
                      recordArgs(device, {out, "--channels", "Voltage,Current"}));
        waitForSomeSeconds(capture);
    }
    // The QProcess destructor kills a process that still runs, so a test that leaves at a failed
    // ASSERT does not leave a recording behind.
    QProcess process;
    QString capture;
};

TEST(MonitorRecordTool, InterruptStopsAndConverts) {
    SimProcess sim({"--interval", "100", "--speed", "600"});
    ASSERT_TRUE(sim.running()) << qPrintable(sim.startError);
    QTemporaryDir dir;
    const QString out = dir.filePath("night.zpf");
    BackgroundRecording rec(sim.device, out);
    ASSERT_GE(QFileInfo(rec.capture).size(), 6 * PlotRecord::Size);
    rec.process.terminate(); // SIGTERM
    ASSERT_TRUE(rec.process.waitForFinished(5000));
    EXPECT_EQ(rec.process.exitCode(), 0) << rec.process.readAllStandardError().constData();
    EXPECT_FALSE(QFile::exists(rec.capture));
    // The comparison is exact: a channel that was not asked for fails it too.
    EXPECT_EQ(ScanChannels(out), channelBit(ChVoltage) | channelBit(ChCurrent));
    EXPECT_GT(readPlotLength(out), 0);
}

TEST(MonitorRecordTool, ALostDeviceStillConvertsThenExits3) {
    SimProcess sim({"--interval", "100", "--speed", "600"});
    ASSERT_TRUE(sim.running()) << qPrintable(sim.startError);
    QTemporaryDir dir;
    const QString out = dir.filePath("night.zpf");
    BackgroundRecording rec(sim.device, out);
    ASSERT_GE(QFileInfo(rec.capture).size(), 6 * PlotRecord::Size);
    // The simulator's end of the line closes with it, which the recorder sees as a hang-up. That
    // differs from a monitor that merely falls silent, where the recording goes on.
    sim.kill();
    ASSERT_TRUE(rec.process.waitForFinished(5000));
    EXPECT_EQ(rec.process.exitCode(), 3);
    EXPECT_TRUE(rec.process.readAllStandardError().contains("hung up"));
    EXPECT_FALSE(QFile::exists(rec.capture));
    EXPECT_EQ(ScanChannels(out), channelBit(ChVoltage) | channelBit(ChCurrent));
}

TEST(MonitorRecordTool, AKilledRecordingIsRecoveredByPlotConvert) {
    SimProcess sim({"--interval", "100", "--speed", "600"});
    ASSERT_TRUE(sim.running()) << qPrintable(sim.startError);
    QTemporaryDir dir;
    const QString out = dir.filePath("night.zpf");
    BackgroundRecording rec(sim.device, out);
    ASSERT_GE(QFileInfo(rec.capture).size(), 6 * PlotRecord::Size);
    // SIGKILL cannot be caught, so zepctl gets no chance to convert or to remove its capture.
    rec.process.kill(); // SIGKILL
    rec.process.waitForFinished(5000);
    ASSERT_TRUE(QFile::exists(rec.capture));
    EXPECT_FALSE(QFile::exists(out));

    // A new recording does not replace the capture left behind.
    const ToolResult again = runZepctl(recordArgs(sim.device, {out, "--count", "1"}));
    // The simulator is still running, so the refusal comes from the capture left behind and not
    // from the device. The message must point to the command that recovers it.
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains("plot convert")) << qPrintable(again.err);

    const ToolResult r = runZepctl({"plot", "convert", rec.capture, out});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_EQ(ScanChannels(out), channelBit(ChVoltage) | channelBit(ChCurrent));
    // Every whole record of the capture reached the plot (plus its hold records).
    bool ok = false;
    // The capture can still be opened here because plot convert leaves its source in place, unlike
    // the conversion at the end of a recording.
    QFile capture(rec.capture);
    ASSERT_TRUE(capture.open(QIODevice::ReadOnly));
    EXPECT_EQ(readPlotLength(out, &ok), readPlotLength(capture));
    // The integer division drops a record that the kill cut short: a capture of nine and a half
    // records counts as 9.
    EXPECT_GE(QFileInfo(out).size() / PlotRecord::Size,
              QFileInfo(rec.capture).size() / PlotRecord::Size);
}

// The rows of the shared table that can happen to the command: a person ends it with a signal
// (SIGHUP, a closed terminal), a count, a full drive (a file-size limit), a monitor that falls
// silent before the person ends it. Every one converts what was recorded.
TEST(MonitorRecordTool, EveryWayOfEndingLeavesWhatItMust) {
    // Each row gets its own simulator and folder, so one way of ending leaves nothing behind for
    // the next.
    for (const RecordingCase& c : RecordingCases) {
        if (c.end == RecordingCase::End::SlotsFull)
            continue; // no graph window here
        SCOPED_TRACE(c.name);
        QStringList simArgs{"--interval", "100", "--speed", "600"};
        // One reading is let through so that the recording can start. With 0 the command would
        // find no monitor and end with exit code 1.
        if (c.end == RecordingCase::End::MonitorGone)
            simArgs << "--silence-after"
                    << "1";
        SimProcess sim(simArgs);
        ASSERT_TRUE(sim.running()) << qPrintable(sim.startError);
        QTemporaryDir dir;
        const QString out = dir.filePath("night.zpf");
        QStringList args{out, "--channels", "Voltage,Current"};
        if (c.end == RecordingCase::End::Count)
            args << "--count" << QString::number(RecordingCaseSteps);
        QProcess zepctl;
        // The modifier runs in the child between fork and exec, so the limit binds zepctl and not
        // the test program. Only calls that are allowed after a fork may stand in it.
        if (c.end == RecordingCase::End::DiskFull)
            zepctl.setChildProcessModifier([] {
                const rlimit limit{8 * PlotRecord::Size, 8 * PlotRecord::Size};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            });
        zepctl.start(programDir() + "/zepctl", recordArgs(sim.device, args));
        if (c.end == RecordingCase::End::MonitorGone) {
            QElapsedTimer clock;
            clock.start();
            // Reading takes the text out of the buffer, so err below holds only what zepctl writes
            // after this notice, and the cause must be found there.
            while (!zepctl.readAllStandardError().contains("still recording") &&
                   clock.elapsed() < 8000)
                processEventsFor(50);
            ASSERT_LT(clock.elapsed(), 8000) << "the silence was never told";
        } else if (c.end == RecordingCase::End::Stop) {
            waitForSomeSeconds(out + ".capture");
        }
        // The Count and DiskFull rows get no signal, as they have to end by themselves.
        if (c.end == RecordingCase::End::Stop)
            ::kill(pid_t(zepctl.processId()), SIGHUP);
        else if (c.end == RecordingCase::End::MonitorGone)
            zepctl.terminate();
        ASSERT_TRUE(zepctl.waitForFinished(10000));
        const QString err = QString::fromLocal8Bit(zepctl.readAllStandardError());
        // SIGHUP, SIGTERM and the SIGXFSZ of a write past the size limit each kill a process by
        // default, so a normal exit shows that zepctl dealt with them.
        EXPECT_EQ(zepctl.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(zepctl.exitCode(), c.end == RecordingCase::End::DiskFull ? 3 : 0)
            << qPrintable(err);
        EXPECT_TRUE(err.contains(c.cause)) << qPrintable(err);
        // Both outcomes are allowed: the plot holds the captured records plus hold records, so it
        // can pass a limit that the capture also ran into. The checks of a finished plot are
        // skipped then.
        if (c.end == RecordingCase::End::DiskFull && !QFile::exists(out)) {
            // The plot did not fit under the limit either: the capture waits, and says where.
            EXPECT_TRUE(err.contains("the capture is kept in")) << qPrintable(err);
            EXPECT_GE(QFileInfo(out + ".capture").size(), 2 * PlotRecord::Size);
            continue;
        }
        EXPECT_FALSE(QFile::exists(out + ".capture"));
        EXPECT_EQ(ScanChannels(out), channelBit(ChVoltage) | channelBit(ChCurrent));
        if (c.end == RecordingCase::End::Count) {
            EXPECT_EQ(readPlotLength(out), RecordingCaseSteps);
        }
    }
}

TEST(MonitorRecordTool, ASecondRecordingToTheSameTargetIsRefusedAtOnce) {
    SimProcess sim({"--interval", "100", "--speed", "600"});
    ASSERT_TRUE(sim.running()) << qPrintable(sim.startError);
    QTemporaryDir dir;
    const QString out = dir.filePath("night.zpf");
    BackgroundRecording first(sim.device, out);
    ASSERT_GE(QFileInfo(first.capture).size(), 6 * PlotRecord::Size);

    QElapsedTimer clock;
    clock.start();
    // 50 steps at one reading every 100 ms would take about 5 s, so an end within 3 s shows that
    // the refusal did not wait for the recording.
    const ToolResult second = runZepctl(recordArgs(sim.device, {out, "--count", "50"}));
    EXPECT_LT(clock.elapsed(), 3000) << "refused before recording anything";
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_TRUE(second.err.contains("is being written by another recording"))
        << qPrintable(second.err);

    // The refused command must not have disturbed the first one, which still has to stop, convert
    // and remove its capture as usual.
    first.process.terminate();
    ASSERT_TRUE(first.process.waitForFinished(5000));
    EXPECT_EQ(first.process.exitCode(), 0) << first.process.readAllStandardError().constData();
    EXPECT_FALSE(QFile::exists(first.capture));
    EXPECT_GT(readPlotLength(out), 0);
}

// Another user plants a dangling link at the capture's name in a shared sticky folder; a
// recording run by root must neither follow it nor create its target.
TEST(MonitorRecordTool, ALinkAtTheCapturesPlaceIsNeverFollowed) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to plant the link as another user (setpriv)";
    SimProcess sim({"--interval", "100", "--speed", "600"});
    ASSERT_TRUE(sim.running()) << qPrintable(sim.startError);
    QTemporaryDir dir;
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0711), 0); // reachable by all
    const QString shared = dir.filePath("shared");
    ASSERT_TRUE(QDir().mkdir(shared));
    // Set with chmod because the umask would take bits away from the mode given to mkdir. Everyone
    // may create entries here, but the sticky bit keeps users from removing those of others.
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    const QString out = shared + "/night.zpf";
    // The target lies in the outer folder, where the other user may not write, so a file that
    // appears there can only have come through the link.
    const QString target = dir.filePath("made-through-the-link");
    QProcess plant;
    plant.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", "ln", "-s", target,
                            out + ".capture"});
    ASSERT_TRUE(plant.waitForFinished(5000));
    ASSERT_EQ(plant.exitCode(), 0) << plant.readAllStandardError().constData();

    const ToolResult r = runZepctl(recordArgs(sim.device, {out, "--count", "2"}));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("is a symbolic link")) << qPrintable(r.err);
    EXPECT_FALSE(QFileInfo::exists(target));
    // exists() follows links and reports a dangling one as missing, so the link itself has to be
    // tested with isSymLink().
    EXPECT_TRUE(QFileInfo(out + ".capture").isSymLink()) << "the link is not ours to remove";
    EXPECT_FALSE(QFileInfo::exists(out));
}

} // namespace
