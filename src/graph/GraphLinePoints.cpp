#include "graph/GraphLinePoints.h"

#include <algorithm>

namespace {

// A column is reduced only when it holds more points than this; below, its points are
// added as they are.
constexpr qsizetype ReduceAbove = 4;

TGraphPoint screenPoint(const GraphView& v, int channel, qint64 t, qint64 value) {
    return {qint32(timeToX(v, t)), qint32(valueToY(v, channel, value))};
}

// Index of the first point later than t (from the start at from).
qsizetype firstAfter(std::span<const TGraphPoint> p, qsizetype from, qint64 t) {
    return std::upper_bound(p.begin() + from, p.end(), t,
                            [](qint64 time, const TGraphPoint& q) { return time < q.X; }) -
           p.begin();
}
// Index of the first point at or after t, within [from, to).
qsizetype firstAtOrAfter(std::span<const TGraphPoint> p, qsizetype from, qsizetype to, qint64 t) {
    return std::lower_bound(p.begin() + from, p.begin() + to, t,
                            [](const TGraphPoint& q, qint64 time) { return q.X < time; }) -
           p.begin();
}

// Index of the first point at or after columnEnd in (i, end), knowing the point at i lies
// before it. Starts from the guess (the last column's count, as columns tend to hold alike)
// and gallops from there, so that a dense list costs a few look-ups per column rather than
// a search over the whole view.
qsizetype columnEndIndex(std::span<const TGraphPoint> p, qsizetype i, qsizetype end,
                         qint64 columnEnd, qsizetype guess) {
    auto before = [&](qsizetype k) { return p[size_t(k)].X < columnEnd; };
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
    return firstAtOrAfter(p, lo + 1, hi, columnEnd);
}

} // namespace

TGraphLine lineScreenPointsAll(const GraphView& v, int channel, const TGraphLine& line) {
    TGraphLine out;
    const std::span<const TGraphPoint> p = line.Points();
    const qint64 origin = v.timeAxis().Origin;
    const qint64 rightEdge = v.rightEdgeTime();
    qsizetype k = 0;
    // A list always starts at time 0, within or left of the view; should one start later,
    // the line enters at its first value.
    qint64 held = p.empty() ? 0 : p.front().Y;
    for (; k < qsizetype(p.size()) && p[size_t(k)].X <= origin; ++k)
        held = p[size_t(k)].Y;
    if (k == qsizetype(p.size()))
        return out;
    out.AddPoint(screenPoint(v, channel, origin, held));
    const bool steps = v.timeAxis().Scale < 0;
    for (; k < qsizetype(p.size()) && p[size_t(k)].X < rightEdge; ++k) {
        if (steps)
            out.AddPointIfChanged(screenPoint(v, channel, p[size_t(k)].X, held));
        held = p[size_t(k)].Y;
        out.AddPointIfChanged(screenPoint(v, channel, p[size_t(k)].X, held));
    }
    if (k < qsizetype(p.size()))
        out.AddPointIfChanged({qint32(v.PlotWidth), qint32(valueToY(v, channel, held))});
    return out;
}

TGraphLine lineScreenPoints(const GraphView& v, int channel, const TGraphLine& line,
                            const GraphLinePyramid& pyramid) {
    TGraphLine out;
    const std::span<const TGraphPoint> p = line.Points();
    const qsizetype n = qsizetype(p.size());
    if (n == 0)
        return out;
    const GraphAxis& time = v.timeAxis();
    const qint64 origin = time.Origin;
    const qint64 rightEdge = v.rightEdgeTime();
    const qsizetype first = firstAfter(p, 0, origin);
    if (first == n)
        return out;
    const qint64 entering = first > 0 ? p[size_t(first - 1)].Y : p.front().Y;
    out.AddPoint(screenPoint(v, channel, origin, entering));
    const qsizetype end = firstAtOrAfter(p, first, n, rightEdge);
    const bool usePyramid = pyramid.PointCount() == n;

    if (time.Scale < 0) {
        // Below one second per pixel each record holds its value until the next: steps.
        qint32 held = entering;
        for (qsizetype k = first; k < end; ++k) {
            out.AddPointIfChanged(screenPoint(v, channel, p[size_t(k)].X, held));
            held = p[size_t(k)].Y;
            out.AddPointIfChanged(screenPoint(v, channel, p[size_t(k)].X, held));
        }
        if (end < n)
            out.AddPointIfChanged({qint32(v.PlotWidth), qint32(valueToY(v, channel, held))});
        return out;
    }
    qsizetype guess = 1; // points in the last column: the next one likely holds as many
    for (qsizetype i = first; i < end;) {
        // The column of point i covers the times up to columnEnd; j becomes its end.
        const qint64 column = (p[size_t(i)].X - origin) / time.Scale;
        const qint64 columnEnd = origin + (column + 1) * time.Scale;
        const qsizetype j = columnEndIndex(p, i, end, columnEnd, guess);
        guess = j - i;
        if (j - i <= ReduceAbove || !usePyramid) {
            for (qsizetype k = i; k < j; ++k)
                out.AddPointIfChanged(screenPoint(v, channel, p[size_t(k)].X, p[size_t(k)].Y));
        } else {
            // All of the column's points share one x: its pixels are the vertical run from
            // the lowest to the highest value, entered at the first and left at the last.
            const GraphLinePyramid::Extremes e = pyramid.Range(line, i, j);
            const qint32 x = qint32(timeToX(v, p[size_t(i)].X));
            const qint32 last = p[size_t(j - 1)].Y;
            // Visit the extreme away from the last value first, so the run ends toward it.
            const bool upLast = last >= p[size_t(i)].Y;
            out.AddPointIfChanged({x, qint32(valueToY(v, channel, p[size_t(i)].Y))});
            out.AddPointIfChanged({x, qint32(valueToY(v, channel, upLast ? e.Low : e.High))});
            out.AddPointIfChanged({x, qint32(valueToY(v, channel, upLast ? e.High : e.Low))});
            out.AddPointIfChanged({x, qint32(valueToY(v, channel, last))});
        }
        i = j;
    }
    if (end < n) {
        const qint64 held = end > first ? p[size_t(end - 1)].Y : entering;
        out.AddPointIfChanged({qint32(v.PlotWidth), qint32(valueToY(v, channel, held))});
    }
    return out;
}
