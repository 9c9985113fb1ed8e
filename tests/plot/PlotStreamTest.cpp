/*
 * Checks plots from the single 8-byte record up to the lists of graph points. Records are built in
 * memory, turned into bytes and read back as groups, channel masks, lengths or lines, through a
 * buffer, a slow device or a temporary file. A group keeps slots from earlier times, and a writer
 * or filler keeps work between calls, so output is complete after flush and lines are compared
 * after Finish. The last test takes its expected lists from a plain loop over the records.
 */
#include "plot/PlotStream.h"
#include "PlotFixtures.h"
#include "graph/GraphLine.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <array>
#include <functional>
#include <limits>
#include <random>

namespace {

// Hands out at most a few bytes per read, as a pipe may.
class TrickleDevice : public QIODevice {
public:
    TrickleDevice(QByteArray bytes, int step) : data(std::move(bytes)), step(step) {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* out, qint64 max) override {
        // The step caps a read whatever the caller asks for: with step 7 and 10 bytes left, a
        // request for 8192 gives 7 and the next one 3.
        const qint64 n = std::min<qint64>({max, step, data.size() - at});
        if (n <= 0)
            return -1 * (at < data.size()); // 0 at the end
        memcpy(out, data.constData() + at, size_t(n));
        at += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray data;
    qint64 step;
    qint64 at = 0;
};

// Every group of a stream, each with the group's time and the held state after it.
std::vector<std::pair<qint32, PlotGroup>> allGroups(QIODevice& dev) {
    PlotChunkReader in(dev);
    std::vector<std::pair<qint32, PlotGroup>> out;
    // One group serves the whole loop: slots that a new group does not touch keep their earlier
    // record, which is what the tests of held values look at.
    PlotGroup g;
    qint32 t = -1;
    bool more = true;
    while (more) {
        more = ReadGroup(in, g, t);
        // Count decides, not the return value, since the last group may come back together with
        // false. A stream without usable records gives Count 0 and adds nothing.
        if (g.Count > 0)
            out.emplace_back(t, g);
    }
    return out;
}

std::vector<std::pair<qint32, PlotGroup>> allGroups(const Records& r) {
    QByteArray bytes = toBytes(r);
    QBuffer b(&bytes);
    b.open(QIODevice::ReadOnly);
    return allGroups(b);
}

} // namespace

TEST(PlotRecord, LittleEndianLayoutAndValueSignedness) {
    // From the low byte up, 0x2710 is the time 10000; then come channel 1, Reserved 0xAB and the
    // value 0xFFF6. All eight bytes must survive the way back.
    const char bytes[8] = {0x10, 0x27, 0x00, 0x00, 0x01, char(0xAB), char(0xF6), char(0xFF)};
    const PlotRecord r = PlotRecord::fromBytes(bytes);
    EXPECT_EQ(r.Time, 10000);
    EXPECT_EQ(r.Channel, 1);
    EXPECT_EQ(r.Reserved, 0xAB);
    EXPECT_EQ(r.Value, 0xFFF6);
    char back[8];
    r.toBytes(back);
    EXPECT_EQ(QByteArray(back, 8), QByteArray(bytes, 8));

    // 0xFFF6 is -1.0 A on the current channel and 655.26 V on the voltage channel.
    EXPECT_EQ(plotChannelValue(ChCurrent, 0xFFF6), -10);
    // The same 16 bits are 65526 - 65536 = -10 on a signed channel and 65526 on the others, so the
    // channel must be known before a value is used.
    EXPECT_EQ(plotChannelValue(ChAmphours, 0xFFF6), -10);
    EXPECT_EQ(plotChannelValue(ChKiloWatthours, 0xFFF6), -10);
    EXPECT_EQ(plotChannelValue(ChVoltage, 0xFFF6), 65526);
    EXPECT_EQ(plotChannelValue(ChTimeToGo, 0xFFF6), 65526);
    EXPECT_EQ(plotChannelName(4), "State-of-charge");
    EXPECT_EQ(plotChannelName(8), "");
}

TEST(ReadGroup, GroupsHeldStateDuplicatesBadChannelsAndBackwardTimes) {
    const Records plot = {rec(0, 0, 1250), rec(0, 1, 5),  rec(0, 9, 77), // code 9 skipped
                          rec(10, 1, 6),   rec(10, 1, 7),                // later one wins
                          rec(4, 0, 1300),                               // backwards: new group
                          rec(4, 12, 1)};                                // skipped, not a group
    const auto groups = allGroups(plot);
    // Seven records make three groups: a group ends when the time of a usable record changes in
    // either direction, so the step from 10 to 4 starts one just as a rise does.
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].first, 0);
    EXPECT_EQ(groups[0].second.Count, 2);
    EXPECT_EQ(groups[1].first, 10);
    // Count is of records, not of filled slots: both records of channel 1 are counted, though slot
    // 1 keeps just the second.
    EXPECT_EQ(groups[1].second.Count, 2);
    EXPECT_EQ(groups[1].second.Slots[1], rec(10, 1, 7));
    EXPECT_EQ(groups[1].second.Slots[0], rec(0, 0, 1250)); // held from the first group
    EXPECT_EQ(groups[2].first, 4);
    EXPECT_EQ(groups[2].second.Slots[0], rec(4, 0, 1300));
}

