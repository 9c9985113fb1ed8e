// The display-surface layer: clipped rectangle copies, lost surfaces and their restore, the
// copy into a window's frame image, and creation failures with their own texts.

#include "platform/gui/DisplaySurfaces.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A source whose every pixel tells its own coordinates.
DisplaySurface coordinateSurface(QSize size) {
    // The picture goes through a BMP file and a SpriteSheetSurface because bltFast takes a surface
    // as its source, not a QImage. qRgb keeps eight bits per channel, so coordinates stay distinct
    // up to 255; blue is fixed at 7.
    DisplaySurface surface(size);
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x, y, 7));
    // The directory is deleted with its file when the function returns, so both load and copy have
    // to happen before that.
    QTemporaryDir dir;
    const QString path = dir.filePath("sheet.bmp");
    image.save(path, "BMP");
    SpriteSheetSurface sheet;
    sheet.load(path);
    surface.bltFast({0, 0}, sheet, sheet.image().rect());
    return surface;
}

// Stands for the window behind the clipper: a 40 x 30 frame that the screen copy writes into, and
// a log of the rectangles reported as changed, so a test can check both the pixels and the
// notifications.
struct FrameWindow : SurfaceWindow {
    QImage frame = QImage(40, 30, QImage::Format_RGB32);
    QList<QRect> changes;
    QImage& frameImage() override { return frame; }
    void frameChanged(const QRect& rect) override { changes << rect; }
};

TEST(DisplaySurfaces, BltFastCopiesExactlyAndClipsAtBothSurfaces) {
    const DisplaySurface source = coordinateSurface({50, 40});
    DisplaySurface back(QSize(30, 20));
    back.fill(qRgb(1, 2, 3));

    // Source columns 10..13 and rows 12..14 land on columns 5..8 and rows 6..8. So (8, 8) is the
    // last pixel copied, while (9, 6) and (5, 9) are the first ones outside and keep the fill
    // colour.
    back.bltFast({5, 6}, source, QRect(10, 12, 4, 3));
    EXPECT_EQ(back.image().pixel(5, 6), qRgb(10, 12, 7));
    EXPECT_EQ(back.image().pixel(8, 8), qRgb(13, 14, 7));
    EXPECT_EQ(back.image().pixel(9, 6), qRgb(1, 2, 3)) << "nothing right of the rectangle";
    EXPECT_EQ(back.image().pixel(5, 9), qRgb(1, 2, 3)) << "nothing below it";

    // Reaching past the source's right edge and the target's bottom edge: only the overlap.
    back.bltFast({0, 18}, source, QRect(45, 0, 10, 5));
    // Columns 45..54 end at the source's 49, which leaves five; rows 18..22 end at the target's
    // 19, which leaves two. The last pixel copied is therefore (4, 19), taken from source (49, 1).
    EXPECT_EQ(back.image().pixel(0, 18), qRgb(45, 0, 7));
    EXPECT_EQ(back.image().pixel(4, 19), qRgb(49, 1, 7));
    EXPECT_EQ(back.image().pixel(5, 19), qRgb(1, 2, 3));

    // A negative destination drops the part that falls off the left and top.
    back.bltFast({-2, -1}, source, QRect(0, 0, 4, 4));
    // Target (0, 0) gets source (0 + 2, 0 + 1): clipping must move the source start along with the
    // destination, or the picture would shift.
    EXPECT_EQ(back.image().pixel(0, 0), qRgb(2, 1, 7));
    EXPECT_EQ(back.image().pixel(1, 2), qRgb(3, 3, 7));
}

TEST(DisplaySurfaces, LostSurfacesRefuseCopiesUntilRestored) {
    const DisplaySurface source = coordinateSurface({8, 8});
    DisplaySurface back(QSize(8, 8));
    back.markLost();
    // Caught by hand instead of with EXPECT_THROW, because the error code matters and not just the
    // type.
    try {
        back.bltFast({0, 0}, source, QRect(0, 0, 8, 8));
        FAIL() << "a lost surface accepted a copy";
    } catch (const DisplayError& e) {
        EXPECT_EQ(e.code(), DisplayError::SurfaceLost);
    }
    // While the surface is not restorable, restore() has to fail with a code of its own, so a
    // caller can tell this state from a surface that is merely lost.
    back.setRestorable(false);
    try {
        back.restore();
        FAIL() << "restored in a mode that cannot hold it";
    } catch (const DisplayError& e) {
        EXPECT_EQ(e.code(), DisplayError::WrongMode);
    }
    back.setRestorable(true);
    back.restore();
    back.bltFast({0, 0}, source, QRect(0, 0, 8, 8));
    EXPECT_EQ(back.image().pixel(3, 4), qRgb(3, 4, 7));
}

