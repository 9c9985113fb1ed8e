/*
 * Checks which item a point of the scheme preview belongs to, where the points of the sample line
 * lie, and which fields GetItem and SetItem read and write. The first and last tests walk through
 * tables that pair an input with its expected outcome, and a failure there names the row.
 */
#include "appearance/AppearanceItems.h"
#include "appearance/SchemePreviewLayout.h"

#include <gtest/gtest.h>

TEST(SchemePreview, ClickSelectsTheItemDrawnThere) {
    struct Case {
        int x, y, item;
    };
    // Many rows pin both sides of a border: (69, 162) still gives 3 while (70, 158) gives 0, and
    // (20, 134) gives 9 while (20, 135) gives 0.
    const Case cases[] = {
        {17, 40, 2},
        {100, 40, 5},
        {200, 40, 1},
        {30, 158, 3},
        {100, 158, 0},
        // the edges of each region
        {15, 10, 2},
        {19, 148, 2},
        {14, 40, 0},
        {150, 10, 1},
        {258, 148, 1},
        {259, 40, 0},
        {20, 12, 0},
        {20, 15, 4},
        {149, 34, 4},
        {20, 35, 5},
        {20, 134, 9},
        {20, 135, 0},
        {20, 149, 2},
        {314, 154, 2},
        {315, 150, 0},
        {20, 155, 3},
        {69, 162, 3},
        {70, 158, 0},
        {140, 155, 3},
        {309, 162, 3},
        {260, 163, 0},
        {0, 0, 0},
        {334, 166, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(previewItemAt(c.x, c.y), c.item) << "(" << c.x << ", " << c.y << ")";
}

TEST(SchemePreview, SampleLineDropsTowardsTheTimeAxis) {
    const std::vector<QPoint> points = sampleLinePoints(30);
    // Stops the test here on a wrong count, since the lines below index up to 10.
    ASSERT_EQ(points.size(), 11u);
    EXPECT_EQ(points[0], QPoint(20, 30));
    EXPECT_EQ(points[1], QPoint(120, 30));
    EXPECT_EQ(points[2], QPoint(120, 30));
    // y grows by round(i * 119 / 75): 0, 2, 3, 5, 6, 8, 10, 11
    EXPECT_EQ(points[3], QPoint(134, 32));
    // The steps add up: y = 30 + 0 + 2 + 3 + 5 = 40, while x moves on by 14 a point, 120 + 3 * 14
    // = 162. At points[9] all eight steps total 45, which gives y = 75.
    EXPECT_EQ(points[5], QPoint(162, 40));
    EXPECT_EQ(points[9], QPoint(218, 75));
    EXPECT_EQ(points[10], QPoint(305, 148));
}

TEST(AppearanceItems, EachItemEditsItsOwnFieldsOnly) {
    TAppearanceScheme scheme;
    // Each channel gets a different colour, so a value that lands in the wrong channel shows up.
    for (int c = 0; c < 8; ++c) {
        scheme.LineColor[size_t(c)] = 0x100 + quint32(c);
        scheme.LineWidth[size_t(c)] = 1;
    }
    struct Case {
        int index;
        const char* name;
        int channel; // -1: a frame colour
    };
    // Channels 3 and 7 appear in no row, so they must keep their starting values throughout: item
    // 6 uses channel 2 and item 7 goes on with channel 4.
    const Case cases[] = {{0, "Background", -1},     {1, "Selection", -1},
                          {2, "Ruler line", -1},     {3, "Ruler value", -1},
                          {4, "Voltage line", 0},    {5, "Current line", 1},
                          {6, "Amphours line", 2},   {7, "State-of-charge line", 4},
                          {8, "Time-to-go line", 5}, {9, "Temperature line", 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TAppearanceScheme edited = scheme;
        SetItem(edited, c.index, 5, 3, 0xABCDEF);
        const auto item = GetItem(edited, c.index);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->Name, c.name);
        EXPECT_TRUE(item->HasColor);
        EXPECT_FALSE(item->HasStyle);
        EXPECT_EQ(item->Color, 0xABCDEFu);
        EXPECT_EQ(item->HasSize, c.channel >= 0);
        // Built by hand from the unedited scheme, so comparing whole schemes also catches a stray
        // write to another field. The 3 passed to SetItem appears nowhere in it.
        TAppearanceScheme expected = scheme;
        if (c.channel >= 0) {
            EXPECT_EQ(item->Size, 5);
            expected.LineColor[size_t(c.channel)] = 0xABCDEF;
            expected.LineWidth[size_t(c.channel)] = 5;
        } else {
            // The frame colours are items 0 to 3, so the index picks the field directly and this
            // order must match the table.
            quint32* fields[] = {&expected.BackgroundColor, &expected.SelectionColor,
                                 &expected.RulerLineColor, &expected.RulerValueColor};
            *fields[c.index] = 0xABCDEF;
        }
        EXPECT_EQ(edited, expected) << "kilowatt-hours and monitor status are never touched";
    }
    // The nearest indexes outside 0 to 9: GetItem gives an empty result and SetItem leaves the
    // scheme as it was.
    for (int outside : {-1, 10}) {
        EXPECT_FALSE(GetItem(scheme, outside));
        TAppearanceScheme edited = scheme;
        SetItem(edited, outside, 5, 0, 0xABCDEF);
        EXPECT_EQ(edited, scheme);
    }
}
