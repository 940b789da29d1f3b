/*
 * Draws and lays out a container whose children sit inside a border and below an optional caption
 * strip. The strip can carry a glyph, a check box that can enable or disable the children, and an
 * arrow that rolls the panel up to its caption. CaptionRect and PanelClientRect supply the
 * geometry that both drawing paths and AlignControls share. With a skin section and a ready
 * picture it comes from the skin; otherwise it comes from the border style and
 * FDefaultCaptionHeight. DrawSkinned falls back to DrawDefault when no skin is ready, and both end
 * in DrawCaptionText. The border, caption-mode and caption-height setters realign as well as
 * repaint.
 */
#include "TbsSkinPanel.h"

namespace corvelle {

// Starts as a 150 x 150 panel with the "panel" section. Clicks fire on mouse up, so a press can
// end over the caption before MouseUp toggles anything.
TbsSkinPanel::TbsSkinPanel(TComponent* owner) : TbsSkinCustomControl(owner) {
    FSkinDataName = "panel";
    FClickOnMouseUp = true;
    SetBounds(0, 0, 150, 150);
}

void TbsSkinPanel::SetBorderStyle(TbsSkinBorderStyle v) {
    if (v == FBorderStyle) return;
    FBorderStyle = v;
    Realign();
    Invalidate();
}
void TbsSkinPanel::SetCaptionMode(bool v) {
    if (v == FCaptionMode) return;
    FCaptionMode = v;
    Realign();
    Invalidate();
}
void TbsSkinPanel::SetDefaultCaptionHeight(int v) {
    FDefaultCaptionHeight = v;
    Realign();
    Invalidate();
}
void TbsSkinPanel::SetDefaultAlignment(TAlignment v) {
    FDefaultAlignment = v;
    Invalidate();
}
void TbsSkinPanel::SetNumGlyphs(int v) {
    // Any value other than 2 becomes 1, so DrawCaptionText always divides the glyph width by 1 or
    // 2 and never by zero.
    FNumGlyphs = v == 2 ? 2 : 1;
    Invalidate();
}
void TbsSkinPanel::SetSpacing(int v) {
    FSpacing = v;
    Invalidate();
}
void TbsSkinPanel::SetCheckedMode(bool v) {
    FCheckedMode = v;
    Invalidate();
}
void TbsSkinPanel::SetRollUpMode(bool v) {
    FRollUpMode = v;
    Invalidate();
}

void TbsSkinPanel::SetChecked(bool v) {
    if (v == FChecked) return;
    FChecked = v;
    // With AutoEnabledControls on, each child's enabled state follows the check: unchecking
    // disables every direct child.
    if (FAutoEnabledControls)
        for (int i = 0; i < ControlCount(); ++i) Controls(i)->SetEnabled(v);
    Invalidate();
    if (OnChecked) OnChecked(this);
}

// Rolling up hides the children and shrinks the panel to one pixel below the caption. Unrolling
// restores the remembered height and shows the children again.
void TbsSkinPanel::SetRollUpState(bool v) {
    if (v == FRollUpState) return;
    FRollUpState = v;
    if (v) {
        // Saved before the height changes, so unrolling can give back the full height.
        FRealHeight = Height();
        for (int i = 0; i < ControlCount(); ++i) Controls(i)->SetVisible(false);
        RECT caption = CaptionRect();
        // The skinned caption's bottom edge is used when a skin is ready, else the default caption
        // height; with the default of 22 the rolled panel is 23 pixels tall.
        SetHeight((FSkin && FSkinPicture.Ready() ? caption.bottom : FDefaultCaptionHeight) + 1);
    } else {
        // FRealHeight starts at -1, so unrolling a panel that was never rolled up leaves its
        // height alone.
        if (FRealHeight > 0) SetHeight(FRealHeight);
        for (int i = 0; i < ControlCount(); ++i) Controls(i)->SetVisible(true);
    }
    Invalidate();
    if (OnChangeRollUpState) OnChangeRollUpState(this);
}

void TbsSkinPanel::LoadSkinItem() {
    TbsSkinCustomControl::LoadSkinItem();
    FSkin = bsCopySection<TbsDataSkinPanelControl>(SkinData(), FIndex);
}

void TbsSkinPanel::ForgetSkinItem() {
    TbsSkinCustomControl::ForgetSkinItem();
    FSkin.reset();
}

void TbsSkinPanel::ApplySkin() {
    // A rolled-up panel keeps the caption's height; its real height is restored on unrolling.
    TbsSkinCustomControl::ApplySkin();
    if (FRollUpState) SetHeight(RectHeight(CaptionRect()) + 1);
    Realign();
}

// In skinned mode the caption is the skin's CaptionRect, moved by the picture to the current width
// and height. Without a skin it is a strip FDefaultCaptionHeight tall across the top, but only in
// caption mode.
RECT TbsSkinPanel::CaptionRect() {
    if (FSkin && FSkinPicture.Ready()) {
        if (FSkin->CaptionRect.IsEmpty()) return RECT{0, 0, 0, 0};
        return bsRect(FSkinPicture.Move(FSkin->CaptionRect, Width(), Height()));
    }
    if (!FCaptionMode) return RECT{0, 0, 0, 0};
    return Rect(0, 0, Width(), FDefaultCaptionHeight);
}

// Without a skin, a bordered panel loses one pixel on each side, and caption mode pushes the top
// down to the caption height. For example, a 150 x 150 framed panel with a 22-pixel caption gives
// the rectangle (1, 22, 149, 149).
RECT TbsSkinPanel::PanelClientRect() {
    if (FSkin && FSkinPicture.Ready()) return SkinClientRect();
    RECT r = Rect(0, 0, Width(), Height());
    if (FBorderStyle != TbsSkinBorderStyle::bvNone) InflateRect(&r, -1, -1);
    if (FCaptionMode) r.top = FDefaultCaptionHeight;
    return r;
}

// The incoming rectangle is replaced, so children are always aligned within PanelClientRect and
// never over the border or caption.
void TbsSkinPanel::AlignControls(RECT& r) {
    r = PanelClientRect();
    TbsSkinCustomControl::AlignControls(r);
}

// A left release toggles anything only in caption mode and only inside the caption strip. When
// both check and roll-up modes are on, one click does both.
void TbsSkinPanel::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == TMouseButton::mbLeft && FCaptionMode && (FCheckedMode || FRollUpMode) &&
        PtInRectR(CaptionRect(), x, y)) {
        if (FCheckedMode) SetChecked(!FChecked);
        if (FRollUpMode) SetRollUpState(!FRollUpState);
    }
    TbsSkinCustomControl::MouseUp(button, shift, x, y);
}

