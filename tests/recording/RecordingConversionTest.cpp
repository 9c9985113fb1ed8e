/*
 * Checks how a raw capture becomes plot records by running the same records through several
 * routes: the stream conversion, the live conversion fed one record at a time, and a slow model
 * written here that walks through every second. Hand-made captures pin down each rule with its
 * expected output, and random ones compare the routes with each other. The rule at the centre is
 * the hold record, which repeats a channel's old value one second before a jump so that the plot
 * shows a step and not a slope. The last test converts files and looks at what a failed write
 * leaves behind.
 */
#include "recording/RecordingConversion.h"
#include "recording/LiveConversion.h"

#include "FileSizeLimit.h"
#include "PlotFixtures.h"

#include <QBuffer>
#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs the conversion in memory, with no files involved, and turns the output bytes back into
// records.
Records convert(const QByteArray& raw) {
    QBuffer in;
    in.setData(raw);
    in.open(QIODevice::ReadOnly);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    EXPECT_EQ(convertRecording(in, out), StreamResult::Ok);
    return fromBytes(out.data());
}

// The same records put into the conversion one by one, as the recorder writes them.
Records live(const Records& raw) {
    Records out;
    LiveConversion conversion([&](const PlotRecord& r) { out.push_back(r); });
    for (const PlotRecord& r : raw)
        conversion.put(r);
    // A hold may still have to join the newest second, in channel order, so that second cannot be
    // passed on until a later one arrives. Finishing releases it.
    conversion.finish();
    return out;
}

// Equal times count as sorted. This guards the live conversion, which is compared just for
// captures whose time does not run backwards.
bool timesNeverGoBack(const Records& raw) {
    return std::is_sorted(raw.begin(), raw.end(),
                          [](const PlotRecord& a, const PlotRecord& b) { return a.Time < b.Time; });
}

// The conversion second by second, as the recording dialog states it.
Records referenceConversion(Records raw) {
    // Unknown channels go before anything else, so they neither form a second of their own nor
    // delay the end of the walk.
    raw.erase(
        std::remove_if(raw.begin(), raw.end(), [](const PlotRecord& r) { return r.Channel > 7; }),
        raw.end());
    size_t next = 0;
    // Fills g with the records belonging to second t, or leaves it empty if the next record lies
    // later. The result is true once the input is used up, which ends the walk.
    const auto collect = [&](qint64 t, std::map<int, PlotRecord>& g) {
        g.clear();
        if (next == raw.size() || raw[next].Time > t)
            return next == raw.size();
        // The group is bounded by its first record's time, not by t. With times -2 and -1, second
        // 0 takes the first record and second 1 the other. A record that steps back in time joins
        // the group being read.
        const qint32 first = raw[next].Time;
        for (; next < raw.size() && raw[next].Time <= first; ++next)
            g.emplace(raw[next].Channel, raw[next]); // keeps the first of a channel
        return next == raw.size();
    };
    Records out;
    // A channel not seen yet counts as 0. A capture that starts at time 3 with 1200 therefore gets
    // a hold of value 0 at time 2.
    qint32 last[8] = {};
    std::map<int, PlotRecord> prev, cur;
    const auto update = [&] {
        for (auto& [c, r] : prev)
            last[c] = plotChannelValue(c, r.Value);
    };
    // Second 0 has nothing before it, so its group is read without looking for jumps.
    bool end = collect(0, prev);
    update();
    for (qint64 t = 1; !end; ++t) {
        end = collect(t, cur);
        // Needs both groups at once: a hold goes into the previous second when the value moved by
        // more than one unit and the channel has no record there. From 1250 at 40 to 1260 at 100,
        // that is a record of 1250 at 99. Channel 7 is left out, since its values are status bits
        // and not quantities.
        for (auto& [c, r] : cur)
            if (c < 7 && std::abs(qint64(plotChannelValue(c, r.Value)) - last[c]) > 1 &&
                !prev.count(c))
                prev.emplace(c, rec(qint32(t - 1), c, quint16(last[c])));
        // Written only now that the holds are in. The map is ordered by channel, so they come out
        // in their place.
        for (auto& [c, r] : prev)
            out.push_back(r);
        prev = cur;
        update();
    }
    for (auto& [c, r] : prev)
        out.push_back(r);
    return out;
}

} // namespace

