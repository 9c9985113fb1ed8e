/*
 * Draws a fixed picture from hard-coded pixel positions, taking only colours, pens and fonts from
 * the scheme and the graph painter. Layers go from back to front: background and border, selection
 * band, time labels, axes with ticks, then the channel names and sample lines. The label positions
 * and the tick loops must agree, so a change to one needs the same change to the other.
 */
#include "graph/SchemePreviewPainter.h"

#include "appearance/AppearanceItems.h"
#include "appearance/SchemePreviewLayout.h"
#include "graph/GraphPainter.h"
#include "platform/FixedPointText.h"

#include <QPainter>
#include <array>

namespace {

QColor toQColor(quint32 c) {
    return QColor(colorRed(c), colorGreen(c), colorBlue(c));
}

// A horizontal or vertical line from (x0, y0) up to, not including, (x1, y1): the pixels a pen
// moved from point to point covers.
void runLine(QPainter& p, int x0, int y0, int x1, int y1, const QColor& color) {
    // QRect includes both corners, so the end is pulled back by one in the direction of travel: 19
    // to 14 fills 15 to 19, and 20 to 315 fills 20 to 314. Equal points still fill one pixel.
    if (y0 == y1)
        p.fillRect(QRect(QPoint(std::min(x0, x1 + 1), y0), QPoint(std::max(x0, x1 - 1), y0)),
                   color);
    else
        p.fillRect(QRect(QPoint(x0, std::min(y0, y1 + 1)), QPoint(x0, std::max(y0, y1 - 1))),
                   color);
}

void textAt(QPainter& p, int x, int y, const QString& text) {
    p.drawText(QRect(x, y, 400, 100), Qt::AlignLeft | Qt::AlignTop, text);
}

} // namespace

void paintSchemePreview(QPainter& p, const TAppearanceScheme& scheme) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    const QRect all(0, 0, SchemePreviewWidth, SchemePreviewHeight);
    p.fillRect(all, toQColor(scheme.BackgroundColor));
    p.setPen(Qt::black);
    // A one-pixel outline extends one past the rectangle's size, hence the shrinking.
    p.drawRect(all.adjusted(0, 0, -1, -1));

    p.fillRect(QRect(QPoint(150, 10), QPoint(259, 149)), toQColor(scheme.SelectionColor));

    QFont font = GraphPainter::RulerFont();
    font.setPixelSize(10);
    p.setFont(font);
    p.setPen(toQColor(scheme.RulerValueColor));
    // 120 pixels stand for 3840 seconds, or 32 seconds a pixel; each label starts at the x of a
    // long tick.
    const std::array<std::pair<int, int>, 3> times = {{{0, 20}, {3840, 140}, {7680, 260}}};
    for (const auto& [seconds, x] : times)
        textAt(p, x, 153, FormatElapsed(seconds));
    p.setFont(GraphPainter::RulerFont());

    const QColor ruler = toQColor(scheme.RulerLineColor);
    runLine(p, 19, 10, 19, 149, ruler);
    runLine(p, 20, 149, 315, 149, ruler);
    for (int x = 20; x <= 290; x += 30) {
        const bool longTick = x == 20 || x == 140 || x == 260;
        runLine(p, x, 149, x, longTick ? 155 : 152, ruler);
    }
    // Six ticks, from 148 up to 23; the even ones (148, 98, 48) are 5 pixels long, the others 3.
    for (int i = 0, y = 148; y >= 23; ++i, y -= 25)
        runLine(p, 19, y, i % 2 == 0 ? 14 : 16, y, ruler);

    // The graph painter draws from a view and point data; the preview needs only its pens.
    const GraphView view;
    const GraphPlotData data;
    const GraphPainter painter(view, data, scheme);
    for (int k = 0; k < 6; ++k) {
        const int channel = itemChannel(FirstLineItem + k);
        const QPen pen = painter.LinePen(channel);
        // The name takes only the line's colour; the sample line below is drawn with the whole
        // pen, width included.
        p.setPen(pen.color());
        textAt(p, 22, 15 + 20 * k, plotChannelName(channel).toUpper());
        TGraphLine line;
        for (const QPoint& q : sampleLinePoints(30 + 20 * k))
            line.AddPoint({q.x(), q.y()});
        GraphPainter::DrawScreenPoints(p, line, pen);
    }
    p.restore();
}
