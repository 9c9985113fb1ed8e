// Export benchmark: writes a large recording-like plot file, then times in one run
//   cp of the plot file, zepctl plot export of it (1 : 1 and 1 : 60), and cp of the text the
//   export wrote,
// and reports the rates, the export's time against both copies and its peak memory (the
// child's maximum resident set). Every file is fresh in the page cache, as for cp.
#include "plot/PlotStream.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

struct Timed {
    double seconds = 0;
    double cpuSeconds = 0; // user + system: less disturbed by other work on the machine
    double peakMb = 0;
    int status = -1;
};

// Runs a program and waits for it, taking its wall time and its peak resident memory.
Timed run(const std::vector<QByteArray>& args) {
    std::vector<char*> argv;
    for (const QByteArray& a : args)
        argv.push_back(const_cast<char*>(a.constData()));
    argv.push_back(nullptr);
    Timed t;
    QElapsedTimer clock;
    clock.start();
    pid_t pid;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return t;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    t.seconds = clock.nsecsElapsed() / 1e9;
    t.peakMb = usage.ru_maxrss / 1024.0;
    t.cpuSeconds = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
                   usage.ru_stime.tv_usec / 1e6;
    t.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return t;
}

// A recording-like plot: six drawn channels present at 0, then each second one to three of
// them change (voltage and current most often), and a final group at the end.
qint64 writePlot(const QString& path, qint64 records) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return -1;
    PlotChunkWriter out(f);
    const int drawn[] = {0, 1, 2, 4, 5, 6};
    quint16 value[8] = {1250, 50, 1000, 0, 1000, 600, 2000, 0};
    quint32 seed = 12345;
    const auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    qint32 t = 0;
    qint64 written = 0;
    const auto put = [&](int c) {
        PlotRecord r;
        r.Time = t;
        r.Channel = quint8(c);
        r.Value = value[c];
        out.append(r);
        ++written;
    };
    for (int c : drawn)
        put(c);
    while (written < records - 6) {
        ++t;
        const quint32 pick = next() >> 16;
        for (int c : drawn) {
            const bool changes = c <= 1 ? (pick >> c) & 1 : (pick >> (c + 2)) % 8 == 0;
            if (changes) {
                value[c] = quint16(value[c] + int(next() >> 29) - 3);
                put(c);
            }
        }
    }
    ++t;
    for (int c : drawn)
        put(c);
    return out.flush() ? written : -1;
}

void line(const char* what, const Timed& t, qint64 bytesIn, qint64 bytesOut) {
    std::printf("%-26s %7.2f s (cpu %6.2f s)  in %7.1f MB/s  out %7.1f MB/s  peak %5.1f MB\n", what,
                t.seconds, t.cpuSeconds, bytesIn / 1e6 / t.seconds, bytesOut / 1e6 / t.seconds,
                t.peakMb);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qint64 records = 20'000'000;
    QString folder;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--records")
            records = args[i + 1].toLongLong();
        else if (args[i] == "--dir")
            folder = args[i + 1];
    }
    QTemporaryDir scratch(folder.isEmpty() ? QDir::tempPath() + "/bench_export-XXXXXX"
                                           : folder + "/bench_export-XXXXXX");
    const QString plot = scratch.filePath("big.zpf");
    const QString text = scratch.filePath("big.txt");
    if (writePlot(plot, records) < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(plot));
        return 1;
    }
    const qint64 plotBytes = QFileInfo(plot).size();
    std::printf("plot: %lld records, %.1f MB, length %d s\n", records, plotBytes / 1e6,
                readPlotLength(plot));

    const QByteArray cp = "/bin/cp", zepctl = ZEPCTL_PATH;
    const Timed copyPlot =
        run({cp, plot.toLocal8Bit(), scratch.filePath("copy.zpf").toLocal8Bit()});
    const Timed export1 = run({zepctl, "plot", "export", plot.toLocal8Bit(), text.toLocal8Bit()});
    const qint64 textBytes = QFileInfo(text).size();
    const Timed copyText =
        run({cp, text.toLocal8Bit(), scratch.filePath("copy.txt").toLocal8Bit()});
    QFile::remove(scratch.filePath("copy.txt"));
    const QString text60 = scratch.filePath("big60.txt");
    const Timed export60 =
        run({zepctl, "plot", "export", plot.toLocal8Bit(), text60.toLocal8Bit(), "--every", "60"});
    const qint64 text60Bytes = QFileInfo(text60).size();
    if (copyPlot.status != 0 || export1.status != 0 || copyText.status != 0 ||
        export60.status != 0) {
        std::fprintf(stderr, "a step failed\n");
        return 1;
    }
    line("cp plot file", copyPlot, plotBytes, plotBytes);
    line("cp export text", copyText, textBytes, textBytes);
    line("zepctl plot export 1:1", export1, plotBytes, textBytes);
    line("zepctl plot export 1:60", export60, plotBytes, text60Bytes);
    std::printf("text 1:1 %.1f MB; export 1:1 / cp plot %.2f; export 1:1 / cp text %.2f; "
                "export 1:60 / cp plot %.2f\n",
                textBytes / 1e6, export1.seconds / copyPlot.seconds,
                export1.seconds / copyText.seconds, export60.seconds / copyPlot.seconds);
    return 0;
}
