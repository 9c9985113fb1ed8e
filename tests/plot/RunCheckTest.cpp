// The block check of the passes' fast path, every version built here on the same inputs:
// hand-made faults at block and lane edges, then random runs against a record-by-record model.
#include "plot/RunCheck.h"
#include "PlotFixtures.h"

#include <gtest/gtest.h>
#include <limits>
#include <random>

using namespace plotpass;

namespace {

struct Version {
    const char* name;
    RunBlockFunction check;
    // Has to be asked before check is called: a vector version would stop the program on a
    // processor without its instructions.
    bool (*supported)();
};

bool always() {
    return true;
}

const Version versions[] = {
    {"Plain", &checkRunBlocksPlain, &always},
#if defined(__x86_64__)
    {"Avx2", &checkRunBlocksAvx2, &runBlocksAvx2Supported},
    {"Avx512", &checkRunBlocksAvx512, &runBlocksAvx512Supported},
#endif
    {"Chosen", &checkRunBlocks, &always},
};

constexpr qint32 MaxTime = std::numeric_limits<qint32>::max();
constexpr qint32 MinTime = std::numeric_limits<qint32>::min();

// A key orders records by time first and channel second, so one comparison covers both: time 1000
// on channel 5 lies below time 1001 on channel 0.
qint64 keyOf(const PlotRecord& r) {
    return runKey(r.Time, r.Channel);
}

// What the check means, one record at a time: whole blocks are taken while every key rises,
// every channel is allowed and the block's last key lies below the end.
RunBlockResult model(const Records& in, const RunBlockCheck& check) {
    RunBlockResult r;
    r.lastKey = check.startKey;
    for (size_t block = 0; block + RunBlock <= in.size(); block += RunBlock) {
        // Starts from the last block taken, so the first record is compared across the block edge,
        // or with the start key at the beginning.
        qint64 key = r.lastKey;
        // Collected per block, so that a block refused halfway leaves no channel bits in the
        // result.
        ChannelMask seen = 0;
        for (size_t i = block; i < block + RunBlock; ++i) {
            // The range test comes before channelBit, so a channel above 7 is not turned into a
            // bit outside the mask.
            if (keyOf(in[i]) <= key || in[i].Channel >= PlotChannelCount ||
                !(check.allowed & channelBit(in[i].Channel)))
                return r;
            key = keyOf(in[i]);
            seen |= channelBit(in[i].Channel);
        }
        // Testing the last key is enough, since the keys rise. A key equal to the end is refused,
        // and its whole block with it.
        if (key >= check.endKey)
            return r;
        r.records += RunBlock;
        r.seen |= seen;
        r.lastKey = key;
    }
    return r;
}

// Unsigned addition wraps where signed addition would be undefined: 1000 shifted by 0xFFFFFFF0
// gives 984.
Records shifted(Records in, quint32 shift) {
    for (PlotRecord& r : in)
        r.Time = qint32(quint32(r.Time) + shift);
    return in;
}

// Runs one version with and without output and compares everything it promises.
void expectAsModelled(const Version& v, const Records& in, const RunBlockCheck& check) {
    const QByteArray src = toBytes(in);
    // The filler byte read as a channel is 90, above 7, so an accepted record that was left
    // unwritten cannot pass for a match.
    QByteArray dst(src.size(), '\x5A');
    const RunBlockResult want = model(in, check);
    const RunBlockResult got = v.check(src.constData(), dst.data(), int(in.size()), check);
    EXPECT_EQ(got.records, want.records);
    EXPECT_EQ(got.seen, want.seen);
    EXPECT_EQ(got.lastKey, want.lastKey);
    ASSERT_LE(size_t(got.records), in.size());
    const Records accepted(in.begin(), in.begin() + got.records);
    Records written = fromBytes(dst);
    // What dst holds past the accepted records is cut off and not judged, so a version may have
    // written part of a block it then refused.
    written.resize(size_t(got.records));
    EXPECT_EQ(written, shifted(accepted, check.shift));

    const RunBlockResult checkOnly = v.check(src.constData(), nullptr, int(in.size()), check);
    EXPECT_EQ(checkOnly.records, got.records);
    EXPECT_EQ(checkOnly.seen, got.seen);
    EXPECT_EQ(checkOnly.lastKey, got.lastKey);
}

void PrintTo(const Version& v, std::ostream* os) {
    *os << v.name;
}

class RunBlockVersions : public testing::TestWithParam<Version> {
protected:
    void SetUp() override {
        if (!GetParam().supported())
            GTEST_SKIP() << "this processor lacks " << GetParam().name;
    }
};

// A well-formed run: channels 0, 1, 2 and 5 every second from `first` on, with values and
// Reserved bytes that differ from record to record.
Records cleanRun(qint32 first, int records) {
    // Four records a second make a block of 32 last 8 s. From 1000 on, record 63 is channel 5 at
    // time 1015, on which the cases about the end key rest.
    static const int channels[] = {0, 1, 2, 5};
    Records out;
    for (int i = 0; i < records; ++i)
        out.push_back(
            rec(qint32(quint32(first) + quint32(i / 4)), channels[i % 4], 0xFFFF - 7 * i, i % 251));
    return out;
}

struct Case {
    const char* what;
    int at; // record changed (-1: none)
    // Records in the whole blocks before the fault: a fault at 70 lies in the block from 64 to 95,
    // so 64 are taken.
    int expected;
    void (*change)(Records& run, int at, RunBlockCheck& check);
};

// Record 68 opens a four-record register but lies inside an eight-record one, 72 opens both, and
// 64 opens a block, so the comparison with the record before is met at each kind of seam. As for
// the end, the second block closes at time 1015: runEndKey(1015) keeps it out, runEndKey(1016)
// lets it in.
const Case cases[] = {
    {"clean run", -1, 128, [](Records&, int, RunBlockCheck&) {}},
    {"key equal to the one before, mid register", 70, 64,
     [](Records& r, int at, RunBlockCheck&) { r[size_t(at)] = r[size_t(at) - 1]; }},
    {"key equal across four-record registers", 68, 64,
     [](Records& r, int at, RunBlockCheck&) { r[size_t(at)] = r[size_t(at) - 1]; }},
    {"key equal across eight-record registers", 72, 64,
     [](Records& r, int at, RunBlockCheck&) { r[size_t(at)] = r[size_t(at) - 1]; }},
    {"key equal across blocks", 64, 64,
     [](Records& r, int at, RunBlockCheck&) { r[size_t(at)] = r[size_t(at) - 1]; }},
    {"first key equal to the start key", 0, 0,
     [](Records& r, int, RunBlockCheck& c) { c.startKey = keyOf(r[0]); }},
    {"first key below the start key", 0, 0,
     [](Records& r, int, RunBlockCheck& c) { c.startKey = keyOf(r[1]); }},
    {"channels falling within a second", 95, 64,
     [](Records& r, int at, RunBlockCheck&) { r[size_t(at)].Channel = 0; }},
    {"time going back", 100, 96,
     [](Records& r, int at, RunBlockCheck&) { r[size_t(at)].Time -= 2; }},
    {"last record of the last block falling", 127, 96,
     [](Records& r, int at, RunBlockCheck&) { r[size_t(at)].Time = 0; }},
    {"channel 8", 33, 32, [](Records& r, int at, RunBlockCheck&) { r[size_t(at)].Channel = 8; }},
    {"channel 31", 40, 32, [](Records& r, int at, RunBlockCheck&) { r[size_t(at)].Channel = 31; }},
    {"channel 32", 47, 32, [](Records& r, int at, RunBlockCheck&) { r[size_t(at)].Channel = 32; }},
    {"channel 255 as the last of its second", 63, 32,
     [](Records& r, int at, RunBlockCheck&) { r[size_t(at)].Channel = 255; }},
    {"channel not allowed", -1, 0,
     [](Records&, int, RunBlockCheck& c) { c.allowed = ChannelMask(~channelBit(5)); }},
    {"channel not allowed, late", 123, 96,
     [](Records& r, int at, RunBlockCheck& c) {
         // Record 123 goes from channel 5 to 6, still in rising order, so the mask alone refuses
         // the block that starts at 96.
         c.allowed = ChannelMask(~channelBit(6));
         r[size_t(at)].Channel = 6;
     }},
    {"only the channels present allowed", -1, 128,
     [](Records&, int, RunBlockCheck& c) { c.allowed = 0x27; }},
    {"end at the last key of the second block", -1, 32,
     [](Records& r, int, RunBlockCheck& c) { c.endKey = keyOf(r[63]); }},
    {"end just above the last key of the second block", -1, 64,
     [](Records& r, int, RunBlockCheck& c) { c.endKey = keyOf(r[63]) + 1; }},
    {"end at the time of the second block's last group", -1, 32,
     [](Records& r, int, RunBlockCheck& c) { c.endKey = runEndKey(r[63].Time); }},
    {"end a second after it", -1, 64,
     [](Records& r, int, RunBlockCheck& c) { c.endKey = runEndKey(r[63].Time + 1); }},
    {"end before the start", -1, 0,
     [](Records& r, int, RunBlockCheck& c) { c.endKey = runEndKey(r[0].Time - 5); }},
    {"times rising through 0", -1, 128,
     [](Records& r, int, RunBlockCheck& c) {
         r = cleanRun(-20, 128);
         c.startKey = runKey(-21, 0xFF);
     }},
    {"time passing 0x7FFFFFFF goes negative", 36, 32,
     [](Records& r, int at, RunBlockCheck& c) {
         // Records 0 to 35 cover the nine seconds up to MaxTime. The time of record 36 wraps, its
         // key falls, and the block from 32 is refused.
         r = cleanRun(MaxTime - 8, 128);
         c.startKey = runKey(MaxTime - 9, 0);
         // cleanRun counts on in 32 bits: record `at` is the first past the top.
         EXPECT_EQ(r[size_t(at)].Time, MinTime);
     }},
    {"shift wrapping past 32 bits", -1, 128,
     [](Records&, int, RunBlockCheck& c) { c.shift = 0xFFFFFFF0u; }},
    {"shift into negative times", -1, 128,
     [](Records&, int, RunBlockCheck& c) { c.shift = quint32(MaxTime); }},
    {"a part block left over", -1, 96, [](Records& r, int, RunBlockCheck&) { r.resize(127); }},
    {"less than a block", -1, 0, [](Records& r, int, RunBlockCheck&) { r.resize(31); }},
};

TEST_P(RunBlockVersions, TakesBlocksUpToTheFirstFault) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Records run = cleanRun(1000, 128);
        // The end key is for 2^31, one past the greatest time, so it stops nothing unless a case
        // changes it. Without the 64-bit 1 the sum would overflow.
        RunBlockCheck check{runKey(999, 0xFF), runEndKey(MaxTime + qint64(1)), 0xFF, 17};
        c.change(run, c.at, check);
        expectAsModelled(GetParam(), run, check);
        const QByteArray src = toBytes(run);
        // The counts written by hand catch a mistake that the model and a version might share.
        EXPECT_EQ(GetParam().check(src.constData(), nullptr, int(run.size()), check).records,
                  c.expected);
        if (HasFailure())
            break;
    }
}

