// libFuzzer entry: skin packages, as files and inflated.
#include "SkinFuzzHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!corvelle::fuzz::CheckSkinPackage(data, size)) __builtin_trap();
    return 0;
}
