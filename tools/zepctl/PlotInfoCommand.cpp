// zepctl plot info FILE [--json]
#include "PlotCommandSupport.h"

#include "plot/PlotSummary.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

namespace {

// Prints what one plot file holds: its record count, length, channels present and records per
// channel. The file is summarised once, and the same summary feeds either a single line of JSON or
// plain text. Wrong arguments end in a usage message, and a file that cannot be opened or
// summarised ends in ExitIoError before anything is printed to stdout.
const char* const InfoUsage = "zepctl plot info FILE [--json]";

int plotInfo(const QStringList& args) {
    QStringList files;
    bool json = false;
    for (const QString& a : args) {
        if (a == "--json") {
            json = true;
        } else if (a.startsWith("--")) {
            return zepctl::usage(InfoUsage, "unknown option '" + a + "'");
        } else {
            files << a;
        }
    }
    if (files.size() != 1)
        return zepctl::usage(InfoUsage, "one FILE is needed");
    QFile f(files[0]);
    bool ok = f.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    // ok carries both steps: a failed open skips the reading, and summarizePlot can clear it
    // through the pointer. Either way the message below takes its cause from f.
    const PlotSummary s = ok ? summarizePlot(f, &ok) : PlotSummary{};
    if (!ok) {
        std::fprintf(stderr, "zepctl: %s: %s\n", qPrintable(files[0]), qPrintable(f.errorString()));
        return zepctl::ExitIoError;
    }

    if (json) {
        QJsonArray channels;
        QJsonObject counts;
        // Presence comes from the mask and is tested apart from the counts. A channel without
        // records gets no key in counts, so a reader of the JSON must take a missing key as 0.
        for (int c = 0; c < PlotChannelCount; ++c) {
            if (s.Mask & channelBit(c))
                channels.append(c);
            if (s.Counts[size_t(c)] > 0)
                counts.insert(QString::number(c), s.Counts[size_t(c)]);
        }
        const QJsonObject o{{"records", s.Records},
                            {"length", s.Length},
                            {"mask", int(s.Mask)},
                            {"channels", channels},
                            {"counts", counts}};
        std::printf("%s\n", QJsonDocument(o).toJson(QJsonDocument::Compact).constData());
        return zepctl::ExitOk;
    }

    QStringList present;
    for (int c = 0; c < PlotChannelCount; ++c)
        if (s.Mask & channelBit(c))
            present << plotChannelName(c);
    std::printf("records: %lld\nlength: %d\nchannels: %s\n", qlonglong(s.Records), s.Length,
                present.isEmpty() ? "(none)" : qPrintable(present.join(", ")));
    for (int c = 0; c < PlotChannelCount; ++c)
        if (s.Counts[size_t(c)] > 0)
            std::printf("%s: %lld records\n", qPrintable(plotChannelName(c)),
                        qlonglong(s.Counts[size_t(c)]));
    return zepctl::ExitOk;
}

const zepctl::ZepctlCommand infoCommand("plot info", InfoUsage, &plotInfo);

} // namespace
