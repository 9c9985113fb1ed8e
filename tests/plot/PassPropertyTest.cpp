// Random plots and random selections through every pass: each output must obey the stream
// rules and hold, second by second, the values the input held at the matching time.
#include "PlotFixtures.h"
#include "plot/EditPasses.h"
#include "plot/RunCheck.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

namespace {

// A plot as the recorder and the edits write it: every channel of mask at 0, changes with a
// hold record one second before, and a final group at length holding every channel.
Records randomPlot(std::mt19937& rng, qint32 length, ChannelMask mask) {
    // randomPlot keeps out sorted by time, then channel, throughout. With length 0 the loop over
    // the seconds never runs, and the group at time 0 is the final group as well.
    auto chance = [&](int percent) { return int(rng() % 100) < percent; };
    std::array<quint16, PlotChannelCount> value{};
    std::array<quint8, PlotChannelCount> reserved{};
    // The time of each channel's newest record. Zero is right from the start, since every channel
    // of mask gets its first record at time 0.
    std::array<qint32, PlotChannelCount> lastTime{};
    Records out;
    for (int c = 0; c < PlotChannelCount; ++c)
        if (mask & channelBit(c)) {
            value[c] = quint16(rng());
            reserved[c] = quint8(rng() % 3);
            out.push_back(rec(0, c, value[c], reserved[c]));
        }
    // One rate for the whole plot, 1 to 30 percent per channel and second, so that some plots are
    // nearly still and others change almost everywhere.
    const int rate = 1 + int(rng() % 30);
    for (qint32 t = 1; t <= length; ++t) {
        Records holds, changes;
        for (int c = 0; c < PlotChannelCount; ++c) {
            if (!(mask & channelBit(c)))
                continue;
            const bool change = chance(rate);
            if (change) {
                // The hold record carries the old value, so it must be made before value[c] is
                // drawn anew. A channel last written at 3 that changes at 7 gets a hold at 6 and
                // the change at 7. If its last record is already at 6, a hold would put the
                // channel twice into that group.
                if (lastTime[c] != t - 1)
                    holds.push_back(rec(t - 1, c, value[c], reserved[c]));
                value[c] = quint16(rng());
                reserved[c] = quint8(rng() % 3);
            }
            // At the last second each channel of mask is written whether it changed or not, which
            // makes the final group complete.
            if (change || t == length) {
                changes.push_back(rec(t, c, value[c], reserved[c]));
                lastTime[c] = t;
            }
        }
        // Hold records belong to the previous second's group, in channel order.
        for (const PlotRecord& h : holds) {
            // Finds the first record that sorts after the hold. If the group at 6 has channels 1
            // and 4, a hold for channel 2 goes between them; if nothing sorts after it, it goes to
            // the end.
            auto at = std::find_if(out.begin(), out.end(), [&](const PlotRecord& r) {
                return r.Time > h.Time || (r.Time == h.Time && r.Channel > h.Channel);
            });
            out.insert(at, h);
        }
        // Appending keeps the order: nothing in out is later than t - 1 yet, and the loop
        // collected the changes by ascending channel.
        out.insert(out.end(), changes.begin(), changes.end());
    }
    return out;
}

// An empty mask would give a plot without records, so zero is drawn again.
ChannelMask randomMask(std::mt19937& rng) {
    ChannelMask m = 0;
    while (m == 0)
        m = ChannelMask(rng());
    return m;
}

// out holds at outStart + i what in held at inStart + i, for i in [0, count), for the channels
// of mask.
::testing::AssertionResult sameHeld(const std::vector<HeldState>& out, qint64 outStart,
                                    const std::vector<HeldState>& in, qint64 inStart, qint64 count,
                                    ChannelMask mask) {
    // Both ends of a span count, so callers pass E - S + 1 for the seconds S to E. A held state
    // includes the Reserved byte, so losing that byte fails here too. The at() calls throw if a
    // span runs past its timeline instead of reading beyond it.
    for (qint64 i = 0; i < count; ++i)
        for (int c = 0; c < PlotChannelCount; ++c) {
            if (!(mask & channelBit(c)))
                continue;
            const qint64 o = out.at(size_t(outStart + i))[c];
            const qint64 w = in.at(size_t(inStart + i))[c];
            if (o != w)
                return ::testing::AssertionFailure()
                       << "channel " << c << " at output time " << outStart + i << " holds " << o
                       << ", input time " << inStart + i << " held " << w;
        }
    return ::testing::AssertionSuccess();
}

// A pass's output read back, with its timeline built once so that several spans of it can be
// compared.
struct Output {
    Records records;
    std::vector<HeldState> held;
};

} // namespace

