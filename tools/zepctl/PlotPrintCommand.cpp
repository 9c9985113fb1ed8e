// zepctl plot print FILE --pdf OUT.pdf [--start S --end E] [--header] [--legend] [--landscape]
//                   [--border MM] [--scheme NAME]
// Draws the printed page of a plot into a vector PDF with the graph window's own page code, so
// that a recording can be printed from a script. The view is the one a new graph window gets:
// every present channel shown and auto-scaled, the first one active.
#include "Companion.h"
#include "PlotCommandSupport.h"

#include "appearance/SchemeFile.h"
#include "graph/GraphPrinting.h"
#include "graph/GraphViewMath.h"
#include "platform/SharedFolderLinks.h"
#include "plot/PlotFileCopy.h"
#include "plot/PlotOutputFile.h"
#include "plot/PlotStreamCheck.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

using zepctl::usage;

const char* const PrintUsage = zepctl::PlotPrintUsage;

// The frame a new graph window shows the plot in; the page keeps its value scales.
constexpr int ViewWidth = 900;
constexpr int ViewHeight = 420;
constexpr int DefaultBorderMm = 10;

int ioError(const QString& text) {
    std::fprintf(stderr, "zepctl: %s\n", qPrintable(text));
    return zepctl::ExitIoError;
}

bool parseNumber(const QString& text, qint64& value) {
    bool ok = false;
    value = text.toLongLong(&ok);
    return ok;
}

GraphView viewFor(const GraphPlotData& data) {
    GraphView v;
    v.PlotWidth = plotWidthFor(ViewWidth);
    v.PlotHeight = plotHeightFor(ViewHeight);
    v.Present = v.Ticked = data.Present;
    v.PlotLeft = plotLeftFor(tickedChannelCount(v.Ticked));
    setPlotLength(v, data.PlotLength);
    for (int c = 0; c < PlotChannelCount; ++c)
        if ((v.Ticked & channelBit(c)) && plotChannelDrawn(c)) {
            if (!(v.Ticked & channelBit(v.ActiveChannel)) || !plotChannelDrawn(v.ActiveChannel))
                v.ActiveChannel = c;
            qint32 low = 0, high = 0;
            if (data.ValueRange(c, low, high))
                autoScaleAxis(v, c, low, high);
        }
    fitTime(v);
    return v;
}

