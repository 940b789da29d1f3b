// GIF files as a still picture (the current frame), for holders that choose the picture
// class by extension; the animated banner uses TGIFAnimator instead.
#pragma once

#include <memory>

#include "GIFImage.h"
#include "Graphic.h"

namespace corvelle {

class TGIFGraphic : public TGraphic {
public:
    TGIFGraphic();
    TGraphicClass ClassInfo() const override { return &GraphicClassGIF; }
    void LoadFromStream(TStream& stream) override;
    // The current frame stretched to rect, its transparent colour left out.
    void Draw(TCanvas& canvas, const RECT& rect) override;
    int Width() override { return FImage.Width(); }
    int Height() override { return FImage.Height(); }
    bool Empty() override { return FImage.Empty(); }
    bool Transparent() override;
    TGIFImage& Image() { return FImage; }
    // The clipboard format "GIF Image", registered with the system once per process.
    static UINT ClipboardFormat();

private:
    TGIFImage FImage;
    std::unique_ptr<TBitmap> FFrameBitmap;
    int FFrameBitmapIndex = -1;
};

}  // namespace corvelle
