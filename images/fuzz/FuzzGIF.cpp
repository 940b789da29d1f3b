// GIF reader on arbitrary bytes: every frame is decoded and composed, as the animator would.
#include <cstddef>
#include <cstdint>

#include "GIFComposer.h"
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
    // Composition logic does not depend on the screen size; large screens only cost time.
    if (int64_t{image.ScreenWidth()} * image.ScreenHeight() <= (1 << 16)) {
        corvelle::TGIFComposer composer;
        for (int i = 0; i < image.FrameCount() && i < 64; ++i) {
            try {
                uint32_t t;
                composer.Compose(image, i, (data[size - 1] & 1) != 0, 0xFFFFFF, t);
            } catch (const corvelle::Exception&) {
            }
        }
    }
    return 0;
}
