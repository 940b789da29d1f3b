// A 24-bit top-down pixel buffer for state morphing and inactive looks, changed in place.
// Every channel result is rounded to nearest (halves to even) and clamped to 0..255.
// Portable: no platform headers; drawing it and making it from a bitmap handle is in
// win32/EffectBmpDraw.h.
#pragma once

#include <cstddef>  // before PixelImage.h, which uses size_t
#include <cstdint>
#include <vector>

#include "PixelImage.h"
#include "SkinTypes.h"

namespace corvelle {

// The layout of the platform's 40-byte bitmap info header that describes the buffer.
struct TbsBitmapInfoHeader {
    uint32_t biSize = 40;
    int32_t biWidth = 0;
    int32_t biHeight = 0;  // negative: rows from the top
    uint16_t biPlanes = 1;
    uint16_t biBitCount = 24;
    uint32_t biCompression = 0;
    uint32_t biSizeImage = 0;
    int32_t biXPelsPerMeter = 0, biYPelsPerMeter = 0;
    uint32_t biClrUsed = 0, biClrImportant = 0;
};
static_assert(sizeof(TbsBitmapInfoHeader) == 40);

class TbsEffectBmp {
public:
    TbsEffectBmp(int width, int height);
    explicit TbsEffectBmp(const TPixelImage& image);

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    int RowBytes() const { return FRowBytes; }
    size_t SizeBytes() const { return FData.size(); }
    const TbsBitmapInfoHeader& InfoHeader() const { return FInfo; }
    const uint8_t* Bits() const { return FData.data(); }
    uint8_t* Row(int y) { return FData.data() + static_cast<size_t>(y) * FRowBytes; }
    const uint8_t* Row(int y) const { return FData.data() + static_cast<size_t>(y) * FRowBytes; }
    void ReadRow(int y, uint8_t* scratch) const;
    void WriteRow(int y, const uint8_t* scratch);

    // 0x00RRGGBB.
    uint32_t Pixel(int x, int y) const;
    void SetPixel(int x, int y, uint32_t rgb);
    TPixelImage ToImage() const;

    void Brightness(double k);  // c' = (1 - k)c + 255k
    void Darkness(double k);    // c' = (1 - k)c
    void GrayScale();
    void Noise(int amount, uint32_t seed);
    void SplitBlur(int distance);
    void Invert();
    // The inactive effect with the parameters the skinned frame uses.
    void ApplyInactiveEffect(TbsInactiveEffect effect, uint32_t noiseSeed = 1);

    // Morphs turn this image (A) toward target (B) by k; images of different sizes are left alone.
    void Morph(const TbsEffectBmp& b, double k);
    void MorphGrad(const TbsEffectBmp& b, double k);
    void MorphLeftGrad(const TbsEffectBmp& b, double k);
    void MorphRightGrad(const TbsEffectBmp& b, double k);
    void MorphLeftSlide(const TbsEffectBmp& b, double k);
    void MorphRightSlide(const TbsEffectBmp& b, double k);
    void MorphPush(const TbsEffectBmp& b, double k);
    void ApplyMorph(TbsMorphKind kind, const TbsEffectBmp& b, double k);

private:
    bool SameSize(const TbsEffectBmp& b) const { return b.FWidth == FWidth && b.FHeight == FHeight; }
    // Column or row x of A becomes l*A + (1-l)*B.
    void BlendColumn(const TbsEffectBmp& b, int x, double l);
    void BlendRow(const TbsEffectBmp& b, int y, double l);
    void CopyColumn(const TbsEffectBmp& b, int from, int to);

    int FWidth, FHeight, FRowBytes;
    std::vector<uint8_t> FData;
    TbsBitmapInfoHeader FInfo;
};

}  // namespace corvelle