// Runs of random groups with random faults, checks and shifts: every block edge, register
// lane and fault meets every other now and then.
TEST_P(RunBlockVersions, AgreesWithTheModelOnRandomRuns) {
    std::mt19937 rng(2024);
    const qint32 starts[] = {0, 5, -70, MaxTime - 300, MinTime};
    const quint32 shifts[] = {0, 1, 0xFFFFFFFFu, 0x80000000u, 0x7FFFFF00u};
    for (int iteration = 0; iteration < 400; ++iteration) {
        const int count = int(rng() % 200);
        // One iteration in four has no faults, so that long runs are taken whole. In the others
        // about one to three records in a hundred are changed, which leaves room for good blocks
        // before the fault.
        const int faultPercent = iteration % 4 == 0 ? 0 : 1 + int(rng() % 3);
        Records run;
        qint32 t = starts[rng() % std::size(starts)];
        while (int(run.size()) < count) {
            // Time moves on by at least 1 s in wrapping arithmetic, so a run from MaxTime - 300
            // can cross into negative times.
            t = qint32(quint32(t) + 1 + (rng() % 8 == 0 ? rng() % 100000 : 0));
            for (int c = 0; c < PlotChannelCount && int(run.size()) < count; ++c) {
                if (rng() % 3 == 0)
                    continue;
                PlotRecord r = rec(t, c, int(rng() % 65536), int(rng() % 256));
                if (int(rng() % 100) < faultPercent) {
                    switch (rng() % 4) {
                    case 0:
                        r.Channel = quint8(8 + rng() % 248);
                        break;
                    case 1:
                        // Goes back by 0, 1 or 2 s, so some of these faults change nothing; the
                        // model settles what is expected.
                        r.Time = qint32(quint32(r.Time) - rng() % 3);
                        break;
                    case 2:
                        if (!run.empty())
                            r = run.back();
                        break;
                    default:
                        r.Channel = quint8(rng() % 8);
                        break;
                    }
                }
                run.push_back(r);
            }
        }
        // One second before the first record with the highest channel byte: just below the first
        // key, so that the start key does not refuse the run at once.
        RunBlockCheck check{runKey(run.empty() ? 0 : qint32(quint32(run[0].Time) - 1), 0xFF),
                            runEndKey(MaxTime + qint64(1)), ChannelMask(0xFF),
                            shifts[rng() % std::size(shifts)]};
        if (rng() % 4 == 0)
            check.allowed = ChannelMask(rng());
        // Ends at the time of some record or a second later, so the limit tends to fall inside the
        // run.
        if (!run.empty() && rng() % 3 == 0)
            check.endKey = runEndKey(run[rng() % run.size()].Time + qint64(rng() % 2));
        // An equal start key must refuse the first record, and with it the whole run.
        if (!run.empty() && rng() % 8 == 0)
            check.startKey = keyOf(run[0]);
        SCOPED_TRACE(testing::Message() << "iteration " << iteration);
        expectAsModelled(GetParam(), run, check);
        if (HasFailure())
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(RunCheck, RunBlockVersions, testing::ValuesIn(versions),
                         [](const testing::TestParamInfo<Version>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
