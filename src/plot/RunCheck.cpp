#include "plot/RunCheck.h"

#include <array>
#include <atomic>
#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace plotpass {

RunBlockResult checkRunBlocksPlain(const char* src, char* dst, int records,
                                   const RunBlockCheck& check) {
    RunBlockResult result;
    result.lastKey = check.startKey;
    for (; result.records + RunBlock <= records; result.records += RunBlock) {
        const qsizetype at = qsizetype(result.records) * PlotRecord::Size;
        std::array<quint64, RunBlock> words;
        std::memcpy(words.data(), src + at, sizeof words);
        // No branch per record: failures are gathered and tested once per block.
        qint64 prevKey = result.lastKey;
        unsigned bad = 0;
        unsigned anyChannel = 0;
        unsigned channels = 0;
        for (const quint64 word : words) {
            // The record turned halfway round with Reserved and Value masked off is its key.
            const quint64 bits = std::rotl(qFromLittleEndian(word), 32);
            const qint64 k = qint64(bits & 0xFFFFFFFF000000FFull);
            const unsigned channel = unsigned(k) & 0xFF;
            bad |= unsigned(k <= prevKey);
            anyChannel |= channel;
            channels |= 1u << (channel & 7);
            prevKey = k;
        }
        // Keys rise within the block, so its last one alone is checked against the end.
        bad |= (anyChannel >> 3) | (channels & ~unsigned(check.allowed)) |
               unsigned(prevKey >= check.endKey);
        if (bad)
            break;
        result.seen |= ChannelMask(channels);
        result.lastKey = prevKey;
        if (dst) {
            // Unshifted, a block goes out as it came in.
            if (check.shift != 0) {
                for (quint64& w : words) {
                    const quint64 bits = qFromLittleEndian(w);
                    w = qToLittleEndian(((bits + check.shift) & 0xFFFFFFFFull) |
                                        (bits & 0xFFFFFFFF00000000ull));
                }
            }
            std::memcpy(dst + at, words.data(), sizeof words);
        }
    }
    return result;
}

#if defined(__x86_64__)

namespace {

// The vector versions check what the plain one checks, lane by lane: keys built with one byte
// shuffle, each compared with the key before it (the register's keys moved up one lane, the
// lowest taken from the previous register), channels tested through 32-bit variable shifts of
// the allowed mask (a shift by 32 or more gives 0, so every code above 7 fails). Per 64-bit
// lane the constants hold their value in the low 32 bits and 0 above, so the shifts and the
// time shift act on the channel and the Time field alone. Blocks are stored before their
// check: the caller commits only accepted records.

// Channel (byte 4) to the key's low byte, Time (bytes 0..3) to its upper half, per record.
constexpr qint64 ToKeyEven = 0x03020100FFFFFF04;
constexpr qint64 ToKeyOdd = 0x0B0A0908FFFFFF0C;

// Four records per register.
template <bool Write>
__attribute__((target("avx2"))) RunBlockResult avx2Blocks(const char* src, char* dst, int records,
                                                          const RunBlockCheck& check) {
    const __m256i toKey = _mm256_setr_epi64x(ToKeyEven, ToKeyOdd, ToKeyEven, ToKeyOdd);
    const __m256i one = _mm256_set1_epi64x(1);
    const __m256i allowed = _mm256_set1_epi64x(check.allowed);
    const __m256i shift = _mm256_set1_epi64x(check.shift);
    const __m256i endKey = _mm256_set1_epi64x(check.endKey);
    // Lane 0 holds the key before the next register's first record.
    __m256i carry = _mm256_set1_epi64x(check.startKey);
    __m256i seen = _mm256_setzero_si256();
    int done = 0;
    for (; done + RunBlock <= records; done += RunBlock) {
        const qsizetype at = qsizetype(done) * PlotRecord::Size;
        __m256i ok = _mm256_set1_epi64x(-1);
        __m256i channels = _mm256_setzero_si256();
        __m256i before = carry;
        __m256i keys = _mm256_setzero_si256();
#pragma GCC unroll 8
        for (int j = 0; j < RunBlock / 4; ++j) {
            const qsizetype offset = at + qsizetype(j) * 4 * PlotRecord::Size;
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + offset));
            if constexpr (Write)
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + offset),
                                    _mm256_add_epi32(v, shift));
            keys = _mm256_shuffle_epi8(v, toKey);
            const __m256i rotated = _mm256_permute4x64_epi64(keys, _MM_SHUFFLE(2, 1, 0, 3));
            const __m256i previous = _mm256_blend_epi32(rotated, before, 0x03);
            ok = _mm256_and_si256(ok, _mm256_cmpgt_epi64(keys, previous));
            ok = _mm256_and_si256(ok, _mm256_srlv_epi32(allowed, keys));
            channels = _mm256_or_si256(channels, _mm256_sllv_epi32(one, keys));
            before = rotated;
        }
        // Rising keys: all four of the last register lie below the end when its last does.
        ok = _mm256_and_si256(ok, _mm256_cmpgt_epi64(endKey, keys));
        if (!_mm256_testc_si256(ok, one))
            break;
        seen = _mm256_or_si256(seen, channels);
        carry = before;
    }
    RunBlockResult result;
    result.records = done;
    result.lastKey = _mm_cvtsi128_si64(_mm256_castsi256_si128(carry));
    alignas(32) std::array<quint64, 4> lanes;
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes.data()), seen);
    result.seen = ChannelMask(lanes[0] | lanes[1] | lanes[2] | lanes[3]);
    return result;
}

