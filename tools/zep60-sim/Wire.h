#pragma once
// The monitor's wire conventions as the simulator speaks them: frames with a start byte
// (bit 7 set), header and code bytes, 7-bit payload bytes and an end byte 0xFF; numbers in
// 7-bit groups, most significant first.

#include <QByteArray>
#include <cstdint>

namespace sim {

struct Frame {
    uint8_t code = 0;
    QByteArray payload;
};

// Start byte, two header bytes and the end byte the simulated monitor puts around a message.
inline QByteArray frameBytes(const Frame& f) {
    QByteArray out;
    out.reserve(f.payload.size() + 5);
    out.append(char(0x80)).append(char(0x00)).append(char(0x7F)).append(char(f.code & 0x7F));
    for (char c : f.payload)
        out.append(char(c & 0x7F));
    out.append(char(0xFF));
    return out;
}

inline QByteArray groups3(uint32_t v) {
    QByteArray b(3, 0);
    b[0] = char((v >> 14) & 0x7F);
    b[1] = char((v >> 7) & 0x7F);
    b[2] = char(v & 0x7F);
    return b;
}

inline QByteArray groups2(uint32_t v) {
    QByteArray b(2, 0);
    b[0] = char((v >> 7) & 0x7F);
    b[1] = char(v & 0x7F);
    return b;
}

// A signed reading: the magnitude in the low 16 bits, bit 16 set when negative.
inline QByteArray signedGroups3(int32_t v) {
    const uint32_t magnitude = uint32_t(v < 0 ? -int64_t(v) : v);
    return groups3((magnitude > 0xFFFF ? 0xFFFF : magnitude) | (v < 0 ? 0x10000u : 0u));
}

// A payload byte; bytes past the end of a short command read as 0.
inline uint8_t byteAt(const QByteArray& p, int i) {
    return i < p.size() ? uint8_t(p[i]) : 0;
}

inline uint32_t g3(const QByteArray& p, int at) {
    return uint32_t(byteAt(p, at)) * 16384 + uint32_t(byteAt(p, at + 1)) * 128 + byteAt(p, at + 2);
}

inline uint32_t g2(const QByteArray& p, int at) {
    return uint32_t(byteAt(p, at)) * 128 + byteAt(p, at + 1);
}

// Collects frames from the byte stream the way the monitor's receiver does: a byte with bit 7
// set opens a frame, 0xFF closes an open one, a frame that overflows 128 bytes is dropped.
class FrameAssembler {
public:
    template <typename Fn> void feed(const QByteArray& bytes, Fn&& onFrame) {
        for (char ch : bytes) {
            const uint8_t b = uint8_t(ch);
            if (b == 0xFF && count > 0) {
                if (count >= 4)
                    onFrame(Frame{buffer[3], QByteArray(reinterpret_cast<const char*>(buffer) + 4,
                                                        count - 4)});
                count = 0;
            } else if (b & 0x80) {
                buffer[0] = b;
                count = 1;
            } else if (count > 0) {
                buffer[count] = b;
                count = (count + 1) % 128;
            }
        }
    }

private:
    uint8_t buffer[128] = {};
    int count = 0;
};

} // namespace sim
