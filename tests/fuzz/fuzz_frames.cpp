// Feeds arbitrary bytes to the frame assembler and every completed message to the monitor
// decoder, in chunks whose sizes come from the input itself.
#include "link/FrameAssembler.h"
#include "link/ZEP60.h"

#include <QCoreApplication>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_frames";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app =
        QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;

    TZEP60 zep;
    FrameAssembler assembler;
    const auto sink = [&](const TKestrelLinkMessage& m) { zep.DecodeMessage(&zep, m); };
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
