// zepctl monitor --device PATH record OUT.zpf [--count N] [--channels LIST] [--sensitivity K]
//                [--verbose]
// Records the monitor the way the New Recording dialog does, for machines without a screen:
// the recording starts at a status message, every later status message is one second, and at
// the end the raw capture (OUT + ".capture", flushed every second) is converted into OUT.

#include "MonitorRecord.h"

#include "ZepctlCommand.h"

#include "recording/Recorder.h"
#include "recording/RecordingChoice.h"
#include "recording/RecordingConversion.h"

#include <QFile>
#include <QFileInfo>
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

// The flag the monitor component sets when it decodes each channel's value.
bool TZEP60::*receivedFlag(int channel) {
    static constexpr bool TZEP60::*flags[PlotChannelCount] = {
        &TZEP60::VoltageReceived,       &TZEP60::CurrentReceived,       &TZEP60::AmphoursReceived,
        &TZEP60::KiloWatthoursReceived, &TZEP60::StateOfChargeReceived, &TZEP60::TimeToGoReceived,
        &TZEP60::TemperatureReceived,   &TZEP60::StatusReceived};
    return flags[channel];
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
    // A capture already there is a recording that was never converted: it is not replaced.
    if (QFileInfo::exists(capture)) {
        printError(capture +
                   ": a capture of an earlier recording is still there; recover it "
                   "with 'zepctl plot convert " +
                   capture + " " + o.out + "' or remove it");
        return ExitRefused;
    }

    Recorder recorder;
    o.choice.applyTo(recorder);
    if (!session.open())
        return ExitIoError;
    session.catchInterrupts();
    TZEP60& zep = session.monitor();
    try {
        recorder.open(capture);
    } catch (const DataFileError& e) {
        printError(e.message());
        return ExitIoError;
    }

    // The recording starts at the first status message that follows a value of every chosen
    // channel: the readings cut by the opening purge are not taken as the start values.
    for (int c = 0; c < PlotChannelCount; ++c)
        zep.*receivedFlag(c) = false;
    const auto allReceived = [&] {
        for (int c = 0; c < PlotChannelCount; ++c)
            if (o.choice.Channels[size_t(c)] && !(zep.*receivedFlag(c)))
                return false;
        return true;
    };
    Progress progress(o.verbose);
    bool started = false;
    int steps = 0;
    QString writeError;
    zep.OnUpdate = [&](QObject*) {
        if (!writeError.isEmpty())
            return;
        try {
            if (!started) {
                if (allReceived()) {
                    recorder.start(zep.values());
                    started = true;
                }
                return;
            }
            recorder.updateStep(zep.values());
            ++steps;
            progress.show(recorder);
        } catch (const DataFileError& e) {
            writeError = e.message();
            session.stop();
        }
    };

    auto result =
        session.waitUntil([&] { return started || !writeError.isEmpty(); }, kStartTimeoutMs);
    if (!started) {
        zep.OnUpdate = nullptr;
        recorder.discard();
        if (!writeError.isEmpty()) {
            printError(writeError);
            return ExitIoError;
        }
        if (result == MonitorSession::Wait::TimedOut) {
            printError(session.device() + ": no readings from the monitor within 3 s");
            return ExitRefused;
        }
        return session.failure(result, "readings");
    }

    result = session.waitUntil(
        [&] { return !writeError.isEmpty() || (o.count > 0 && steps >= o.count); }, -1);
    zep.OnUpdate = nullptr;
    progress.end();
    int code = ExitOk;
    if (!writeError.isEmpty()) {
        // The drive is full or failing: what is on disk is converted, without stop records.
        printError(writeError);
        recorder.close();
        code = ExitIoError;
    } else {
        if (result == MonitorSession::Wait::Lost)
            code = session.failure(result, "readings");
        try {
            recorder.stop(zep.values());
        } catch (const DataFileError& e) {
            printError(e.message());
            code = ExitIoError;
        }
        recorder.close();
    }
    try {
        convertRecordingFile(capture, o.out);
    } catch (const DataFileError& e) {
        printError(e.message() + "; the capture is kept in " + capture);
        return ExitIoError;
    }
    QFile::remove(capture);
    std::printf("%s: %d s recorded, %d events captured\n", qPrintable(o.out),
                recorder.recordedTime(), recorder.eventsCaptured());
    std::fflush(stdout);
    return code;
}

} // namespace zepctl
