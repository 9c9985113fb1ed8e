/*
 * Paints a percentage bar by drawing two complete pictures of it and joining them at the column
 * filledWidth gives, so a digit can change colour in the middle. setPercent stores the value and
 * asks for a repaint; paintEvent then draws the frame and puts barImage inside it.
 */
#include "platform/gui/PercentBar.h"

#include <QImage>
#include <QPainter>

PercentBar::PercentBar(QSize barSize, QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    const int frame = frameWidth();
    setFixedSize(barSize + QSize(2 * frame, 2 * frame));
}

void PercentBar::setPercent(int percent) {
    percent = std::clamp(percent, 0, 100);
    if (percent == value)
        return;
    value = percent;
    update();
}

int PercentBar::filledWidth(int percent, int width) {
    const int product = percent * width;
    int x = product / 100;
    const int rest = product % 100;
    // On an exact half only an odd x moves up: at width 50, 1 percent gives 0 rest 50 and stays 0,
    // while 3 percent gives 1 rest 50 and becomes 2.
    if (rest > 50 || (rest == 50 && x % 2 == 1))
        ++x;
    return x;
}

QImage PercentBar::barImage() const {
    const QSize size = contentsRect().size();
    const QColor caption = palette().color(QPalette::Active, QPalette::Highlight);
    const QColor window = palette().color(QPalette::Active, QPalette::Base);
    const QString text = QString::number(value) + " %";
    QFont font = this->font();
    font.setBold(true);
    font.setPixelSize(12);

    // A: filled, text in the window colour; B: empty, text in the caption colour. B's part right
    // of the filling is copied over A.
    auto picture = [&](const QColor& ground, const QColor& ink) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(ground);
        QPainter p(&image);
        p.setFont(font);
        p.setPen(ink);
        p.drawText(image.rect(), Qt::AlignCenter, text);
        return image;
    };
    QImage a = picture(caption, window);
    const QImage b = picture(window, caption);
    const int x = filledWidth(value, size.width());
    QPainter p(&a);
    // At width 200 and 30 percent, x is 60 and columns 60 to 199 come from b; at 0 percent b
    // covers everything.
    p.drawImage(QPoint(x, 0), b, QRect(x, 0, size.width() - x, size.height()));
    return a;
}

void PercentBar::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter p(this);
    p.drawImage(contentsRect().topLeft(), barImage());
}
