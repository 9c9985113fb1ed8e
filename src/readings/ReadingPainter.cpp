/*
 * Builds a reading's picture by copying rectangles of the sprite sheet into the back buffer.
 * composeReading picks the painter for the reading's kind. That painter first lays down the
 * background, title and power button through drawFace and stops there while the reading is off.
 * Otherwise it turns the value into text with readingText, the text into cells and the cells into
 * glyph copies, and adds the bar, scale or marks its kind has. Later copies land on earlier ones,
 * so the background has to come first. Nothing is kept between calls.
 */
#include "readings/ReadingPainter.h"

#include "link/ChannelText.h"
#include "platform/FixedPointText.h"
#include "platform/gui/DisplaySurfaces.h"
#include "readings/ReadingCells.h"
#include "readings/SpriteLayout.h"

#include <cstdlib>

namespace {

using sprites::Box;

// nearest(x): rounded to the nearest integer, halves away from zero.
qint64 nearest(long double x) {
    return RoundHalfAway(x);
}

// Holds references only, so both surfaces must outlive it. composeReading makes one for the length
// of a single picture.
class Composer {
public:
    Composer(DisplaySurface& back, const DisplaySurface& sheet) : back(back), sheet(sheet) {}

    void blit(const Box& source, int x, int y) { back.bltFast(QPoint(x, y), sheet, source.rect()); }

    // Cells stand 21 pixels apart, whatever glyph they hold. Codes go to lcdGlyph unchecked, so
    // the cells must hold only codes it knows.
    template <typename Cells> void lcdCells(const Cells& cells, int color, int left, int top) {
        int x = left;
        for (quint8 code : cells) {
            blit(sprites::lcdGlyph(color, code), x, top);
            x += 21;
        }
    }

    // The text centred on x, each character from the small font.
    void label(const QString& text, int centre, int top) {
        // Characters are 4 pixels apart, so half the text is 2 pixels times its length: five
        // characters centred on 140 start at 130, 134, 138, 142 and 146. A character outside the
        // small font is skipped but keeps its place, because the position comes from i.
        const int length = int(text.size());
        for (int i = 0; i < length; ++i) {
            const int ch = text[i].unicode();
            if (ch < sprites::SmallFontFirst || ch > sprites::SmallFontLast)
                continue;
            blit(sprites::smallChar(ch), centre - 2 * length + 4 * i, top);
        }
    }

