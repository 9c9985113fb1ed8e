// zepctl monitor --device PATH record OUT.zpf [--count N] [--channels LIST] [--sensitivity K]
//                [--verbose]
// Records the monitor the way the New Recording dialog does, for machines without a screen,
// through the same recording session: the recording starts at a status message, every later
// status message is one second, and at the end the raw capture (OUT + ".capture", written
// every second) is converted into OUT. SIGINT, SIGTERM and SIGHUP (a closed terminal) end it
// as the count does; a monitor that falls silent is reported on standard error.

#include "MonitorSession.h"

#include "ZepctlCommand.h"

#include "recording/RecordingSession.h"

#include <cstdio>
#include <optional>
#include <unistd.h>

namespace zepctl {

const char* const MonitorRecordUsage =
    "zepctl monitor --device PATH record OUT.zpf [--count N] [--channels LIST] "
    "[--sensitivity K] [--verbose]";

namespace {

// A monitor sends its readings once a second; this long without a usable status message
// means there is none on the device.
constexpr int kStartTimeoutMs = 3000;

struct RecordOptions {
    QString out;
    int count = -1; // update steps; -1 until interrupted
    RecordingChoice choice;
    bool verbose = false;
};

int usageError(const QString& text) {
    printError(text);
    std::fprintf(stderr, "usage: %s\n", MonitorRecordUsage);
    return ExitUsage;
}

std::optional<RecordOptions> parseOptions(const QStringList& args, QString* error) {
    RecordOptions o;
    o.choice.Channels.fill(false);
    for (int c = 0; c < PlotChannelCount; ++c)
        o.choice.Channels[size_t(c)] = recordableChannel(c);
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == "--verbose") {
            o.verbose = true;
            continue;
        }
        if (a == "--count" || a == "--channels" || a == "--sensitivity") {
            if (i + 1 >= args.size()) {
                *error = a + " needs a value";
                return std::nullopt;
            }
            const QString v = args[++i];
            bool ok = false;
            if (a == "--count") {
                o.count = v.toInt(&ok);
                if (!ok || o.count < 1) {
                    *error = "--count needs a whole number from 1 on, not '" + v + "'";
                    return std::nullopt;
                }
            } else if (a == "--sensitivity") {
                const int k = v.toInt(&ok);
                if (!ok || k < RecordingChoice::MinSensitivity ||
                    k > RecordingChoice::MaxSensitivity) {
                    *error = "--sensitivity needs a whole number from 1 to 10, not '" + v + "'";
                    return std::nullopt;
                }
                o.choice.Sensitivity = quint16(k);
            } else {
                QString bad;
                const auto channels = parseRecordingChannels(v, &bad);
                if (!channels) {
                    *error = "--channels takes Voltage, Current, Amphours, State-of-charge, "
                             "Time-to-go and Temperature, not '" +
                             (bad.isEmpty() ? v : bad) + "'";
                    return std::nullopt;
                }
                o.choice.Channels = *channels;
            }
            continue;
        }
        if (a.startsWith("-") || !o.out.isEmpty()) {
            *error = "record: unexpected '" + a + "'";
            return std::nullopt;
        }
        o.out = a;
    }
    if (o.out.isEmpty()) {
        *error = "record needs the plot file to write";
        return std::nullopt;
    }
    return o;
}

class Progress {
public:
    Progress(bool verbose) : terminal(::isatty(STDERR_FILENO) == 1), verbose(verbose) {}
    void show(const Recorder& r) {
        if (!terminal && !verbose)
            return;
        const QString line =
            QString("recorded %1, events captured %2, events left %3")
                .arg(r.recordedTimeText(), r.eventsCapturedText(), r.eventsLeftText());
        if (terminal)
            std::fprintf(stderr, "\r%-72s", qPrintable(line));
        else
            std::fprintf(stderr, "%s\n", qPrintable(line));
        std::fflush(stderr);
        open = terminal;
    }
    // Ends the terminal's progress line before another line is printed.
    void end() {
        if (open)
            std::fputc('\n', stderr);
        open = false;
    }

private:
    bool terminal;
    bool verbose;
    bool open = false;
};

} // namespace

