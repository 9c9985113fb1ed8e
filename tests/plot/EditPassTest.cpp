/*
 * Runs the edit passes on small plot files and compares the complete output, record by record,
 * with results worked out by hand. A pass reads the plot, and for a paste the clipboard too, and
 * writes its result to a target file; the EditResult tells whether it was done, the new length and
 * the selection to show. The fixture writes a fresh plot of length 1000 and a clipboard of length
 * 50 for each test, so expected times follow from shifting those records. The later tests turn to
 * failure: unopenable or damaged files must leave the files on disk as they were.
 */
#include "PlotFixtures.h"
#include "plot/EditPasses.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Voltage steps 1250 -> 1300 at 150, current 1.0 A -> -2.0 A at 401, temperature 20.00 ->
// 21.00 degC at 701, each with its hold record one second before; length 1000. The voltage
// record at 150 carries a Reserved byte that every record derived from it keeps.
Records referencePlot() {
    // Records are in time order, and each channel has one at 0 and one at the end, 1000. 0xFFEC is
    // -20 as a signed 16-bit number, so it stands for -2.0 A just as 10 stands for 1.0 A.
    return {rec(0, 0, 1250),      rec(0, 1, 10),         rec(0, 6, 2000),      rec(149, 0, 1250),
            rec(150, 0, 1300, 9), rec(400, 1, 10),       rec(401, 1, 0xFFEC),  rec(700, 6, 2000),
            rec(701, 6, 2100),    rec(1000, 0, 1300, 9), rec(1000, 1, 0xFFEC), rec(1000, 6, 2100)};
}
// One bit for each channel number: bits 0, 1 and 6 give 0x01 + 0x02 + 0x40 = 0x43.
constexpr ChannelMask RefChannels = 0x43;

// A 50-second clipboard with the same three channels.
Records clip50() {
    return {rec(0, 0, 1200),  rec(0, 1, 5),     rec(0, 6, 2500), rec(30, 0, 1200),
            rec(31, 0, 1210), rec(50, 0, 1210), rec(50, 1, 5),   rec(50, 6, 2500)};
}

// The records, then the clipboard moved to start at `at`.
Records withClipAt(Records records, qint32 at) {
    // Each record is taken by value, so the shift does not reach a stored clipboard. With at =
    // 1001 the clipboard covers 1001 to 1051.
    for (PlotRecord c : clip50()) {
        c.Time += at;
        records.push_back(c);
    }
    return records;
}

// The folder must be declared before the paths, because members are initialised in order and the
// paths are built from it. It is removed with its files when the test ends.
class EditPass : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes GoogleTest skip the test body, so no pass runs on missing
        // input.
        ASSERT_TRUE(writePlot(plot, referencePlot()));
        ASSERT_TRUE(writePlot(clip, clip50()));
    }
    // The length is fixed at 1000 to match referencePlot(); a test with a plot of another length
    // has to build its own EditRange.
    EditRange range(qint64 s, qint64 e, ChannelMask en = RefChannels) const {
        return {s, e, 1000, en};
    }

    QTemporaryDir dir;
    const QString plot = dir.filePath("Temp000.tmp");
    const QString out = dir.filePath("out.tmp");
    const QString clip = dir.filePath("Clipboard.tmp");
};

} // namespace

TEST_F(EditPass, CopyStartsAndEndsWithHeldValues) {
    const EditResult r = plotCopy(plot, clip, range(100, 200));
    ASSERT_TRUE(r.Done) << r.Error.toStdString();
    EXPECT_EQ(r.Length, 100);
    // Times move 100 earlier, so the voltage step at 149 and 150 lands on 49 and 50. Current and
    // temperature have no record between 100 and 200, yet each needs one at 0 and one at 100, made
    // from the value held there.
    EXPECT_EQ(readPlot(clip), (Records{rec(0, 0, 1250), rec(0, 1, 10), rec(0, 6, 2000),
                                       rec(49, 0, 1250), rec(50, 0, 1300, 9), rec(100, 0, 1300, 9),
                                       rec(100, 1, 10), rec(100, 6, 2000)}));
    EXPECT_EQ(readPlot(plot), referencePlot()); // the plot is only read
}

