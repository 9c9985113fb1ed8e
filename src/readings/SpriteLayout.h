#pragma once
// Where each picture lies in the sprite sheet ZEP60.ddb. The generator draws them here, the
// readings copy them from here. Rectangles are left, top, right, bottom with right and bottom
// exclusive, as the sheet's layout is written down; QRect is made from them by rect().

#include <QRect>

namespace sprites {

struct Box {
    int left, top, right, bottom;
    constexpr int width() const { return right - left; }
    constexpr int height() const { return bottom - top; }
    QRect rect() const { return QRect(left, top, right - left, bottom - top); }
};

inline constexpr int SheetWidth = 640;
inline constexpr int SheetHeight = 478;
inline constexpr int ColorCount = 3; // LcdColor 0..2

inline constexpr Box LargeBackground{0, 0, 280, 174};
inline constexpr Box SmallBackground{280, 0, 480, 117};
inline constexpr Box StateOfChargeBar{485, 0, 536, 373};
inline constexpr Box StateOfChargeBackground{536, 0, 640, 417};
inline constexpr Box TitleVoltage{0, 174, 168, 190};
inline constexpr Box TitleCurrent{0, 190, 168, 206};
inline constexpr Box TitleAmphours{0, 206, 168, 222};
inline constexpr Box PowerOff{230, 214, 246, 230};
inline constexpr Box PowerOn{246, 214, 262, 230};
inline constexpr Box BarFrame{0, 222, 226, 235};
constexpr Box barStrip(int color) {
    return {6, 235 + 13 * color, 226, 248 + 13 * color};
}
// Indicator rows: 0..2 prescaler "1 - 1", "1 - 5", "1 - 10"; 3 and 4 the alarm indicators.
inline constexpr int IndicatorTops[5] = {230, 240, 250, 261, 271};
constexpr Box indicator(int row, bool lit) {
    return {lit ? 265 : 230, IndicatorTops[row], lit ? 300 : 265, IndicatorTops[row] + 11};
}
constexpr Box levelMark(int color) {
    return {230 + 10 * color, 282, 240 + 10 * color, 288};
}
inline constexpr Box VoltageScale{0, 300, 226, 313};
inline constexpr Box CentredScale{0, 313, 226, 326};
inline constexpr Box TitleTimeToGo{228, 306, 396, 322};
inline constexpr Box TitleTemperature{228, 322, 396, 338};
inline constexpr int LcdGlyphCount = 19;
constexpr Box lcdGlyph(int color, int code) {
    return {21 * code, 339 + 33 * color, 21 * code + 21, 372 + 33 * color};
}
inline constexpr int SmallFontFirst = 32; // ' '
inline constexpr int SmallFontLast = 191; // 4 * (191 - 32) + 4 = 640
constexpr Box smallChar(int ch) {
    return {4 * (ch - 32), 438, 4 * (ch - 32) + 4, 445};
}
inline constexpr Box TimeToGoLabel{518, 432, 638, 439};
inline constexpr int TimeToGoGlyphCount = 14;
constexpr Box timeToGoGlyph(int code) {
    return {302 + 24 * code, 440, 326 + 24 * code, 478};
}
inline constexpr Box DirectionA{0, 445, 168, 456};
inline constexpr Box DirectionB{0, 456, 168, 467};
inline constexpr Box DirectionALeft{0, 445, 84, 456};
inline constexpr Box DirectionARight{84, 445, 168, 456};
inline constexpr Box DirectionBLeft{0, 456, 84, 467};
inline constexpr Box DirectionBRight{84, 456, 168, 467};
inline constexpr Box TemperatureManual{168, 445, 252, 456};
inline constexpr Box TemperatureAutomatic{168, 456, 252, 467};

} // namespace sprites

// `GlyphCode`: one cell of an LCD line names a glyph of a font row.
enum GlyphCode : quint8 {
    GlyphBlank = 10,
    GlyphPoint = 11,        // decimal point; the time-to-go separator drawn dark
    GlyphSeparatorLit = 12, // the time-to-go separator drawn lit
    GlyphMinus = 13,        // minus sign, and the dash shown when there is no value
    GlyphVolt = 14,
    GlyphAmpere = 15,
    GlyphHour = 16,
    GlyphDegree = 17,
    GlyphCelsius = 18,
};
