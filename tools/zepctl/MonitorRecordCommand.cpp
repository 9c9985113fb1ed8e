// zepctl record --device PATH --updates N OUT [--sensitivity N] [--channels LIST]
// Records a monitor as the New Recording dialog does: one step per status message, a record
// for every selected channel that moved by at least the sensitivity; at the end the capture is
// converted into the plot file OUT. Scripts use it to make plots from the simulator.

#include "MonitorSession.h"
#include "ZepctlCommand.h"

#include "recording/Recorder.h"
#include "recording/RecordingConversion.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace zepctl {
namespace {

const char* const kUsage = "zepctl record --device PATH --updates N OUT [--sensitivity N] "
                           "[--channels 0,1,2,4,5,6]";

int usageError(const QString& text) {
    printError(text);
    std::fprintf(stderr, "usage: %s\n", kUsage);
    return ExitUsage;
}

int record(const QStringList& args) {
    QString device;
    QString out;
    int updates = 0;
    int sensitivity = 1;
    QString channels = "0,1,2,4,5,6";
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == "--device" || a == "--updates" || a == "--sensitivity" || a == "--channels") {
            if (i + 1 >= args.size())
                return usageError(a + " needs a value");
            const QString v = args[++i];
            bool ok = true;
            if (a == "--device")
                device = v;
            else if (a == "--updates")
                updates = v.toInt(&ok);
            else if (a == "--sensitivity")
                sensitivity = v.toInt(&ok);
            else
                channels = v;
            if (!ok)
                return usageError(a + " needs a whole number, not '" + v + "'");
        } else if (a.startsWith("--")) {
            return usageError("unknown option '" + a + "'");
        } else if (out.isEmpty()) {
            out = a;
        } else {
            return usageError("unexpected '" + a + "'");
        }
    }
    if (device.isEmpty() || out.isEmpty() || updates < 1 || sensitivity < 1)
        return usageError("--device, --updates (from 1 on) and OUT are needed");

    Recorder recorder;
    for (const QString& c : channels.split(',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int channel = c.toInt(&ok);
        if (!ok || channel < 0 || channel >= PlotChannelCount)
            return usageError("--channels takes channel codes 0..7, not '" + c + "'");
        recorder.selected[size_t(channel)] = true;
    }
    recorder.setSensitivity(quint16(sensitivity));
    recorder.eventMask = 0xFFFF;

    MonitorSession session(device);
    if (!session.open())
        return ExitIoError;
    session.catchInterrupts();
    TZEP60& zep = session.monitor();
    // The capture goes beside the plot, as the program keeps it beside itself.
    const QString capture =
        QFileInfo(out).absolutePath() + "/." + QFileInfo(out).fileName() + ".capture";
    int seen = 0;
    try {
        recorder.open(capture);
        // Recording starts with the first status message, so every channel has a value.
        zep.OnUpdate = [&](QObject*) {
            if (seen++ == 0)
                recorder.start(zep.values());
            else
                recorder.updateStep(zep.values());
        };
        const auto result = session.waitUntil([&] { return seen > updates; }, -1);
        zep.OnUpdate = nullptr;
        if (result == MonitorSession::Wait::Lost) {
            recorder.discard();
            return session.failure(result, "readings");
        }
        if (seen == 0) {
            recorder.discard();
            printError(device + ": no readings from the monitor");
            return ExitRefused;
        }
        recorder.stop(zep.values());
        recorder.close();
        convertRecordingFile(capture, out);
        QFile::remove(capture);
    } catch (const DataFileError& e) {
        zep.OnUpdate = nullptr;
        recorder.discard();
        printError(QString::fromUtf8(e.what()));
        return ExitIoError;
    }
    std::printf("%s: %d s recorded, %d records\n", qPrintable(out), recorder.recordedTime(),
                recorder.eventsCaptured());
    return ExitOk;
}

const ZepctlCommand reg("record", kUsage, &record);

} // namespace
} // namespace zepctl
