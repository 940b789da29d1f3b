/*
 * A skinned push button with glyph and caption that works as a plain button (clicks on release), a
 * repeat button (clicks on a timer while held over it) or a grouped toggle (a non-zero GroupIndex
 * releases the other buttons of that group in the same parent). Mouse, keyboard and dialog
 * messages drive FDown, FHot and FMouseHeld, and ButtonClick is the one place that sets the form's
 * modal result and fires DoClick. The look comes from a copied skin section with normal, active,
 * down and disabled rectangles; when the section morphs, a timer steps FMorphKf toward 1 (hot or
 * focused) or 0, and the normal and active looks are blended by it. Without a section, DrawDefault
 * paints a plain state button.
 */
#include "TbsSkinButton.h"

#include <algorithm>
#include <cmath>

#include "EffectBmp.h"
#include "Forms.h"

namespace corvelle {

namespace {
// The two timers share the window handle, so their ids must differ.
constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT_PTR kMorphTimer = 2;
// At 20 ms and 0.2 per tick, a full fade takes five ticks, about 100 ms.
constexpr UINT kMorphInterval = 20;
constexpr double kMorphStep = 0.2;

// The embossed look of a disabled glyph: every pixel that is not the transparent colour and
// not light becomes shadow, with a highlight copy one pixel right and down.
void DrawGreyedGlyph(TCanvas& c, int x, int y, TBitmap& cell, TColor transparent) {
    const int w = cell.Width(), h = cell.Height();
    const uint32_t key = ColorToPixel(ColorToRGB(transparent));
    const uint32_t light = ColorToPixel(ColorToRGB(clBtnHighlight)), shadow = ColorToPixel(ColorToRGB(clBtnShadow));
    // A key the two looks never take.
    uint32_t outside = key;
    while (outside == light || outside == shadow) outside ^= 0x010101;
    // One pixel larger each way, to hold the highlight copy shifted right and down.
    TBitmap grey(w + 1, h + 1);
    for (int j = 0; j <= h; ++j) std::fill_n(grey.ScanLine(j), w + 1, outside);
    auto dark = [&](int i, int j) {
        uint32_t p = cell.ScanLine(j)[i] & 0xFFFFFF;
        if (p == key) return false;
        // Luma from 30/59/11 percent weights; mid grey 128 counts as dark, while white (255) is
        // dropped as light.
        int luma = (((p >> 16) & 0xFF) * 30 + ((p >> 8) & 0xFF) * 59 + (p & 0xFF) * 11) / 100;
        return luma < 192;
    };
    // The highlight pass runs first, so where the two overlap the shadow pass overwrites it.
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (dark(i, j)) grey.ScanLine(j + 1)[i + 1] = light;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (dark(i, j)) grey.ScanLine(j)[i] = shadow;
    grey.SetTransparent(true);
    grey.SetTransparentColor(static_cast<TColor>(PixelToColor(outside)));
    c.Draw(x, y, grey);
}
}

TbsSkinButton::TbsSkinButton(TComponent* owner) : TbsSkinCustomControl(owner) {
    FSkinDataName = "button";
    FClickOnMouseUp = false;
    SetTabStop(true);
    SetBounds(0, 0, 75, 25);
}

TbsSkinButton::~TbsSkinButton() {
    StopRepeat();
    StopMorph();
}

void TbsSkinButton::SetCanFocused(bool value) {
    FCanFocused = value;
    SetTabStop(value);
}

void TbsSkinButton::SetDefault(bool value) {
    FDefault = value;
    Invalidate();
}

void TbsSkinButton::SetGroupIndex(int value) {
    // A grouped button never takes the focus.
    FGroupIndex = value;
    if (value != 0) SetCanFocused(false);
}

void TbsSkinButton::SetNumGlyphs(int value) {
    // Out-of-range counts are clamped: 6 becomes 4 and 0 becomes 1.
    FNumGlyphs = std::clamp(value, 1, 4);
    Invalidate();
}
void TbsSkinButton::SetLayout(TbsButtonLayout value) {
    FLayout = value;
    Invalidate();
}
void TbsSkinButton::SetMargin(int value) {
    FMargin = value;
    Invalidate();
}
void TbsSkinButton::SetSpacing(int value) {
    FSpacing = value;
    Invalidate();
}

void TbsSkinButton::SetDown(bool value) {
    if (value == FDown) return;
    FDown = value;
    // The other buttons of the group are released directly, with no click, morph or UpdateLook.
    if (value && FGroupIndex != 0) ReleaseGroup();
    // A released button fades back from the active look.
    FMorphKf = 1;
    if (!value) UpdateLook();
    Invalidate();
}

void TbsSkinButton::ReleaseGroup() {
    if (!Parent()) return;
    for (int i = 0; i < Parent()->ControlCount(); ++i) {
        auto* b = dynamic_cast<TbsSkinButton*>(Parent()->Controls(i));
        if (b && b != this && b->FGroupIndex == FGroupIndex && b->FDown) {
            b->FDown = false;
            b->Invalidate();
        }
    }
}

void TbsSkinButton::ButtonClick() {
    // Only focusable buttons set the modal result, and only when there is a parent form.
    if (FCanFocused)
        if (TCustomForm* form = GetParentForm()) form->SetModalResult(FModalResult);
    DoClick();
}

void TbsSkinButton::StartRepeat() {
    if (!HandleAllocated()) return;
    ::SetTimer(Handle(), kRepeatTimer, static_cast<UINT>(std::max(1, FRepeatInterval)), nullptr);
    FRepeatTimer = true;
}

void TbsSkinButton::StopRepeat() {
    if (FRepeatTimer && HandleAllocated()) ::KillTimer(Handle(), kRepeatTimer);
    FRepeatTimer = false;
}

void TbsSkinButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == TMouseButton::mbLeft && Enabled()) {
        if (FCanFocused && !Focused()) {
            if (CanFocus()) SetFocus();
            // When the focus does not arrive, the press is not taken and only the base handler
            // runs.
            if (!Focused()) return TbsSkinCustomControl::MouseDown(button, shift, x, y);
        }
        FMouseHeld = true;
        if (!FDown) {
            FHot = true;
            SetDown(true);
            // Repeat buttons click from the timer and grouped buttons click at once; plain buttons
            // click on release in MouseUp.
            if (FRepeatMode && FGroupIndex == 0) StartRepeat();
            else if (FGroupIndex != 0) ButtonClick();
            FWasDownAtPress = false;
        } else if (FGroupIndex != 0) {
            // Recorded so that only a second press on an already-down grouped button can release
            // it in MouseUp.
            FWasDownAtPress = true;
        }
    }
    TbsSkinCustomControl::MouseDown(button, shift, x, y);
}

void TbsSkinButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == TMouseButton::mbLeft && FMouseHeld) {
        FMouseHeld = false;
        if (FGroupIndex == 0) {
            // The click happens only when the pointer is still over the button at release;
            // MouseMove keeps FHot in step while the button is held.
            bool click = FHot;
            FDown = false;
            FMorphKf = 1;
            StopRepeat();
            UpdateLook();
            Invalidate();
            if (click) {
                ButtonClick();
                // What the click ran may have taken the mouse elsewhere (a dialog) and the
                // leave was missed meanwhile: made good, so the button is not left hot.
                POINT p;
                if (FHot && HandleAllocated() && ::GetCursorPos(&p) && ::WindowFromPoint(p) != Handle()) Perform(WM_MOUSELEAVE);
            }
        } else if (FDown && FAllowAllUp && FWasDownAtPress && FHot) {
            SetDown(false);
            ButtonClick();
        }
        FWasDownAtPress = false;
    }
    TbsSkinCustomControl::MouseUp(button, shift, x, y);
}

void TbsSkinButton::MouseMove(TShiftState shift, int x, int y) {
    // While held the pointer is captured: hot follows it in and out of the button.
    if (FMouseHeld) {
        // The pointer is captured, so the coordinates may lie outside the client area.
        bool inside = PtInRectR(ClientRect(), x, y);
        if (inside != FHot) {
            if (inside) MouseEnter();
            else MouseLeave();
        }
    }
    TbsSkinCustomControl::MouseMove(shift, x, y);
}

