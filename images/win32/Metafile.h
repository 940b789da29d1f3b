// Metafiles as a picture: enhanced metafiles (.emf) and placeable Windows metafiles (.wmf).
#pragma once

#include "Graphic.h"

namespace corvelle {

class TMetafile : public TGraphic {
public:
    TMetafile();
    ~TMetafile() override;
    TGraphicClass ClassInfo() const override { return &GraphicClassMetafile; }
    // EInvalidGraphic "Metafile is not valid" for anything else.
    void LoadFromStream(TStream& stream) override;
    void Draw(TCanvas& canvas, const RECT& rect) override;
    int Width() override { return FWidth; }
    int Height() override { return FHeight; }
    bool Empty() override { return FMetafile == nullptr; }

private:
    HENHMETAFILE FMetafile = nullptr;
    int FWidth = 0, FHeight = 0;
};

}  // namespace corvelle
