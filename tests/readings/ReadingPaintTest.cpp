// The composed pictures of the readings: every element must be the sprite sheet's rectangle,
// unchanged, at its place in the window.

#include "ReadingFixture.h"
#include "readings/ReadingPainter.h"
#include "readings/ReadingWindow.h"

#include <gtest/gtest.h>

namespace {

using namespace sprites;

// The tests describe a reading by state and values, let compose draw it and compare parts of the
// result with rectangles of the sheet. The drawing goes into the host's back buffer, which the
// tests reuse for one picture after another.
class ReadingPaint : public ::testing::Test {
protected:
    // Fills the back buffer first, so a place the painter leaves out cannot pass with pixels of an
    // earlier picture. The result is a copy cut to the client size of the kind, and it stays valid
    // when the next compose overwrites the buffer.
    QImage compose(const ReadingState& state, const ReadingValues& values, bool blink = true) {
        DisplaySurface& back = host.surfaces->BackBuffer;
        back.fill(qRgb(255, 0, 255)); // what no sprite holds
        composeReading(state, values, blink, back, host.surfaces->SpriteSurface);
        return back.image().copy(QRect(QPoint(0, 0), readingKindInfo(state.kind).clientSize));
    }
    // Switched on, with the colours left at their defaults. The maximum counts in the reading's
    // own unit: 3500 is 35.00 V and 1000 is 10.00 A, but 2000 is 200.0 Ah.
    static ReadingState on(ReadingKind kind, quint16 maximum = 0) {
        ReadingState s;
        s.kind = kind;
        s.PowerOn = true;
        s.MaximumValue = maximum;
        return s;
    }
    bool at(const QImage& picture, const Box& box, int x, int y) {
        return landed(picture, sheet(), box, x, y);
    }
    // Glyph cells of the LCD font in colour k, from x at y, 21 pixels apart.
    void expectCells(const QImage& picture, std::vector<int> cells, int color, int x, int y) {
        // Each cell is checked by itself, so a failure names the cell that is wrong. The
        // time-to-go line has its own glyphs 24 pixels apart and is checked without this helper.
        for (size_t i = 0; i < cells.size(); ++i)
            EXPECT_TRUE(at(picture, lcdGlyph(color, cells[i]), x + 21 * int(i), y))
                << "cell " << i << " should be glyph " << cells[i];
    }
    const QImage& sheet() { return host.surfaces->SpriteSurface.image(); }
    FakeReadingHost host;
};

TEST_F(ReadingPaint, VoltageDigitsBarScaleAndLabels) {
    ReadingState s = on(ReadingKind::Voltage, 3500);
    s.ValueColor = 1;
    s.BarColor = 2;
    ReadingValues v;
    v.Voltage = 1234;
    // With the prescaler at 1, row 1 of the left indicators is expected lit and rows 0 and 2 dark.
    v.VoltagePrescaler = 1;
    const QImage p = compose(s, v);
    EXPECT_TRUE(at(p, TitleVoltage, 4, 155));
    EXPECT_TRUE(at(p, PowerOn, 16, 126));
    EXPECT_TRUE(at(p, indicator(0, false), 34, 31));
    EXPECT_TRUE(at(p, indicator(2, false), 34, 51));
    EXPECT_TRUE(at(p, VoltageScale, 28, 91));
    expectCells(p, {1, 2, 11, 3, 4, 14}, 1, 78, 30);
    // Row 1 shares its first line with row 0 and its last with row 2: check its inside.
    Box lit = indicator(1, true);
    // Row 1 starts at y 41. Without its first line it has to be looked for at 42.
    lit.top += 1;
    lit.bottom -= 1;
    EXPECT_TRUE(at(p, lit, 34, 42));

    // n = nearest(1234 / 3500 * 70) = 25: strip x 6..85 at 34, then the empty frame.
    EXPECT_TRUE(at(p, Box{6, barStrip(2).top, 85, barStrip(2).bottom}, 34, 78));
    EXPECT_TRUE(at(p, Box{85, BarFrame.top, 226, BarFrame.bottom}, 28 + 85, 78));
    // Labels "0.00", "17.50", "35.00" centred on 35, 140 and 245.
    EXPECT_TRUE(at(p, smallChar('0'), 35 - 8, 104));
    EXPECT_TRUE(at(p, smallChar('.'), 35 - 8 + 4, 104));
    EXPECT_TRUE(at(p, smallChar('1'), 140 - 10, 104));
    EXPECT_TRUE(at(p, smallChar('7'), 140 - 10 + 4, 104));
    EXPECT_TRUE(at(p, smallChar('3'), 245 - 10, 104));
    EXPECT_TRUE(at(p, smallChar('0'), 245 - 10 + 16, 104));
    EXPECT_FALSE(p.pixelColor(0, 0) == QColor(255, 0, 255)) << "background drawn";
}

TEST_F(ReadingPaint, VoltageBarEnds) {
    // Full is decided by comparing the values, not by the rounded n: 3499 of 3500 rounds to n = 70
    // but ends at 3 * 70 + 10 = 220, six pixels short of the 226 that 3500 reaches. With a maximum
    // of 0 there is no ratio to take, and 1 already fills the bar.
    struct Case {
        quint16 voltage;
        quint16 maximum;
        int right; // end of the strip's source, 0 for no bar
    } cases[] = {
        {0, 3500, 0},                   // no bar at 0 V, the frame stays empty
        {3499, 3500, 220},              // n = 70: 214 pixels
        {3500, 3500, 226},              // full: 220 pixels
        {4000, 3500, 226}, {1, 0, 226}, // no maximum: full bar whenever positive
    };
    for (const Case& c : cases) {
        ReadingValues v;
        v.Voltage = c.voltage;
        const QImage p = compose(on(ReadingKind::Voltage, c.maximum), v);
        if (c.right == 0) {
            // With no bar, the whole frame must be there untouched, its left end included.
            EXPECT_TRUE(at(p, BarFrame, 28, 78)) << c.voltage;
            continue;
        }
        const Box strip = barStrip(0);
        EXPECT_TRUE(at(p, Box{6, strip.top, c.right, strip.bottom}, 34, 78)) << c.voltage;
        // A full bar leaves no frame to the right, and the rectangle to compare would have no
        // width.
        if (c.right < 226) {
            EXPECT_TRUE(at(p, Box{c.right, BarFrame.top, 226, BarFrame.bottom}, 28 + c.right, 78));
        }
    }
}

TEST_F(ReadingPaint, VoltageAlarmMarksAndBlinkingIndicators) {
    ReadingState s = on(ReadingKind::Voltage, 3500);
    s.IndicatorColor = 2;
    ReadingValues v;
    // 1050 / 3500 * 70 is exactly 21, and 31 + 3 * 21 = 94.
    v.UnderVoltage = 26; // 10.50 V: x = 31 + 3 * nearest(1050 / 3500 * 70) = 94
    // This status bit lights row 3 on the right, but only in the on phase of the blink; the second
    // picture differs in nothing but that phase.
    v.StatusBit6 = true;
    QImage p = compose(s, v, true);
    EXPECT_TRUE(at(p, levelMark(2), 94, 72));
    EXPECT_TRUE(at(p, indicator(3, true), 213, 31));
    EXPECT_TRUE(at(p, Box{230, 272, 265, 282}, 213, 42)) << "row 4 dark below the shared line";
    p = compose(s, v, false);
    EXPECT_TRUE(at(p, indicator(3, false), 213, 31)) << "dark in the blink's off phase";

    // Code 0 and a level above the maximum draw no mark: the panel there stays background.
    const QImage background = compose(on(ReadingKind::Voltage, 3500), ReadingValues{});
    v.UnderVoltage = 0;
    p = compose(s, v);
    EXPECT_EQ(pixelsOf(p, QRect(31, 72, 230, 6)), pixelsOf(background, QRect(31, 72, 230, 6)));
    v.UnderVoltage = 26;
    // 10.50 V now lies above a maximum of 10.00 V. The mark must be left out, not pushed to the
    // end of the scale.
    s.MaximumValue = 1000;
    p = compose(s, v);
    EXPECT_EQ(pixelsOf(p, QRect(31, 72, 230, 6)), pixelsOf(background, QRect(31, 72, 230, 6)));
    // Over-voltage 51 (15.00 V) with a maximum of 16.00 V: x = 31 + 3 * 66 = 229.
    v.UnderVoltage = 0;
    v.OverVoltage = 51;
    s.MaximumValue = 1600;
    // 1500 / 1600 * 70 is 65.6, rounded to 66. The under-voltage is back at 0, so this mark can
    // come from the over-voltage alone.
    EXPECT_TRUE(at(compose(s, v), levelMark(2), 229, 72));
}

// The scale runs from minus to plus the maximum, so the bar is measured against twice the maximum,
// and a negative value grows leftwards from the centre.
TEST_F(ReadingPaint, CurrentMinusFiveAmperesEndsItsBarAtTheCentre) {
    ReadingState s = on(ReadingKind::Current, 1000);
    s.ValueColor = 2;
    ReadingValues v;
    v.Current = -500;
    const QImage p = compose(s, v);
    expectCells(p, {13, 10, 10, 5, 11, 0, 0, 15}, 2, 57, 30);
    EXPECT_TRUE(at(p, DirectionA, 57, 65));
    // n = nearest(500 / 2000 * 70) = 18: source x 6..64, drawn ending at x 143.
    EXPECT_TRUE(at(p, Box{6, barStrip(0).top, 64, barStrip(0).bottom}, 143 - 58, 78));
    EXPECT_TRUE(at(p, Box{115, BarFrame.top, 226, BarFrame.bottom}, 28 + 115, 78))
        << "right of the centre the frame stays empty";
    EXPECT_TRUE(at(p, CentredScale, 28, 91));
    // "-10.00" centred on 35, "0.00" on 140.
    EXPECT_TRUE(at(p, smallChar('-'), 35 - 12, 104));
    EXPECT_TRUE(at(p, smallChar('1'), 35 - 12 + 4, 104));
    EXPECT_TRUE(at(p, smallChar('0'), 140 - 8, 104));
}

TEST_F(ReadingPaint, CurrentDirectionAndBarBySign) {
    ReadingValues v;
    // At 0 A neither direction applies, and the line is put together from two pieces, one at 57
    // and one at 141.
    v.Current = 0;
    QImage p = compose(on(ReadingKind::Current, 1000), v);
    EXPECT_TRUE(at(p, DirectionBLeft, 57, 65));
    EXPECT_TRUE(at(p, DirectionARight, 141, 65));
    EXPECT_TRUE(at(p, BarFrame, 28, 78)) << "no bar at 0 A";

    v.Current = 2500; // beyond the maximum: the whole half, x 6..115 from the centre
    p = compose(on(ReadingKind::Current, 1000), v);
    EXPECT_TRUE(at(p, DirectionB, 57, 65));
    // The bar is 115 - 6 = 109 pixels at most on this side. It starts at 139, while a negative one
    // ends at 143, so both cover the four pixels in the middle.
    EXPECT_TRUE(at(p, Box{6, barStrip(0).top, 115, barStrip(0).bottom}, 139, 78));
    expectCells(p, {10, 10, 2, 5, 11, 0, 0, 15}, 0, 57, 30);
}

// Amphours count in tenths: 873 is 87.3 Ah and the maximum 2000 is 200.0 Ah. The bar is two-sided
// like that of the current.
TEST_F(ReadingPaint, AmphoursUseOneDecimal) {
    ReadingState s = on(ReadingKind::Amphour, 2000);
    s.BarColor = 1;
    ReadingValues v;
    v.Amphours = 873;
    const QImage p = compose(s, v);
    EXPECT_TRUE(at(p, TitleAmphours, 4, 155));
    // 873 / 4000 * 70 is 15.3, so n = 15 and the source ends at 3 * 15 + 10 = 55.
    expectCells(p, {10, 10, 10, 8, 7, 11, 3, 15, 16}, 0, 47, 30);
    // n = nearest(873 / 4000 * 70) = 15: source x 6..55 from x 139.
    EXPECT_TRUE(at(p, Box{6, barStrip(1).top, 55, barStrip(1).bottom}, 139, 78));
    EXPECT_TRUE(at(p, smallChar('2'), 245 - 10, 104)); // "200.0"
    EXPECT_TRUE(at(p, smallChar('0'), 140 - 6, 104));  // "0.0"
}

TEST_F(ReadingPaint, StateOfChargeBarStandsOnItsBase) {
    ReadingValues v;
    // The value counts in tenths of a percent, so 500 is half of the 373 pixels.
    v.StateOfCharge = 500; // 373 * 0.5 = 186.5: 187 pixels
    QImage p = compose(on(ReadingKind::StateOfCharge), v);
    EXPECT_TRUE(at(p, PowerOn, 14, 391));
    // The lower part of the bar's picture is taken, rows 186 to 372, and its foot stands at y 384
    // = 11 + 373. Cutting from the top instead would show the wrong part of the picture.
    EXPECT_TRUE(at(p, Box{485, 373 - 187, 536, 373}, 15, 384 - 187));
    EXPECT_TRUE(at(p, Box{536 + 15, 11, 536 + 66, 384 - 187}, 15, 11)) << "background above";
    EXPECT_EQ(stateOfChargeHint(500), "50.0%");

    // Above 1000 the bar stops at full, as for 1000 itself.
    v.StateOfCharge = 1000;
    const QImage full = compose(on(ReadingKind::StateOfCharge), v);
    EXPECT_TRUE(at(full, StateOfChargeBar, 15, 11));
    v.StateOfCharge = 65535;
    // Whole pictures are compared, so nothing outside the bar may change either when the value
    // runs past 1000.
    EXPECT_EQ(compose(on(ReadingKind::StateOfCharge), v), full);

    ReadingState off = on(ReadingKind::StateOfCharge);
    off.PowerOn = false;
    p = compose(off, v);
    EXPECT_TRUE(at(p, PowerOff, 14, 391));
    // The background begins at sheet x 536. Everything above the button at y 391 must equal it,
    // though the value is still far above zero.
    EXPECT_TRUE(at(p, Box{536, 0, 640, 391}, 0, 0)) << "no bar when off";
}

// The same time of 0 is drawn in two ways, and the sign of the current decides: dashes while it is
// positive, 0.00 once it is negative.
TEST_F(ReadingPaint, TimeToGoZeroWhileCharging) {
    ReadingValues v;
    v.TimeToGo = 0;
    v.Current = 120;
    QImage p = compose(on(ReadingKind::TimeToGo), v, true);
    const int dashes[] = {13, 13, 13, 12, 13, 13};
    // This font has its cells 24 pixels apart, starting at x 28; cell 3 is the separator, at 28 +
    // 72 = 100.
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(at(p, timeToGoGlyph(dashes[i]), 28 + 24 * i, 22)) << i;
    EXPECT_TRUE(at(p, TimeToGoLabel, 48, 60));
    EXPECT_TRUE(at(p, TitleTimeToGo, 4, 98));
    p = compose(on(ReadingKind::TimeToGo), v, false);
    EXPECT_TRUE(at(p, timeToGoGlyph(11), 28 + 24 * 3, 22)) << "separator dark";

    v.Current = -120; // discharging: 0.00 with the blinking separator
    p = compose(on(ReadingKind::TimeToGo), v, true);
    const int zero[] = {10, 10, 0, 12, 0, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(at(p, timeToGoGlyph(zero[i]), 28 + 24 * i, 22)) << i;

    v.TimeToGo = 345; // minutes: 5 hours 45
    // 345 = 5 * 60 + 45: the value counts in minutes, and hours and minutes stand on either side
    // of the separator.
    p = compose(on(ReadingKind::TimeToGo), v, true);
    const int clock[] = {10, 10, 5, 12, 4, 5};
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(at(p, timeToGoGlyph(clock[i]), 28 + 24 * i, 22)) << i;
}

TEST_F(ReadingPaint, TemperatureModesAndMissingSensor) {
    ReadingState s = on(ReadingKind::Temperature);
    s.ValueColor = 1;
    ReadingValues v;
    // Hundredths of a degree: 2346 shows as 23 in the four-cell line from x 58 and as 23.46 in the
    // seven-cell line from x 27.
    v.Temperature = 2346;
    QImage p = compose(s, v);
    expectCells(p, {2, 3, 17, 18}, 1, 58, 22);
    EXPECT_TRUE(at(p, TemperatureManual, 58, 57));
    s.PreciseMode = 1;
    v.ManualTemperature = 51;
    p = compose(s, v);
    expectCells(p, {2, 3, 11, 4, 6, 17, 18}, 1, 27, 22);
    EXPECT_TRUE(at(p, TemperatureAutomatic, 58, 57));

    // The temperature keeps its 2346; this bit alone turns the digits into dashes, in both modes,
    // while the two unit cells stay.
    v.StatusBit11 = true;
    p = compose(s, v);
    expectCells(p, {13, 13, 13, 13, 13, 17, 18}, 1, 27, 22);
    s.PreciseMode = 0;
    p = compose(s, v);
    expectCells(p, {13, 13, 17, 18}, 1, 58, 22);
    EXPECT_TRUE(at(p, TitleTemperature, 4, 98));
}

TEST_F(ReadingPaint, SwitchedOffShowsBackgroundTitleAndButtonOnly) {
    const struct {
        ReadingKind kind;
        Box background, title;
        int titleY, buttonY;
    } cases[] = {
        {ReadingKind::Voltage, LargeBackground, TitleVoltage, 155, 126},
        {ReadingKind::Current, LargeBackground, TitleCurrent, 155, 126},
        {ReadingKind::Amphour, LargeBackground, TitleAmphours, 155, 126},
        {ReadingKind::TimeToGo, SmallBackground, TitleTimeToGo, 98, 75},
        {ReadingKind::Temperature, SmallBackground, TitleTemperature, 98, 75},
    };
    ReadingValues v;
    // The values are not zero on purpose: if the painter ignored the switch, digits or bars would
    // show in the panel.
    v.Voltage = 1300;
    v.Current = -400;
    v.Temperature = 2000;
    for (const auto& c : cases) {
        ReadingState s = on(c.kind, 1000);
        s.PowerOn = false;
        const QImage p = compose(s, v);
        // The rectangle is the background from its top down to the button line, across its full
        // width, so one comparison covers the digits, the bar and the labels.
        EXPECT_TRUE(at(p,
                       Box{c.background.left, c.background.top, c.background.right,
                           c.background.top + c.buttonY},
                       0, 0))
            << "panel empty, kind " << readingTag(c.kind);
        EXPECT_TRUE(at(p, PowerOff, 16, c.buttonY));
        EXPECT_TRUE(at(p, c.title, 4, c.titleY));
    }
}

TEST_F(ReadingPaint, ColoursOutsideTheSheetDrawInRed) {
    ReadingState s = on(ReadingKind::Voltage, 3500);
    // The tests use colours 0 to 2. Values beyond them, up to the largest 16-bit one, must fall
    // back to 0 and not reach for a rectangle elsewhere on the sheet.
    s.ValueColor = 7;
    s.BarColor = 65535;
    s.IndicatorColor = 3;
    ReadingValues v;
    v.Voltage = 1234;
    v.UnderVoltage = 26;
    const QImage p = compose(s, v);
    expectCells(p, {1, 2, 11, 3, 4, 14}, 0, 78, 30);
    EXPECT_TRUE(at(p, levelMark(0), 94, 72));
    EXPECT_TRUE(at(p, Box{6, barStrip(0).top, 85, barStrip(0).bottom}, 34, 78));

    ReadingState t = on(ReadingKind::Temperature);
    t.ValueColor = 9;
    // The temperature line has to apply the same fallback to its digits.
    v.Temperature = 2000;
    expectCells(compose(t, v), {2, 0, 17, 18}, 0, 58, 22);
}

TEST_F(ReadingPaint, ValuesThatDoNotFitStayInTheirLine) {
    ReadingValues v;
    v.Voltage = 12345; // 123.45 V
    const QImage p = compose(on(ReadingKind::Voltage, 3500), v);
    expectCells(p, {13, 13, 13, 13, 13, 14}, 0, 78, 30);
    const QImage empty = compose(on(ReadingKind::Voltage, 3500), ReadingValues{});
    // The cells start at x 78. The eight pixels before them are compared with a picture at 0 V, so
    // a sixth character drawn further left would be noticed.
    EXPECT_EQ(pixelsOf(p, QRect(70, 30, 8, 33)), pixelsOf(empty, QRect(70, 30, 8, 33)))
        << "nothing left of the first cell";

    // Written as a subtraction because 2147483648 does not fit an int as a literal. Its positive
    // counterpart does not fit 32 bits either, so the painter cannot simply negate it. Cell 0 is
    // 13 as the minus sign, the six after it as dashes.
    v.Current = -2147483647 - 1; // the most negative current
    const QImage c = compose(on(ReadingKind::Current, 1000), v);
    expectCells(c, {13, 13, 13, 13, 13, 13, 13, 15}, 0, 57, 30);
}

} // namespace
