/*
 * Paints a bevel in the light and dark colours of the skin section named by FSkinDataName, or in
 * the button highlight and shadow colours when no section is copied. The setters, the skin-data
 * link callback and the skin messages all reload the colours and repaint, and Paint reloads them
 * once more before drawing. Divider mode replaces the edge shapes with one thin two-coloured box
 * across the middle of the control.
 */
#include "TbsSkinBevel.h"

namespace corvelle {

// The link's callback runs when the linked skin data changes, so the colours are reloaded and the
// control repainted.
TbsSkinBevel::TbsSkinBevel(TComponent* owner)
    : TBevel(owner), FSkinData([this] {
          LoadSkinItem();
          Invalidate();
      }) {}

void TbsSkinBevel::SetSkinData(TbsSkinData* data) {
    FSkinData.Set(data);
    LoadSkinItem();
    Invalidate();
}

void TbsSkinBevel::SetSkinDataName(const std::string& name) {
    FSkinDataName = name;
    LoadSkinItem();
    Invalidate();
}

void TbsSkinBevel::LoadSkinItem() {
    FIndex = bsFindControlIndex(SkinData(), FSkinDataName);
    auto skin = bsCopySection<TbsDataSkinBevel>(SkinData(), FIndex);
    // Without a copied section both colours fall back to the button colours.
    FLightColor = skin ? skin->LightColor : clBtnHighlight;
    FDarkColor = skin ? skin->DarkColor : clBtnShadow;
}

void TbsSkinBevel::SetDividerMode(bool value) {
    FDividerMode = value;
    Invalidate();
}

void TbsSkinBevel::WndProc(TMessage& m) {
    switch (m.Msg) {
    case SkinChanging:
        // The index is dropped and TBevel never sees the message; the colours come back on
        // SkinChanged or SkinChangedFinal.
        FIndex = -1;
        return;
    case SkinChanged:
    case SkinChangedFinal:
        LoadSkinItem();
        Invalidate();
        return;
    }
    TBevel::WndProc(m);
}

void TbsSkinBevel::Paint() {
    // Reloaded on every paint, so the colours follow the current skin even when no skin message
    // arrived.
    LoadSkinItem();
    TCanvas& c = Canvas();
    // Lowered swaps the colours: dark on the top-left edges, light on the bottom-right.
    bool lowered = FStyle == TBevelStyle::bsLowered;
    TColor a = lowered ? FDarkColor : FLightColor;
    TColor b = lowered ? FLightColor : FDarkColor;
    int w = Width(), h = Height();
    auto line = [&](TColor color, int x1, int y1, int x2, int y2) {
        c.Pen().SetColor(color);
        c.MoveTo(x1, y1);
        c.LineTo(x2, y2);
    };
    // Top and left edges in the first colour, bottom and right in the second.
    auto bevelRect = [&](RECT r, TColor topLeft, TColor bottomRight) {
        line(topLeft, r.left, r.bottom, r.left, r.top);
        line(topLeft, r.left, r.top, r.right, r.top);
        line(bottomRight, r.right, r.top, r.right, r.bottom);
        // Ends at r.left - 1 because LineTo leaves out its end point, so the bottom-left corner
        // pixel is still drawn.
        line(bottomRight, r.right, r.bottom, r.left - 1, r.bottom);
    };
    if (FDividerMode) {
        switch (FShape) {
        case TBevelShape::bsTopLine:
        case TBevelShape::bsBottomLine: {
            // Height 10 gives y = 4: a box over rows 4 and 5, inset 2 pixels from each end.
            int y = h / 2 - 1;
            bevelRect(Rect(2, y, w - 2, y + 1), a, b);
            break;
        }
        case TBevelShape::bsSpacer:
            break;
        // Every remaining shape divides vertically, at x = w / 2 - 1.
        default: {
            int x = w / 2 - 1;
            bevelRect(Rect(x, 2, x + 1, h - 2), a, b);
            break;
        }
        }
        return;
    }
    switch (FShape) {
    case TBevelShape::bsBox:
        bevelRect(Rect(0, 0, w - 1, h - 1), a, b);
        break;
    case TBevelShape::bsFrame:
        // A second-colour box shifted one pixel, then a first-colour box at the origin, gives the
        // etched double frame.
        bevelRect(Rect(1, 1, w - 1, h - 1), b, b);
        bevelRect(Rect(0, 0, w - 2, h - 2), a, a);
        break;
    case TBevelShape::bsTopLine:
        line(a, 0, 0, w, 0);
        line(b, 0, 1, w, 1);
        break;
    case TBevelShape::bsBottomLine:
        line(a, 0, h - 2, w, h - 2);
        line(b, 0, h - 1, w, h - 1);
        break;
    case TBevelShape::bsLeftLine:
        line(a, 0, 0, 0, h);
        line(b, 1, 0, 1, h);
        break;
    case TBevelShape::bsRightLine:
        line(a, w - 2, 0, w - 2, h);
        line(b, w - 1, 0, w - 1, h);
        break;
    case TBevelShape::bsSpacer:
        break;
    }
}

}  // namespace corvelle