// Eight records per register; the previous keys come from one two-register permute, the rise
// and end checks go to mask registers. (The zero-masked shifts avoid GCC 12's false
// "uninitialized" warnings in the plain intrinsics.)
template <bool Write>
__attribute__((target("avx512f,avx512bw"))) RunBlockResult
avx512Blocks(const char* src, char* dst, int records, const RunBlockCheck& check) {
    const __m512i toKey = _mm512_set4_epi64(ToKeyOdd, ToKeyEven, ToKeyOdd, ToKeyEven);
    // Lane 0 from the previous register's lane 7, lane i from this one's lane i - 1.
    const __m512i previousLanes = _mm512_setr_epi64(7, 8, 9, 10, 11, 12, 13, 14);
    const __m512i one = _mm512_set1_epi64(1);
    const __m512i allowed = _mm512_set1_epi64(check.allowed);
    const __m512i shift = _mm512_set1_epi64(check.shift);
    const __m512i endKey = _mm512_set1_epi64(check.endKey);
    constexpr __mmask16 All = 0xFFFF;
    // Lane 7 holds the key before the next register's first record.
    __m512i carry = _mm512_set1_epi64(check.startKey);
    __m512i seen = _mm512_setzero_si512();
    int done = 0;
    for (; done + RunBlock <= records; done += RunBlock) {
        const qsizetype at = qsizetype(done) * PlotRecord::Size;
        __mmask8 rising = 0xFF;
        __m512i ok = _mm512_set1_epi64(-1);
        __m512i channels = _mm512_setzero_si512();
        __m512i keys = carry;
#pragma GCC unroll 4
        for (int j = 0; j < RunBlock / 8; ++j) {
            const qsizetype offset = at + qsizetype(j) * 8 * PlotRecord::Size;
            const __m512i v = _mm512_loadu_si512(src + offset);
            if constexpr (Write)
                _mm512_storeu_si512(dst + offset, _mm512_add_epi32(v, shift));
            const __m512i before = keys;
            keys = _mm512_shuffle_epi8(v, toKey);
            const __m512i previous = _mm512_permutex2var_epi64(before, previousLanes, keys);
            rising &= _mm512_cmpgt_epi64_mask(keys, previous);
            ok = _mm512_and_si512(ok, _mm512_maskz_srlv_epi32(All, allowed, keys));
            channels = _mm512_or_si512(channels, _mm512_maskz_sllv_epi32(All, one, keys));
        }
        rising &= _mm512_cmpgt_epi64_mask(endKey, keys);
        if (rising != 0xFF || _mm512_test_epi64_mask(ok, one) != 0xFF)
            break;
        seen = _mm512_or_si512(seen, channels);
        carry = keys;
    }
    RunBlockResult result;
    result.records = done;
    alignas(64) std::array<quint64, 8> lanes;
    _mm512_store_si512(lanes.data(), carry);
    result.lastKey = qint64(lanes[7]);
    _mm512_store_si512(lanes.data(), seen);
    quint64 bits = 0;
    for (const quint64 lane : lanes)
        bits |= lane;
    result.seen = ChannelMask(bits);
    return result;
}

} // namespace

RunBlockResult checkRunBlocksAvx2(const char* src, char* dst, int records,
                                  const RunBlockCheck& check) {
    return dst ? avx2Blocks<true>(src, dst, records, check)
               : avx2Blocks<false>(src, dst, records, check);
}

RunBlockResult checkRunBlocksAvx512(const char* src, char* dst, int records,
                                    const RunBlockCheck& check) {
    return dst ? avx512Blocks<true>(src, dst, records, check)
               : avx512Blocks<false>(src, dst, records, check);
}

#endif

bool runBlocksAvx2Supported() {
#if defined(__x86_64__)
    // Also safe before static constructors have run.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

bool runBlocksAvx512Supported() {
#if defined(__x86_64__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
#else
    return false;
#endif
}

std::vector<RunBlockFunction> runBlockVersions() {
    std::vector<RunBlockFunction> versions{&checkRunBlocksPlain};
#if defined(__x86_64__)
    if (runBlocksAvx2Supported())
        versions.push_back(&checkRunBlocksAvx2);
    if (runBlocksAvx512Supported())
        versions.push_back(&checkRunBlocksAvx512);
#endif
    return versions;
}

namespace {
// Chosen on the first call; atomic because passes may run on several threads.
std::atomic<RunBlockFunction> chosen{nullptr};
} // namespace

void setRunBlockVersion(RunBlockFunction version) {
    chosen.store(version, std::memory_order_relaxed);
}

RunBlockResult checkRunBlocks(const char* src, char* dst, int records, const RunBlockCheck& check) {
    RunBlockFunction version = chosen.load(std::memory_order_relaxed);
    if (!version) {
        version = runBlockVersions().back();
        chosen.store(version, std::memory_order_relaxed);
    }
    return version(src, dst, records, check);
}

} // namespace plotpass
