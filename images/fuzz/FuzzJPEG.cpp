// JPEG decoding on arbitrary bytes: every libjpeg failure must come back as EJPEG.
#include <cstddef>
#include <cstdint>

#include "JPEGDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    corvelle::TJPEGDecodeOptions options;
    // The first byte picks the options so both output paths and scan-by-scan display get fuzzed.
    corvelle::TJPEGCallbacks callbacks;
    if (size > 0) {
        options.PixelFormat = (data[0] & 1) ? corvelle::jf8Bit : corvelle::jf24Bit;
        options.Grayscale = (data[0] & 2) != 0;
        options.ProgressiveDisplay = (data[0] & 4) != 0;
        options.Scale = static_cast<corvelle::TJPEGScale>((data[0] >> 3) & 3);
        callbacks.OnScan = [](const corvelle::TDIBits&) {};
    }
    try {
        corvelle::ReadJPEGHeader(data, size);
        corvelle::DecodeJPEG(data, size, options, callbacks);
    } catch (const corvelle::EJPEG&) {
    }
    return 0;
}