TEST(ReadGroup, ChunkEdgesShortReadsAndTrailingPartRecord) {
    // 1500 groups of two records: groups straddle the 1024-record chunk edge.
    Records plot;
    for (int t = 0; t < 1500; ++t) {
        plot.push_back(rec(t, 0, t));
        plot.push_back(rec(t, 6, 3 * t));
    }
    QByteArray bytes = toBytes(plot) + QByteArray("\x01\x02\x03", 3);
    // 8192 bytes are 1024 whole records, while 7 and 3 do not divide 8, so there the records
    // arrive in pieces that must be joined before they can be read.
    for (int step : {8192, 7, 3}) {
        SCOPED_TRACE(step);
        TrickleDevice dev(bytes, step);
        const auto groups = allGroups(dev);
        ASSERT_EQ(groups.size(), 1500u);
        for (int t = 0; t < 1500; ++t) {
            ASSERT_EQ(groups[size_t(t)].first, t);
            ASSERT_EQ(groups[size_t(t)].second.Count, 2);
            ASSERT_EQ(groups[size_t(t)].second.Slots[6], rec(t, 6, 3 * t));
        }
    }
    // An empty stream has no group at all.
    EXPECT_TRUE(allGroups(Records{}).empty());

    // A group of more than 255 records still counts as a group (the 8-bit count saturates).
    Records crowded;
    for (int i = 0; i < 300; ++i)
        crowded.push_back(rec(5, i % 8, i));
    crowded.push_back(rec(6, 0, 1));
    const auto crowdedGroups = allGroups(crowded);
    ASSERT_EQ(crowdedGroups.size(), 2u);
    // A count that wrapped would show 300 - 256 = 44 here, and 256 records would show 0, which
    // allGroups takes for no group.
    EXPECT_EQ(crowdedGroups[0].second.Count, 255);
    EXPECT_EQ(crowdedGroups[0].second.Slots[3], rec(5, 3, 299));
}

TEST(WriteGroup, WritesMatchingEnabledSlotsShiftedAndChunked) {
    PlotGroup g;
    g.Slots[0] = rec(5, 0, 100, 7);
    g.Slots[2] = rec(5, 2, 200);
    g.Slots[4] = rec(3, 4, 300); // older: not part of the group at 5
    g.Slots[6] = rec(5, 6, 400);
    g.Filled = channelBit(0) | channelBit(2) | channelBit(4) | channelBit(6);
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    PlotChunkWriter w(b);
    // A slot is written if the mask enables it and its time is 5: slot 2 fails the mask, slot 4
    // the time. Slots 0 and 6 go out at 5 + 10 = 15, with Reserved kept.
    WriteGroup(w, g, 5, 10, channelBit(0) | channelBit(4) | channelBit(6));
    EXPECT_TRUE(out.isEmpty()); // nothing before a chunk fills or the owner flushes
    ASSERT_TRUE(w.flush());
    EXPECT_EQ(fromBytes(out), (Records{rec(15, 0, 100, 7), rec(15, 6, 400)}));
    EXPECT_EQ(g.Slots[0].Time, 5); // the group is not changed

    // Held values: every enabled slot stamped with the chosen time; a slot that never held a
    // record is never written.
    out.clear();
    // Clearing the array leaves the buffer's position at 16, after the two records written.
    // Without the seek the next write would begin there, not at byte 0.
    b.seek(0);
    // heldAt(8) puts the four filled slots at time 8, so slot 4 now matches too, and the shift of
    // -8 brings them to 0. The mask enables all eight channels, yet the four empty slots stay out.
    WriteGroup(w, g.heldAt(8), 8, -8, 0xFF);
    w.flush();
    EXPECT_EQ(fromBytes(out),
              (Records{rec(0, 0, 100, 7), rec(0, 2, 200), rec(0, 4, 300), rec(0, 6, 400)}));

    // A full chunk goes out at once.
    out.clear();
    b.seek(0);
    for (int i = 0; i < PlotChunkRecords; ++i)
        w.append(rec(i, 0, 0));
    EXPECT_EQ(out.size(), PlotChunkBytes);
    w.append(rec(2000, 0, 0));
    EXPECT_EQ(out.size(), PlotChunkBytes);
    w.flush();
    EXPECT_EQ(out.size(), PlotChunkBytes + 8);
    EXPECT_EQ(w.lastRecordTime(), 2000);
}

