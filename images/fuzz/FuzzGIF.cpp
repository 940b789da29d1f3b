// GIF reader on arbitrary bytes: every frame is decoded, as the animator would.
#include <cstddef>
#include <cstdint>

#include "GIFImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    corvelle::TGIFImage image;
    try {
        image.ReadBytes(data, size, true);
    } catch (const corvelle::Exception&) {
    }
    for (int i = 0; i < image.FrameCount(); ++i) {
        try {
            const corvelle::TDIBits& bits = image.Frame(i).Bitmap();
            (void)bits.Empty();
        } catch (const corvelle::Exception&) {
        }
    }
    return 0;
}
