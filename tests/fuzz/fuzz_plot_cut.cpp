// The cut pass over arbitrary plots and parameters (see fuzz_plot_support.h).
#include "fuzz_plot_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return plotfuzz::fuzzPass(plotfuzz::Pass::Cut, data, size);
}
