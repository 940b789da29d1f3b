// Composes the frames of a GIF onto its logical screen, following each frame's disposal method
// and transparent colour, with a one-frame cache so that stepping to the next frame only draws
// that frame. Portable: the animator blits the result.
#pragma once

#include <cstdint>
#include <memory>

#include "GIFImage.h"
#include "PixelImage.h"

namespace corvelle {

class TGIFComposer {
public:
    // Composes frame index (at most the last frame) and returns the logical screen in 0x00RRGGBB
    // pixels. transparentColor receives the colour (0x00BBGGRR) that stands for "show what is
    // behind", or TGIFImage::clNone. windowColor (0x00BBGGRR) fills the screen when neither the
    // first frame's transparent colour nor the image's background colour applies.
    // A frame that fails to decode raises; the cache is then dropped.
    const TPixelImage& Compose(TGIFImage& image, int index, bool transparent, uint32_t windowColor,
                               uint32_t& transparentColor);
    void Reset();
    int CachedIndex() const { return FCachedIndex; }
    // Bumped whenever the composed pixels change, so a blitter can keep its own copy.
    uint64_t Version() const { return FVersion; }

private:
    void DrawFrame(TGIFFrame& frame, bool transparent);
    void FillFrameRect(TGIFFrame& frame, uint32_t pixel);

    std::unique_ptr<TPixelImage> FCache;
    int FCachedIndex = -1;
    uint32_t FCachedTransparent = TGIFImage::clNone;
    uint32_t FBrush = 0;  // pixel value the screen was started with
    uint64_t FVersion = 0;
};

}  // namespace corvelle
