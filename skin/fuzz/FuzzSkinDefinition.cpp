// libFuzzer entry: skin definition texts.
#include "SkinFuzzHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!corvelle::fuzz::CheckSkinDefinition(data, size)) __builtin_trap();
    return 0;
}