TEST(ScanChannels, PresenceLengthAndDamagedFiles) {
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QByteArray bytes;
        ChannelMask mask;
        // Time of the last record with a channel below 8, whatever the mask: 6 on channel 1
        // followed by 7 on channel 200 gives 6.
        qint32 length;
    };
    const Case cases[] = {
        {"empty", {}, 0, 0},
        {"one group at 0", toBytes({rec(0, 0, 1), rec(0, 6, 2)}), 0x41, 0},
        {"first time not 0", toBytes({rec(3, 0, 1), rec(3, 1, 2), rec(9, 0, 1)}), 0, 9},
        {"12 bytes: one record", toBytes({rec(0, 5, 1)}) + "\x07\x00\x00\x00", 0x20, 0},
        {"code above 7 skipped",
         toBytes({rec(0, 8, 1), rec(0, 2, 1), rec(6, 1, 1), rec(7, 200, 1)}), 0x04, 6},
        {"scan stops at first non-zero time",
         toBytes({rec(0, 1, 1), rec(1, 0, 1), rec(0, 2, 1), rec(5, 1, 1)}), 0x02, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        ASSERT_TRUE(writeFile(path, c.bytes));
        bool ok = false;
        EXPECT_EQ(ScanChannels(path, &ok), c.mask);
        EXPECT_TRUE(ok);
        EXPECT_EQ(readPlotLength(path, &ok), c.length);
        EXPECT_TRUE(ok);
    }
    // Starts true, so the failed open has to clear it. Mask 0 alone would not tell, as the empty
    // file gives that too.
    bool ok = true;
    EXPECT_EQ(ScanChannels(dir.filePath("missing"), &ok), 0);
    EXPECT_FALSE(ok);
}

TEST(ScanChannels, LengthIsFoundAcrossManyChunksOfBadRecords) {
    QTemporaryDir dir;
    // The 3000 records after time 77 fill nearly three chunks of 1024 and have later times, but
    // channel 9 does not count. A search of the last chunk alone would find no length.
    Records plot = {rec(0, 0, 1), rec(77, 0, 2)};
    for (int i = 0; i < 3000; ++i)
        plot.push_back(rec(100 + i, 9, 0));
    ASSERT_TRUE(writePlot(dir.filePath("p"), plot));
    EXPECT_EQ(readPlotLength(dir.filePath("p")), 77);
}

TEST(TGraphLine, AddClearAndNoPointLimit) {
    TGraphLine line;
    // The second point equals the last one and is dropped; {1, 3} differs in its value and is
    // kept. AddPoint takes its repeat without comparing, which makes three.
    line.AddPointIfChanged({1, 2});
    line.AddPointIfChanged({1, 2});
    line.AddPointIfChanged({1, 3});
    line.AddPoint({1, 3});
    EXPECT_EQ(line.Count(), 3);
    line.Clear();
    EXPECT_EQ(line.Count(), 0);
    EXPECT_EQ(line.Capacity(), 0);
    for (int i = 0; i < 70000; ++i)
        line.AddPoint({i, i});
    EXPECT_EQ(line.Count(), 70000); // well past 65535: nothing is dropped
    EXPECT_EQ(line[69999], (TGraphPoint{69999, 69999}));
}

TEST(TGraphLine, ReservedRoomIsGivenBackAndCopiesAreIndependent) {
    TGraphLine line;
    ASSERT_TRUE(line.Reserve(1 << 22)); // as a loader reserves for every record of a plot
    // Gives room for three points to be written directly. The count follows from the end pointer
    // handed to EndAppend, so the two points written here add two, not three.
    TGraphPoint* p = line.BeginAppend(3);
    *p++ = {0, 5};
    *p++ = {1, 6};
    line.EndAppend(p);
    line.AddPoint({2, 7});
    line.ShrinkToFit();
    EXPECT_EQ(line.Capacity(), 3);
    EXPECT_EQ(pointsOf(line), (std::vector<TGraphPoint>{{0, 5}, {1, 6}, {2, 7}}));

    // Appending past the room grows the list and keeps what it held.
    p = line.BeginAppend(100000);
    for (int i = 0; i < 100000; ++i)
        *p++ = {3 + i, i};
    line.EndAppend(p);
    EXPECT_EQ(line.Count(), 100003);
    EXPECT_EQ(line[1], (TGraphPoint{1, 6}));
    EXPECT_EQ(line[100002], (TGraphPoint{100002, 99999}));

    TGraphLine copy = line;
    line.Clear();
    EXPECT_EQ(copy.Count(), 100003);
    EXPECT_EQ(copy[2], (TGraphPoint{2, 7}));

    // Room the system cannot give is refused, and the list stays as it was.
    EXPECT_FALSE(copy.Reserve(std::numeric_limits<qsizetype>::max() / 16));
    EXPECT_EQ(copy.Count(), 100003);
    EXPECT_EQ(copy[100002], (TGraphPoint{100002, 99999}));
}

