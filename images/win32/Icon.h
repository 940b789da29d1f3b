// Icon files (.ico) as a picture: the first image of the icon directory.
#pragma once

#include "Graphic.h"

namespace corvelle {

class TIcon : public TGraphic {
public:
    TIcon();
    ~TIcon() override;
    TGraphicClass ClassInfo() const override { return &GraphicClassIcon; }
    // EInvalidGraphic "Icon image is not valid" for anything but an icon file.
    void LoadFromStream(TStream& stream) override;
    void Draw(TCanvas& canvas, const RECT& rect) override;
    int Width() override { return FWidth; }
    int Height() override { return FHeight; }
    bool Empty() override { return FIcon == nullptr; }
    HICON Handle() const { return FIcon; }

private:
    HICON FIcon = nullptr;
    int FWidth = 0, FHeight = 0;
};

}  // namespace corvelle