TEST_F(EditPass, CutAndDeleteKeepTheEdgesHeldValues) {
    struct Case {
        qint64 s, e;
        Records plot;
        Records clipboard;
    };
    // In the middle case the values held at 200 go to 101, so later records move 99 earlier, not
    // 100: 400 becomes 301 and the end 1000 becomes 901. A cut from 0 needs no such join and moves
    // them by the full 300, giving length 700.
    const Case cases[] = {
        // From 0: the values held at E start the plot, which is E shorter.
        {0,
         300,
         {rec(0, 0, 1300, 9), rec(0, 1, 10), rec(0, 6, 2000), rec(100, 1, 10), rec(101, 1, 0xFFEC),
          rec(400, 6, 2000), rec(401, 6, 2100), rec(700, 0, 1300, 9), rec(700, 1, 0xFFEC),
          rec(700, 6, 2100)},
         {rec(0, 0, 1250), rec(0, 1, 10), rec(0, 6, 2000), rec(149, 0, 1250), rec(150, 0, 1300, 9),
          rec(300, 0, 1300, 9), rec(300, 1, 10), rec(300, 6, 2000)}},
        // Up to the end: the plot ends with the values held at S, at S.
        {500,
         1000,
         {rec(0, 0, 1250), rec(0, 1, 10), rec(0, 6, 2000), rec(149, 0, 1250), rec(150, 0, 1300, 9),
          rec(400, 1, 10), rec(401, 1, 0xFFEC), rec(500, 0, 1300, 9), rec(500, 1, 0xFFEC),
          rec(500, 6, 2000)},
         {rec(0, 0, 1300, 9), rec(0, 1, 0xFFEC), rec(0, 6, 2000), rec(200, 6, 2000),
          rec(201, 6, 2100), rec(500, 0, 1300, 9), rec(500, 1, 0xFFEC), rec(500, 6, 2100)}},
        // In the middle: [0, S], the values held at E at S + 1, then the rest.
        {100,
         200,
         {rec(0, 0, 1250), rec(0, 1, 10), rec(0, 6, 2000), rec(100, 0, 1250), rec(100, 1, 10),
          rec(100, 6, 2000), rec(101, 0, 1300, 9), rec(101, 1, 10), rec(101, 6, 2000),
          rec(301, 1, 10), rec(302, 1, 0xFFEC), rec(601, 6, 2000), rec(602, 6, 2100),
          rec(901, 0, 1300, 9), rec(901, 1, 0xFFEC), rec(901, 6, 2100)},
         {rec(0, 0, 1250), rec(0, 1, 10), rec(0, 6, 2000), rec(49, 0, 1250), rec(50, 0, 1300, 9),
          rec(100, 0, 1300, 9), rec(100, 1, 10), rec(100, 6, 2000)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cut " << c.s << "," << c.e);
        // Without this the clipboard of SetUp() or of the previous case could be mistaken for the
        // one this cut writes.
        QFile::remove(clip);
        EditResult r = plotCut(plot, out, clip, range(c.s, c.e));
        ASSERT_TRUE(r.Done) << r.Error.toStdString();
        EXPECT_EQ(readPlot(out), c.plot);
        EXPECT_EQ(readPlot(clip), c.clipboard);
        EXPECT_EQ(r.Length, c.plot.back().Time);
        EXPECT_EQ(r.SelectionStart, -1);

        // Both files go before the delete: the plot it is checked against must be its own, and a
        // clipboard that exists afterwards could only come from plotDelete().
        QFile::remove(out);
        QFile::remove(clip);
        r = plotDelete(plot, out, range(c.s, c.e));
        ASSERT_TRUE(r.Done);
        EXPECT_EQ(readPlot(out), c.plot);
        EXPECT_FALSE(QFile::exists(clip));
    }
}

TEST_F(EditPass, CropGivesAFullySelectedPlotFromZero) {
    const EditResult r = plotCrop(plot, out, range(120, 450));
    ASSERT_TRUE(r.Done);
    // Times move 120 earlier: 149 becomes 29, 401 becomes 281 and the end 450 becomes 330. The
    // temperature stays at 2000 because its step at 701 lies outside the range.
    EXPECT_EQ(readPlot(out),
              (Records{rec(0, 0, 1250), rec(0, 1, 10), rec(0, 6, 2000), rec(29, 0, 1250),
                       rec(30, 0, 1300, 9), rec(280, 1, 10), rec(281, 1, 0xFFEC),
                       rec(330, 0, 1300, 9), rec(330, 1, 0xFFEC), rec(330, 6, 2000)}));
    EXPECT_EQ(r.Length, 330);
    EXPECT_EQ(r.SelectionStart, 0);
    EXPECT_EQ(r.SelectionEnd, 330);
}

TEST_F(EditPass, PasteModesPlaceTheClipboardAndSelectIt) {
    struct Case {
        const char* name;
        PasteMode mode;
        // Both are -1 where the mode works without a selection.
        qint64 s, e;
        // Before the start, the selection runs to 51, where the old plot resumes. In the other
        // cases it ends on the last time of the clipboard, such as 100 + 50 = 150.
        qint64 selStart, selEnd;
        Records expected;
    };
    // Pasting over a selection replaces both of its ends, so what follows resumes with the values
    // held at E + 1. The case from 0 to 149 shows it: the voltage at 51 is 1300, the value at 150,
    // not the 1250 still held at 149. The records after it move by 150 - 51 = 99, so 400 becomes
    // 301. With S = 0 there is no time S - 1, and the clipboard itself starts the plot.
    const Case cases[] = {
        {"before start",
         PasteMode::BeforeStart,
         -1,
         -1,
         0,
         51,
         {rec(0, 0, 1200),      rec(0, 1, 5),          rec(0, 6, 2500),      rec(30, 0, 1200),
          rec(31, 0, 1210),     rec(50, 0, 1210),      rec(50, 1, 5),        rec(50, 6, 2500),
          rec(51, 0, 1250),     rec(51, 1, 10),        rec(51, 6, 2000),     rec(200, 0, 1250),
          rec(201, 0, 1300, 9), rec(451, 1, 10),       rec(452, 1, 0xFFEC),  rec(751, 6, 2000),
          rec(752, 6, 2100),    rec(1051, 0, 1300, 9), rec(1051, 1, 0xFFEC), rec(1051, 6, 2100)}},
        {"after end", PasteMode::AfterEnd, -1, -1, 1001, 1051, withClipAt(referencePlot(), 1001)},
        // Before 99 unchanged, the values held at 99, the clipboard at 100..150, the values
        // held at 201 moved to 151 and the rest 50 earlier.
        {"over selection",
         PasteMode::OverSelection,
         100,
         200,
         100,
         150,
         {rec(0, 0, 1250),   rec(0, 1, 10),        rec(0, 6, 2000),      rec(99, 0, 1250),
          rec(99, 1, 10),    rec(99, 6, 2000),     rec(100, 0, 1200),    rec(100, 1, 5),
          rec(100, 6, 2500), rec(130, 0, 1200),    rec(131, 0, 1210),    rec(150, 0, 1210),
          rec(150, 1, 5),    rec(150, 6, 2500),    rec(151, 0, 1300, 9), rec(151, 1, 10),
          rec(151, 6, 2000), rec(350, 1, 10),      rec(351, 1, 0xFFEC),  rec(650, 6, 2000),
          rec(651, 6, 2100), rec(950, 0, 1300, 9), rec(950, 1, 0xFFEC),  rec(950, 6, 2100)}},
        // A selection reaching the end: the plot ends with the pasted piece.
        {"over selection to the end", PasteMode::OverSelection, 990, 1000, 990, 1040,
         [] {
             Records r = referencePlot();
             // Keeps the nine records up to 701 and drops the three that closed the plot at 1000.
             r.resize(9);
             // The values held at 989, one second before the paste, close the old part; the
             // clipboard then runs from 990 to 1040.
             for (PlotRecord c : {rec(989, 0, 1300, 9), rec(989, 1, 0xFFEC), rec(989, 6, 2100)})
                 r.push_back(c);
             return withClipAt(r, 990);
         }()},
        {"over selection from 0",
         PasteMode::OverSelection,
         0,
         149,
         0,
         50,
         {rec(0, 0, 1200), rec(0, 1, 5), rec(0, 6, 2500), rec(30, 0, 1200), rec(31, 0, 1210),
          rec(50, 0, 1210), rec(50, 1, 5), rec(50, 6, 2500), rec(51, 0, 1300, 9), rec(51, 1, 10),
          rec(51, 6, 2000), rec(301, 1, 10), rec(302, 1, 0xFFEC), rec(601, 6, 2000),
          rec(602, 6, 2100), rec(901, 0, 1300, 9), rec(901, 1, 0xFFEC), rec(901, 6, 2100)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EditResult r = plotPaste(c.mode, plot, clip, out, range(c.s, c.e));
        ASSERT_TRUE(r.Done) << r.Error.toStdString();
        EXPECT_EQ(readPlot(out), c.expected);
        EXPECT_EQ(r.SelectionStart, c.selStart);
        EXPECT_EQ(r.SelectionEnd, c.selEnd);
        EXPECT_EQ(r.Length, c.expected.back().Time);
    }
}

TEST_F(EditPass, PasteWritesOnlyCommonChannelsAndReplaceCopiesBytes) {
    // 0x43 and 0x30 share no bit. 0x43 and 0x11 share bit 0 only, so a paste would lose the
    // channels found on one side alone.
    EXPECT_EQ(checkPasteChannels(0x43, 0x30), PasteCheck::NoCommonChannels);
    EXPECT_EQ(checkPasteChannels(0x43, 0x11), PasteCheck::NonCommonLost);
    EXPECT_EQ(checkPasteChannels(0x43, 0x43), PasteCheck::Ok);

    // Clipboard with voltage and state-of-charge into voltage, current, temperature.
    const Records other = {rec(0, 0, 1111), rec(0, 4, 800), rec(5, 0, 1111), rec(5, 4, 800)};
    ASSERT_TRUE(writePlot(clip, other));
    // The plot gives 0x43 and the clipboard 0x11, which leaves voltage as the one common channel.
    const ChannelMask common = ScanChannels(plot) & ScanChannels(clip);
    ASSERT_EQ(common, 0x01);
    EditResult r = plotPaste(PasteMode::AfterEnd, plot, clip, out, {-1, -1, 1000, common});
    ASSERT_TRUE(r.Done);
    const Records result = readPlot(out);
    // The plot keeps its voltage up to 1000 and the clipboard follows at 1001, its record at 5
    // landing on 1006. Current is dropped although the plot had it, and channel 4 although the
    // clipboard had it.
    EXPECT_EQ(channelPoints(result, 0),
              (std::vector<std::pair<qint32, qint32>>{
                  {0, 1250}, {149, 1250}, {150, 1300}, {1000, 1300}, {1001, 1111}, {1006, 1111}}));
    EXPECT_TRUE(channelPoints(result, 1).empty());
    EXPECT_TRUE(channelPoints(result, 4).empty());
    EXPECT_EQ(r.Length, 1006);

    // A plot of length 0 takes the clipboard whole, byte for byte, without a selection.
    const QByteArray clipBytes = toBytes(other) + "\x01\x02";
    // The two extra bytes are too few for a record of 8 bytes. They must reach the output all the
    // same, while the length of 5 comes from the last whole record.
    ASSERT_TRUE(writeFile(clip, clipBytes));
    ASSERT_TRUE(writePlot(plot, {rec(0, 0, 1300), rec(0, 4, 500)}));
    r = plotPaste(PasteMode::Replace, plot, clip, out, {-1, -1, 0, 0x11});
    ASSERT_TRUE(r.Done);
    EXPECT_EQ(readFile(out), clipBytes);
    EXPECT_EQ(r.Length, 5);
    EXPECT_EQ(r.SelectionStart, -1);
}

TEST_F(EditPass, AFileThatCannotBeOpenedChangesNothing) {
    // Known content in the target shows whether a failing pass truncated or replaced it.
    ASSERT_TRUE(writeFile(out, "previous"));
    const QByteArray clipBefore = readFile(clip);
    const QString missing = dir.filePath("missing.tmp");
    const QString noFolder = dir.filePath("no/such/folder/out.tmp");
    const EditRange r = range(100, 200);
    struct Case {
        const char* name;
        EditResult result;
    };
    // All the passes run while this array is being filled, before the first check. A file found
    // changed in the loop may therefore be the work of another case than the one named in the
    // trace.
    const Case cases[] = {
        {"copy from missing", plotCopy(missing, clip, r)},
        {"copy into missing folder", plotCopy(plot, noFolder, r)},
        {"cut from missing", plotCut(missing, out, clip, r)},
        {"cut, clipboard unwritable", plotCut(plot, out, noFolder, r)},
        {"cut, plot unwritable", plotCut(plot, noFolder, clip, r)},
        {"delete from missing", plotDelete(missing, out, r)},
        {"crop from missing", plotCrop(missing, out, r)},
        {"paste, missing clipboard", plotPaste(PasteMode::OverSelection, plot, missing, out, r)},
        {"paste, missing plot", plotPaste(PasteMode::AfterEnd, missing, clip, out, r)},
        {"replace, missing clipboard", plotPaste(PasteMode::Replace, plot, missing, out, r)},
        {"replace, unwritable", plotPaste(PasteMode::Replace, plot, clip, noFolder, r)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.result.Done);
        EXPECT_FALSE(c.result.Error.isEmpty());
        EXPECT_EQ(readFile(out), "previous");
        EXPECT_EQ(readFile(clip), clipBefore);
        EXPECT_EQ(readPlot(plot), referencePlot());
    }
    // Opening a missing input must not create it. The folder should then hold three files: plot,
    // clipboard and target.
    EXPECT_FALSE(QFile::exists(missing));
    // No half-written file is left beside the targets.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

TEST_F(EditPass, AnEditCanRewriteItsOwnInput) {
    // Source and target are the same file, so the pass must not empty the target before it has
    // read the records it needs.
    const EditResult r = plotCrop(plot, plot, range(120, 450));
    ASSERT_TRUE(r.Done);
    // The new end is 450 - 120 = 330, and 2000 is the temperature held at 450. A damaged read of
    // the input would show here.
    EXPECT_EQ(readPlot(plot).back(), rec(330, 6, 2000));
}

// Passes that check their inputs on the way read every input to its end: damage past the
// selection, in a part a pass would otherwise never read, still refuses the edit.
TEST_F(EditPass, CheckedPassesRefuseADamagedInputAnywhereAndChangeNothing) {
    Records damaged = referencePlot();
    // Index 11 is record 12 in the message, and at 8 bytes a record it starts at byte 88. It lies
    // far behind the selection 100 to 200 used below.
    damaged[11].Time = 990; // the last record goes back from 1000
    ASSERT_TRUE(writePlot(plot, damaged));
    Records damagedClip = clip50();
    damagedClip[0].Time = 1; // the first record not at 0
    const QString badClip = dir.filePath("bad.tmp");
    ASSERT_TRUE(writePlot(badClip, damagedClip));
    const QString empty = dir.filePath("empty.tmp");
    // A file of no bytes serves as the plot of length 0 that emptyPlot describes.
    ASSERT_TRUE(writeFile(empty, {}));
    EditRange checked = range(100, 200);
    checked.CheckStreams = true;
    EditRange emptyPlot{-1, -1, 0, RefChannels};
    emptyPlot.CheckStreams = true;
    // The message is compared by its start only, so the text after the byte position is left open.
    const QString plotDamage = plot + ": damaged plot, cannot be edited: record 12 (byte 88)";
    const QString clipDamage = badClip + ": damaged plot, cannot be edited: record 1 (byte 0)";
    // The passes are held as functions so that each runs inside its own turn of the loop, between
    // the listing of the folder and the checks.
    const struct {
        const char* what;
        std::function<EditResult()> pass;
        QString error;
    } cases[] = {
        {"copy", [&] { return plotCopy(plot, out, checked); }, plotDamage},
        {"crop", [&] { return plotCrop(plot, out, checked); }, plotDamage},
        {"cut", [&] { return plotCut(plot, out, clip, checked); }, plotDamage},
        {"delete", [&] { return plotDelete(plot, out, checked); }, plotDamage},
        {"paste over, damaged plot",
         [&] { return plotPaste(PasteMode::OverSelection, plot, clip, out, checked); }, plotDamage},
        {"paste before, damaged clipboard",
         [&] {
             // The plot is made whole again so that only the clipboard can be refused. It stays
             // whole from here on, so a case that needs the damaged plot must stand before this
             // one.
             writePlot(plot, referencePlot());
             return plotPaste(PasteMode::BeforeStart, plot, badClip, out, checked);
         },
         clipDamage},
        {"paste into an empty plot, damaged clipboard",
         [&] { return plotPaste(PasteMode::Replace, empty, badClip, out, emptyPlot); }, clipDamage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Hidden files are listed too, so a temporary file left beside the target would be
        // noticed.
        const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        const QByteArray clipBefore = readFile(clip);
        const EditResult r = c.pass();
        EXPECT_FALSE(r.Done);
        EXPECT_TRUE(r.Error.startsWith(c.error)) << r.Error.toStdString();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), before)
            << "no output, no part file";
        EXPECT_EQ(readFile(clip), clipBefore);
    }
    // Unchecked, the window's passes stay as they were: a copy reads only what it needs.
    ASSERT_TRUE(writePlot(plot, damaged));
    // The same damage does not stop this copy, because CheckStreams is off and the bad record lies
    // past 200.
    EXPECT_TRUE(plotCopy(plot, out, range(100, 200)).Done);
}
