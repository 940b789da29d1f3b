// JPEG decoding on arbitrary bytes: every libjpeg failure must come back as EJPEG.
#include <cstddef>
#include <cstdint>

#include "JPEGDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        corvelle::ReadJPEGHeader(data, size);
    } catch (const corvelle::EJPEG&) {
    }
    // The picture class's defaults, then a variant picked by the input's size (its first byte
    // is always 0xFF in anything that gets past the header).
    corvelle::TJPEGDecodeOptions variant;
    corvelle::TJPEGCallbacks callbacks;
    variant.PixelFormat = (size & 1) ? corvelle::jf8Bit : corvelle::jf24Bit;
    variant.Grayscale = (size & 2) != 0;
    variant.ProgressiveDisplay = (size & 4) != 0;
    variant.Scale = static_cast<corvelle::TJPEGScale>((size >> 3) & 3);
    variant.Performance = (size & 32) ? corvelle::jpBestSpeed : corvelle::jpBestQuality;
    callbacks.OnScan = [](const corvelle::TDIBits&) {};
    for (const corvelle::TJPEGDecodeOptions& options : {corvelle::TJPEGDecodeOptions{}, variant}) {
        try {
            corvelle::DecodeJPEG(data, size, options, callbacks);
        } catch (const corvelle::EJPEG&) {
        }
    }
    return 0;
}