void TbsSkinPanel::DrawCaptionText(TCanvas& c, const RECT& area, TFont& font, TAlignment alignment) {
    RECT r = area;
    c.Font().Assign(font);
    if (!Enabled()) c.Font().SetColor(clGrayText);
    c.Brush().SetStyle(TBrushStyle::bsClear);
    std::string text = Caption();
    // Glyph before the text.
    int gw = FGlyph.Empty() ? 0 : FGlyph.Width() / FNumGlyphs;
    SIZE ts = c.TextExtent(StripHotkey(text));
    // The glyph and text are placed as one block. For example, text 60 px wide, a 32 px strip of
    // two glyphs (16 each) and a spacing of 2 give a block of 78; centred in a 200 px area from 0,
    // it starts at x = 61.
    int block = ts.cx + (gw > 0 ? gw + FSpacing : 0);
    int x;
    switch (alignment) {
    case TAlignment::taRightJustify:
        x = r.right - block - 2;
        break;
    case TAlignment::taCenter:
        x = r.left + (RectWidth(r) - block) / 2;
        break;
    default:
        x = r.left + 2;
        break;
    }
    if (gw > 0) {
        TBitmap cell(gw, FGlyph.Height());
        // With two glyphs the strip holds two cells side by side, and the second cell is used
        // while the panel is disabled.
        int index = (!Enabled() && FNumGlyphs > 1) ? 1 : 0;
        cell.Canvas().CopyRect(Rect(0, 0, gw, FGlyph.Height()), FGlyph.Canvas(),
                               Rect(index * gw, 0, (index + 1) * gw, FGlyph.Height()));
        cell.SetTransparent(true);
        c.Draw(x, r.top + (RectHeight(r) - FGlyph.Height()) / 2, cell);
        x += gw + FSpacing;
    }
    // The alignment only moves where the block starts. The text is then drawn left-aligned from
    // after the glyph to the right edge and ends in an ellipsis when it does not fit.
    RECT tr = Rect(x, r.top, r.right, r.bottom);
    c.DrawText(text, tr, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS);
}

