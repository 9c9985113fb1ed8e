#pragma once
// The printed picture of a graph: one page drawn in tenths of a millimetre with y pointing up
// (the printable area's top-left corner at (0, 0), the page running down to y = -H): header
// band, value rulers, the channel lines, the time ruler, frames and the legend band. The page
// is drawn from the same view, point lists and label texts as the screen; the arithmetic of
// the layout, the time ruler and the file-name shortening are pure functions below.

#include "appearance/AppearanceScheme.h"
#include "graph/GraphAxis.h"
#include "graph/GraphPlotData.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

class QPainter;
class QPaintDevice;

// The measures of a page, all in tenths of a millimetre.
struct PrintLayout {
    int Margin = 0;         // m: border + 4s
    int HeaderBand = 0;     // Hb: 80 with the header, else 0
    int BottomBand = 0;     // Lb: 30s (time ruler), + 50 with the legend
    int RulerWidth = 0;     // Rw: 30s per shown channel
    int PlotLeft = 0;       // m + Rw
    int PlotWidth = 0;      // Pw
    int PlotTop = 0;        // -m - Hb
    int PlotBottom = 0;     // yB
    int PlotHeight = 0;     // Ph
    double ValueFactor = 0; // f: print units per screen pixel of a value axis
};
PrintLayout printLayout(int W, int H, bool header, bool legend, int border, int s,
                        int shownChannels, int screenPlotAreaHeight);

// The time ruler: the tick counts tried, n = span, span div 2, span div 4 ... until the
// distance Pw / n is at least 200 (20 mm); the last is the one used.
std::vector<qint64> printTimeTickCounts(qint64 span, int plotWidth);
struct PrintTimeTick {
    int X = 0;             // from the plot's left edge
    bool Labelled = false; // every tick but the last, at the right edge
    qint64 Time = 0;       // the time written under a labelled tick
    friend bool operator==(const PrintTimeTick&, const PrintTimeTick&) = default;
};
std::vector<PrintTimeTick> printTimeTicks(qint64 start, qint64 end, int plotWidth);

// A channel's line on paper over [start, end): enters at the plot's left edge at the value
// held at start, joins the points before end and runs on to the right edge when the plot goes
// on. Built by the screen's own point walk (lineScreenPoints) and scaled to the page.
TGraphLine printLinePoints(const GraphView& view, const GraphPlotData& data, int channel,
                           qint64 start, qint64 end, const PrintLayout& layout);

// The document's file name as the header prints it: at height 45, else 35; then the last 7
// characters give way to "...", then 4 characters at a time, until textWidth says it fits.
struct PrintedName {
    QString Text;
    int Height = 45;
};
PrintedName shortenPrintedName(const QString& name, double available,
                               const std::function<double(const QString&, int height)>& textWidth);

// A scheme for paper (white background, dark rulers) used when the schemes file has no
// "Last used for printing".
TAppearanceScheme fallbackPrintScheme();
// "Last used for printing" from the schemes file, else the fallback.
TAppearanceScheme printingScheme(const QString& schemesFile);

// The printer canvas switched to the metric mode: tenths of a millimetre, y up, origin at the
// printable area's top-left corner. W and H are the printable width and height.
struct MetricPage {
    int W = 0;
    int H = 0;
};
MetricPage beginMetricPage(QPainter& canvas, const QPaintDevice& device);

// What a graph hands to the printed picture.
class GraphPrinting {
public:
    // Referenced, not copied. fileDate: the document file's modification time (invalid when
    // it has none yet); now: the printing date.
    GraphPrinting(const GraphView& view, const GraphPlotData& data, const QString& documentName,
                  const QDateTime& fileDate, const QDateTime& now = QDateTime::currentDateTime());

    // Draws one page on a canvas in the metric mode.
    void GetBitmap(QPainter& canvas, int W, bool header, bool legend,
                   const TAppearanceScheme& scheme, qint64 end, qint64 start, int border, int s,
                   int H) const;

    // The shown channels: ticked and present.
    ChannelMask shownChannels() const { return ChannelMask(view.Ticked & view.Present); }

private:
    const GraphView& view;
    const GraphPlotData& data;
    QString documentName;
    QDateTime fileDate;
    QDateTime now;
};
