// Long recordings in a graph window: makes plots whose six drawn channels change every
// second, opens them as a graph window does (working copy, point lists, pyramids) and paints
// frames of the whole plot. bench/graph/run.sh drives it.
//   bench_graph generate FILE POINTS   six channels of POINTS changing points each
//   bench_graph open PLOT WORK         open only: prints seconds and the data's bytes
//   bench_graph frame PLOT WORK [PNG]  open, then paint frames: prints the median frame time
//   bench_graph edit PLOT WORK         open, then cut the middle tenth through the graph's
//                                      document (undo snapshot, pass, reload of the lists and
//                                      pyramids), then undo it: prints the edit's
//                                      seconds, its parts and the undo's seconds
//   bench_graph fill MB                writes MB of fresh memory as the point lists take it
//                                      (the cost of fresh memory itself, and a warm-up)
//   bench_graph live RECORDS [PNG]     a recording's live graph: the records of six channels
//                                      that move every second fed as the session hands them
//                                      over, a second a batch; prints the time a record costs
//                                      up to 10 thousand and up to RECORDS, and the frame of
//                                      the following view at both
#include "appearance/DeliveredSchemes.h"
#include "appearance/SchemeFile.h"
#include "graph/GraphPainter.h"
#include "graph/GraphPlotData.h"
#include "graph/GraphViewMath.h"
#include "graph/LiveGraphData.h"
#include "graph/LiveGraphPainter.h"
#include "plot/GraphDocument.h"
#include "plot/PlotFileCopy.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <algorithm>
#include <cstdio>
#include <random>
#include <time.h>
#include <vector>

namespace {

constexpr int DrawnChannels[] = {ChVoltage,       ChCurrent,  ChAmphours,
                                 ChStateOfCharge, ChTimeToGo, ChTemperature};
// Drawing area of the graph window in the benchmark.
constexpr int AreaWidth = 1200;
constexpr int AreaHeight = 700;

// The records of one second of a recording whose six drawn channels all move (a random walk
// within each channel's usual range, never standing still), as the recorder writes them, the
// start's second included.
class MovingChannels {
public:
    // Each channel moves by smallestStep to 40 a second.
    explicit MovingChannels(int smallestStep) : stepSize(smallestStep, 40) {}
    QList<PlotRecord> next() {
        QList<PlotRecord> step;
        for (int i = 0; i < 6; ++i) {
            Walk& w = walks[i];
            if (t > 0) {
                const int s = up(rng) ? stepSize(rng) : -stepSize(rng);
                w.value = (w.value + s > w.high || w.value + s < w.low) ? w.value - s : w.value + s;
            }
            PlotRecord r;
            r.Time = t;
            r.Channel = quint8(DrawnChannels[i]);
            r.Value = quint16(qint16(w.value));
            step.append(r);
        }
        ++t;
        return step;
    }
    qint32 time() const { return t - 1; }

private:
    struct Walk {
        int low, high, value;
    };
    Walk walks[6] = {{1000, 1500, 1250}, {-3000, 3000, 0}, {-20000, 0, -100},
                     {0, 1000, 800},     {0, 15000, 3000}, {1000, 4000, 2500}};
    std::mt19937 rng{12345};
    std::uniform_int_distribution<int> stepSize;
    std::bernoulli_distribution up{0.5};
    qint32 t = 0;
};

// Every drawn channel changes at every second from 0 to POINTS - 1.
int generate(const QString& path, qint64 points) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(f.errorString()));
        return 1;
    }
    PlotChunkWriter out(f, PlotPassRecords);
    MovingChannels source(1);
    for (qint64 t = 0; t < points; ++t)
        for (const PlotRecord& r : source.next())
            out.append(r);
    if (!out.flush() || !f.commit()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(f.errorString()));
        return 1;
    }
    std::printf("generated %lld records\n", qlonglong(out.recordsWritten()));
    return 0;
}

