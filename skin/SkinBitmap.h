// A device-independent picture as a skin package stores it: a Windows BMP file image read
// and written without the platform, keeping the bit depth and palette so that a package
// written back holds the same bitmaps. Portable: no platform headers.
#pragma once

#include <cstddef>  // before PixelImage.h, which uses size_t
#include <cstdint>
#include <vector>

#include "Classes.h"
#include "PixelImage.h"

namespace corvelle {

class TbsBitmap : public TObject {
public:
    TbsBitmap() = default;
    // A palettised picture (bitCount 1, 4 or 8) keeps indexes; 24 and 32 keep pixels only.
    TbsBitmap(int width, int height, int bitCount);

    bool Empty() const { return FImage.Empty(); }
    int Width() const { return FImage.Width; }
    int Height() const { return FImage.Height; }
    int BitCount() const { return FBitCount; }
    void Clear();

    // 0x00RRGGBB pixels, row 0 at the top.
    const TPixelImage& Image() const { return FImage; }
    uint32_t Pixel(int x, int y) const { return FImage.At(x, y); }
    // Direct colour pictures only; palettised ones are painted through indexes.
    void SetPixel(int x, int y, uint32_t rgb);
    // Palette of 0x00RRGGBB entries; setting an index repaints that pixel.
    const std::vector<uint32_t>& Palette() const { return FPalette; }
    void SetPalette(const std::vector<uint32_t>& palette);
    uint8_t Index(int x, int y) const { return FIndexes[static_cast<size_t>(y) * FImage.Width + x]; }
    void SetIndex(int x, int y, uint8_t index);

    // Reads exactly one BMP file image: the bytes its file-size field counts. Raises
    // EReadError when the stream ends early and EInvalidGraphic for a malformed bitmap.
    void LoadFromStream(TStream& stream);
    void LoadFromFile(const std::string& fileName);
    // Writes a bottom-up BMP file image with a 40-byte info header; an empty bitmap writes nothing.
    void SaveToStream(TStream& stream) const;
    void SaveToFile(const std::string& fileName) const;

private:
    TPixelImage FImage;
    int FBitCount = 24;
    std::vector<uint32_t> FPalette;
    std::vector<uint8_t> FIndexes;  // palettised pictures only, Width * Height
};

}  // namespace corvelle
