/*
 * Rebuilds messages from a byte stream and writes them back in the same framing. feed keeps its
 * partial frame in buffer and index between calls, so a frame may arrive in several pieces; index
 * 0 means no frame is open.
 */
#include "link/FrameAssembler.h"

#include <algorithm>

int FrameAssembler::feed(const uint8_t* data, int count, const Sink& sink) {
    int completed = 0;
    for (int i = 0; i < count; ++i) {
        const uint8_t b = data[i];
        // Tested before the start-byte branch because 0xFF has bit 7 set too.
        if (b == 0xFF && index > 0) {
            // A frame needs its start byte, two header bytes and the code; one ended before
            // that carries no message and is dropped.
            if (index >= 4) {
                TKestrelLinkMessage message;
                message.Head0 = buffer[0];
                message.Head1 = buffer[1];
                message.Head2 = buffer[2];
                message.Code = buffer[3];
                message.Length = uint8_t(index - 4);
                std::copy(buffer + 4, buffer + index, message.Payload);
                // Cleared before the sink runs, so a sink that calls reset or feed finds no open
                // frame.
                index = 0;
                ++completed;
                if (sink)
                    sink(message);
            } else {
                index = 0;
            }
        } else if (b & 0x80) {
            // A start byte inside a frame discards what was collected and begins again.
            buffer[0] = b;
            index = 1;
        } else if (index > 0) {
            buffer[index] = b;
            index = (index + 1) % 128; // wrapping to 0 drops the frame
        }
    }
    return completed;
}

int FrameAssembler::encode(const TKestrelLinkMessage& message, uint8_t* out) {
    const int length = std::min<int>(message.Length, 128);
    out[0] = message.Head0 | 0x80;
    out[1] = message.Head1;
    out[2] = message.Head2;
    out[3] = message.Code;
    std::copy(message.Payload, message.Payload + length, out + 4);
    out[4 + length] = 0xFF;
    return 5 + length;
}