int plotPrint(const QStringList& args) {
    QString file, pdf, schemeName;
    qint64 start = -1, end = -1, border = DefaultBorderMm;
    bool header = false, legend = false, landscape = false;
    for (int i = 0; i < args.size(); ++i) {
        QString a = args[i];
        QString value;
        const bool hasInline = a.startsWith("--") && a.contains('=');
        if (hasInline) {
            value = a.section('=', 1);
            a = a.section('=', 0, 0);
        }
        const bool takesValue =
            a == "--pdf" || a == "--start" || a == "--end" || a == "--border" || a == "--scheme";
        if (takesValue && !hasInline) {
            if (i + 1 >= args.size())
                return usage(PrintUsage, a + " needs a value");
            value = args[++i];
        }
        if (a == "--pdf")
            pdf = value;
        else if (a == "--scheme")
            schemeName = value;
        else if (a == "--start" || a == "--end" || a == "--border") {
            qint64 n = 0;
            if (!parseNumber(value, n) || n < 0)
                return usage(PrintUsage, a + " takes a number of at least 0");
            (a == "--start" ? start : a == "--end" ? end : border) = n;
        } else if (a == "--header")
            header = true;
        else if (a == "--legend")
            legend = true;
        else if (a == "--landscape")
            landscape = true;
        else if (a.startsWith("--"))
            return usage(PrintUsage, "unknown option '" + a + "'");
        else if (file.isEmpty())
            file = a;
        else
            return usage(PrintUsage, "only one FILE is printed");
    }
    if (file.isEmpty() || pdf.isEmpty())
        return usage(PrintUsage, "FILE and --pdf OUT are needed");
    if ((start < 0) != (end < 0))
        return usage(PrintUsage, "--start and --end go together");
    if (border > 40)
        return usage(PrintUsage, "--border takes 0 to 40 millimetres");
    if (zepctl::sameFile(file, pdf)) {
        std::fprintf(stderr, "zepctl: refused: %s would be written over its own input %s\n",
                     qPrintable(pdf), qPrintable(file));
        return zepctl::ExitRefused;
    }

    TAppearanceScheme scheme = printingScheme(defaultSchemesPath());
    if (!schemeName.isEmpty()) {
        try {
            if (!LoadScheme(schemeName, scheme))
                return usage(PrintUsage,
                             "no scheme named '" + schemeName + "' in " + defaultSchemesPath());
        } catch (const DataFileError& e) {
            return ioError(e.what());
        }
    }

    QFile probe(file);
    if (!QFileInfo::exists(file))
        return ioError(file + ": no such file");
    if (!QFileInfo(file).isFile())
        return ioError(file + ": not a regular file");
    if (!probe.open(QIODevice::ReadOnly))
        return ioError(file + ": " + probe.errorString());
    probe.close();
    // A damaged plot prints what the graph window shows of it: the records before the first
    // bad one, with a warning that names it.
    QString damage, readError;
    const qint64 readable = readablePlotRecords(file, &damage, &readError);
    if (readable < 0)
        return ioError(readError.isEmpty() ? file + ": cannot be read" : readError);
    QTemporaryDir scratch;
    QString loadFrom = file;
    if (!damage.isEmpty()) {
        loadFrom = scratch.filePath("readable.zpf");
        if (!scratch.isValid() ||
            !copyPlotFilePart(file, loadFrom, readable * PlotRecord::Size, &readError))
            return ioError(readError.isEmpty() ? file + ": cannot be read" : readError);
        std::fprintf(stderr, "zepctl: warning: %s; the page shows the %lld records before it\n",
                     qPrintable(damage), qlonglong(readable));
    }
    GraphPlotData data;
    if (!LoadGraphPlotData(loadFrom, data))
        return ioError(file + ": cannot be read");
    if (start < 0) {
        start = 0;
        end = data.PlotLength;
    } else if (start >= end || end > data.PlotLength) {
        return usage(PrintUsage,
                     QString("the range must lie in 0 <= S < E <= %1").arg(data.PlotLength));
    }
    const GraphView view = viewFor(data);

    // The page goes where the other writers put theirs: straight into a pipe or a device,
    // else beside the file and renamed over it (keeping its mode and owner, refusing one the
    // caller may not write or a link another user placed in a shared folder).
    const bool special = outputKind(pdf) == OutputKind::Stream;
    QFile stream;
    PlotOutputFile replaced(pdf);
    if (special) {
        if (const QString link = untrustedLinkOnPath(pdf); !link.isEmpty())
            return ioError(untrustedLinkMessage(link));
        if (!stream.open(::open(QFile::encodeName(pdf).constData(), O_WRONLY | O_CLOEXEC),
                         QIODevice::WriteOnly, QFileDevice::AutoCloseHandle))
            return ioError(pdf + ": cannot be opened (" + stream.errorString() + ")");
    } else if (!replaced.open()) {
        return ioError(replaced.errorString());
    }
    QIODevice& out = special ? static_cast<QIODevice&>(stream) : replaced.device();
    {
        QPdfWriter writer(&out);
        writer.setCreator("ZEPLink");
        writer.setTitle(QFileInfo(file).fileName());
        writer.setResolution(600);
        const bool letter = QLocale::system().measurementSystem() == QLocale::ImperialUSSystem;
        writer.setPageLayout(QPageLayout(QPageSize(letter ? QPageSize::Letter : QPageSize::A4),
                                         landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0)));
        QPainter canvas(&writer);
        const MetricPage page = beginMetricPage(canvas, writer);
        GraphPrinting(view, data, QFileInfo(file).absoluteFilePath(),
                      QFileInfo(file).lastModified())
            .GetBitmap(canvas, page.W, header, legend, scheme, end, start, int(border) * 10, 3,
                       page.H);
        canvas.end();
    }
    if (special ? (stream.error() != QFile::NoError || !stream.flush()) : !replaced.commit(true))
        return ioError(special ? pdf + ": cannot be written (" + stream.errorString() + ")"
                               : replaced.errorString());
    return zepctl::ExitOk;
}

const zepctl::ZepctlCommand printCommand("plot print", PrintUsage, &plotPrint);

} // namespace