int monitorRecord(MonitorSession& session, const QStringList& args) {
    QString error;
    const auto parsed = parseOptions(args, &error);
    if (!parsed)
        return usageError(error);
    const RecordOptions& o = *parsed;
    const QString capture = o.out + ".capture";

    // A place already taken (another recording, an unconverted capture, a link) is refused
    // before the device is opened.
    RecordingSession recording(session.monitor());
    recording.setChoice(o.choice);
    try {
        recording.create(capture);
    } catch (const DataFileError& e) {
        const Recorder::Occupant occupant = Recorder::occupantAt(capture);
        if (occupant == Recorder::Occupant::EarlierCapture)
            printError(e.message() + "; recover it with 'zepctl plot convert " + capture + " " +
                       o.out + "' or remove it");
        else
            printError(e.message());
        return occupant == Recorder::Occupant::Nothing ? ExitIoError : ExitRefused;
    }
    if (!session.open()) {
        recording.cancel();
        return ExitIoError;
    }
    // Started after the opening: the readings cut by the opening purge are not fresh values.
    recording.start(RecordingSession::Start::AfterFreshValues);
    session.catchInterrupts();

    Progress progress(o.verbose);
    int steps = 0;
    QObject::connect(&recording, &RecordingSession::stepped, [&] {
        ++steps;
        progress.show(recording.recorder());
        if (o.count > 0 && steps >= o.count)
            session.stop();
    });
    QObject::connect(&recording, &RecordingSession::failed, [&] { session.stop(); });
    QObject::connect(&recording, &RecordingSession::silenceChanged, [&](bool silent) {
        progress.end();
        printError(session.device() + (silent ? QStringLiteral(": no readings from the monitor "
                                                               "(still recording)")
                                              : QStringLiteral(": readings are back")));
    });

    // The recording starts at the first status message that follows a value of every chosen
    // channel: the readings cut by the opening purge are not taken as the start values.
    auto result = session.waitUntil(
        [&] { return recording.state() != RecordingSession::State::Waiting; }, kStartTimeoutMs);
    if (recording.state() != RecordingSession::State::Recording) {
        const QString cause = recording.cause();
        recording.cancel();
        if (!cause.isEmpty()) {
            printError(cause);
            return ExitIoError;
        }
        if (result == MonitorSession::Wait::TimedOut) {
            printError(session.device() + ": no readings from the monitor within 3 s");
            return ExitRefused;
        }
        return session.failure(result, "readings");
    }

    result = session.waitUntil(
        [&] { return !recording.recording() || (o.count > 0 && steps >= o.count); }, -1);
    progress.end();
    int code = ExitOk;
    if (!recording.recording()) {
        // The drive is full or failing: what is on disk is converted, without stop records.
        printError(recording.cause());
        code = ExitIoError;
    } else {
        if (result == MonitorSession::Wait::Lost)
            code = session.failure(result, "readings");
        if (!recording.stop()) {
            printError(recording.cause());
            code = ExitIoError;
        }
    }
    const RecordingOutcome outcome = recording.finish(o.out);
    if (outcome.kind != RecordingOutcome::Kind::Opened) {
        printError(outcome.cause + "; the capture is kept in " + capture);
        return ExitIoError;
    }
    if (!outcome.cause.isEmpty())
        printError(outcome.cause);
    std::printf("%s: %d s recorded, %d events captured\n", qPrintable(o.out),
                recording.recorder().recordedTime(), recording.recorder().eventsCaptured());
    std::fflush(stdout);
    return code;
}

const MonitorCommand recordCommand("record", &monitorRecord);

} // namespace zepctl
