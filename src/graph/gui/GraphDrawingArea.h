#pragma once
// The drawing area of a graph window: shows its frame image, into which the primary surface
// copies each painted frame, and hands mouse and wheel events to the window. Between frames
// the area shows the window's background colour.

#include "platform/gui/DisplaySurfaces.h"

#include <QImage>
#include <QWidget>
#include <functional>

class GraphDrawingArea : public QWidget, public SurfaceWindow {
    Q_OBJECT
public:
    explicit GraphDrawingArea(QWidget* parent);

    // The colour outside the plot frame (the window's colour).
    void setBackground(QRgb color);
    QRgb background() const { return backgroundColor; }

    // The screen's pixels per pixel of the area (2 at a scale factor of 2), and the area's
    // size in the screen's pixels.
    qreal pixelRatio() const;
    QSize deviceSize() const;

    // SurfaceWindow: the picture is deviceSize() large, its devicePixelRatio pixelRatio().
    QImage& frameImage() override;
    void frameChanged(const QRect& rect) override;
    // True once a frame has been copied in since the last resize.
    bool hasPicture() const { return pictured; }

    std::function<void(QMouseEvent*)> onMouseDown;
    std::function<void(QMouseEvent*)> onMouseMove;
    std::function<void(QMouseEvent*)> onMouseUp;
    std::function<void(QWheelEvent*)> onWheel;
    std::function<void()> onPaintRequest; // every paint request, before the picture is shown
    std::function<void()> onResize;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QImage picture;
    QRgb backgroundColor = qRgb(0, 0, 0);
    bool pictured = false;
};
