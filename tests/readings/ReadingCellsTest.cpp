// The cell builders: how a value's text becomes the glyph codes of an LCD line.

#include "readings/ReadingCells.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Copies the cells into a vector so that lines of different lengths compare with one operator and
// gtest can print both sides.
template <typename Cells> std::vector<int> codes(const Cells& cells) {
    return std::vector<int>(cells.begin(), cells.end());
}

TEST(ReadingCells, VoltageFillsFromTheRightBeforeTheVoltSign) {
    // Codes 0 to 9 are the digits themselves, 10 fills an unused cell, 11 is the point, 13 a dash
    // and 14 the volt sign. "12.34" takes the five value cells exactly; "0.00" has four characters
    // and leaves one filler on the left.
    EXPECT_EQ(codes(VoltageCells("12.34")), (std::vector<int>{1, 2, 11, 3, 4, 14}));
    EXPECT_EQ(codes(VoltageCells("0.00")), (std::vector<int>{10, 0, 11, 0, 0, 14}));
    // 123.45 V has no room: dashes in the five value cells, the sign stays.
    EXPECT_EQ(codes(VoltageCells("123.45")), (std::vector<int>{13, 13, 13, 13, 13, 14}));
}

TEST(ReadingCells, CurrentAndAmphoursCarryTheirSignInCellZero) {
    // The text comes without a sign; the flag puts 13 or 10 into cell 0. Six value cells follow,
    // so "5.00" needs two fillers before its first digit.
    EXPECT_EQ(codes(CurrentCells("5.00", true)), (std::vector<int>{13, 10, 10, 5, 11, 0, 0, 15}));
    EXPECT_EQ(codes(CurrentCells("5.00", false)), (std::vector<int>{10, 10, 10, 5, 11, 0, 0, 15}));
    // Seven characters for six cells: dashes replace the value, but cell 0 still follows the flag
    // and the unit stays.
    EXPECT_EQ(codes(CurrentCells("1234.56", false)),
              (std::vector<int>{10, 13, 13, 13, 13, 13, 13, 15}));
    EXPECT_EQ(codes(AmphourCells("87.3", true)),
              (std::vector<int>{13, 10, 10, 8, 7, 11, 3, 15, 16}));
    // Six characters are the most that fit: "2000.0" leaves no filler between the sign cell and
    // the first digit.
    EXPECT_EQ(codes(AmphourCells("2000.0", false)),
              (std::vector<int>{10, 2, 0, 0, 0, 11, 0, 15, 16}));
}

TEST(ReadingCells, TimeToGoShowsDashesWhileNothingIsUsedUp) {
    // Dashes need both a time of 0 and a current that is not negative. The digits come from the
    // text alone: 1245 minutes would read 20.45, yet "12.45" is what appears. The last row has a
    // positive current and still shows digits because its time is not 0.
    struct Case {
        const char* text;
        qint32 current;
        quint16 timeToGo;
        bool blink;
        std::vector<int> expected;
    } cases[] = {
        {"0.00", 0, 0, true, {13, 13, 13, 12, 13, 13}},    // charging or idle: dashes
        {"0.00", 250, 0, false, {13, 13, 13, 11, 13, 13}}, // separator dark in the off phase
        {"0.00", -100, 0, true, {10, 10, 0, 12, 0, 0}},    // discharging: 0.00
        {"12.45", -100, 1245, false, {10, 1, 2, 11, 4, 5}},
        {"655.35", 5, 65535, true, {6, 5, 5, 12, 3, 5}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(codes(TimeToGoCells(c.text, c.current, c.timeToGo, c.blink)), c.expected)
            << c.text << " current " << c.current;
}

TEST(ReadingCells, TimeToGoCountsMinutesAndShowsHoursAndMinutes) {
    // The text is minutes / 60, a point, and the remainder in two digits: 345 = 5 * 60 + 45 gives
    // "5.45". The limit lies between 59999 = 999 * 60 + 59, which fills the six cells, and 60000,
    // whose "1000.00" has seven characters.
    const struct {
        quint16 minutes;
        const char* text;
        std::vector<int> cells; // discharging, separator lit
    } cases[] = {
        {5, "0.05", {10, 10, 0, 12, 0, 5}},           {59, "0.59", {10, 10, 0, 12, 5, 9}},
        {60, "1.00", {10, 10, 1, 12, 0, 0}},          {345, "5.45", {10, 10, 5, 12, 4, 5}},
        {296, "4.56", {10, 10, 4, 12, 5, 6}},         {59999, "999.59", {9, 9, 9, 12, 5, 9}},
        {60000, "1000.00", {13, 13, 13, 13, 13, 13}}, // does not fit: dashes
        {65535, "1092.15", {13, 13, 13, 13, 13, 13}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TimeToGoText(c.minutes), c.text);
        // Current and blink stay fixed, so here the length of the text alone decides between
        // digits and dashes.
        EXPECT_EQ(codes(TimeToGoCells(TimeToGoText(c.minutes), -100, c.minutes, true)), c.cells)
            << c.minutes;
    }
}

TEST(ReadingCells, TemperatureWholeDegreesOrPrecise) {
    // The second argument chooses the layout: two value cells for whole degrees, five for the
    // precise form, each followed by 17 and 18.
    EXPECT_EQ(codes(TemperatureCells("23", false, false)), (std::vector<int>{2, 3, 17, 18}));
    EXPECT_EQ(codes(TemperatureCells("7", false, false)), (std::vector<int>{10, 7, 17, 18}));
    EXPECT_EQ(codes(TemperatureCells("23.46", true, false)),
              (std::vector<int>{2, 3, 11, 4, 6, 17, 18}));
    // The third argument forces dashes even though the text would fit.
    EXPECT_EQ(codes(TemperatureCells("23", false, true)), (std::vector<int>{13, 13, 17, 18}));
    EXPECT_EQ(codes(TemperatureCells("23.46", true, true)),
              (std::vector<int>{13, 13, 13, 13, 13, 17, 18}));
    // 100 degrees and more do not fit.
    EXPECT_EQ(codes(TemperatureCells("105", false, false)), (std::vector<int>{13, 13, 17, 18}));
    EXPECT_EQ(codes(TemperatureCells("105.00", true, false)),
              (std::vector<int>{13, 13, 13, 13, 13, 17, 18}));
}

} // namespace