    // The bar strip of n segments (source x 6 to 3n + 10), or the given width when full.
    static Box barSource(int color, int right) {
        Box strip = sprites::barStrip(color);
        strip.right = right;
        return strip;
    }

private:
    DisplaySurface& back;
    const DisplaySurface& sheet;
};

// Where the parts every reading starts with lie: its background, title and power button.
struct Face {
    Box background;
    QPoint titleAt;
    QPoint buttonAt;
};
constexpr Face LargeFace{sprites::LargeBackground, {4, 155}, {16, 126}};
constexpr Face SmallFace{sprites::SmallBackground, {4, 98}, {16, 75}};

// Draws the background, the title (when there is one) and the power button; true when the
// reading is switched on and its values follow.
bool drawFace(Composer& c, const ReadingState& s, const Face& face, const Box* title) {
    // The power button is drawn in both states, so a reading that is off still shows where to
    // switch it on.
    c.blit(face.background, 0, 0);
    if (title)
        c.blit(*title, face.titleAt.x(), face.titleAt.y());
    c.blit(s.PowerOn ? sprites::PowerOn : sprites::PowerOff, face.buttonAt.x(), face.buttonAt.y());
    return s.PowerOn;
}

// The scale below a bar and its three numbers: left end, middle and right end.
void drawScale(Composer& c, const Box& scale, const QString& left, const QString& middle,
               const QString& right) {
    c.blit(scale, 28, 91);
    c.label(left, 35, 104);
    c.label(middle, 140, 104);
    c.label(right, 245, 104);
}

void paintVoltage(Composer& c, const ReadingState& s, const ReadingValues& v, bool blinkOn) {
    if (!drawFace(c, s, LargeFace, &sprites::TitleVoltage))
        return;
    // The row equal to VoltagePrescaler is lit, at y 31, 41 or 51; a value above 2 lights none of
    // them.
    for (int row = 0; row < 3; ++row)
        c.blit(sprites::indicator(row, v.VoltagePrescaler == row), 34, 31 + 10 * row);
    c.blit(sprites::indicator(3, v.StatusBit6 && blinkOn), 213, 31);
    c.blit(sprites::indicator(4, v.StatusBit7 && blinkOn), 213, 41);
    c.lcdCells(VoltageCells(readingText(ReadingKind::Voltage, v, false)),
               shownLcdColor(s.ValueColor), 78, 30);

    const qint64 maximum = s.MaximumValue;
    // A code of 0 is off, and a level above the maximum gets no mark because it would lie beyond
    // the bar. For other codes the level is at least 800, so the comparison also keeps a maximum
    // of 0 out of the division.
    auto levelMark = [&](qint64 code, qint64 level) {
        if (code != 0 && maximum >= level)
            c.blit(sprites::levelMark(shownLcdColor(s.IndicatorColor)),
                   int(31 + 3 * nearest((long double)level / maximum * 70)), 72);
    };
    // Code 21 gives level 1000, in hundredths of a volt like the maximum. With a maximum of 3500
    // that is segment 20 of 70, so the mark stands at x 31 + 60 = 91.
    levelMark(v.UnderVoltage, 10 * qint64(v.UnderVoltage) + 790);
    levelMark(v.OverVoltage, 10 * qint64(v.OverVoltage) + 990);

    c.blit(sprites::BarFrame, 28, 78);
    const int barColor = shownLcdColor(s.BarColor);
    if (v.Voltage > 0) {
        int right = sprites::barStrip(barColor).right;
        // At or above the maximum the whole strip is shown, which also covers a maximum of 0
        // without dividing. Below it, 1250 of 3500 gives 25 segments and a right edge of 3 * 25 +
        // 10 = 85.
        if (maximum > v.Voltage)
            right = int(3 * nearest((long double)v.Voltage / maximum * 70) + 10);
        c.blit(Composer::barSource(barColor, right), 34, 78);
    }
    drawScale(c, sprites::VoltageScale, monitorValueText(ChVoltage, 0),
              monitorValueText(ChVoltage, s.MaximumValue / 2),
              monitorValueText(ChVoltage, s.MaximumValue));
}

// The bar of the current and amphour readings, growing from the centre to either side.
void centredBar(Composer& c, const ReadingState& s, qint64 value) {
    c.blit(sprites::BarFrame, 28, 78);
    if (value == 0)
        return;
    const qint64 magnitude = std::llabs(value);
    const int barColor = shownLcdColor(s.BarColor);
    // 115 is the right edge of 35 segments, half of the 70, for a value that reaches the maximum
    // and for a maximum of 0. Smaller values are measured against twice the maximum, because the
    // scale runs both ways: 20000 of 50000 gives 14 segments and a right edge of 52.
    int right = 115;
    if (magnitude < s.MaximumValue)
        right = int(3 * nearest((long double)magnitude / (2.0L * s.MaximumValue) * 70) + 10);
    const Box source = Composer::barSource(barColor, right);
    // A positive bar starts at 139 and grows to the right. A negative one keeps its right edge at
    // 143, so its start moves left as the width grows.
    if (value > 0)
        c.blit(source, 139, 78);
    else
        c.blit(source, 143 - source.width(), 78);
}

// The scale of the current and amphour readings, from minus to plus the maximum.
void centredScale(Composer& c, const ReadingState& s, int channel) {
    const QString maximum = monitorValueText(channel, s.MaximumValue);
    drawScale(c, sprites::CentredScale, QLatin1Char('-') + maximum, monitorValueText(channel, 0),
              maximum);
}

void paintCurrent(Composer& c, const ReadingState& s, const ReadingValues& v) {
    if (!drawFace(c, s, LargeFace, &sprites::TitleCurrent))
        return;
    const qint64 current = v.Current;
    c.lcdCells(CurrentCells(readingText(ReadingKind::Current, v, false), current < 0),
               shownLcdColor(s.ValueColor), 57, 30);
    if (current > 0) {
        c.blit(sprites::DirectionB, 57, 65);
    } else if (current < 0) {
        c.blit(sprites::DirectionA, 57, 65);
    } else {
        // At zero the direction picture is put together from two pieces, at x 57 and x 141.
        c.blit(sprites::DirectionBLeft, 57, 65);
        c.blit(sprites::DirectionARight, 141, 65);
    }
    centredBar(c, s, current);
    centredScale(c, s, ChCurrent);
}

void paintAmphour(Composer& c, const ReadingState& s, const ReadingValues& v) {
    if (!drawFace(c, s, LargeFace, &sprites::TitleAmphours))
        return;
    const qint64 amphours = v.Amphours;
    c.lcdCells(AmphourCells(readingText(ReadingKind::Amphour, v, false), amphours < 0),
               shownLcdColor(s.ValueColor), 47, 30);
    centredBar(c, s, amphours);
    centredScale(c, s, ChAmphours);
}

void paintStateOfCharge(Composer& c, const ReadingState& s, const ReadingValues& v) {
    // titleAt stays empty because drawFace does not read it when the title is null.
    constexpr Face face{sprites::StateOfChargeBackground, {}, {14, 391}};
    if (!drawFace(c, s, face, nullptr))
        return;
    // Above 1000 the bar would reach above its image; it stops at full.
    const int stateOfCharge = std::min<int>(v.StateOfCharge, 1000);
    const int full = sprites::StateOfChargeBar.height();
    // Only the lowest h rows of the image are copied, and their bottom edge stays at y 384, so the
    // bar grows upwards. A value of 500 copies half the height; one worth less than half a row
    // copies nothing.
    const int h = quint16(nearest((long double)stateOfCharge / 1000 * full));
    if (h > 0) {
        Box bar = sprites::StateOfChargeBar;
        bar.top = bar.bottom - h;
        c.blit(bar, 15, 384 - h);
    }
}

void paintTimeToGo(Composer& c, const ReadingState& s, const ReadingValues& v, bool blinkOn) {
    if (!drawFace(c, s, SmallFace, &sprites::TitleTimeToGo))
        return;
    // The time has glyphs of its own, 24 pixels apart, and takes no colour from the settings. Its
    // cells depend on the current and the blink phase as well as on the text.
    const auto cells =
        TimeToGoCells(readingText(ReadingKind::TimeToGo, v, false), v.Current, v.TimeToGo, blinkOn);
    for (int i = 0; i < int(cells.size()); ++i)
        c.blit(sprites::timeToGoGlyph(cells[i]), 28 + 24 * i, 22);
    c.blit(sprites::TimeToGoLabel, 48, 60);
}

void paintTemperature(Composer& c, const ReadingState& s, const ReadingValues& v) {
    if (!drawFace(c, s, SmallFace, &sprites::TitleTemperature))
        return;
    const int color = shownLcdColor(s.ValueColor);
    const bool precise = s.PreciseMode != 0;
    // One flag decides the text, the cell layout and the left edge together. They must agree, or
    // the cells would be built from text in the other format.
    c.lcdCells(
        TemperatureCells(readingText(ReadingKind::Temperature, v, precise), precise, v.StatusBit11),
        color, precise ? 27 : 58, 22);
    c.blit(v.ManualTemperature == 51 ? sprites::TemperatureAutomatic : sprites::TemperatureManual,
           58, 57);
}

} // namespace