TEST(LoadGraphLines, PointValuesPerChannelAndLength) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Temp000.tmp");
    // The values of channel 6 lie around a rounding step: 2149 / 100 rounds to 21 and gives 210,
    // while 2150 and 2151 round to 22 and give 220.
    ASSERT_TRUE(writePlot(path, {rec(0, 0, 0xFFF6), rec(0, 1, 0xFFF6), rec(0, 2, 0xFFF6),
                                 rec(0, 3, 5), rec(0, 6, 2149), rec(0, 7, 1), rec(4, 6, 2150),
                                 rec(4, 6, 2151), rec(9, 1, 3), rec(9, 11, 4)}));
    GraphLineSet lines;
    qint32 length = -1;
    ASSERT_TRUE(LoadGraphLines(path, ScanChannels(path), lines, length));
    EXPECT_EQ(length, 9);
    EXPECT_EQ(pointsOf(*lines.line(0)), (std::vector<TGraphPoint>{{0, 65526}}));
    EXPECT_EQ(pointsOf(*lines.line(1)), (std::vector<TGraphPoint>{{0, -10}, {9, 3}}));
    EXPECT_EQ(pointsOf(*lines.line(2)), (std::vector<TGraphPoint>{{0, -10}}));
    // Whole degrees in 0.1 degC; both records of one group are kept as points.
    EXPECT_EQ(pointsOf(*lines.line(6)), (std::vector<TGraphPoint>{{0, 210}, {4, 220}, {4, 220}}));
    EXPECT_EQ(lines.line(3), nullptr);
    EXPECT_EQ(lines.line(7), nullptr);
    EXPECT_EQ(lines.line(4), nullptr); // not present
}

TEST(LoadGraphLines, ListsOfAbsentChannelsStayAndMissingFileKeepsLength) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Temp000.tmp");
    ASSERT_TRUE(writePlot(path, {rec(0, 0, 1), rec(0, 4, 2), rec(8, 0, 3)}));
    GraphLineSet lines;
    qint32 length = 0;
    ASSERT_TRUE(LoadGraphLines(path, 0x11, lines, length));
    // Channel 4 is no longer present; its records after the start add nothing to its list.
    ASSERT_TRUE(writePlot(path, {rec(0, 0, 5), rec(3, 0, 6), rec(3, 4, 9)}));
    // With mask 0x01 the list of channel 0 starts over and gets two points, while channel 4 is
    // passed by although the new plot has a record of it at 3.
    ASSERT_TRUE(LoadGraphLines(path, 0x01, lines, length));
    EXPECT_EQ(length, 3);
    EXPECT_EQ(lines.line(0)->Count(), 2);
    EXPECT_EQ(pointsOf(*lines.line(4)), (std::vector<TGraphPoint>{{0, 2}})); // left as it was

    // A failed load is not without effect: the list in the mask is emptied but still there, while
    // the length and the list outside the mask stay.
    EXPECT_FALSE(LoadGraphLines(dir.filePath("gone.tmp"), 0x01, lines, length));
    EXPECT_EQ(length, 3);
    EXPECT_EQ(lines.line(0)->Count(), 0); // cleared before the open failed
    EXPECT_EQ(lines.line(4)->Count(), 1);
}

