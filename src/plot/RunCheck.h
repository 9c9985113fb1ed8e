#pragma once
// The block check of the edit passes' fast path: whole blocks of records that continue a run
// of well-formed groups are checked and moved in one go. A portable version and, on x86-64,
// AVX2 and AVX-512 ones, chosen once at run time; all give the same results. Used by
// GroupCursor.cpp and, to pass many records of a well-formed plot at once, by the stream
// check (PlotStreamCheck.cpp).

#include "plot/PlotStream.h"

#include <limits>
#include <vector>

namespace plotpass {

// Records per block: the unit that passes or fails as a whole.
constexpr int RunBlock = 32;

// A record's place in a run: (time, channel) as time << 32 | channel, ordered as a signed
// number. Within a run keys strictly increase.
constexpr qint64 runKey(qint32 time, unsigned channel) {
    return qint64(quint64(quint32(time)) << 32 | channel);
}
// The key every record of a run before time X lies below.
constexpr qint64 runEndKey(qint64 X) {
    if (X > std::numeric_limits<qint32>::max())
        return std::numeric_limits<qint64>::max();
    if (X < std::numeric_limits<qint32>::min())
        return std::numeric_limits<qint64>::min();
    return runKey(qint32(X), 0);
}

struct RunBlockCheck {
    qint64 startKey;     // of the record before the first block
    qint64 endKey;       // every accepted key lies below it
    ChannelMask allowed; // channels a block may hold (0..7, so codes above 7 always fail)
    quint32 shift;       // added to every Time written, wrapping at 32 bits
};

struct RunBlockResult {
    int records = 0;      // accepted: a whole number of blocks
    ChannelMask seen = 0; // channels of the accepted records
    qint64 lastKey = 0;   // of the last accepted record; startKey when none was
};

// Takes blocks of RunBlock records from src (of `records` available) while each block's keys
// strictly increase from the previous key, its channels are allowed and its last key lies
// below endKey; stops at the first block that fails (or at the last whole one). The accepted
// records go, shifted, to the same places in dst (room for `records`) unless dst is null; dst
// past them may be overwritten too.
RunBlockResult checkRunBlocks(const char* src, char* dst, int records, const RunBlockCheck& check);
using RunBlockFunction = RunBlockResult (*)(const char* src, char* dst, int records,
                                            const RunBlockCheck& check);

// The versions checkRunBlocks chooses from (the widest this processor runs), for the tests.
RunBlockResult checkRunBlocksPlain(const char* src, char* dst, int records,
                                   const RunBlockCheck& check);
#if defined(__x86_64__)
RunBlockResult checkRunBlocksAvx2(const char* src, char* dst, int records,
                                  const RunBlockCheck& check);
RunBlockResult checkRunBlocksAvx512(const char* src, char* dst, int records,
                                    const RunBlockCheck& check);
#endif
// Whether this processor runs those versions (false where they are not built).
bool runBlocksAvx2Supported();
bool runBlocksAvx512Supported();
// Every version this processor runs, the plain one first.
std::vector<RunBlockFunction> runBlockVersions();
// For tests and fuzzing: the version checkRunBlocks calls (nullptr: the widest one).
void setRunBlockVersion(RunBlockFunction version);

} // namespace plotpass