TEST(PassProperty, RandomPlotsThroughEveryPass) {
    QTemporaryDir dir;
    const QString plotPath = dir.filePath("plot"), clipPath = dir.filePath("clip"),
                  outPath = dir.filePath("out"), copyPath = dir.filePath("copy");
    std::mt19937 rng(20240611);
    for (int iteration = 0; iteration < 120; ++iteration) {
        // Every fourth plot is only 1 to 4 seconds long, so that selections often touch the start,
        // the end or both.
        const qint32 len = 1 + qint32(rng() % (iteration % 4 == 0 ? 4 : 150));
        const ChannelMask mask = randomMask(rng);
        const Records plot = randomPlot(rng, len, mask);
        // S lies in 0..len - 1 and E in S + 1..len, so a selection is never empty but may be the
        // whole plot.
        const qint64 S = qint64(rng() % len);
        const qint64 E = S + 1 + qint64(rng() % (len - S));
        ASSERT_TRUE(writePlot(plotPath, plot));
        // The input is checked first, so that a broken rule found later in an output was not
        // already there in the input.
        ASSERT_EQ(streamRuleViolation(plot, mask, true), "");
        const auto in = heldTimeline(plot, len);
        const EditRange range{S, E, len, mask};
        SCOPED_TRACE(testing::Message() << "iteration " << iteration << " len " << len << " mask "
                                        << int(mask) << " selection " << S << "," << E);

        // An output that should have no records is asked for with length 0 and present 0; its
        // timeline then has one second with nothing held.
        auto load = [&](const QString& path, qint64 expectedLength, ChannelMask present) {
            Output o{readPlot(path), {}};
            EXPECT_EQ(streamRuleViolation(o.records, present, true), "");
            EXPECT_EQ(o.records.empty() ? 0 : o.records.back().Time, expectedLength);
            o.held = heldTimeline(o.records, std::max<qint64>(expectedLength, 0));
            return o;
        };

        // Copy
        ASSERT_TRUE(plotCopy(plotPath, copyPath, range).Done);
        // Second S of the input becomes second 0 of the copy, and E becomes its last second.
        const Output copy = load(copyPath, E - S, mask);
        EXPECT_TRUE(sameHeld(copy.held, 0, in, S, E - S + 1, mask));

        // Cut, and Delete which writes the same plot
        ASSERT_TRUE(plotCut(plotPath, outPath, clipPath, range).Done);
        EXPECT_EQ(readFile(clipPath), readFile(copyPath));
        const bool whole = S == 0 && E == len;
        // With len 100, cutting 20..50 leaves 71: seconds 0..20 stay, and input second 50 follows
        // at 21, so both edges of the selection survive. Cutting 20..100 leaves 20, cutting 0..50
        // leaves 50, and cutting everything leaves an empty stream.
        const qint64 cutLength = E == len ? S : (S > 0 ? len - (E - S) + 1 : len - E);
        const Output cut = load(outPath, cutLength, whole ? 0 : mask);
        if (S > 0) {
            EXPECT_TRUE(sameHeld(cut.held, 0, in, 0, S + 1, mask));
        }
        if (E < len) {
            EXPECT_TRUE(sameHeld(cut.held, S > 0 ? S + 1 : 0, in, E, len - E + 1, mask));
        }
        // Cut's output is kept in memory because plotDelete writes to the same path.
        const QByteArray cutBytes = readFile(outPath);
        ASSERT_TRUE(plotDelete(plotPath, outPath, range).Done);
        EXPECT_EQ(readFile(outPath), cutBytes);

        // Crop
        const EditResult crop = plotCrop(plotPath, outPath, range);
        ASSERT_TRUE(crop.Done);
        const Output cropped = load(outPath, E - S, mask);
        EXPECT_TRUE(sameHeld(cropped.held, 0, in, S, E - S + 1, mask));

        // Paste, with a random clipboard sharing at least one channel
        const ChannelMask clipMask = ChannelMask(randomMask(rng) | (mask & -mask));
        // A length of 0 is possible: a clipboard that is one group at time 0, which still takes up
        // one second when pasted.
        const qint32 m = qint32(rng() % 60);
        const Records clip = randomPlot(rng, m, clipMask);
        ASSERT_TRUE(writePlot(clipPath, clip));
        const auto clipHeld = heldTimeline(clip, m);
        const ChannelMask common = mask & clipMask;
        const EditRange pasteRange{S, E, len, common};

        EditResult r = plotPaste(PasteMode::BeforeStart, plotPath, clipPath, outPath, pasteRange);
        ASSERT_TRUE(r.Done);
        // The clipboard fills 0..m and the plot starts at m + 1, so m = 10 and len = 100 give an
        // end at 111. Channels outside common must be gone from the output altogether.
        Output o = load(outPath, m + 1 + len, common);
        EXPECT_TRUE(sameHeld(o.held, 0, clipHeld, 0, m + 1, common));
        EXPECT_TRUE(sameHeld(o.held, m + 1, in, 0, len + 1, common));
        EXPECT_EQ(std::make_pair(r.SelectionStart, r.SelectionEnd), std::make_pair(0LL, m + 1LL));

        r = plotPaste(PasteMode::AfterEnd, plotPath, clipPath, outPath, pasteRange);
        ASSERT_TRUE(r.Done);
        // The same layout the other way round: the plot fills 0..len and the clipboard starts at
        // len + 1.
        o = load(outPath, len + 1 + m, common);
        EXPECT_TRUE(sameHeld(o.held, 0, in, 0, len + 1, common));
        EXPECT_TRUE(sameHeld(o.held, len + 1, clipHeld, 0, m + 1, common));
        EXPECT_EQ(std::make_pair(r.SelectionStart, r.SelectionEnd),
                  std::make_pair(len + 1LL, len + 1LL + m));

        r = plotPaste(PasteMode::OverSelection, plotPath, clipPath, outPath, pasteRange);
        ASSERT_TRUE(r.Done);
        // The clipboard replaces S..E whole, and input second E + 1 follows at S + m + 1. With len
        // 100, a selection of 20..50 and m = 10 the output ends at 80. If only the single second
        // len is left after E, no tail is expected and the output ends at S + m.
        const bool tail = E + 1 < len;
        o = load(outPath, tail ? len + S + m - E : S + m, common);
        // Only seconds before S are compared, since S itself now belongs to the clipboard.
        if (S > 0) {
            EXPECT_TRUE(sameHeld(o.held, 0, in, 0, S, common));
        }
        EXPECT_TRUE(sameHeld(o.held, S, clipHeld, 0, m + 1, common));
        if (tail) {
            EXPECT_TRUE(sameHeld(o.held, S + m + 1, in, E + 1, len - E, common));
        }
        EXPECT_EQ(std::make_pair(r.SelectionStart, r.SelectionEnd),
                  std::make_pair(S, S + qint64(m)));

        // Later iterations would only bury the report of the first plot that failed.
        if (HasFailure())
            break;
    }
}