void TbsSkinButton::MouseEnter() {
    FHot = true;
    UpdateLook();
    // Coming back in while held restarts the repeat that MouseLeave stopped.
    if (FDown && FRepeatMode && FGroupIndex == 0 && FMouseHeld) StartRepeat();
    TbsSkinCustomControl::MouseEnter();
}

void TbsSkinButton::MouseLeave() {
    // The form's active default keeps its active look.
    FHot = FCanFocused && FDefault && !Focused() && IsActiveDefault();
    UpdateLook();
    StopRepeat();
    TbsSkinCustomControl::MouseLeave();
}

bool TbsSkinButton::IsActiveDefault() {
    if (!FCanFocused || !Enabled()) return false;
    if (Focused()) return true;
    TCustomForm* form = GetParentForm();
    // A non-default button gets false here; a Default button without a parent form gets true.
    if (!FDefault || !form) return FDefault;
    // Another focused focusable button takes the default role.
    if (auto* b = dynamic_cast<TbsSkinButton*>(form->ActiveControl()); b && b != this && b->FCanFocused && b->Focused())
        return false;
    return true;
}

bool TbsSkinButton::KeyDown(WORD& key, TShiftState shift) {
    if (TbsSkinCustomControl::KeyDown(key, shift)) return true;
    if (!FCanFocused) return false;
    if (key == VK_SPACE) {
        SetDown(true);
        // Space presses the button; a repeat button clicks at once, while the others click on
        // key-up.
        if (FRepeatMode) ButtonClick();
        return true;
    }
    if (key == VK_RETURN) {
        ButtonClick();
        return true;
    }
    return false;
}

bool TbsSkinButton::KeyUp(WORD& key, TShiftState shift) {
    if (TbsSkinCustomControl::KeyUp(key, shift)) return true;
    // Releasing Space clicks only if the button is still down.
    if (FCanFocused && key == VK_SPACE && FDown) {
        SetDown(false);
        ButtonClick();
        return true;
    }
    return false;
}

void TbsSkinButton::DoExit() {
    StopRepeat();
    // Losing the focus drops a pressed plain button without a click; grouped buttons keep their
    // state.
    if (FGroupIndex == 0 && FDown) {
        FDown = false;
        FMouseHeld = false;
    }
    Invalidate();
    TbsSkinCustomControl::DoExit();
}

void TbsSkinButton::EnabledChanged() {
    if (!Enabled()) {
        StopRepeat();
        FHot = false;
    }
    StopMorph();
    // The morph is stopped and reset, so the new enabled state shows at once.
    FMorphKf = 0;
    TbsSkinCustomControl::EnabledChanged();
}