TEST(RecordingConversion, TableOfHandMadeCaptures) {
    struct Case {
        const char* what;
        Records raw;
        Records expected;
    };
    const QList<Case> cases = {
        {"empty capture", {}, {}},
        {"a jump gets a hold record one second before it",
         {rec(0, 0, 1250), rec(40, 0, 1250), rec(100, 0, 1260)},
         {rec(0, 0, 1250), rec(40, 0, 1250), rec(99, 0, 1250), rec(100, 0, 1260)}},
        {"a change of one unit gets none",
         {rec(0, 0, 1250), rec(5, 0, 1251), rec(9, 0, 1251)},
         {rec(0, 0, 1250), rec(5, 0, 1251), rec(9, 0, 1251)}},
        {"no hold when the channel has a record the second before",
         {rec(0, 0, 1250), rec(4, 0, 1255), rec(5, 0, 1270)},
         {rec(0, 0, 1250), rec(3, 0, 1250), rec(4, 0, 1255), rec(5, 0, 1270)}},
        {"stopping at once: the stop's records at time 0 are dropped",
         {rec(0, 0, 1250), rec(0, 1, 0xFFFB), rec(0, 0, 1251), rec(0, 1, 0xFFFA)},
         {rec(0, 0, 1250), rec(0, 1, 0xFFFB)}},
        {"holds go into the group in channel order",
         {rec(0, 0, 1200), rec(0, 1, 10), rec(4, 1, 12), rec(5, 0, 1300), rec(5, 1, 12)},
         {rec(0, 0, 1200), rec(0, 1, 10), rec(3, 1, 10), rec(4, 0, 1200), rec(4, 1, 12),
          rec(5, 0, 1300), rec(5, 1, 12)}},
        {"signed channels compare signed values: -1 to 1 is a jump of 2",
         {rec(0, 1, 0xFFFF), rec(3, 1, 1)},
         {rec(0, 1, 0xFFFF), rec(2, 1, 0xFFFF), rec(3, 1, 1)}},
        {"amphours passing 3276.7 wrap to a negative value and get a hold",
         {rec(0, 2, 32767), rec(2, 2, 0x8000)},
         {rec(0, 2, 32767), rec(1, 2, 32767), rec(2, 2, 0x8000)}},
        {"unsigned channels compare unsigned values",
         {rec(0, 4, 0xFFFF), rec(2, 4, 0)},
         {rec(0, 4, 0xFFFF), rec(1, 4, 0xFFFF), rec(2, 4, 0)}},
        {"the monitor status channel gets no hold records",
         {rec(0, 7, 0), rec(5, 7, 4)},
         {rec(0, 7, 0), rec(5, 7, 4)}},
        {"records keep their reserved byte, holds have 0; codes above 7 are skipped",
         {rec(0, 6, 2000, 9), rec(0, 11, 5), rec(3, 6, 2100, 7), rec(4, 8, 1)},
         {rec(0, 6, 2000, 9), rec(2, 6, 2000), rec(3, 6, 2100, 7)}},
        {"a capture that does not start at time 0",
         {rec(3, 0, 1200), rec(4, 0, 1300)},
         {rec(2, 0, 0), rec(3, 0, 1200), rec(4, 0, 1300)}},
        {"a time far ahead is reached without a second-by-second walk",
         {rec(0, 5, 100), rec(2000000000, 5, 90)},
         {rec(0, 5, 100), rec(1999999999, 5, 100), rec(2000000000, 5, 90)}},
    };
    // A capture passes through up to three routes. The two conditions leave out the live one for
    // times that run back and the model for times too far ahead to walk to.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(convert(toBytes(c.raw)), c.expected);
        if (timesNeverGoBack(c.raw)) { // as every capture the recorder writes
            EXPECT_EQ(live(c.raw), c.expected);
        }
        if (c.raw.empty() || c.raw.back().Time < 1000) { // the walk is second by second
            EXPECT_EQ(referenceConversion(c.raw), c.expected);
        }
    }
    // A trailing part record is not a record.
    EXPECT_EQ(convert(toBytes({rec(0, 0, 1200)}) + "\x01\x00\x00"), Records({rec(0, 0, 1200)}));
}