bool open(const QString& plot, const QString& work, GraphPlotData& data) {
    QString error;
    if (!OpenGraphPlotFile(plot, work, data, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    return true;
}

// The view a freshly opened window gets: all channels ticked, each auto-scaled, the time
// axis fitted so that the whole plot is in view.
GraphView wholePlotView(const GraphPlotData& data) {
    GraphView v;
    v.PlotWidth = plotWidthFor(AreaWidth);
    v.PlotHeight = plotHeightFor(AreaHeight);
    v.Present = data.Present;
    v.Ticked = data.Present;
    v.PlotLeft = plotLeftFor(tickedChannelCount(v.Ticked));
    setPlotLength(v, data.PlotLength);
    for (int c : DrawnChannels) {
        qint32 low = 0, high = 0;
        if (data.ValueRange(c, low, high)) {
            autoScaleAxis(v, c, low, high);
            v.ActiveChannel = c;
        }
    }
    fitTime(v);
    return v;
}

double threadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// What a frame shows: the whole plot; the whole plot after one wheel step over the plot area
// (zoomed in one step about the pointer, which moves from frame to frame), the step's
// arithmetic timed with the frame; or a view at the finest time scale (32 pixels a second,
// lines in steps) in the middle of the plot.
enum class FrameView { Whole, WheelStep, Finest };

int frame(const QString& plot, const QString& work, const QString& png,
          FrameView kind = FrameView::Whole) {
    GraphPlotData data;
    if (!open(plot, work, data))
        return 1;
    const GraphView whole = wholePlotView(data);
    GraphView view = whole;
    if (kind == FrameView::Finest) {
        view.timeAxis().Scale = FinestTimeScale;
        view.timeAxis().Origin = data.PlotLength / 2;
    }
    const TAppearanceScheme scheme = [] {
        TAppearanceScheme s;
        s.BackgroundColor = schemeColor(255, 255, 255);
        s.SelectionColor = schemeColor(190, 210, 255);
        s.RulerLineColor = schemeColor(0, 0, 0);
        s.RulerValueColor = schemeColor(0, 0, 0);
        const quint32 colours[] = {
            schemeColor(220, 0, 0),   schemeColor(0, 150, 0),   schemeColor(0, 0, 220),   0,
            schemeColor(200, 0, 200), schemeColor(0, 160, 160), schemeColor(160, 110, 0), 0};
        for (int c = 0; c < PlotChannelCount; ++c) {
            s.LineColor[size_t(c)] = colours[c];
            s.LineWidth[size_t(c)] = 1;
        }
        return s;
    }();
    QImage image(view.PlotWidth, view.PlotHeight, QImage::Format_RGB32);
    const GraphPainter painter(view, data, scheme);
    // Frames are timed in the processor time of this thread: painting is single-threaded
    // work, and on a shared machine the wall clock mostly measures the other programs.
    std::vector<double> ms, wallMs;
    for (int i = 0; i < 103; ++i) {
        QElapsedTimer wall;
        wall.start();
        const double start = threadSeconds();
        if (kind == FrameView::WheelStep) {
            view = whole;
            zoomAxisIn(view, TimeAxis, view.PlotLeft + (i * 37) % view.plotAreaWidth());
        }
        QPainter p(&image);
        painter.DrawGraphFrame(p);
        p.end();
        if (i >= 3) { // the first frames warm the caches and the font
            ms.push_back((threadSeconds() - start) * 1e3);
            wallMs.push_back(double(wall.nsecsElapsed()) / 1e6);
        }
    }
    std::sort(ms.begin(), ms.end());
    std::sort(wallMs.begin(), wallMs.end());
    std::printf("frame %.3f ms (median of %zu; wall %.3f ms), time scale %d, data %.1f MB\n",
                ms[ms.size() / 2], ms.size(), wallMs[wallMs.size() / 2], view.timeAxis().Scale,
                double(data.MemoryBytes()) / 1e6);
    if (!png.isEmpty() && !image.save(png))
        std::fprintf(stderr, "%s: cannot write\n", qPrintable(png));
    return 0;
}

// An edit as the graph window runs it on a long plot: a cut of the middle tenth through the
// window's document (the working file becomes the undo snapshot, the pass writes the new one
// and the clipboard), then the reload of what the cut changed. For comparison, the whole
// reload the window did before it kept what an edit leaves (not part of the edit's time).
int edit(const QString& plot, const QString& work) {
    GraphPlotData data;
    if (!open(plot, work, data))
        return 1;
    GraphDocument doc(QFileInfo(work).absolutePath());
    doc.setWorkingFile(work);
    doc.setLoaded(data.PlotLength, data.Present, data.Ordered);
    const qint32 length = data.PlotLength;
    doc.setSelection(length / 20 * 9, length / 20 * 11);
    QElapsedTimer t;
    t.start();
    const EditResult r = doc.cut(TimePlace{0, 1});
    const double pass = double(t.nsecsElapsed()) / 1e9;
    QString error;
    if (!r.Done || !LoadGraphPlotData(work, data, &error, r.UnchangedBefore)) {
        std::fprintf(stderr, "%s\n", qPrintable(r.Done ? error : r.Error));
        return 1;
    }
    const double total = double(t.nsecsElapsed()) / 1e9;
    const qint32 edited = data.PlotLength;
    const double bytes = double(data.MemoryBytes());
    t.restart();
    if (!LoadGraphPlotData(work, data, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const double wholeReload = double(t.nsecsElapsed()) / 1e9;
    // Its undo as the window runs it: the snapshot put back, the reload of what the cut changed.
    doc.setLoaded(data.PlotLength, data.Present, data.Ordered);
    t.restart();
    bool putBack = false;
    qint64 unchanged = 0;
    const bool undone = doc.undo(TimePlace{0, 1}, &putBack, &unchanged).has_value();
    const double undoCopy = double(t.nsecsElapsed()) / 1e9;
    if (!undone || !putBack || !LoadGraphPlotData(work, data, &error, unchanged) ||
        data.PlotLength != length) {
        std::fprintf(stderr, "the undo failed %s\n", qPrintable(error));
        return 1;
    }
    const double undo = double(t.nsecsElapsed()) / 1e9;
    // A copy of the plot made at this moment, as cp makes it (inside the kernel): the machine's
    // memory costs what it costs the edit, which a cp run between programs does not show.
    const QString copied = QFileInfo(work).absolutePath() + "/cp-now.tmp";
    t.restart();
    const bool copiedOk = copyPlotFile(plot, copied);
    const double cpNow = double(t.nsecsElapsed()) / 1e9;
    QFile::remove(copied);
    std::printf("edit %.3f s (snapshot and pass %.3f s, reload %.3f s; a whole reload %.3f s; "
                "its undo %.3f s (put back %.3f s, kept before %lld s); a copy of the plot right after %.3f s%s), length %d -> %d, "
                "data %.1f MB\n",
                total, pass, total - pass, wholeReload, undo, undoCopy, qlonglong(unchanged), cpNow, copiedOk ? "" : " failed",
                length, edited, bytes / 1e6);
    QFile::remove(doc.clipboardFile());
    return 0;
}

// Fresh memory taken and written the way a loader fills the point list of a channel recorded
// every second (2 bytes a point).
int fill(qint64 megabytes) {
    QElapsedTimer t;
    t.start();
    const qint64 points = megabytes * 1000000 / 2;
    GraphPointList line;
    line.SetValueBase(0);
    if (!line.Reserve(points)) {
        std::fprintf(stderr, "cannot have %lld MB\n", qlonglong(megabytes));
        return 1;
    }
    for (qint64 i = 0; i < points; ++i)
        line.Put(qint32(i), qint32((i >> 3) & 0xFFFF));
    std::printf("fill %.3f s, %lld MB (last %d)\n", double(t.nsecsElapsed()) / 1e9,
                qlonglong(megabytes), line.Y(line.Count() - 1));
    return 0;
}

// Feeds records up to `records` in all; returns the processor time it took in nanoseconds
// (the machine is shared: wall time would measure the others too). The records are made
// before the time runs.
qint64 feedLive(LiveGraphData& live, MovingChannels& source, qint64& fed, qint64 records) {
    std::vector<QList<PlotRecord>> steps;
    double seconds = 0;
    while (fed < records) {
        steps.clear();
        for (qint64 n = fed; n < records && steps.size() < 1000;) {
            steps.push_back(source.next());
            n += steps.back().size();
        }
        const double start = threadSeconds();
        for (const QList<PlotRecord>& step : steps) {
            live.put(step);
            fed += step.size();
        }
        seconds += threadSeconds() - start;
    }
    return qint64(seconds * 1e9);
}

// The median processor time of a frame of the view following the newest second at 2 seconds a
// pixel, in milliseconds: the scale at which 10 thousand records (1667 seconds) fill the view, so
// that both frames show as many points a pixel and differ only in the recording's length.
double liveFrameMs(const LiveGraphData& live, qint32 now, const QString& png) {
    LiveGraphView view;
    view.setAreaSize(AreaWidth, AreaHeight);
    view.update(live.data(), now);
    while (view.view().timeAxis().Scale > 2 &&
           view.zoomTime(view.view().PlotLeft + view.view().plotAreaWidth() / 2, true)) {
    }
    view.setFollowing(true);
    if (view.view().timeAxis().Scale != 2 || !view.following())
        std::fprintf(stderr, "live frame: not following at 2 seconds a pixel\n");
    TAppearanceScheme scheme = deliveredScheme(LastUsedForViewing);
    QImage image(AreaWidth, AreaHeight, QImage::Format_RGB32);
    std::vector<double> times;
    for (int i = 0; i < 21; ++i) {
        image.fill(Qt::black);
        const double start = threadSeconds();
        QPainter p(&image);
        p.translate(GraphFrameMargin, GraphFrameMargin);
        paintLiveGraphFrame(p, view, live.data(), scheme);
        p.end();
        times.push_back((threadSeconds() - start) * 1e3);
    }
    if (!png.isEmpty())
        image.save(png);
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

int liveGraph(qint64 records, const QString& png) {
    constexpr qint64 Small = 10000;
    // Up to 10 thousand records: the best of a few fresh recordings (the first pays for
    // the code and the allocator warming up).
    double small = 0, smallFrame = 0;
    for (int run = 0; run < 5; ++run) {
        LiveGraphData live;
        MovingChannels source(2);
        qint64 fed = 0;
        const double ns = double(feedLive(live, source, fed, Small)) / double(fed);
        if (run == 0 || ns < small)
            small = ns;
        if (run == 4)
            smallFrame = liveFrameMs(live, source.time(), QString());
    }
    LiveGraphData live;
    MovingChannels source(2);
    qint64 fed = 0;
    constexpr qint64 Last = 100000;
    const qint64 most = std::max(records - Last, Small);
    const qint64 head = feedLive(live, source, fed, most);
    const qint64 fedHead = fed;
    const qint64 tail = feedLive(live, source, fed, records);
    const double large = double(head + tail) / double(fed);
    const double last = double(tail) / double(fed - fedHead);
    const double largeFrame = liveFrameMs(live, source.time(), png);
    std::printf("live %lld records (%d seconds): %.1f ns a record up to 10k, %.1f ns a record "
                "of the last 100k up to %lld (%.1f ns a record on average from the start, with "
                "the moves of the growing lists into fresh memory); data %.1f MB\n",
                qlonglong(fed), source.time(), small, last, qlonglong(fed), large,
                double(live.data().MemoryBytes()) / 1e6);
    std::printf("live frame %.3f ms at 10k, %.3f ms at %lld\n", smallFrame, largeFrame,
                qlonglong(fed));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // frames are painted off-screen
    QGuiApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() == 4 && a[1] == "generate")
        return generate(a[2], a[3].toLongLong());
    if (a.size() == 4 && a[1] == "open") {
        GraphPlotData data;
        QElapsedTimer t;
        t.start();
        if (!open(a[2], a[3], data))
            return 1;
        std::printf("open %.3f s, data %.1f MB\n", double(t.nsecsElapsed()) / 1e9,
                    double(data.MemoryBytes()) / 1e6);
        return 0;
    }
    if (a.size() == 4 && a[1] == "edit")
        return edit(a[2], a[3]);
    if (a.size() == 3 && a[1] == "fill")
        return fill(a[2].toLongLong());
    if ((a.size() == 3 || a.size() == 4) && a[1] == "live")
        return liveGraph(a[2].toLongLong(), a.size() == 4 ? a[3] : QString());
    if ((a.size() == 4 || a.size() == 5) && a[1] == "frame")
        return frame(a[2], a[3], a.size() == 5 ? a[4] : QString());
    if ((a.size() == 5 || a.size() == 6) && a[1] == "frame-view" &&
        (a[4] == "wheel" || a[4] == "finest"))
        return frame(a[2], a[3], a.size() == 6 ? a[5] : QString(),
                     a[4] == "wheel" ? FrameView::WheelStep : FrameView::Finest);
    std::fprintf(stderr, "usage: bench_graph generate FILE POINTS | open PLOT WORK | "
                         "frame PLOT WORK [PNG] | frame-view PLOT WORK wheel|finest [PNG] | "
                         "edit PLOT WORK | fill MB | live RECORDS [PNG]\n");
    return 2;
}
