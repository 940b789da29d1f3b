/*
 * Allocates and reads the pixel buffer described by TDIBits. Pixel turns 1/4/8-bit palette indices
 * or 24/32-bit BGR bytes into 0x00RRGGBB, and ToPixelImage applies it to every pixel.
 */
#include "DIBits.h"

namespace corvelle {

void TDIBits::Allocate(int width, int height, int bitCount) {
    Width = width;
    Height = height;
    BitCount = bitCount;
    Stride = StrideFor(width, bitCount);
    // Rows are zero-filled. For example, width 10 at 4 bits gives (40 + 31) / 32 * 4 = 8 bytes per
    // row.
    Bits.assign(static_cast<size_t>(height) * static_cast<size_t>(Stride), 0);
    // Bit counts 1, 4 and 8 get 2, 16 and 256 palette entries, all zero; 24 and 32 bits get none.
    Palette.assign(bitCount <= 8 ? (size_t{1} << bitCount) : 0, 0);
}

int TDIBits::Index(int x, int y) const {
    const uint8_t* row = Row(y);
    switch (BitCount) {
        // The high bit is the leftmost pixel. For example, x = 10 reads byte 1 shifted right by 5.
        case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
        case 4: return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
        case 8: return row[x];
        default: return 0;
    }
}

uint32_t TDIBits::Pixel(int x, int y) const {
    if (BitCount == 24) {
        const uint8_t* p = Row(y) + x * 3;
        // The bytes are stored blue, green, red and are reassembled into 0x00RRGGBB. At 32 bits
        // the fourth byte is ignored.
        return (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
    }
    if (BitCount == 32) {
        const uint8_t* p = Row(y) + x * 4;
        return (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
    }
    // The mask drops the top byte of the colour-table entry.
    return Palette[static_cast<size_t>(Index(x, y))] & 0xFFFFFF;
}

TPixelImage TDIBits::ToPixelImage() const {
    TPixelImage image(Width, Height);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) image.At(x, y) = Pixel(x, y);
    return image;
}

}  // namespace corvelle
