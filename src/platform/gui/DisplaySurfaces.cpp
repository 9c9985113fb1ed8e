/*
 * Moves 32-bit pixels between images in memory and on into a window's frame image. Pictures are
 * composed in the back buffer from the sprite sheet, then blt copies them to the window the
 * clipper names. Both copy routines clip first and then work on raw rows, so the images involved
 * must have four bytes to a pixel. A lost surface refuses copies until it is restored, and since
 * restoring leaves it black, the sprite sheet must be read from its file again.
 */
#include "platform/gui/DisplaySurfaces.h"

#include <QFileInfo>
#include <QImageReader>
#include <cstring>

DisplayError::DisplayError(Code code, const QString& text)
    : std::runtime_error(text.toStdString()), errorCode(code) {}

namespace {

// Four bytes to a pixel: the "* 4" in the row copies depends on this format.
constexpr QImage::Format surfaceFormat = QImage::Format_RGB32;

QImage blankImage(QSize size) {
    QImage image(size, surfaceFormat);
    // A null image for a real size means the allocation failed. An empty size also gives a null
    // image, but that is accepted.
    if (image.isNull() && !size.isEmpty())
        throw DisplayError(DisplayError::Failed,
                           QStringLiteral("Not enough memory for a surface of %1 x %2 pixels")
                               .arg(size.width())
                               .arg(size.height()));
    image.fill(Qt::black);
    return image;
}

// Clips a copy of sourceRect (in a source of sourceBounds) to dest (in a target of
// targetBounds). Returns the source rectangle that survives and moves dest to match.
QRect clipCopy(QRect sourceRect, const QRect& sourceBounds, QPoint& dest,
               const QRect& targetBounds) {
    QRect src = sourceRect.normalized() & sourceBounds;
    if (src.isEmpty())
        return {};
    // Whatever is cut from the source's left or top moves the landing point by as much. Copying 10
    // x 4 from (-2, 0) to (-5, 5) leaves 8 x 4 from (0, 0), landing at (-3, 5).
    QPoint to = dest + (src.topLeft() - sourceRect.normalized().topLeft());
    const QRect landed = QRect(to, src.size()) & targetBounds;
    if (landed.isEmpty())
        return {};
    // Then the target's edge cuts the source in turn: in that example 3 columns fall off the left,
    // so 5 x 4 is taken from (3, 0) and dest becomes (0, 5).
    src = QRect(src.topLeft() + (landed.topLeft() - to), landed.size());
    dest = landed.topLeft();
    return src;
}

QImage readBitmap(const QString& path) {
    if (!QFileInfo::exists(path))
        throw DisplayError(DisplayError::Failed,
                           QStringLiteral("The bitmap '%1' was not found").arg(path));
    QImageReader reader(path, "BMP");
    QImage image = reader.read();
    if (image.isNull())
        throw DisplayError(
            DisplayError::Failed,
            QStringLiteral("The bitmap '%1' cannot be read: %2").arg(path, reader.errorString()));
    return image;
}

} // namespace

DisplaySurface::DisplaySurface(QSize size) : pixels(blankImage(size)) {}

const QImage& DisplaySurface::image() const {
    checkNotLost();
    return pixels;
}

QImage& DisplaySurface::deviceContext() {
    checkNotLost();
    return pixels;
}

void DisplaySurface::checkNotLost() const {
    if (lost)
        throw DisplayError(DisplayError::SurfaceLost, QStringLiteral("The surface is lost"));
}

void DisplaySurface::bltFast(QPoint dest, const DisplaySurface& source, const QRect& sourceRect) {
    checkNotLost();
    source.checkNotLost();
    // dest is this method's own copy, so clipping may move it without the caller noticing.
    const QRect src = clipCopy(sourceRect, source.pixels.rect(), dest, pixels.rect());
    if (src.isEmpty())
        return;
    // Each image has its own row length in bytes, so the two pointers advance by different steps.
    const qsizetype srcStride = source.pixels.bytesPerLine();
    const qsizetype dstStride = pixels.bytesPerLine();
    const uchar* from = source.pixels.constBits() + src.y() * srcStride + src.x() * 4;
    uchar* to = pixels.bits() + dest.y() * dstStride + dest.x() * 4;
    const size_t rowBytes = size_t(src.width()) * 4;
    for (int row = 0; row < src.height(); ++row, from += srcStride, to += dstStride)
        std::memcpy(to, from, rowBytes);
}

void DisplaySurface::fill(QRgb color) {
    checkNotLost();
    pixels.fill(color);
}

void DisplaySurface::restore() {
    // A surface that is not lost keeps its pixels; only a real restore blackens them.
    if (!lost)
        return;
    if (!restorable)
        throw DisplayError(DisplayError::WrongMode,
                           QStringLiteral("The surface cannot be restored in this display mode"));
    pixels.fill(Qt::black);
    lost = false;
}

void SpriteSheetSurface::load(const QString& path) {
    // The file is read and converted before any member changes, so a bitmap that fails to load
    // leaves the old sheet in place.
    QImage image = readBitmap(path).convertToFormat(surfaceFormat);
    bitmapPath = path;
    pixels = image;
    lost = false;
}

