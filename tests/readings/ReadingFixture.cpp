#include "ReadingFixture.h"

#include "TestSupport.h"

FakeReadingHost::FakeReadingHost()
    : surfaces(DisplaySurfaces::create(programDir() + "/ZEP60.ddb", {1024, 768})),
      area(std::make_unique<QMdiArea>()) {
    area->resize(900, 700);
}

FakeReadingHost::~FakeReadingHost() {
    // The windows go before the area; closing them is not what the test looks at.
    area.reset();
}

void FakeReadingHost::addToWindowList(const QString& name, int tag) {
    windowList << name + '=' + QString::number(tag);
}

void FakeReadingHost::removeFromWindowList(int tag) {
    // The '=' in the comparison keeps tag 1 from matching an entry that ends in 11. The loop
    // returns after the first removal, so no index is used after the entries have moved.
    for (qsizetype i = 0; i < windowList.size(); ++i)
        if (windowList[i].endsWith('=' + QString::number(tag))) {
            windowList.removeAt(i);
            return;
        }
}

QImage pixelsOf(const QImage& image, const QRect& rect) {
    return image.copy(rect).convertToFormat(QImage::Format_RGB32);
}

bool landed(const QImage& picture, const QImage& sheet, const sprites::Box& box, int x, int y) {
    return pixelsOf(picture, QRect(x, y, box.width(), box.height())) == pixelsOf(sheet, box.rect());
}
