/*
 * Covers the text forms in which the program keeps its configuration: whole-number keys, and
 * one-line entries for opened graphs, readings and the last file. Entries are formatted and parsed
 * back, with values out of range brought to a usable one, missing tokens read as 0 and non-numeric
 * tokens rejected. Removing the opened entries must leave similar-looking lines alone.
 */
#include "mainwindow/ConfigEntries.h"
#include "platform/SettingsList.h"
#include "platform/ZepError.h"

#include <gtest/gtest.h>

namespace {

TEST(ConfigEntries, IntegerKeysMustBeThereAndBeWholeNumbers) {
    SettingsList s;
    // The lines are set as raw text to control the details: a blank before a number is accepted,
    // but an empty value, a word and two numbers are not. Key names match regardless of case, and
    // a non-zero number such as 7 reads as true.
    s.lines() = {"System speed=3", "Auto power on= 7", "Print header=", "Print legend=x",
                 "Window position=1 2"};
    EXPECT_EQ(readIntegerKey(s, "system speed"), 3);
    EXPECT_TRUE(readBooleanKey(s, "Auto power on"));
    for (const char* bad : {"Print header", "Print legend", "Window position", "Missing"})
        EXPECT_THROW(readIntegerKey(s, bad), EConvertError) << bad;
}

TEST(ConfigEntries, GraphEntriesReadBackWhatWasWrittenAndLimitScalesAndChannels) {
    OpenedGraph g;
    g.documentName = "/home/u/My plots/run 1.zpf";
    g.left = 10;
    g.top = -20;
    g.width = 640;
    g.height = 480;
    g.state = 2;
    g.selectionStart = 5;
    g.selectionEnd = 900;
    for (int i = 0; i < 7; ++i)
        g.axes[i] = {int64_t(i) * 1000 - 3000, 10 + i};
    g.axes[0].origin = 5'000'000'000; // beyond 32 bits: a long recording's time origin
    g.channelMask = 0x45;

    const QString text = formatOpenedGraph(g);
    // The name stands in angle brackets because it may contain blanks, which separate the other
    // tokens. Four numbers for the position and size, the state and the two selection ends follow,
    // then an origin and a scale for each of seven axes, and finally the channel mask.
    EXPECT_TRUE(text.startsWith("</home/u/My plots/run 1.zpf> 10 -20 640 480 2 5 900 5000000000 "));
    const OpenedGraph back = parseOpenedGraph(text);
    EXPECT_EQ(back.documentName, g.documentName);
    EXPECT_EQ(formatOpenedGraph(back), text);

    // After the seven leading numbers come the pairs 7 0 and 7 -4. Both scales are raised to 1:
    // zero is no scale at all, and a negative one has a meaning for axis 0 alone. The absent mask
    // would read as 0 and is raised to 1, which leaves one channel.
    const OpenedGraph raised = parseOpenedGraph("<a.zpf> 0 0 100 100 0 0 0 7 0 7 -4");
    EXPECT_EQ(raised.axes[0].scale, 1);
    EXPECT_EQ(raised.axes[1].scale, 1);
    EXPECT_EQ(raised.axes[2].origin, 0) << "missing tokens read as 0";
    EXPECT_EQ(raised.channelMask, 1);
    // 511 is 0x1FF; the result keeps the eight channel bits.
    EXPECT_EQ(parseOpenedGraph("<a.zpf> 0 0 0 0 0 0 0 0 1 0 1 0 1 0 1 0 1 0 1 0 1 511").channelMask,
              0xFF);
    EXPECT_THROW(parseOpenedGraph("<a.zpf> 0 zero 0"), EConvertError);
}

TEST(ConfigEntries, ATimeScaleBelowOneSecondPerPixelIsKeptAsItsNegatedReciprocal) {
    OpenedGraph g;
    g.documentName = "/p/short.zpf";
    g.axes[0] = {12, -4}; // 4 pixels a second
    g.axes[1] = {0, 8};
    const QString text = formatOpenedGraph(g);
    // The scale stays one whole number at its place: a reader that raises every scale to at
    // least 1 (as readers before the finer scales do) reads 1 second per pixel there.
    const QStringList tokens = text.mid(text.indexOf('>') + 2).split(' ');
    // The split text starts behind "> ", so tokens 0 to 6 are position, size, state and selection,
    // and tokens 7 and 8 are the origin and scale of the time axis.
    ASSERT_GE(tokens.size(), 9);
    EXPECT_EQ(tokens[7], "12");
    EXPECT_EQ(tokens[8], "-4");
    EXPECT_EQ(std::max(1, tokens[8].toInt()), 1);
    EXPECT_EQ(parseOpenedGraph(text).axes[0].scale, -4);

    // Stores one number for two axes. A negative scale of -2 or beyond survives on the time axis,
    // while on the voltage axis it becomes 1. On the time axis -1 also becomes 1, as one pixel per
    // second and one second per pixel are the same scale.
    struct Case {
        const char* stored;
        int time;  // read back for the time axis
        int value; // the same number stored for the voltage axis
    } cases[] = {{"-2", -2, 1}, {"-32", -32, 1}, {"-64", -64, 1},
                 {"-1", 1, 1},  {"0", 1, 1},     {"16", 16, 16}};
    for (const Case& c : cases) {
        // A single arg call fills both %1 places, the scales of axes 0 and 1.
        const OpenedGraph e = parseOpenedGraph(
            QString("<a.zpf> 0 0 100 100 0 0 0 5 %1 5 %1").arg(QLatin1String(c.stored)));
        EXPECT_EQ(e.axes[0].scale, c.time) << c.stored;
        EXPECT_EQ(e.axes[1].scale, c.value) << c.stored;
    }
}

TEST(ConfigEntries, OnlyTheOpenedEntriesAreRemovedWhereverTheyAre) {
    SettingsList s;
    s.lines() = {
        "Communication port=1", "Opened reading 0=1 0 0", "Opened reading 1=6 0 0",
        "Last export path=/tmp/x", "; Opened by hand", "Opened graph 0=<a> 1", "opened last 0=<b>",
        // Lines after the block that hold the word without being entries.
        "Notes=Opened in May", "Last export path=/home/u/Opened files", "Opened reading=no number"};
    // An entry is recognised by its whole key: the kind of entry, then a number, in upper or lower
    // case. The word "Opened" in a value or a comment, or a key without the number, is not enough.
    removeOpenedBlock(s);
    EXPECT_EQ(s.lines(),
              QStringList({"Communication port=1", "Last export path=/tmp/x", "; Opened by hand",
                           "Notes=Opened in May", "Last export path=/home/u/Opened files",
                           "Opened reading=no number"}));

    // The order is kind, left, top; the missing third token reads as 0.
    const OpenedReading r = parseOpenedReading("6 300");
    EXPECT_EQ(r.kind, 6);
    EXPECT_EQ(r.left, 300);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(formatOpenedReading({4, -5, 12}), "4 -5 12");
    EXPECT_EQ(parseOpenedLast(formatOpenedLast("/a b/c.zpf")), "/a b/c.zpf");
}

} // namespace