TEST(RecordingConversion, SkippingEmptySecondsMatchesTheSecondBySecondWalk) {
    // The fixed seed gives the same captures on every run, so the round number in a failure is
    // enough to find the capture again.
    QRandomGenerator rng(3211);
    for (int round = 0; round < 400; ++round) {
        Records raw;
        qint32 t = 0;
        const int n = rng.bounded(50);
        for (int i = 0; i < n; ++i) {
            const int step = rng.bounded(12);
            // Of twelve equally likely steps, five stay in the same second, four go on by one, two
            // leap by up to 199 seconds and one goes back by up to 2. Repeated, adjacent, distant
            // and backward times all occur.
            t += step < 5    ? 0
                 : step < 9  ? 1
                 : step < 11 ? int(rng.bounded(200))
                             : -int(rng.bounded(3));
            const int channel = rng.bounded(12) == 0 ? 8 + rng.bounded(4) : rng.bounded(8);
            // Two thirds of the values lie between 1000 and 1005, close together around the limit
            // of one unit that decides on a hold. The rest use the full 16 bits and so also cross
            // the sign.
            const int value = rng.bounded(3) == 0 ? int(rng.bounded(65536)) : 1000 + rng.bounded(6);
            raw.push_back(rec(t, channel, value, rng.bounded(4) == 0 ? 5 : 0));
        }
        SCOPED_TRACE(round);
        ASSERT_EQ(convert(toBytes(raw)), referenceConversion(raw));
    }
}

TEST(RecordingConversion, ConvertingWhileRecordingGivesWhatTheFileConversionWrites) {
    QRandomGenerator rng(977);
    for (int round = 0; round < 400; ++round) {
        Records raw;
        // About a quarter of the captures draw a start between 0 and 4, which covers those whose
        // first record is not at time 0.
        qint32 t = rng.bounded(4) == 0 ? qint32(rng.bounded(5)) : 0;
        const int n = rng.bounded(60);
        for (int i = 0; i < n; ++i) {
            const int step = rng.bounded(12);
            // Time never goes back here, unlike in the test above, because the live conversion is
            // held to the order in which a recorder writes.
            t += step < 5 ? 0 : step < 10 ? 1 : int(rng.bounded(200));
            const int channel = rng.bounded(12) == 0 ? 8 + rng.bounded(4) : rng.bounded(8);
            const int value = rng.bounded(3) == 0 ? int(rng.bounded(65536)) : 1000 + rng.bounded(6);
            raw.push_back(rec(t, channel, value, rng.bounded(4) == 0 ? 5 : 0));
        }
        SCOPED_TRACE(round);
        ASSERT_EQ(live(raw), convert(toBytes(raw)));
    }
}

TEST(RecordingConversion, FileConversionReplacesTheTargetOnlyWhenComplete) {
    QTemporaryDir dir;
    const QString raw = dir.filePath("TemporaryRecording.tmp");
    const QString plot = dir.filePath("Temp001.tmp");
    Records capture;
    // The value jumps by 100 every second, but a record always stands in the second before, so no
    // holds are added and the plot has 2000 records as well.
    for (int t = 0; t < 2000; ++t)
        capture.push_back(rec(t, 0, t % 2 ? 1200 : 1300));
    ASSERT_TRUE(writePlot(raw, capture));
    ASSERT_TRUE(writeFile(plot, "old"));
    {
        // Set after both files are written. The plot needs 16000 bytes at 8 a record, so the write
        // breaks off about halfway.
        FileSizeLimit limit(8192 + 100);
        try {
            convertRecordingFile(raw, plot);
            ADD_FAILURE() << "a failed write went unnoticed";
        } catch (const DataFileError& e) {
            EXPECT_EQ(e.path(), plot);
        }
    }
    // The old content is untouched and the directory holds just the two known files, so the
    // unfinished output has been removed as well.
    EXPECT_EQ(readFile(plot), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              QStringList({"Temp001.tmp", "TemporaryRecording.tmp"}));

    convertRecordingFile(raw, plot);
    EXPECT_EQ(readPlot(plot), referenceConversion(capture));
    EXPECT_THROW(convertRecordingFile(dir.filePath("missing.tmp"), plot), DataFileError);
}