TEST(DisplaySurfaces, ScreenCopyWritesOnlyChangesIntoTheClipperWindow) {
    const DisplaySurface source = coordinateSurface({60, 60});
    FrameWindow window;
    window.frame.fill(Qt::black);
    SurfaceClipper clipper;
    ScreenSurface screen;
    // The clipper is attached while it has no window yet. The screen must look the window up at
    // each copy, since setWindow below takes effect without attaching again.
    screen.attachClipper(&clipper);
    EXPECT_THROW(screen.blt({0, 0}, source, QRect(0, 0, 10, 10)), DisplayError)
        << "no window bound";

    clipper.setWindow(&window);
    // The result tells whether the frame changed. Of the 60 x 60 source just 40 x 30 fits, so the
    // last pixel written is (39, 29).
    EXPECT_TRUE(screen.blt({0, 0}, source, QRect(0, 0, 60, 60)));
    ASSERT_EQ(window.changes.size(), 1);
    EXPECT_EQ(window.changes[0], QRect(0, 0, 40, 30)) << "clipped to the window";
    EXPECT_EQ(window.frame.pixel(39, 29), qRgb(39, 29, 7));

    // Cleared so that the next check sees nothing but what the second, identical copy reports.
    window.changes.clear();
    EXPECT_FALSE(screen.blt({0, 0}, source, QRect(0, 0, 60, 60))) << "same picture again";
    EXPECT_TRUE(window.changes.isEmpty());

    DisplaySurface patch(QSize(3, 2));
    patch.fill(qRgb(200, 0, 0));
    // Red 200 with blue 0 differs from the coordinate colours below it, so the whole 3 x 2 patch
    // counts as changed.
    EXPECT_TRUE(screen.blt({10, 20}, patch, QRect(0, 0, 3, 2)));
    ASSERT_EQ(window.changes.size(), 1);
    EXPECT_EQ(window.changes[0], QRect(10, 20, 3, 2));

    screen.markLost();
    EXPECT_THROW(screen.blt({0, 0}, patch, QRect(0, 0, 3, 2)), DisplayError);
}

TEST(DisplaySurfaces, CreationFailsWithItsOwnTextAndRestoreReloadsTheSheet) {
    QTemporaryDir dir;
    // The same path serves twice: first with no file behind it, later with a sheet saved there.
    const QString missing = dir.filePath("ZEP60.ddb");
    try {
        DisplaySurfaces::create(missing, {800, 600});
        FAIL() << "created without a sprite sheet";
    } catch (const DisplayError& e) {
        EXPECT_EQ(e.code(), DisplayError::Failed);
        EXPECT_TRUE(e.text().contains(missing)) << e.text().toStdString();
    }

    QImage sheet(16, 8, QImage::Format_RGB32);
    sheet.fill(qRgb(0, 128, 255));
    // The format is named explicitly because QImage cannot derive it from the .ddb suffix.
    ASSERT_TRUE(sheet.save(missing, "BMP"));
    // The back buffer takes the size passed in, the sprite surface the size of the picture in the
    // file.
    auto surfaces = DisplaySurfaces::create(missing, {800, 600});
    EXPECT_EQ(surfaces->BackBuffer.size(), QSize(800, 600));
    EXPECT_EQ(surfaces->SpriteSurface.size(), QSize(16, 8));
    EXPECT_EQ(surfaces->Palette.colors().size(), 256);

    surfaces->SpriteSurface.markLost();
    surfaces->PrimarySurface.markLost();
    surfaces->BackBuffer.markLost();
    surfaces->BackBuffer.setRestorable(false);
    // One surface that cannot come back must not stop the others: the call has to return without
    // throwing and leave the back buffer lost. The sheet file must still exist here, since the
    // sprite surface is filled from it again.
    surfaces->restoreSurfaces();
    EXPECT_FALSE(surfaces->PrimarySurface.isLost());
    EXPECT_TRUE(surfaces->BackBuffer.isLost()) << "skipped in the wrong mode";
    EXPECT_EQ(surfaces->SpriteSurface.image().pixel(5, 5), qRgb(0, 128, 255)) << "reloaded";
}

} // namespace
