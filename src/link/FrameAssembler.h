#pragma once
// The message record exchanged with the monitor and the receiving side of its frame format:
// bytes in, complete messages out. A byte with bit 7 set starts a frame, 0xFF ends one.

#include <cstdint>
#include <cstring>
#include <functional>

#pragma pack(push, 1)
struct TKestrelLinkMessage {
    uint8_t Head0 = 0;
    uint8_t Head1 = 0;
    uint8_t Head2 = 0;
    uint8_t Code = 0;
    uint8_t Payload[128] = {};
    uint8_t Length = 0;
};
#pragma pack(pop)
static_assert(sizeof(TKestrelLinkMessage) == 133);

class FrameAssembler {
public:
    using Sink = std::function<void(const TKestrelLinkMessage&)>;

    // Feeds received bytes; every completed frame goes to sink in order. Returns the number
    // of frames completed.
    int feed(const uint8_t* data, int count, const Sink& sink);
    // A line error: the half-received frame is dropped.
    void reset() { index = 0; }
    int frameIndex() const { return index; }

    // The bytes a message takes on the wire: start byte with bit 7 set, header, code, the
    // first Length payload bytes (at most 128), end byte 0xFF.
    static int encode(const TKestrelLinkMessage& message, uint8_t* out /* >= 133 bytes */);

private:
    uint8_t buffer[128] = {};
    int index = 0;
};