namespace {

// Mostly well-formed, with the faults the word-at-a-time path must hand back to the plain
// walk: channel codes above 7, a channel twice or out of order in a group, times going back.
Records roughPlot(std::mt19937& rng, int records) {
    // One die per record picks at most one of the faults 96 to 99, so about one record in 25 is a
    // candidate for a fault.
    Records out;
    qint32 t = 0;
    int channel = -1;
    for (int i = 0; i < records; ++i) {
        const int dice = int(rng() % 100);
        // Starts a new group at a later time, also when no higher channel code is left for this
        // one.
        if (dice < 30 || channel >= 7) {
            t += 1 + qint32(rng() % 3);
            channel = -1;
        }
        if (dice == 99)
            t -= qint32(rng() % 10); // back in time
        const int previous = channel;
        // Steps of 1 or 2 keep a group ascending but leave gaps. From 6 a step of 2 gives 8, which
        // the min below brings back to 7.
        channel += 1 + int(rng() % 2);
        int code = std::min(channel, 7);
        // Only the written code changes, not channel, so the records after it carry on in order.
        if (dice == 98)
            code = 8 + int(rng() % 248);
        if (dice == 97 && previous >= 0)
            code = channel = previous; // the same channel again
        if (dice == 96)
            code = int(rng() % 8); // out of order, perhaps
        out.push_back(rec(t, code, int(rng() % 65536), int(rng() % 4)));
    }
    return out;
}

// The two lists do not share indexes: a pass adds one result, but Cut adds two files.
struct PassRun {
    std::vector<QByteArray> files;
    std::vector<EditResult> results;
};

// Every pass over plot (and clip), with the given tuning.
PassRun runAllPasses(const QTemporaryDir& dir, const PassTuning& tuning, const EditRange& range,
                     const EditRange& pasteRange) {
    // The passes take no tuning argument, so it is set ahead of them and put back to the default
    // at the end, before other tests run.
    setPassTuning(tuning);
    const QString plot = dir.filePath("plot"), clip = dir.filePath("clip");
    const QString out = dir.filePath("out"), clipOut = dir.filePath("clipOut");
    PassRun run;
    auto keep = [&](const EditResult& r, std::initializer_list<QString> files) {
        run.results.push_back(r);
        for (const QString& f : files) {
            run.files.push_back(readFile(f));
            // Without the removal, a pass that wrote nothing would be credited with the file an
            // earlier pass left at the same path.
            QFile::remove(f);
        }
    };
    keep(plotCopy(plot, clipOut, range), {clipOut});
    keep(plotCut(plot, out, clipOut, range), {out, clipOut});
    keep(plotDelete(plot, out, range), {out});
    keep(plotCrop(plot, out, range), {out});
    for (PasteMode mode : {PasteMode::BeforeStart, PasteMode::AfterEnd, PasteMode::OverSelection})
        keep(plotPaste(mode, plot, clip, out, pasteRange), {out});
    setPassTuning(PassTuning());
    return run;
}

} // namespace

