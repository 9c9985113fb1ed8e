/*
 * Checks that a byte stream is cut into messages at the right places and that a message is turned
 * back into the right bytes. feedAll pushes bytes through an assembler and collects what its
 * callback delivers, while bytesOf and monitorFrame build the input. The assembler keeps an
 * unfinished frame between calls, so where one assembler is fed several times, each step depends
 * on what the earlier one left behind.
 */
#include "link/FrameAssembler.h"
#include "LinkTestSupport.h"
#include "link/MonitorDecoding.h"

#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

// Copies each message out of the callback, so the result can be examined after feed has returned.
std::vector<TKestrelLinkMessage> feedAll(FrameAssembler& a, const QByteArray& bytes) {
    std::vector<TKestrelLinkMessage> out;
    a.feed(reinterpret_cast<const uint8_t*>(bytes.constData()), int(bytes.size()),
           [&](const TKestrelLinkMessage& m) { out.push_back(m); });
    return out;
}

// Takes ints because a value such as 0xFF in a braced list of char would be a narrowing error
// where char is signed.
QByteArray bytesOf(std::initializer_list<int> list) {
    QByteArray b;
    for (const int v : list)
        b.append(char(v));
    return b;
}

} // namespace

TEST(FrameAssembler, DeliversFramesAsTheyComplete) {
    struct Case {
        const char* name;
        QByteArray bytes;
        std::vector<std::pair<int, int>> codeAndLength; // messages expected, in order
        int openAfter;                                  // FrameIndex left behind
    } cases[] = {
        {"one frame", bytesOf({0x80, 0x00, 0x7F, 0x60, 1, 2, 3, 0xFF}), {{0x60, 3}}, 0},
        {"two frames in one read",
         bytesOf({0x80, 0, 0x7F, 0x60, 1, 0xFF, 0x80, 0, 0x7F, 0x61, 0xFF}),
         {{0x60, 1}, {0x61, 0}},
         0},
        {"start byte mid-frame drops the old frame",
         bytesOf({0x80, 0, 0x7F, 0x60, 1, 2, 0x81, 0, 0x7F, 0x62, 9, 0xFF}),
         {{0x62, 1}},
         0},
        {"bytes before any start byte are ignored",
         bytesOf({1, 2, 3, 0x80, 0, 0x7F, 0x64, 0xFF}),
         {{0x64, 0}},
         0},
        {"lone end byte opens a frame", bytesOf({0xFF, 0, 0x7F, 0x65, 0xFF}), {{0x65, 0}}, 0},
        {"end byte before the code drops the frame", bytesOf({0x80, 0, 0x7F, 0xFF}), {}, 0},
        {"half frame stays open", bytesOf({0x80, 0, 0x7F, 0x66, 5}), {}, 5},
    };
    for (const Case& c : cases) {
        // A new assembler for each case, so that bytes left open by one cannot run into another.
        FrameAssembler a;
        const auto messages = feedAll(a, c.bytes);
        // Stops on a wrong count, since the loop below uses the message index in codeAndLength
        // too.
        ASSERT_EQ(messages.size(), c.codeAndLength.size()) << c.name;
        for (size_t i = 0; i < messages.size(); ++i) {
            EXPECT_EQ(messages[i].Code, c.codeAndLength[i].first) << c.name;
            EXPECT_EQ(messages[i].Length, c.codeAndLength[i].second) << c.name;
        }
        // The index counts stored bytes: 0x80, 0, 0x7F, 0x66, 5 without an end byte leaves 5,
        // while a finished or dropped frame leaves 0.
        EXPECT_EQ(a.frameIndex(), c.openAfter) << c.name;
    }
}

TEST(FrameAssembler, MessageCarriesHeaderAndPayloadWithTheRestCleared) {
    FrameAssembler a;
    // Fills five payload bytes with 9, so that leftovers would show up in the shorter frame that
    // follows.
    feedAll(a, bytesOf({0x80, 0, 0x7F, 0x60, 9, 9, 9, 9, 9, 0xFF}));
    const auto m = feedAll(a, bytesOf({0x85, 0x11, 0x22, 0x60, 1, 2, 3, 0xFF}));
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].Head0, 0x85);
    EXPECT_EQ(m[0].Head1, 0x11);
    EXPECT_EQ(m[0].Head2, 0x22);
    EXPECT_EQ(m[0].Payload[0], 1);
    EXPECT_EQ(m[0].Payload[2], 3);
    EXPECT_EQ(m[0].Payload[3], 0) << "bytes beyond Length must not carry an older frame";
}

