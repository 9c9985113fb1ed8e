#pragma once
// What the live graph of a recording shows: the view of its growing point data, following the
// newest second like a strip chart until the person zooms or moves back in time, and back to
// following on request. Headless: the recording window's graph hands it its size, the data's
// growth and the person's input, and paints the view it keeps.
//
// Following, the time axis holds the whole recording at the finest scale that fits it, until
// that would be coarser than the follow scale: from then on the scale stays and the view
// scrolls, the newest second at its right edge. A value axis is scaled anew when the line in
// view leaves it. Zooming or moving the time axis ends following; Follow takes the scale the
// person chose as the new follow scale.

#include "graph/GraphAxis.h"
#include "graph/GraphPlotData.h"

#include <QObject>

class LiveGraphView : public QObject {
    Q_OBJECT
public:
    // The follow scale of a new recording: 8 seconds a pixel, over an hour in a small window.
    static constexpr qint32 InitialFollowScale = 8;

    explicit LiveGraphView(QObject* parent = nullptr);

    // A new recording: following, at the initial follow scale, the axes as a graph window's.
    void reset();
    // The drawing area's size in pixels (the frame lies GraphFrameMargin inside it).
    void setAreaSize(int width, int height);
    // The data grew, or the recording's clock went on (now: its recorded time, which runs on
    // while no channel changes).
    void update(const GraphPlotData& data, qint32 now);

    const GraphView& view() const { return View; }
    qint32 now() const { return Now; }
    bool following() const { return Following; }
    qint32 followScale() const { return FollowScale; }
    // Follow the newest second again (true), at the time scale shown now; or stop.
    void setFollowing(bool follow);

    // The person's input, in plot frame coordinates; each ends following when it moves the
    // time axis. Returns whether the view changed.
    bool zoomTime(int x, bool in);
    // Moves the time axis by a pixel delta (positive: later times) from the current origin,
    // by a second at least (the wheel); or from a drag's starting origin, by the whole
    // seconds the pixels cover.
    bool panTime(int pixelDelta);
    bool dragTime(qint64 startOrigin, int pixelDelta);

signals:
    void followingChanged(bool following);

private:
    void follow();
    void scaleValues(const GraphPlotData& data, bool always);
    void setFollowingState(bool follow);

    GraphView View;
    const GraphPlotData* Data = nullptr;
    qint32 Now = 0;
    ChannelMask Scaled = 0; // value axes scaled to the line at least once
    qint32 FollowScale = InitialFollowScale;
    bool Following = true;
};
