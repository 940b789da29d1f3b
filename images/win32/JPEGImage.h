// JPEG pictures: the compressed file is kept in memory and only its header is read on load;
// the pixels are decoded by libjpeg when the picture is first drawn or its bitmap is needed.
#pragma once

#include <memory>
#include <vector>

#include "Graphic.h"
#include "JPEGDecoder.h"

namespace corvelle {

class TJPEGImage : public TGraphic {
public:
    TJPEGImage();
    TGraphicClass ClassInfo() const override { return &GraphicClassJPEG; }
    // Keeps the data and reads the header; EJPEG when libjpeg rejects it.
    void LoadFromStream(TStream& stream) override;
    void Draw(TCanvas& canvas, const RECT& rect) override;
    int Width() override { return FHeader.Width; }
    int Height() override { return FHeader.Height; }
    bool Empty() override { return FData.empty(); }
    bool Grayscale() const { return FHeader.Grayscale; }
    bool ProgressiveEncoding() const { return FHeader.Progressive; }
    // Decodes on first use (EJPEG on a libjpeg error).
    TBitmap& Bitmap();

    TJPEGDecodeOptions& Options() { return FOptions; }
    // The pixel format a new picture starts with: 8 bits on displays of 8 bits or fewer.
    static TJPEGPixelFormat DefaultPixelFormat();
    // The palette libjpeg chose for 8-bit output (empty for 24 bits).
    const std::vector<uint32_t>& Palette() const { return FPalette; }

private:
    std::vector<uint8_t> FData;
    TJPEGHeader FHeader;
    TJPEGDecodeOptions FOptions;
    std::unique_ptr<TBitmap> FBitmap;
    std::vector<uint32_t> FPalette;
};

}  // namespace corvelle