void composeReading(const ReadingState& state, const ReadingValues& values, bool blinkOn,
                    DisplaySurface& back, const DisplaySurface& sheet) {
    Composer c(back, sheet);
    switch (state.kind) {
    case ReadingKind::Voltage:
        paintVoltage(c, state, values, blinkOn);
        break;
    case ReadingKind::Current:
        paintCurrent(c, state, values);
        break;
    case ReadingKind::Amphour:
        paintAmphour(c, state, values);
        break;
    case ReadingKind::StateOfCharge:
        paintStateOfCharge(c, state, values);
        break;
    case ReadingKind::TimeToGo:
        paintTimeToGo(c, state, values, blinkOn);
        break;
    case ReadingKind::Temperature:
        paintTemperature(c, state, values);
        break;
    }
}

QString stateOfChargeHint(quint16 stateOfCharge) {
    return monitorValueText(ChStateOfCharge, stateOfCharge) + QLatin1Char('%');
}

// Only the temperature looks at precise, so the other painters pass false. Current and amphours
// are widened before llabs, so that even the lowest 32-bit value has a magnitude.
QString readingText(ReadingKind kind, const ReadingValues& v, bool precise) {
    switch (kind) {
    case ReadingKind::Voltage:
        return monitorValueText(ChVoltage, v.Voltage);
    case ReadingKind::Current:
        return monitorValueText(ChCurrent, std::llabs(qint64(v.Current)));
    case ReadingKind::Amphour:
        return monitorValueText(ChAmphours, std::llabs(qint64(v.Amphours)));
    case ReadingKind::StateOfCharge:
        return stateOfChargeHint(v.StateOfCharge);
    case ReadingKind::TimeToGo:
        return TimeToGoText(v.TimeToGo);
    case ReadingKind::Temperature:
        // Precise keeps the stored hundredths. Otherwise 2150 becomes 21.5, rounds to 22 and is
        // written with no decimals.
        if (precise)
            return monitorValueText(ChTemperature, v.Temperature);
        // Whole degrees.
        return channelText(ChTemperature, nearest((long double)v.Temperature / 100), 0);
    }
    return {};
}
