// The stream check on long plots, batch by batch, against the rules read one record at a time:
// well-formed stretches are taken many records at a time, so faults are placed at every
// place within and around the blocks that path takes whole, with every block check version
// this processor runs.

#include "plot/PlotStreamCheck.h"
#include "plot/RunCheck.h"
#include "PlotFixtures.h"

#include <gtest/gtest.h>
#include <random>

namespace {

// The index of the first record that breaks the rules, or the count when none does.
size_t firstBroken(const Records& in) {
    bool none = true;
    qint32 previous = 0;
    for (size_t i = 0; i < in.size(); ++i) {
        const PlotRecord& r = in[i];
        if (r.Channel >= PlotChannelCount)
            continue;
        if (r.Time < 0 || (none && r.Time != 0) || r.Time < previous)
            return i;
        none = false;
        previous = r.Time;
    }
    return in.size();
}

// A recorder's plot: a group of channels in order each second, some channels now and then.
Records recorded(std::mt19937& rng, int records) {
    Records out;
    qint32 t = 0;
    while (int(out.size()) < records) {
        for (int c = 0; c < PlotChannelCount && int(out.size()) < records; ++c)
            if (t == 0 || rng() % 4 != 0)
                out.push_back(rec(t, c, int(rng() % 1000)));
        t += 1 + int(rng() % 3);
    }
    return out;
}

} // namespace

TEST(PlotStreamChecker, FindsTheFirstBrokenRuleWhereverItIs) {
    std::mt19937 rng(11);
    const Records plot = recorded(rng, 3000);
    struct Fault {
        const char* what;
        std::function<void(Records&, size_t)> apply; // at record p
    };
    const Fault faults[] = {
        {"none", [](Records&, size_t) {}},
        {"a time going back", [](Records& r, size_t p) { r[p].Time -= 3; }},
        {"a time of 2^31 s or more", [](Records& r, size_t p) { r[p].Time = qint32(0x80000005u); }},
        {"a record far ahead, then the rest", [](Records& r, size_t p) { r[p].Time += 100000; }},
        // These keep the rules but not the order of a recorder's groups.
        {"a channel above 7 going back",
         [](Records& r, size_t p) {
             r[p].Channel = 9;
             r[p].Time = 0;
         }},
        {"a channel twice at one time", [](Records& r, size_t p) { r[p].Channel = r[p - 1].Channel; }},
        {"channels out of order in a group",
         [](Records& r, size_t p) { std::swap(r[p].Channel, r[p - 1].Channel); }},
        {"the same time for a whole stretch",
         [](Records& r, size_t p) {
             for (size_t i = p; i < r.size(); ++i)
                 r[i].Time = r[p].Time;
         }},
    };
    const size_t places[] = {1, 31, 32, 33, 63, 64, 100, 1024, 1025, 2047, 2999};
    for (plotpass::RunBlockFunction version : plotpass::runBlockVersions()) {
        plotpass::setRunBlockVersion(version);
        for (const Fault& f : faults)
            for (size_t p : places) {
                Records in = plot;
                f.apply(in, p);
                const size_t expected = firstBroken(in);
                const QByteArray bytes = toBytes(in);
                // Fed whole, and in uneven batches.
                for (qint64 batch : {qint64(in.size()), qint64(1), qint64(37), qint64(256)}) {
                    SCOPED_TRACE(std::string(f.what) + " at " + std::to_string(p) + ", batches of " +
                                 std::to_string(batch));
                    PlotStreamChecker check;
                    bool ok = true;
                    for (qint64 at = 0; ok && at < qint64(in.size()); at += batch)
                        ok = check.Feed(bytes.constData() + at * PlotRecord::Size,
                                        std::min(batch, qint64(in.size()) - at));
                    EXPECT_EQ(ok, expected == in.size());
                    EXPECT_EQ(check.GoodRecords(), qint64(expected));
                    if (expected < in.size()) {
                        EXPECT_TRUE(check.Damage().contains(
                            QString("record %1 (byte %2)").arg(expected + 1).arg(expected * 8)))
                            << check.Damage().toStdString();
                    }
                }
            }
    }
    plotpass::setRunBlockVersion(nullptr);
}
