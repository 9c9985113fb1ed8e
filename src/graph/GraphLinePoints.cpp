#include "graph/GraphLinePoints.h"

#include <algorithm>

namespace {

// A column is reduced only when it holds more points than this; below, its points are
// added as they are.
constexpr qsizetype ReduceAbove = 4;

TGraphPoint screenPoint(const GraphView& v, int channel, qint64 t, qint64 value) {
    return {qint32(timeToX(v, t)), qint32(valueToY(v, channel, value))};
}

// Index of the first point at or after columnEnd in (i, end), knowing the point at i lies
// before it. Starts from the guess (the last column's count, as columns tend to hold alike)
// and gallops from there, so that a dense list costs a few look-ups per column rather than
// a search over the whole view.
qsizetype columnEndIndex(const GraphPointList& p, qsizetype i, qsizetype end, qint64 columnEnd,
                         qsizetype guess) {
    auto before = [&](qsizetype k) { return p.X(k) < columnEnd; };
    qsizetype lo = i; // known before the column end
    qsizetype hi = std::min(i + std::max<qsizetype>(guess, 1), end);
    if (hi < end && before(hi)) {
        // Past the guess: double the step until the end is passed.
        qsizetype step = std::max<qsizetype>(guess, 1);
        lo = hi;
        while (true) {
            step *= 2;
            hi = std::min(lo + step, end);
            if (hi == end || !before(hi))
                break;
            lo = hi;
        }
    } else if (hi - lo > 1 && !before(hi - 1)) {
        // Short of the guess: the end lies in (lo, hi - 1]; search it below.
        hi = hi - 1;
    } else {
        return hi; // exactly the guess (or the view's end)
    }
    return p.FirstAtOrAfter(columnEnd, lo + 1, hi);
}

// Points k up to end of a line below one second per pixel, entering with the value held:
// each record holds its value until the next, so the line runs in steps; when points follow
// past the view it goes on to the right edge.
void addSteps(TGraphLine& out, const GraphView& v, int channel, const GraphPointList& p,
              qsizetype k, qsizetype end, qint64 held) {
    for (; k < end; ++k) {
        out.AddPointIfChanged(screenPoint(v, channel, p.X(k), held));
        held = p.Y(k);
        out.AddPointIfChanged(screenPoint(v, channel, p.X(k), held));
    }
    if (end < p.Count())
        out.AddPointIfChanged({qint32(v.PlotWidth), qint32(valueToY(v, channel, held))});
}

} // namespace

TGraphLine lineScreenPointsAll(const GraphView& v, int channel, const GraphPointList& p) {
    TGraphLine out;
    const qsizetype n = p.Count();
    const qint64 origin = v.timeAxis().Origin;
    const qint64 rightEdge = v.rightEdgeTime();
    qsizetype k = 0;
    // A list always starts at time 0, within or left of the view; should one start later,
    // the line enters at its first value.
    qint64 held = n == 0 ? 0 : p.Y(0);
    for (; k < n && p.X(k) <= origin; ++k)
        held = p.Y(k);
    if (k == n)
        return out;
    out.AddPoint(screenPoint(v, channel, origin, held));
    if (v.timeAxis().Scale < 0) {
        qsizetype end = k;
        while (end < n && p.X(end) < rightEdge)
            ++end;
        addSteps(out, v, channel, p, k, end, held);
        return out;
    }
    for (; k < n && p.X(k) < rightEdge; ++k) {
        held = p.Y(k);
        out.AddPointIfChanged(screenPoint(v, channel, p.X(k), held));
    }
    if (k < n)
        out.AddPointIfChanged({qint32(v.PlotWidth), qint32(valueToY(v, channel, held))});
    return out;
}

TGraphLine lineScreenPoints(const GraphView& v, int channel, const GraphPointList& p,
                            const GraphLinePyramid& pyramid) {
    TGraphLine out;
    const qsizetype n = p.Count();
    if (n == 0)
        return out;
    const GraphAxis& time = v.timeAxis();
    const qint64 origin = time.Origin;
    const qint64 rightEdge = v.rightEdgeTime();
    const qsizetype first = p.FirstAfter(origin);
    if (first == n)
        return out;
    const qint64 entering = first > 0 ? p.Y(first - 1) : p.Y(0);
    out.AddPoint(screenPoint(v, channel, origin, entering));
    const qsizetype end = p.FirstAtOrAfter(rightEdge, first, n);
    const bool usePyramid = pyramid.PointCount() == n;

    if (time.Scale < 0) {
        addSteps(out, v, channel, p, first, end, entering);
        return out;
    }
    qsizetype guess = 1; // points in the last column: the next one likely holds as many
    for (qsizetype i = first; i < end;) {
        // The column of point i covers the times up to columnEnd; j becomes its end.
        const qint64 column = (p.X(i) - origin) / time.Scale;
        const qint64 columnEnd = origin + (column + 1) * time.Scale;
        const qsizetype j = columnEndIndex(p, i, end, columnEnd, guess);
        guess = j - i;
        if (j - i <= ReduceAbove || !usePyramid) {
            for (qsizetype k = i; k < j; ++k)
                out.AddPointIfChanged(screenPoint(v, channel, p.X(k), p.Y(k)));
        } else {
            // All of the column's points share one x: its pixels are the vertical run from
            // the lowest to the highest value, entered at the first and left at the last.
            const GraphLinePyramid::Extremes e = pyramid.Range(p, i, j);
            const qint32 x = qint32(timeToX(v, p.X(i)));
            const qint32 firstY = p.Y(i);
            const qint32 last = p.Y(j - 1);
            // Visit the extreme away from the last value first, so the run ends toward it.
            const bool upLast = last >= firstY;
            out.AddPointIfChanged({x, qint32(valueToY(v, channel, firstY))});
            out.AddPointIfChanged({x, qint32(valueToY(v, channel, upLast ? e.Low : e.High))});
            out.AddPointIfChanged({x, qint32(valueToY(v, channel, upLast ? e.High : e.Low))});
            out.AddPointIfChanged({x, qint32(valueToY(v, channel, last))});
        }
        i = j;
    }
    if (end < n) {
        const qint64 held = end > first ? p.Y(end - 1) : entering;
        out.AddPointIfChanged({qint32(v.PlotWidth), qint32(valueToY(v, channel, held))});
    }
    return out;
}
