#pragma once
// A 3 x 5 pixel font for the small texts of the LCD panels (scale labels, annunciators).

#include <QColor>
#include <QImage>
#include <QString>

// Sets the pixels of ch with its top left corner at x, y; false when the font lacks ch.
bool drawPixelChar(QImage& image, int x, int y, QChar ch, QColor color);
// Draws text with a pitch of 4 pixels; returns the width it took.
int drawPixelText(QImage& image, int x, int y, const QString& text, QColor color);
inline int pixelTextWidth(const QString& text) {
    return int(text.size()) * 4 - 1;
}
