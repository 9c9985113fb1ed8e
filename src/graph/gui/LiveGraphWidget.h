#pragma once
// The live graph of the recording window: paints a recording's growing point data as the
// live view shows it, takes the wheel and the mouse (zoom and move in time), and carries the
// Follow command, whose checked state follows the view's. Its controls (the Follow button and
// the hints) are a widget of their own, which the recording window places beside its counts.

#include "appearance/AppearanceScheme.h"
#include "graph/LiveGraphView.h"

#include <QWidget>

class LiveGraphData;
class QAction;

class LiveGraphWidget : public QWidget {
    Q_OBJECT
public:
    LiveGraphWidget(const LiveGraphData& data, QWidget* parent = nullptr);

    void setScheme(const TAppearanceScheme& scheme);
    const TAppearanceScheme& scheme() const { return Scheme; }
    // A new recording: following again, at the initial scale.
    void reset();
    // The data grew or the recording's clock went on.
    void dataChanged(qint32 now);

    const LiveGraphView& live() const { return Live; }
    // "Follow" (End): checked while the view follows the newest second.
    QAction* followAction() const { return FollowAction; }
    // The Follow button and the hints, to be placed by the window.
    QWidget* controls() const { return Controls; }
    // The frame as it is painted now, at the widget's size.
    QImage frame() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    const LiveGraphData& data;
    LiveGraphView Live;
    TAppearanceScheme Scheme;
    QAction* FollowAction = nullptr;
    QWidget* Controls = nullptr;
    int dragX = -1;        // the pointer's x where the drag began; -1: no drag
    qint64 dragOrigin = 0; // the time axis's origin then
    int wheelRest = 0;
};
