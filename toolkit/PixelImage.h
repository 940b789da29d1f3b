// A portable 32-bit picture: top-down rows of 0xAARRGGBB pixels (blue in the low byte), the
// same memory layout as a 32-bit top-down DIB section, so the Win32 side can blit it as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace corvelle {

struct TPixelImage {
    int Width = 0;
    int Height = 0;
    std::vector<uint32_t> Pixels;  // Width * Height, row 0 first

    TPixelImage() = default;
    TPixelImage(int width, int height, uint32_t fill = 0)
        : Width(width), Height(height), Pixels(static_cast<size_t>(width) * static_cast<size_t>(height), fill) {}

    bool Empty() const { return Width <= 0 || Height <= 0; }
    uint32_t& At(int x, int y) { return Pixels[static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x)]; }
    uint32_t At(int x, int y) const { return Pixels[static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x)]; }
};

// Colour (0x00BBGGRR, the platform's COLORREF order) to and from a pixel (0x00RRGGBB).
inline uint32_t ColorToPixel(uint32_t color) {
    return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}
inline uint32_t PixelToColor(uint32_t pixel) { return ColorToPixel(pixel & 0xFFFFFF); }

}  // namespace corvelle