void TbsSkinButton::WndProc(TMessage& m) {
    switch (m.Msg) {
    case WM_TIMER:
        if (m.WParam == kMorphTimer) {
            double target = FHot || (FCanFocused && Focused()) ? 1.0 : 0.0;
            // From 0 toward 1 the steps are 0.2, 0.4, 0.6, 0.8 and 1.0, each clamped so it cannot
            // overshoot the target.
            FMorphKf = target > FMorphKf ? std::min(target, FMorphKf + kMorphStep) : std::max(target, FMorphKf - kMorphStep);
            // Sums of 0.2 steps need not land exactly on the ends.
            if (std::abs(FMorphKf - target) < 1e-9) FMorphKf = target;
            if (FMorphKf == target) StopMorph();
            Invalidate();
            return;
        }
        if (m.WParam == kRepeatTimer) {
            // The repeat timer clicks only while the button is down and the pointer is over it;
            // otherwise it stops itself.
            if (FRepeatMode && FDown && FHot) ButtonClick();
            else StopRepeat();
            return;
        }
        break;
    case CM_DIALOGKEY: {
        WORD key = static_cast<WORD>(m.WParam);
        TShiftState shift = static_cast<TShiftState>(m.LParam);
        if (key == VK_RETURN && IsActiveDefault() && Enabled() && Visible()) {
            ButtonClick();
            m.Result = 1;
            return;
        }
        // Escape goes to a Cancel button only without Shift, Ctrl or Alt, and only if it can take
        // the focus.
        if (key == VK_ESCAPE && FCancel && !(shift & (ssShift | ssCtrl | ssAlt)) && FCanFocused && CanFocus()) {
            ButtonClick();
            m.Result = 1;
            return;
        }
        break;
    }
    case CM_DIALOGCHAR: {
        char a = AcceleratorChar(Caption());
        char ch = static_cast<char>(m.WParam);
        // With the character in the low word, CharUpperA converts that one character and returns
        // it, so the accelerator match ignores case.
        if (a && Enabled() && Visible() && ::CharUpperA(reinterpret_cast<LPSTR>(static_cast<uintptr_t>(static_cast<unsigned char>(a)))) ==
                                           ::CharUpperA(reinterpret_cast<LPSTR>(static_cast<uintptr_t>(static_cast<unsigned char>(ch))))) {
            if (FCanFocused && CanFocus()) SetFocus();
            ButtonClick();
            m.Result = 1;
            return;
        }
        break;
    }
    case CM_FOCUSCHANGED: {
        // A focusable Default button looks active while the focus is on a non-button.
        auto* focused = reinterpret_cast<TWinControl*>(m.LParam);
        if (FDefault && FCanFocused && focused != this) {
            bool hot = !dynamic_cast<TbsSkinButton*>(focused);
            // While the mouse is over the button, FHot follows the pointer instead of the focus.
            if (hot != FHot && !MouseInControl()) {
                FHot = hot;
                // The default button's active look comes at once, without a morph.
                FMorphKf = hot ? 1 : FMorphKf;
                UpdateLook();
            }
        }
        Invalidate();
        break;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        UpdateLook();
        break;
    }
    TbsSkinCustomControl::WndProc(m);
}

// ---- skin look

void TbsSkinButton::LoadSkinItem() {
    TbsSkinCustomControl::LoadSkinItem();
    // FSkin stays empty when no section is copied, and the drawing then falls back to DrawDefault.
    FSkin = bsCopySection<TbsDataSkinButtonControl>(SkinData(), FIndex);
}

void TbsSkinButton::ForgetSkinItem() {
    TbsSkinCustomControl::ForgetSkinItem();
    FSkin.reset();
    StopMorph();
}

void TbsSkinButton::ApplySkin() {
    TbsSkinCustomControl::ApplySkin();
    StopMorph();
    // The morph factor jumps to the current target, so applying a skin starts no fade.
    FMorphKf = FHot || (FCanFocused && Focused()) ? 1 : 0;
}

// The button morphs only when the section asks for it and has an active rectangle to blend toward.
bool TbsSkinButton::Morphs() const { return FSkin && FSkin->Morphing && !FSkin->ActiveSkinRect.IsEmpty(); }

void TbsSkinButton::UpdateLook() {
    Invalidate();
    if (!Morphs() || !HandleAllocated()) return;
    double target = FHot || (FCanFocused && Focused()) ? 1.0 : 0.0;
    if (FMorphKf == target) return StopMorph();
    // The timer is set once; further calls leave it running, and WM_TIMER stops it when the target
    // is reached.
    if (!FMorphTimer) ::SetTimer(Handle(), kMorphTimer, kMorphInterval, nullptr);
    FMorphTimer = true;
}

void TbsSkinButton::StopMorph() {
    if (FMorphTimer && HandleAllocated()) ::KillTimer(Handle(), kMorphTimer);
    FMorphTimer = false;
}

TbsSkinButton::TSkinState TbsSkinButton::ChooseSkinState() const {
    // Without a disabled rectangle a disabled button falls through to the other states but keeps
    // the disabled font colour from ColorFor.
    if (!Enabled() && !FSkin->DisabledSkinRect.IsEmpty()) return TSkinState::Disabled;
    if (ShowsDown()) return TSkinState::Down;
    if ((FCanFocused && const_cast<TbsSkinButton*>(this)->Focused()) || FHot) return TSkinState::Active;
    // A factor still at 1 while neither hot nor focused, as SetDown leaves it when no fade runs,
    // keeps the active look.
    if (Morphs() && FMorphKf >= 1) return TSkinState::Active;
    return TSkinState::Normal;
}

TSkinRect TbsSkinButton::SourceFor(TSkinState state) const {
    const TSkinRect& normal = FSkinPicture.Geometry.SkinRect;
    // Missing rectangles fall back in a chain: active to normal, and down to active.
    const TSkinRect& active = FSkin->ActiveSkinRect.IsEmpty() ? normal : FSkin->ActiveSkinRect;
    switch (state) {
    case TSkinState::Disabled:
        return FSkin->DisabledSkinRect;
    case TSkinState::Down:
        return FSkin->DownSkinRect.IsEmpty() ? active : FSkin->DownSkinRect;
    case TSkinState::Active:
        return active;
    default:
        return normal;
    }
}

TColor TbsSkinButton::ColorFor(TSkinState state) const {
    if (!Enabled()) return FSkin->DisabledFontColor;
    switch (state) {
    case TSkinState::Down:
        return FSkin->DownFontColor;
    case TSkinState::Active:
        return FSkin->ActiveFontColor;
    default:
        return FSkin->Font.Color;
    }
}

TSkinRect TbsSkinButton::SkinPictureRect() const {
    if (!FSkin || !FSkinPicture.Ready() || MorphInProgress()) return TSkinRect{};
    return SourceFor(ChooseSkinState());
}

TColor TbsSkinButton::SkinTextColor() const { return FSkin ? ColorFor(ChooseSkinState()) : FDefaultFont.Color(); }

void TbsSkinButton::DrawSkinState(TCanvas& c, TSkinState state) {
    bsDrawPixels(c, 0, 0, FSkinPicture.Image(SourceFor(state), Width(), Height()));
    RECT r = SkinClientRect();
    r.right -= ContentInsetRight();
    // The down look shifts the glyph and caption one pixel right and down.
    if (state == TSkinState::Down) OffsetRect(&r, 1, 1);
    TFont font;
    AssignSkinFont(font, FSkin->Font);
    DrawGlyphAndText(c, r, font, ColorFor(state));
}

void TbsSkinButton::DrawSkinned(TCanvas& c) {
    if (!FSkin || !FSkinPicture.Ready()) return DrawDefault(c);
    if (!MorphInProgress()) return DrawSkinState(c, ChooseSkinState());
    // Both looks drawn whole, then blended by the section's morph kind.
    int w = Width(), h = Height();
    TBitmap normal(w, h), active(w, h);
    DrawSkinState(normal.Canvas(), TSkinState::Normal);
    DrawSkinState(active.Canvas(), TSkinState::Active);
    TbsEffectBmp a(normal.ToPixelImage()), b(active.ToPixelImage());
    a.ApplyMorph(FSkin->MorphKind, b, FMorphKf);
    bsDrawPixels(c, 0, 0, a.ToImage());
}

bool TbsSkinButton::ShowsDown() const {
    // A grouped button always shows down; a plain one shows down only while hot, or while focused
    // and not held by the mouse (a Space press).
    return FDown && (FGroupIndex != 0 || FHot || (const_cast<TbsSkinButton*>(this)->Focused() && !FMouseHeld));
}

int TbsSkinButton::GlyphNumber() const {
    // Glyph cells are 1 normal, 2 disabled, 3 down and hot, 4 hot; with three cells, a hot button
    // that is not down uses cell 1.
    if (ShowsDown() && FHot && FNumGlyphs >= 3) return 3;
    if (FHot && FNumGlyphs == 4) return 4;
    if (!Enabled() && FNumGlyphs >= 2) return 2;
    return 1;
}

void TbsSkinButton::DrawGlyphAndText(TCanvas& c, RECT r, const TFont& font, TColor textColor) {
    c.Font().Assign(font);
    c.Font().SetColor(textColor);
    c.Brush().SetStyle(TBrushStyle::bsClear);
    std::string text = Caption();
    RECT tr = Rect(0, 0, 0, 0);
    if (!text.empty()) c.DrawText(text, tr, DT_CALCRECT | DT_SINGLELINE);
    // The caption's box gets 2 extra pixels of width.
    int tw = RectWidth(tr) + (text.empty() ? 0 : 2), th = RectHeight(tr);
    int gw = FGlyph.Empty() ? 0 : FGlyph.Width() / FNumGlyphs, gh = FGlyph.Empty() ? 0 : FGlyph.Height();
    // The spacing counts only when there is both a glyph and a caption.
    int space = (gw > 0 && tw > 0) ? FSpacing : 0;
    bool horizontal = FLayout == TbsButtonLayout::blGlyphLeft || FLayout == TbsButtonLayout::blGlyphRight;
    int W = RectWidth(r), H = RectHeight(r);
    int gx, gy, tx, ty;
    if (horizontal) {
        int total = gw + space + tw;
        // A negative margin centres the block: with W 75, a 16-pixel glyph, spacing 4 and a
        // 40-pixel caption, the total is 60 and both edges are 7, so the glyph sits at 7 and the
        // caption at 27.
        int start = FMargin < 0 ? (W - total) / 2 : FMargin;
        if (FLayout == TbsButtonLayout::blGlyphLeft) {
            gx = start;
            tx = start + gw + space;
        } else {
            // With a margin, a right-hand glyph sits that far from the right edge and the caption
            // sits just before it.
            gx = FMargin < 0 ? start + tw + space : W - FMargin - gw;
            tx = FMargin < 0 ? start : gx - space - tw;
        }
        gy = (H - gh) / 2;
        ty = (H - th) / 2;
    } else {
        int total = gh + space + th;
        int start = FMargin < 0 ? (H - total) / 2 : FMargin;
        if (FLayout == TbsButtonLayout::blGlyphTop) {
            gy = start;
            ty = start + gh + space;
        } else {
            gy = FMargin < 0 ? start + th + space : H - FMargin - gh;
            ty = FMargin < 0 ? start : gy - space - th;
        }
        gx = (W - gw) / 2;
        tx = (W - tw) / 2;
    }
    if (gw > 0) {
        // n is the zero-based cell index within the horizontal glyph strip.
        int n = std::min(GlyphNumber(), FNumGlyphs) - 1;
        TBitmap cell(gw, gh);
        cell.Canvas().CopyRect(Rect(0, 0, gw, gh), FGlyph.Canvas(), Rect(n * gw, 0, (n + 1) * gw, gh));
        // Every cell takes the glyph's own transparent colour: its lower-left pixel.
        TColor transparent = FGlyph.TransparentColor();
        // The embossed grey look is used only when the glyph has no cell of its own for the
        // disabled state.
        if (FGreyDisabledGlyph && !Enabled() && FNumGlyphs < 2) {
            DrawGreyedGlyph(c, r.left + gx, r.top + gy, cell, transparent);
        } else {
            cell.SetTransparent(true);
            cell.SetTransparentColor(transparent);
            c.Draw(r.left + gx, r.top + gy, cell);
        }
    }
    if (!text.empty()) {
        RECT t = Bounds(r.left + tx, r.top + ty, tw, th);
        c.DrawText(text, t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}

void TbsSkinButton::DrawDefault(TCanvas& c) {
    RECT r = Rect(0, 0, Width(), Height());
    bool down = ShowsDown();
    // The active look is not drawn while the button shows down, and a disabled button's caption is
    // drawn in the shadow colour.
    bool active = FHot || (FCanFocused && Focused());
    bsDraw::StateButton(c, r, active && !down, down);
    RECT content = r;
    content.right -= ContentInsetRight();
    if (down) OffsetRect(&content, 1, 1);
    DrawGlyphAndText(c, content, FDefaultFont, Enabled() ? FDefaultFont.Color() : clBtnShadow);
}

}  // namespace corvelle