void SpriteSheetSurface::reload() {
    checkNotLost();
    QImage image = readBitmap(bitmapPath).convertToFormat(surfaceFormat);
    // The surface keeps its size across a reload. On a mismatch the old pixels stay.
    if (image.size() != pixels.size())
        throw DisplayError(DisplayError::Failed,
                           QStringLiteral("The bitmap '%1' changed its size").arg(bitmapPath));
    pixels = image;
}

void SurfacePalette::load(const QString& path) {
    // The image is left in its own format here, because converting it to 32 bits would drop the
    // colour table.
    const QImage image = readBitmap(path);
    table = image.colorTable();
    if (!table.isEmpty())
        return;
    table.reserve(256);
    // The index is split into 3 bits red, 3 green and 2 blue, each stretched to 0..255. Index 100
    // has the parts 3, 1 and 0 and gives the colour (109, 36, 0).
    for (int i = 0; i < 256; ++i)
        table << qRgb((i >> 5) * 255 / 7, ((i >> 2) & 7) * 255 / 7, (i & 3) * 255 / 3);
}

bool ScreenSurface::blt(QPoint dest, const DisplaySurface& source, const QRect& sourceRect) {
    if (lost)
        throw DisplayError(DisplayError::SurfaceLost, QStringLiteral("The screen surface is lost"));
    if (!boundClipper || !boundClipper->window())
        throw DisplayError(DisplayError::Failed,
                           QStringLiteral("The screen surface has no window to draw in"));
    // image() throws SurfaceLost for a lost source, before the window's frame is touched.
    const QImage& from = source.image();
    SurfaceWindow* window = boundClipper->window();
    QImage& frame = window->frameImage();
    // The frame is a reference to the window's own image, so the conversion replaces that image.
    // Without it the four-byte offsets and row comparison below would not fit the pixels.
    if (frame.format() != surfaceFormat)
        frame = frame.convertToFormat(surfaceFormat);
    const QRect src = clipCopy(sourceRect, from.rect(), dest, frame.rect());
    if (src.isEmpty())
        return false;
    const qsizetype srcStride = from.bytesPerLine();
    const qsizetype dstStride = frame.bytesPerLine();
    const uchar* in = from.constBits() + src.y() * srcStride + src.x() * 4;
    uchar* out = frame.bits() + dest.y() * dstStride + dest.x() * 4;
    const size_t rowBytes = size_t(src.width()) * 4;
    int firstChanged = -1;
    int lastChanged = -1;
    for (int row = 0; row < src.height(); ++row, in += srcStride, out += dstStride) {
        if (std::memcmp(out, in, rowBytes) == 0)
            continue;
        std::memcpy(out, in, rowBytes);
        if (firstChanged < 0)
            firstChanged = row;
        lastChanged = row;
    }
    if (firstChanged < 0)
        return false;
    // One band runs from the first to the last changed row, with any equal rows between them. If
    // dest.y() is 10 and rows 3 and 7 differ, the band starts at 13 and is 5 high.
    window->frameChanged(
        QRect(dest.x(), dest.y() + firstChanged, src.width(), lastChanged - firstChanged + 1));
    return true;
}

void ScreenSurface::restore() {
    if (!lost)
        return;
    if (!restorable)
        throw DisplayError(DisplayError::WrongMode,
                           QStringLiteral("The screen cannot be restored in this display mode"));
    // The screen holds no pixels of its own, so there is nothing to blacken; the caller has to
    // draw again.
    lost = false;
}

// The primary surface keeps pointers into the object built here, so it is made on the heap, where
// its address stays the same when the owner pointer is handed on. If a step throws, everything
// built so far is destroyed and the caller gets only the exception.
std::unique_ptr<DisplaySurfaces>
DisplaySurfaces::create(const QString& spritePath, QSize screenSize, SurfaceWindow* mainWindow) {
    auto surfaces = std::make_unique<DisplaySurfaces>();
    surfaces->Clipper.setWindow(mainWindow);
    surfaces->PrimarySurface.attachClipper(&surfaces->Clipper);
    surfaces->Palette.load(spritePath);
    if (surfaces->PrimarySurface.isPaletteIndexed())
        surfaces->PrimarySurface.attachPalette(&surfaces->Palette);
    surfaces->SpriteSurface.load(spritePath);
    if (screenSize.isEmpty())
        throw DisplayError(DisplayError::Failed,
                           QStringLiteral("The screen size %1 x %2 is not usable")
                               .arg(screenSize.width())
                               .arg(screenSize.height()));
    surfaces->BackBuffer = DisplaySurface(screenSize);
    return surfaces;
}

void DisplaySurfaces::restoreSurfaces() {
    // WrongMode is swallowed and leaves that surface lost, so the others still get their turn;
    // other errors end the whole restore.
    auto restoreOne = [](auto& surface) {
        try {
            surface.restore();
        } catch (const DisplayError& e) {
            if (e.code() != DisplayError::WrongMode)
                throw;
        }
    };
    restoreOne(PrimarySurface);
    restoreOne(BackBuffer);
    restoreOne(SpriteSurface);
    // reload() throws on a lost surface, so a sheet that could not be restored is passed over. One
    // that was never lost is read again too.
    if (!SpriteSurface.isLost())
        SpriteSurface.reload();
}
