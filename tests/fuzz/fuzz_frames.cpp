// Feeds arbitrary bytes to the frame assembler and every completed message to the monitor
// decoder, in chunks whose sizes come from the input itself.
#include "link/FrameAssembler.h"
#include "link/MonitorDecoding.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MonitorState state;
    FrameAssembler assembler;
    const auto sink = [&](const TKestrelLinkMessage& m) {
        state = decodeMonitorMessage(state, m).state;
    };
    // The first byte sets the chunk size, so splits across port events are explored too.
    const size_t chunk = size > 0 ? size_t(data[0] % 64) + 1 : 1;
    for (size_t offset = size > 0 ? 1 : 0; offset < size; offset += chunk) {
        const size_t n = std::min(chunk, size - offset);
        assembler.feed(data + offset, int(n), sink);
        if (assembler.frameIndex() < 0 || assembler.frameIndex() >= 128)
            __builtin_trap();
    }
    return 0;
}
