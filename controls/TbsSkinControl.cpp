#include "TbsSkinControl.h"

#include <algorithm>
#include <vector>

namespace corvelle {

namespace {
std::vector<TbsSkinDataLink*>& Links() {
    static std::vector<TbsSkinDataLink*> links;
    return links;
}
}  // namespace

TbsSkinDataLink::TbsSkinDataLink(std::function<void()> forgotten) : FForgotten(std::move(forgotten)) {
    Links().push_back(this);
}

TbsSkinDataLink::~TbsSkinDataLink() {
    auto& v = Links();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void TbsSkinDataLink::Forget(TbsSkinData* data) {
    if (!data || FData != data) return;
    FData = nullptr;
    if (FForgotten) FForgotten();
}

void bsForgetSkinData(TbsSkinData* data) {
    for (TbsSkinDataLink* link : std::vector<TbsSkinDataLink*>(Links())) link->Forget(data);
}

// ---- TbsSkinControl

TbsSkinControl::TbsSkinControl(TComponent* owner)
    : TCustomControl(owner), FSkinData([this] {
          FIndex = -1;
          Invalidate();
      }) {}

TbsSkinControl::~TbsSkinControl() = default;

void TbsSkinControl::SetSkinData(TbsSkinData* data) {
    FSkinData.Set(data);
    if (data && !IsDesigning()) ApplySkin();
    else if (!data) {
        ForgetSkinItem();
        Invalidate();
    }
}

void TbsSkinControl::SetSkinDataName(const std::string& name) {
    if (name == FSkinDataName) return;
    FSkinDataName = name;
    if (SkinData()) ApplySkin();
}

void TbsSkinControl::LoadSkinItem() { FIndex = bsFindControlIndex(SkinData(), FSkinDataName); }

void TbsSkinControl::DrawDefault(TCanvas& c) {
    c.Brush().SetColor(clBtnFace);
    c.FillRect(ClientRect());
}

// Picture drawing from the section belongs to the skin engine; until a control supplies its
// own, a found section draws the default look.
void TbsSkinControl::DrawSkinned(TCanvas& c) { DrawDefault(c); }

void TbsSkinControl::ApplySkin() {
    LoadSkinItem();
    Invalidate();
}

void TbsSkinControl::ForgetSkinItem() { FIndex = -1; }

void TbsSkinControl::Paint() {
    LoadSkinItem();
    if (FIndex >= 0) DrawSkinned(Canvas());
    else DrawDefault(Canvas());
}

void TbsSkinControl::MouseEnter() {
    if (!IsDesigning() && OnMouseEnter) OnMouseEnter(this);
}

void TbsSkinControl::MouseLeave() {
    if (!IsDesigning() && OnMouseLeave) OnMouseLeave(this);
}

void TbsSkinControl::WndProc(TMessage& m) {
    switch (m.Msg) {
    case SkinChanging:
        ForgetSkinItem();
        return;
    case SkinChanged:
        ApplySkin();
        return;
    case SkinChangedFinal:
    case StringsChanged:
        Invalidate();
        return;
    }
    TCustomControl::WndProc(m);
}

// ---- TbsSkinCustomControl

TbsSkinCustomControl::TbsSkinCustomControl(TComponent* owner) : TbsSkinControl(owner) {
    FDefaultFont.SetName("Arial");
    FDefaultFont.SetHeight(14);
    FDefaultFont.SetColor(clBtnText);
    FDefaultFont.OnChange = [this](TObject*) { DefaultFontChanged(); };
}

void TbsSkinCustomControl::SetDefaultWidth(int value) {
    FDefaultWidth = value;
    if (FIndex < 0 && value > 0) SetWidth(value);
}

void TbsSkinCustomControl::SetDefaultHeight(int value) {
    FDefaultHeight = value;
    if (FIndex < 0 && value > 0) SetHeight(value);
}

void TbsSkinCustomControl::SetUseSkinFont(bool value) {
    if (value == FUseSkinFont) return;
    FUseSkinFont = value;
    Invalidate();
}

void TbsSkinCustomControl::ApplySkin() {
    LoadSkinItem();
    if (FIndex < 0) {
        int w = FDefaultWidth > 0 ? FDefaultWidth : Width();
        int h = FDefaultHeight > 0 ? FDefaultHeight : Height();
        SetBounds(Left(), Top(), w, h);
    } else {
        int w = Width(), h = Height();
        SizeForSkin(w, h);
        SetBounds(Left(), Top(), w, h);
    }
    ApplyRegion();
    Invalidate();
}

void TbsSkinCustomControl::ApplyRegion() {
    // Without a mask picture the window keeps its rectangle.
    if (HandleAllocated() && FIndex < 0) ::SetWindowRgn(Handle(), nullptr, TRUE);
}

// ---- default-look pieces

namespace bsDraw {

void StateButton(TCanvas& c, const RECT& r, bool hot, bool pressed) {
    if (hot || pressed) {
        c.Brush().SetColor(clNavy);
        c.FrameRect(r);
        RECT in = r;
        InflateRect(&in, -1, -1);
        c.Brush().SetColor(pressed ? bsPressedFill : bsHotFill);
        c.FillRect(in);
    } else {
        c.Brush().SetColor(clBtnShadow);
        c.FrameRect(r);
        RECT in = r;
        InflateRect(&in, -1, -1);
        c.Brush().SetColor(clBtnFace);
        c.FillRect(in);
    }
}

void Arrow(TCanvas& c, const RECT& r, TArrow d, TColor color) {
    int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    POINT p[3];
    switch (d) {
    case TArrow::Up:
        p[0] = {cx - 3, cy + 1};
        p[1] = {cx + 3, cy + 1};
        p[2] = {cx, cy - 2};
        break;
    case TArrow::Down:
        p[0] = {cx - 3, cy - 1};
        p[1] = {cx + 3, cy - 1};
        p[2] = {cx, cy + 2};
        break;
    case TArrow::Left:
        p[0] = {cx + 1, cy - 3};
        p[1] = {cx + 1, cy + 3};
        p[2] = {cx - 2, cy};
        break;
    case TArrow::Right:
        p[0] = {cx - 1, cy - 3};
        p[1] = {cx - 1, cy + 3};
        p[2] = {cx + 2, cy};
        break;
    }
    c.Pen().SetColor(color);
    c.Brush().SetColor(color);
    c.Polygon(p, 3);
}

}  // namespace bsDraw

}  // namespace corvelle
