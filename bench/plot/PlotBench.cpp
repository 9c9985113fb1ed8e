// Generates large plot files and runs one edit pass over them, reporting the pass's wall time
// and the process's peak resident memory. bench/plot/run.sh drives it against cp.
//   bench_plot generate FILE RECORDS
//   bench_plot copy|cut|delete|crop|paste-before|paste-after|paste-over PLOT OUT CLIP
// The selection is the middle half of the plot; paste reads CLIP, copy and cut write it.
#include "plot/EditPasses.h"
#include "plot/PlotStream.h"

#include <QElapsedTimer>
#include <QSaveFile>
#include <QString>
#include <cstdio>
#include <sys/resource.h>

namespace {

long peakRssKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// A recording-like plot: voltage and current change every second, amphours every 10 s,
// state-of-charge, time-to-go and temperature every minute; a full group at time 0 and at
// the end.
int generate(const QString& path, qint64 records) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(f.errorString()));
        return 1;
    }
    PlotChunkWriter out(f);
    const int drawn[] = {ChVoltage,       ChCurrent,  ChAmphours,
                         ChStateOfCharge, ChTimeToGo, ChTemperature};
    auto value = [](int c, qint64 t) { return quint16((t * (c + 3) / 7) & 0x3FFF); };
    auto put = [&](qint64 t, int c) {
        PlotRecord r;
        r.Time = qint32(t);
        r.Channel = quint8(c);
        r.Value = value(c, t);
        out.append(r);
    };
    for (int c : drawn)
        put(0, c);
    qint64 t = 0;
    while (out.recordsWritten() + 6 + 6 < records) {
        ++t;
        put(t, ChVoltage);
        put(t, ChCurrent);
        if (t % 10 == 0)
            put(t, ChAmphours);
        if (t % 60 == 0)
            for (int c : {ChStateOfCharge, ChTimeToGo, ChTemperature})
                put(t, c);
    }
    ++t;
    for (int c : drawn)
        put(t, c);
    if (!out.flush() || !f.commit()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(f.errorString()));
        return 1;
    }
    std::printf("generated %lld records, length %lld\n", qlonglong(out.recordsWritten()),
                qlonglong(t));
    return 0;
}

int runPass(const QString& pass, const QString& plot, const QString& out, const QString& clip) {
    bool ok = false;
    const qint32 length = readPlotLength(plot, &ok);
    if (!ok || length < 4) {
        std::fprintf(stderr, "%s: not a plot long enough to select in\n", qPrintable(plot));
        return 1;
    }
    ChannelMask enabled = ScanChannels(plot);
    if (pass.startsWith("paste"))
        enabled &= ScanChannels(clip);
    const EditRange range{length / 4, length / 4 * 3, length, enabled};

    QElapsedTimer timer;
    timer.start();
    EditResult r;
    if (pass == "copy")
        r = plotCopy(plot, clip, range);
    else if (pass == "cut")
        r = plotCut(plot, out, clip, range);
    else if (pass == "delete")
        r = plotDelete(plot, out, range);
    else if (pass == "crop")
        r = plotCrop(plot, out, range);
    else if (pass == "paste-before")
        r = plotPaste(PasteMode::BeforeStart, plot, clip, out, range);
    else if (pass == "paste-after")
        r = plotPaste(PasteMode::AfterEnd, plot, clip, out, range);
    else if (pass == "paste-over")
        r = plotPaste(PasteMode::OverSelection, plot, clip, out, range);
    else {
        std::fprintf(stderr, "unknown pass %s\n", qPrintable(pass));
        return 2;
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (!r.Done) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(pass), qPrintable(r.Error));
        return 1;
    }
    std::printf("%s seconds=%.3f maxrss_kb=%ld length=%d\n", qPrintable(pass), seconds, peakRssKb(),
                r.Length);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && QString(argv[1]) == "generate")
        return generate(QString::fromLocal8Bit(argv[2]), QString(argv[3]).toLongLong());
    if (argc == 5)
        return runPass(argv[1], QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                       QString::fromLocal8Bit(argv[4]));
    std::fprintf(stderr, "usage: bench_plot generate FILE RECORDS\n"
                         "       bench_plot copy|cut|delete|crop|paste-before|paste-after|"
                         "paste-over PLOT OUT CLIP\n");
    return 2;
}