TEST(FrameAssembler, SplitAnywhereGivesTheSameMessages) {
    const QByteArray stream = monitorFrame(0x60, {0, 5, 60}) + monitorFrame(0x67, {0, 2, 0}) +
                              monitorFrame(0x7F, {0, 123});
    // The stream is 8 + 8 + 7 = 23 bytes. Cuts at 0, at 23 or both at the same place give empty
    // parts, so feeding zero bytes must change nothing.
    for (int cut1 = 0; cut1 <= stream.size(); ++cut1) {
        for (int cut2 = cut1; cut2 <= stream.size(); cut2 += 3) {
            FrameAssembler a;
            std::vector<TKestrelLinkMessage> all;
            for (const QByteArray& part :
                 {stream.left(cut1), stream.mid(cut1, cut2 - cut1), stream.mid(cut2)}) {
                const auto got = feedAll(a, part);
                all.insert(all.end(), got.begin(), got.end());
            }
            ASSERT_EQ(all.size(), 3u) << cut1 << "/" << cut2;
            EXPECT_EQ(all[2].Code, 0x7F);
            EXPECT_EQ(all[2].Payload[1], 123);
        }
    }
}

TEST(FrameAssembler, The128thStoredByteWrapsAndLosesTheFrame) {
    // 123 payload bytes is the most a frame can carry.
    QByteArray longest = bytesOf({0x80, 0, 0x7F, 0x60});
    // Four bytes up to the code and 123 payload bytes make 127 stored bytes; the end byte then
    // completes the frame.
    longest.append(QByteArray(123, 0x01));
    longest.append(char(0xFF));
    FrameAssembler a;
    auto m = feedAll(a, longest);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].Length, 123);

    QByteArray tooLong = bytesOf({0x80, 0, 0x7F, 0x60});
    // 4 + 124 = 128 stored bytes, which takes the index back to 0 before an end byte is seen.
    tooLong.append(QByteArray(124, 0x01));
    m = feedAll(a, tooLong);
    EXPECT_TRUE(m.empty());
    EXPECT_EQ(a.frameIndex(), 0);
    // The end byte that follows starts a new frame instead of ending the lost one.
    m = feedAll(a, bytesOf({0xFF, 0, 0x7F, 0x61, 0xFF}));
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].Head0, 0xFF);
    EXPECT_EQ(m[0].Code, 0x61);
}

TEST(FrameAssembler, EncodeFramesAMessage) {
    TKestrelLinkMessage m;
    m.Head0 = 0x00;
    m.Code = 0x51;
    uint8_t out[133];
    // Four bytes up to the code, no payload and the end byte make 5; with 24 payload bytes it is
    // 29.
    ASSERT_EQ(FrameAssembler::encode(m, out), 5);
    EXPECT_EQ(out[0], 0x80);
    EXPECT_EQ(out[4], 0xFF);
    m.Length = 24;
    EXPECT_EQ(FrameAssembler::encode(m, out), 29);
    // What we send, we read back unchanged.
    FrameAssembler a;
    const auto back = feedAll(a, QByteArray(reinterpret_cast<const char*>(out), 29));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].Length, 24);
    EXPECT_EQ(back[0].Code, 0x51);
}

// A megabyte of noise through the assembler and the decoder: no crash, no stall, and good
// frames mixed into the noise still come through.
TEST(FrameAssembler, RandomBytesThroughAssemblerAndDecoder) {
    // The fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 rng(12345);
    QByteArray noise(1 << 20, Qt::Uninitialized);
    for (char& c : noise)
        c = char(rng() & 0xFF);
    MonitorState state;
    FrameAssembler a;
    int messages = 0;
    auto sink = [&](const TKestrelLinkMessage& m) {
        ++messages;
        state = decodeMonitorMessage(state, m).state;
    };
    for (int offset = 0; offset < noise.size();) {
        // Reads of 1 to 700 bytes cut the noise at arbitrary places; the min below keeps the last
        // read inside the buffer.
        const int chunk = int(1 + rng() % 700);
        const int n = std::min<int>(chunk, int(noise.size()) - offset);
        a.feed(reinterpret_cast<const uint8_t*>(noise.constData()) + offset, n, sink);
        offset += n;
    }
    EXPECT_GT(messages, 0);
    EXPECT_GE(a.frameIndex(), 0);
    EXPECT_LT(a.frameIndex(), 128);

    // The start byte 0x80 drops whatever the noise left open. The voltage is 5 * 128 + 60 = 700.
    const QByteArray good = monitorFrame(0x60, {0, 5, 60});
    a.feed(reinterpret_cast<const uint8_t*>(good.constData()), int(good.size()), sink);
    EXPECT_EQ(state.Voltage, 700);
}
