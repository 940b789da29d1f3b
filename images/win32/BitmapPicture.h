// Windows bitmap files (.bmp) as a picture: the toolkit's DIB-section bitmap behind the
// picture interface.
#pragma once

#include "Graphic.h"

namespace corvelle {

class TBitmapPicture : public TGraphic {
public:
    TGraphicClass ClassInfo() const override { return &GraphicClassBitmap; }
    void LoadFromStream(TStream& stream) override;
    void Draw(TCanvas& canvas, const RECT& rect) override;
    int Width() override { return FBitmap.Width(); }
    int Height() override { return FBitmap.Height(); }
    bool Empty() override { return FBitmap.Empty(); }
    TBitmap& Bitmap() { return FBitmap; }

private:
    TBitmap FBitmap;
};

}  // namespace corvelle