void TbsSkinPanel::DrawDefault(TCanvas& c) {
    RECT r = Rect(0, 0, Width(), Height());
    c.Brush().SetColor(clBtnFace);
    c.FillRect(r);
    RECT b = r;
    switch (FBorderStyle) {
    case TbsSkinBorderStyle::bvFrame:
        c.Brush().SetColor(clBtnShadow);
        c.FrameRect(b);
        break;
    case TbsSkinBorderStyle::bvRaised:
        c.Frame3D(b, clBtnHighlight, clBtnShadow, 1);
        break;
    case TbsSkinBorderStyle::bvLowered:
        c.Frame3D(b, clBtnShadow, clBtnHighlight, 1);
        break;
    case TbsSkinBorderStyle::bvNone:
        break;
    }
    if (!FCaptionMode) return;
    // Caption strip with a double 3-D frame.
    RECT cr = CaptionRect();
    // With a border the strip is kept one pixel inside it on the left, right and top, so the
    // frames do not overdraw the border line.
    if (FBorderStyle != TbsSkinBorderStyle::bvNone) InflateRect(&cr, -1, 0), cr.top += 1;
    RECT f = cr;
    c.Frame3D(f, clBtnHighlight, cl3DDkShadow, 1);
    c.Frame3D(f, cl3DLight, clBtnShadow, 1);
    RECT text = f;
    if (FCheckedMode) {
        // The 14 x 14 box is centred vertically in the strip, 5 px from its left edge, or 4 px
        // with a border.
        RECT box = Bounds(cr.left + 5 - (FBorderStyle != TbsSkinBorderStyle::bvNone ? 1 : 0),
                          cr.top + (RectHeight(cr) - 14) / 2, 14, 14);
        RECT bf = box;
        c.Frame3D(bf, clBtnShadow, clBtnHighlight, 1);
        c.Brush().SetColor(Enabled() ? clWindow : clBtnFace);
        c.FillRect(bf);
        if (FChecked) {
            c.Pen().SetColor(clWindowText);
            // Three polylines, each one pixel lower than the last, draw a tick three pixels thick.
            for (int i = 0; i < 3; ++i) {
                c.MoveTo(bf.left + 2, bf.top + 5 + i);
                c.LineTo(bf.left + 4, bf.top + 7 + i);
                c.LineTo(bf.left + 9, bf.top + 2 + i);
            }
        }
        text.left = box.right + 2;
    }
    if (FRollUpMode) {
        // The arrow takes a 10 px cell 4 px from the strip's right edge and points down while the
        // panel is rolled up. The text stops 2 px before it.
        RECT ar = Rect(f.right - 14, f.top, f.right - 4, f.bottom);
        bsDraw::Arrow(c, ar, FRollUpState ? bsDraw::TArrow::Down : bsDraw::TArrow::Up, clBtnText);
        text.right = ar.left - 2;
    }
    DrawCaptionText(c, text, FDefaultFont, FDefaultAlignment);
}

void TbsSkinPanel::DrawSkinned(TCanvas& c) {
    // Without a panel section or a ready picture, the panel draws itself the unskinned way.
    if (!FSkin || !FSkinPicture.Ready()) return DrawDefault(c);
    const TbsSkinPicture& sp = FSkinPicture;
    int w = Width(), h = Height();
    const TbsBitmap* background = bsSkinPicture(SkinData(), FSkin->BGPictureIndex);
    // The background choice, in order: the skin's background picture tiled over the panel; then
    // only the picture's client part tiled, when no border, no caption and resize mode 1 mean none
    // of the frame would show; otherwise the whole skin picture sized to the panel.
    if (background && !background->Empty()) {
        bsDrawPixels(c, 0, 0, bsTileImage(background->Image(), TSkinRect{0, 0, background->Width(), background->Height()}, w, h));
    } else if (FBorderStyle == TbsSkinBorderStyle::bvNone && FSkin->CaptionRect.IsEmpty() && sp.ResizeMode == 1) {
        // Nothing of the frame shows: the client part fills the panel.
        const TSkinRect& cl = sp.Geometry.ClRect;
        TSkinRect part{sp.Geometry.SkinRect.Left + cl.Left, sp.Geometry.SkinRect.Top + cl.Top,
                       sp.Geometry.SkinRect.Left + cl.Right, sp.Geometry.SkinRect.Top + cl.Bottom};
        bsDrawPixels(c, 0, 0, bsTileImage(sp.Picture->Image(), part, w, h));
    } else {
        bsDrawPixels(c, 0, 0, sp.Image(w, h));
    }
    RECT caption = CaptionRect();
    // An empty caption, or a skin with no caption rectangle, leaves only the background.
    if (Caption().empty() || IsRectEmptyR(caption)) return;
    RECT text = caption;
    if (FCheckedMode) {
        // The check images come from the skin picture, with one image for each state. If the
        // state's image is empty, no box is drawn and the text keeps its place.
        const TSkinRect& image = FChecked ? FSkin->CheckImageRect : FSkin->UnCheckImageRect;
        if (!image.IsEmpty()) {
            bsDrawPicturePart(c, text.left, text.top + (RectHeight(text) - image.Height()) / 2, *sp.Picture, image);
            text.left += image.Width() + 2;
        }
    }
    TFont font;
    AssignSkinFont(font, FSkin->Font);
    if (FRollUpMode) {
        // The arrow is drawn in the skin font's colour, so it matches the caption text.
        RECT ar = Rect(text.right - 12, text.top, text.right - 2, text.bottom);
        bsDraw::Arrow(c, ar, FRollUpState ? bsDraw::TArrow::Down : bsDraw::TArrow::Up, font.Color());
        text.right = ar.left - 2;
    }
    // The caption rectangle carries the skin's own margin: no extra indent.
    text.left -= 2;
    DrawCaptionText(c, text, font, FSkin->Alignment);
}

// Uses the "groupbox" section and starts with the caption strip on; everything else is inherited
// from the panel.
TbsSkinGroupBox::TbsSkinGroupBox(TComponent* owner) : TbsSkinPanel(owner) {
    FSkinDataName = "groupbox";
    FCaptionMode = true;
}

}  // namespace corvelle
