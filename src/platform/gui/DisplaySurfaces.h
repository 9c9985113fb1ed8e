#pragma once
// The display surfaces the readings and graph windows draw with: a primary surface that
// writes into the frame image of whichever window its clipper is bound to, a back buffer in
// which pictures are composed, the sprite sheet ZEP60.ddb and its palette. All pictures are
// 32-bit QImages; copies are plain row copies without colour key.
//
// Surfaces can be lost (a test marks them so; on screen it does not happen): every copy that
// touches a lost surface throws DisplayError with code SurfaceLost until it is restored.

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <memory>
#include <stdexcept>

class DisplayError : public std::runtime_error {
public:
    enum Code {
        Failed,      // any other failure (missing bitmap, bad size...)
        SurfaceLost, // the surface lost its memory; restore it and draw again
        WrongMode,   // the surface cannot be restored in the current display mode
    };
    DisplayError(Code code, const QString& text);
    Code code() const { return errorCode; }
    // The failure's own message text, shown after "DirectDraw Init failed".
    QString text() const { return QString::fromUtf8(what()); }

private:
    Code errorCode;
};

// An off-screen surface: a 32-bit image of fixed size.
class DisplaySurface {
public:
    DisplaySurface() = default;
    explicit DisplaySurface(QSize size);

    QSize size() const { return pixels.size(); }
    int width() const { return pixels.width(); }
    int height() const { return pixels.height(); }
    // The pixels, for reading them back (tests, screenshots). Throws SurfaceLost when lost.
    const QImage& image() const;
    // The pixels to paint on with a QPainter (the graph frame). Throws SurfaceLost when lost.
    QImage& deviceContext();

    // Copies sourceRect of source so that its top left corner lands on dest. Source and
    // destination are clipped to their surfaces, so a copy never reads or writes outside them.
    void bltFast(QPoint dest, const DisplaySurface& source, const QRect& sourceRect);
    void fill(QRgb color);

    bool isLost() const { return lost; }
    // What a display mode change does to the surface; tests use it.
    void markLost() { lost = true; }
    // False makes restore() fail with WrongMode, as in a display mode that cannot hold it.
    void setRestorable(bool can) { restorable = can; }
    // Gives the surface its memory back; its contents are undefined (black) afterwards.
    void restore();

protected:
    void checkNotLost() const;
    QImage pixels;
    bool lost = false;
    bool restorable = true;
};

// The sprite sheet: an off-screen surface loaded from a Windows bitmap file.
class SpriteSheetSurface : public DisplaySurface {
public:
    // Loads the bitmap into a surface of its size. Throws DisplayError (Failed).
    void load(const QString& bitmapPath);
    // Loads the same file again into the existing surface (after a restore or palette change).
    void reload();
    const QString& path() const { return bitmapPath; }

private:
    QString bitmapPath;
};

// The 8-bit palette made from the sprite sheet's colour table. A true-colour bitmap has no
// table; the palette is then the even 3-3-2 colour cube, which an 8-bit screen could show.
class SurfacePalette {
public:
    void load(const QString& bitmapPath);
    const QList<QRgb>& colors() const { return table; }

private:
    QList<QRgb> table;
};

// What a window offers the primary surface: the image it shows in its paint event.
class SurfaceWindow {
public:
    virtual ~SurfaceWindow() = default;
    // The window's client picture, as large as its client area.
    virtual QImage& frameImage() = 0;
    // The given part of the frame image changed; the window schedules a repaint of it.
    virtual void frameChanged(const QRect& rect) = 0;
};

// Limits primary surface copies to the window it is bound to.
class SurfaceClipper {
public:
    void setWindow(SurfaceWindow* window) { target = window; }
    SurfaceWindow* window() const { return target; }

private:
    SurfaceWindow* target = nullptr;
};

// The screen. Its coordinates are those of the clipper's window (client point 0, 0 is the
// window's top left corner); a copy lands in that window's frame image, clipped to it.
class ScreenSurface {
public:
    void attachClipper(SurfaceClipper* clipper) { boundClipper = clipper; }
    SurfaceClipper* clipper() const { return boundClipper; }
    // Our screens are true colour: a palette is never attached.
    bool isPaletteIndexed() const { return false; }
    void attachPalette(const SurfacePalette* palette) { attachedPalette = palette; }

    // Copies sourceRect of source to dest in the clipper's window. Only rows that differ are
    // written, and the window is told to repaint only when something changed; returns whether
    // it did. Throws SurfaceLost when this or the source surface is lost, Failed when the
    // clipper has no window.
    bool blt(QPoint dest, const DisplaySurface& source, const QRect& sourceRect);

    bool isLost() const { return lost; }
    void markLost() { lost = true; }
    void setRestorable(bool can) { restorable = can; }
    void restore();

private:
    SurfaceClipper* boundClipper = nullptr;
    const SurfacePalette* attachedPalette = nullptr;
    bool lost = false;
    bool restorable = true;
};

// The drawing object with its surfaces, as the main window creates them at start.
class DisplaySurfaces {
public:
    // Creates the primary surface with its clipper (bound to mainWindow, may be null), the
    // palette and the sprite sheet from spritePath, and a back buffer of screenSize. Throws
    // DisplayError with the failure's own text.
    static std::unique_ptr<DisplaySurfaces> create(const QString& spritePath, QSize screenSize,
                                                   SurfaceWindow* mainWindow = nullptr);

    // Restores the primary surface, the back buffer and the sprite sheet in this order,
    // skipping a surface that cannot be restored in the current mode, then loads the sprite
    // sheet again. Other failures are thrown.
    void restoreSurfaces();

    ScreenSurface PrimarySurface;
    DisplaySurface BackBuffer;
    SpriteSheetSurface SpriteSurface;
    SurfaceClipper Clipper;
    SurfacePalette Palette;
};
