#pragma once
// Paints a graph frame: plot background, selection band, grid, channel lines, time ruler
// with the overview bar and the value rulers. One painter serves the window's back buffer
// and the environment dialog's preview: it draws into any QPainter, with the plot frame's
// top-left corner at the painter's origin, from a view, the point data and a scheme.

#include "appearance/AppearanceScheme.h"
#include "graph/GraphAxis.h"
#include "graph/GraphPlotData.h"

#include <QFont>
#include <QPen>
#include <QRect>
#include <QString>
#include <vector>

class QPainter;

class GraphPainter {
public:
    // The three are referenced, not copied: they must outlive the painter.
    GraphPainter(const GraphView& view, const GraphPlotData& data, const TAppearanceScheme& scheme);

    // The whole frame, in order: lines, time ruler, the six value rulers. Paints nothing
    // while the frame is empty (drawing area of 22 pixels or less).
    void DrawGraphFrame(QPainter& p) const;

    // The parts, each into (0, 0)-(W, H) of the frame.
    void DrawGraphLines(QPainter& p) const;
    void DrawTimeRuler(QPainter& p) const;
    // The ruler of a drawn channel; nothing unless the channel is ticked.
    void DrawValueRuler(QPainter& p, int channel) const;
    void DrawVoltageRuler(QPainter& p) const { DrawValueRuler(p, ChVoltage); }
    void DrawCurrentRuler(QPainter& p) const { DrawValueRuler(p, ChCurrent); }
    void DrawAmphoursRuler(QPainter& p) const { DrawValueRuler(p, ChAmphours); }
    void DrawStateOfChargeRuler(QPainter& p) const { DrawValueRuler(p, ChStateOfCharge); }
    void DrawTimeToGoRuler(QPainter& p) const { DrawValueRuler(p, ChTimeToGo); }
    void DrawTemperatureRuler(QPainter& p) const { DrawValueRuler(p, ChTemperature); }
    // One channel's line in the channel's colour and width (no background, no clipping).
    void DrawChannelLine(QPainter& p, int channel) const;

    // The pen of a channel's line: its colour and width, round caps and joins.
    QPen LinePen(int channel) const;

    // A value ruler's labels with their boxes in the frame (text running upwards, centred
    // on the tick; Anchor is where drawUpwardText puts it). A label whose text would run past the
    // frame's top edge is left out, so that no label is ever shown cut.
    struct RulerLabel {
        QRect Box;     // what the text covers
        QPoint Anchor; // its baseline's middle
        QString Text;
    };
    std::vector<RulerLabel> ValueRulerLabels(int channel) const;
    // The time ruler's labels (top-left corner below their ticks); one that would run past
    // the frame's right edge is left out too.
    std::vector<RulerLabel> TimeRulerLabels() const;
    // Joins screen points with straight segments (nothing for fewer than two points).
    static void DrawScreenPoints(QPainter& p, const TGraphLine& screen, const QPen& pen);

    // The ruler font: Arial (Liberation Sans), 9 pixels. Value rulers draw it turned by 90
    // degrees, text running upwards.
    static QFont RulerFont();

private:
    const GraphView& view;
    const GraphPlotData& data;
    const TAppearanceScheme& scheme;
};