TEST(PassProperty, WordAtATimePathWritesWhatThePlainWalkWrites) {
    QTemporaryDir dir;
    std::mt19937 rng(77);
    // Small and odd sizes make the ends of the buffers fall at many different places within the
    // groups.
    const int buffers[] = {1, 2, 3, 5, 8, 17, 33, 64, 200, PlotPassRecords};
    const auto versions = plotpass::runBlockVersions();
    for (int iteration = 0; iteration < 150; ++iteration) {
        // The plot is rough in every third iteration and the clipboard in every second, so all
        // four pairings of rough and well-formed input occur.
        const bool rough = iteration % 3 == 0;
        const Records plot = rough ? roughPlot(rng, 1 + int(rng() % 400))
                                   : randomPlot(rng, 1 + qint32(rng() % 150), randomMask(rng));
        const Records clip = iteration % 2 ? roughPlot(rng, int(rng() % 50))
                                           : randomPlot(rng, qint32(rng() % 40), randomMask(rng));
        ASSERT_TRUE(writePlot(dir.filePath("plot"), plot));
        ASSERT_TRUE(writePlot(dir.filePath("clip"), clip));
        // Times going back can leave a rough plot with a length below 1, and the draws below
        // divide by len.
        const qint32 len = std::max(1, readPlotLength(dir.filePath("plot")));
        const qint64 S = qint64(rng() % quint32(len));
        const qint64 E = S + 1 + qint64(rng() % quint32(len - S));
        // One time in four the mask is arbitrary: it may name channels the plot lacks, or be
        // empty.
        const ChannelMask mask =
            rng() % 4 ? ScanChannels(dir.filePath("plot")) : ChannelMask(rng());
        const EditRange range{S, E, len, mask};
        const EditRange pasteRange{S, E, len,
                                   ChannelMask(mask & ScanChannels(dir.filePath("clip")))};
        const PassTuning fast{buffers[rng() % std::size(buffers)], true};
        SCOPED_TRACE(testing::Message() << "iteration " << iteration << " buffer "
                                        << fast.BufferRecords << " selection " << S << "," << E);

        // The plain walk sets the expected output; the second run may differ from it only in
        // speed.
        const PassRun plain = runAllPasses(dir, {PlotChunkRecords, false}, range, pasteRange);
        // Each block check this processor runs takes its turn.
        plotpass::setRunBlockVersion(versions[size_t(iteration) % versions.size()]);
        const PassRun quick = runAllPasses(dir, fast, range, pasteRange);
        // Cleared so that the next iteration's plain run does not inherit the version chosen here.
        plotpass::setRunBlockVersion(nullptr);
        // Must stop the test on a mismatch, because the loop below indexes both lists by the plain
        // run's size.
        ASSERT_EQ(quick.files.size(), plain.files.size());
        // Compared as records, not bytes, so that a failure prints times, channels and values.
        for (size_t i = 0; i < plain.files.size(); ++i)
            EXPECT_EQ(fromBytes(quick.files[i]), fromBytes(plain.files[i])) << "output " << i;
        for (size_t i = 0; i < plain.results.size(); ++i) {
            EXPECT_TRUE(quick.results[i].Done);
            EXPECT_EQ(quick.results[i].Length, plain.results[i].Length) << "pass " << i;
            EXPECT_EQ(quick.results[i].SelectionEnd, plain.results[i].SelectionEnd);
        }
        if (HasFailure())
            break;
    }
}
