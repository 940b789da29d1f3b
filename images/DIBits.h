// The pixels of a device-independent bitmap without the platform: bottom-up rows padded to
// 32 bits, 1, 4, 8 or 24 bits per pixel and, up to 8 bits, a colour table of 2^bitcount
// entries in RGBQUAD order (0x00RRGGBB read as a little-endian 32-bit value).
// The Win32 side hands Bits and Palette to CreateDIBSection unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "PixelImage.h"

namespace corvelle {

struct TDIBits {
    int Width = 0;
    int Height = 0;
    int BitCount = 0;
    int Stride = 0;                 // bytes per row
    std::vector<uint32_t> Palette;  // 2^BitCount entries for BitCount <= 8, else empty
    std::vector<uint8_t> Bits;      // Height * Stride, last row first

    static int StrideFor(int width, int bitCount) { return ((width * bitCount + 31) / 32) * 4; }

    bool Empty() const { return Width <= 0 || Height <= 0 || BitCount == 0; }
    void Allocate(int width, int height, int bitCount);

    // Row y counted from the top.
    uint8_t* Row(int y) { return Bits.data() + static_cast<size_t>(Height - 1 - y) * static_cast<size_t>(Stride); }
    const uint8_t* Row(int y) const {
        return Bits.data() + static_cast<size_t>(Height - 1 - y) * static_cast<size_t>(Stride);
    }
    // Colour-table index of a pixel (BitCount <= 8 only).
    int Index(int x, int y) const;
    // The pixel as 0x00RRGGBB.
    uint32_t Pixel(int x, int y) const;
    TPixelImage ToPixelImage() const;
};

}  // namespace corvelle