// The filler takes a recorder's evenly spaced groups a channel at a time: the lists, the
// length and the order flag must be what feeding record by record gives, whatever breaks the
// pattern and wherever the batches end.
TEST(GraphLineFiller, EvenlySpacedGroupsGiveWhatRecordByRecordGives) {
    struct Disturbance {
        const char* what;
        std::function<void(Records&, std::mt19937&)> apply;
    };
    const Disturbance disturbances[] = {
        {"none", [](Records&, std::mt19937&) {}},
        {"a group without one channel",
         [](Records& r, std::mt19937& rng) { r.erase(r.begin() + 100 + qsizetype(rng() % 500)); }},
        {"an extra record of a channel above 7, and one of channel 3",
         [](Records& r, std::mt19937& rng) {
             // The new records take the time of the record they are put before, so time order
             // holds. Channel 9 must leave no trace, while channel 3 may then occur twice in its
             // group and clear the order flag.
             const size_t at = 100 + rng() % 500;
             r.insert(r.begin() + qsizetype(at), rec(r[at].Time, 9, 1));
             r.insert(r.begin() + qsizetype(at) + 7, rec(r[at + 7].Time, 3, 1));
         }},
        {"a channel twice at one time",
         [](Records& r, std::mt19937& rng) {
             const size_t at = 100 + rng() % 500;
             r.insert(r.begin() + qsizetype(at), r[at]);
         }},
        {"a time going back",
         [](Records& r, std::mt19937& rng) { r[100 + rng() % 500].Time -= 5; }},
        {"a gap of more than 65535 s, then another spacing",
         [](Records& r, std::mt19937& rng) {
             // With from = 100 and groups 2 s apart, 100 becomes 70100 and 102 becomes 70106, so
             // the spacing is now 6. Records of that group before `at` keep the old time, which
             // can split the group in two.
             const size_t at = 100 + rng() % 500;
             const qint32 from = r[at].Time;
             for (size_t i = at; i < r.size(); ++i)
                 if (r[i].Time >= from)
                     r[i].Time = from + 70000 + (r[i].Time - from) * 3;
         }},
        {"values of every kind",
         [](Records& r, std::mt19937& rng) {
             for (PlotRecord& x : r)
                 x.Value = quint16(rng());
         }},
    };
    std::mt19937 rng(5);
    for (const Disturbance& d : disturbances)
        for (int round = 0; round < 6; ++round) {
            // Groups of some of the channels 0..7 (always 0), every `step` seconds.
            const ChannelMask channels = ChannelMask(1 | (rng() & 0xFF));
            const qint32 step = round % 3 == 2 ? 40000 : qint32(1 + rng() % 5);
            Records plot;
            // The size is tested between groups, so the last one is complete. The first gap is 1 s
            // whatever the step: step 3 gives the times 0, 1, 4, 7.
            for (qint32 t = 0; plot.size() < 2000; t += t == 0 ? 1 : step)
                for (int c = 0; c < PlotChannelCount; ++c)
                    if (channels & channelBit(c))
                        plot.push_back(rec(t, c, int(rng() % 3000)));
            d.apply(plot, rng);
            const QByteArray bytes = toBytes(plot);
            SCOPED_TRACE(std::string(d.what) + ", channels " + std::to_string(channels) +
                         ", step " + std::to_string(step));

            // Record by record, as the loader took them before.
            std::array<std::vector<TGraphPoint>, PlotChannelCount> want;
            bool ordered = true;
            qint32 last = 0;
            std::array<qint64, PlotChannelCount> lastOf;
            lastOf.fill(-1);
            for (const PlotRecord& r : plot) {
                if (r.Channel >= PlotChannelCount)
                    continue;
                // Once false it stays false. Equal times are fine across channels, but not for two
                // records running of one channel.
                ordered = ordered && r.Time >= last && r.Time != lastOf[r.Channel];
                lastOf[r.Channel] = r.Time;
                // Set after a fall as well, so the expected length is the time of the last usable
                // record, not the greatest time.
                last = r.Time;
                if (plotChannelDrawn(r.Channel) && (channels & channelBit(r.Channel)))
                    want[r.Channel].push_back({r.Time, graphPointValue(r.Channel, r.Value)});
            }
            // Batches of 7 are shorter than a group of eight channels, so groups are cut at
            // changing places; 300 leaves a part batch at the end.
            for (qsizetype batch : {qsizetype(plot.size()), qsizetype(7), qsizetype(300)}) {
                SCOPED_TRACE("batches of " + std::to_string(batch));
                GraphLineSet lines;
                GraphLineFiller filler(lines, qint64(plot.size()));
                for (qsizetype at = 0; at < qsizetype(plot.size()); at += batch)
                    filler.Feed(bytes.constData() + at * PlotRecord::Size,
                                std::min(batch, qsizetype(plot.size()) - at));
                filler.Finish();
                EXPECT_EQ(filler.PlotLength(), last);
                EXPECT_EQ(filler.Ordered(), ordered);
                for (int c = 0; c < PlotChannelCount; ++c) {
                    if (want[size_t(c)].empty())
                        continue;
                    ASSERT_NE(lines.line(c), nullptr) << "channel " << c;
                    EXPECT_EQ(pointsOf(*lines.line(c)), want[size_t(c)]) << "channel " << c;
                }
            }
        }
}
