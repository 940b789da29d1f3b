/*
 * Builds the displayed logical screen for one GIF frame. It either draws onto the cached screen,
 * when asked for the frame right after the cached one, or rebuilds from a fill colour, replaying
 * frames from a full-screen starting point. FCache, FCachedIndex, FCachedTransparent and FBrush
 * persist between calls and only make sense together. Reset clears them, and Compose calls it
 * before rethrowing any exception. FVersion rises on every compose and every reset.
 */
#include "GIFComposer.h"

#include <algorithm>

namespace corvelle {

void TGIFComposer::Reset() {
    FCache.reset();
    FCachedIndex = -1;
    FCachedTransparent = TGIFImage::clNone;
    ++FVersion;
}

void TGIFComposer::FillFrameRect(TGIFFrame& frame, uint32_t pixel) {
    TPixelImage& screen = *FCache;
    const TDIBits& bits = frame.Bitmap();
    // The frame rectangle is clipped to the screen before filling.
    int x0 = std::max(frame.Left(), 0), y0 = std::max(frame.Top(), 0);
    int x1 = std::min(frame.Left() + bits.Width, screen.Width), y1 = std::min(frame.Top() + bits.Height, screen.Height);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) screen.At(x, y) = pixel;
}

void TGIFComposer::DrawFrame(TGIFFrame& frame, bool transparent) {
    TPixelImage& screen = *FCache;
    const TDIBits& bits = frame.Bitmap();
    // Pixels equal to the frame's transparent colour, converted by ColorToPixel to compare with
    // Bitmap pixels, leave the screen beneath unchanged. This applies only when the frame has such
    // a colour.
    const bool skip = transparent && frame.TransparentColor() != TGIFImage::clNone;
    const uint32_t skipPixel = ColorToPixel(frame.TransparentColor());
    for (int y = 0; y < bits.Height; ++y) {
        int sy = frame.Top() + y;
        if (sy < 0 || sy >= screen.Height) continue;
        for (int x = 0; x < bits.Width; ++x) {
            int sx = frame.Left() + x;
            if (sx < 0 || sx >= screen.Width) continue;
            uint32_t p = bits.Pixel(x, y);
            if (skip && p == skipPixel) continue;
            screen.At(sx, sy) = p;
        }
    }
}

const TPixelImage& TGIFComposer::Compose(TGIFImage& image, int index, bool transparent, uint32_t windowColor,
                                         uint32_t& transparentColor) {
    const int count = image.FrameCount();
    if (count == 0) throw EInvalidGraphicOperation("The GIF image has no frames");
    // The index is clamped into range. For example, with 10 frames, -5 gives 0 and 99 gives 9.
    int i = std::clamp(index, 0, count - 1);
    ++FVersion;
    try {
        // Reuse needs a forward step of exactly one frame. The previous frame's disposal must not
        // be 3 (restore to previous), because the cache keeps no earlier screen to restore.
        const bool reuse = FCache && FCachedIndex >= 0 && i == FCachedIndex + 1 && image.Frame(FCachedIndex).Disposal() != 3;
        uint32_t t;
        if (reuse) {
            t = FCachedTransparent;
            TGIFFrame& previous = image.Frame(FCachedIndex);
            // Disposal 2 (restore to background) clears the previous frame's rectangle with the
            // brush chosen at the last rebuild.
            if (previous.Disposal() == 2) FillFrameRect(previous, FBrush);
        } else {
            FCache = std::make_unique<TPixelImage>(image.ScreenWidth(), image.ScreenHeight());
            t = TGIFImage::clNone;
            // The brush is chosen from the image's current frame rather than frame i, in this
            // order: its transparent colour, then the background colour for a transparent image,
            // then windowColor. Only the first choice is reported through transparentColor.
            const TGIFFrame& current = image.Frame(std::max(image.CurrentFrameIndex(), 0));
            if (current.TransparentColor() != TGIFImage::clNone) {
                t = current.TransparentColor();
                FBrush = ColorToPixel(t);
            } else if (image.BackgroundColor() != TGIFImage::clNone && image.Transparent()) {
                FBrush = ColorToPixel(image.BackgroundColor());
            } else {
                FBrush = ColorToPixel(windowColor);
            }
            std::fill(FCache->Pixels.begin(), FCache->Pixels.end(), FBrush);

            // Start from the latest full-screen frame that covers everything before it.
            int s = 0;
            // This scans back from i toward frame 1 for a frame that covers the whole screen and
            // either has no transparent colour or is a disposal-2 frame before the target. Nothing
            // before such a frame can show through. For example, if frame 6 qualifies, composing
            // frame 8 draws 6, 7 and then 8. Otherwise replay starts at 0.
            for (int k = i; k >= 1; --k) {
                TGIFFrame& f = image.Frame(k);
                if (f.Bitmap().Width == image.ScreenWidth() && f.Bitmap().Height == image.ScreenHeight() &&
                    (f.TransparentColor() == TGIFImage::clNone || (f.Disposal() == 2 && k < i))) {
                    s = k;
                    break;
                }
            }
            for (int k = s; k < i; ++k) {
                TGIFFrame& f = image.Frame(k);
                // Disposal 0 or 1 leaves the frame drawn, and disposal 2 leaves only its rectangle
                // filled. Disposal 3 frames are neither drawn nor filled. A disposal-2 starting
                // frame is skipped, since the screen is already the brush.
                if (f.Disposal() <= 1) DrawFrame(f, true);
                else if (f.Disposal() == 2 && k > s) FillFrameRect(f, FBrush);
            }
        }
        // The target is drawn whatever its disposal; disposal only acts when moving on to the next
        // frame.
        DrawFrame(image.Frame(i), true);
        FCachedIndex = i;
        FCachedTransparent = t;
        transparentColor = t;
        return *FCache;
    } catch (...) {
        // This drops a partly built screen so the next call rebuilds from scratch.
        Reset();
        throw;
    }
}

}  // namespace corvelle
