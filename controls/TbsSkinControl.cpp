/*
 * Gives skinned controls their skin data references and draws skin pictures, masks and fonts onto
 * canvases and window regions. Every TbsSkinDataLink registers itself in one shared list, so
 * bsForgetSkinData can clear each reference to a dying skin data object and run that link's
 * callback. TbsSkinControl re-reads its section on every paint and picks DrawSkinned or
 * DrawDefault by whether one was found; TbsSkinCustomControl adds the section's picture, the
 * default size and font, and a window region cut from the mask. The bsDraw pieces draw the default
 * look shared by the controls.
 */
#include "TbsSkinControl.h"

#include <algorithm>
#include <vector>

namespace corvelle {

namespace {
// A function-local static, so the list exists before the first link registers, whatever the order
// of static construction.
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
    // Removes every entry for this link, so a destroyed link is never reached by bsForgetSkinData.
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void TbsSkinDataLink::Forget(TbsSkinData* data) {
    // Only the link that holds exactly this data is cleared; null or other data leaves it
    // untouched and runs no callback.
    if (!data || FData != data) return;
    FData = nullptr;
    if (FForgotten) FForgotten();
}

void bsForgetSkinData(TbsSkinData* data) {
    // Iterates over a copy of the list, so a callback that creates or destroys links cannot
    // invalidate the loop.
    for (TbsSkinDataLink* link : std::vector<TbsSkinDataLink*>(Links())) link->Forget(data);
}

// ---- skin pictures and fonts

void bsAssignSkinFont(TFont& font, const TbsSkinFont& skin, bool useSkinFont, const TFont& defaultFont,
                      TbsSkinData* data) {
    // Starting from defaultFont keeps every attribute the skin does not set, such as the size unit
    // and any extra style.
    font.Assign(defaultFont);
    if (useSkinFont) {
        font.SetName(skin.Name);
        font.SetHeight(skin.Height);
        font.SetStyle(skin.Style);
    }
    font.SetColor(skin.Color);
    font.SetCharset(bsSkinCharset(data, defaultFont.Charset()));
}

TPixelImage TbsSkinPicture::Image(const TSkinRect& source, int width, int height) const {
    // Without a picture the result is a blank image of the requested size, with negative sizes
    // clamped to zero.
    if (!Picture) return TPixelImage(std::max(0, width), std::max(0, height), 0);
    return bsBuildSkinImage(Picture->Image(), source, Geometry, width, height);
}

RECT TbsSkinPicture::ClientRect(int width, int height) const { return bsRect(Move(Geometry.ClRect, width, height)); }

TColor TbsSkinPicture::ClientColor(TColor fallback) const {
    if (!Ready()) return fallback;
    const TPixelImage& pic = Picture->Image();
    // The client rectangle is relative to the section's part, so its midpoint is offset by
    // SkinRect's origin: SkinRect.Left 10 and ClRect 3..47 give x = 10 + 25 = 35.
    int x = Geometry.SkinRect.Left + (Geometry.ClRect.Left + Geometry.ClRect.Right) / 2;
    int y = Geometry.SkinRect.Top + (Geometry.ClRect.Top + Geometry.ClRect.Bottom) / 2;
    // A sampling point outside the picture, for instance from a client rectangle that reaches past
    // the image, yields fallback.
    if (x < 0 || y < 0 || x >= pic.Width || y >= pic.Height) return fallback;
    return static_cast<TColor>(PixelToColor(pic.At(x, y)));
}

TRegion TbsSkinPicture::Region(int width, int height) const {
    // No region for a missing or empty mask, an unset resize mode or a non-positive size; callers
    // treat the empty region as the plain rectangle.
    if (!Mask || Mask->Empty() || ResizeMode < 0 || width <= 0 || height <= 0) return TRegion();
    TBitmap mask;
    // The mask is built with the picture's own geometry and size, so the region matches the drawn
    // picture pixel for pixel.
    mask.Assign(bsBuildSkinImage(Mask->Image(), Geometry.SkinRect, Geometry, width, height));
    return TRegion::FromMask(mask, clWhite);
}

void bsDrawPixels(TCanvas& c, int x, int y, const TPixelImage& img) {
    if (img.Empty() || !c.HandleAllocated()) return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = img.Width;
    // A negative height makes the DIB top-down, matching the row order of TPixelImage.
    info.bmiHeader.biHeight = -img.Height;  // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    ::SetDIBitsToDevice(c.Handle(), x, y, static_cast<DWORD>(img.Width), static_cast<DWORD>(img.Height), 0, 0, 0,
                        static_cast<UINT>(img.Height), img.Pixels.data(), &info, DIB_RGB_COLORS);
}

void bsDrawPicturePart(TCanvas& c, int x, int y, const TbsBitmap& picture, const TSkinRect& source, const RECT* clip) {
    if (source.IsEmpty()) return;
    // The part is built at its own size, so it is copied unscaled.
    TPixelImage part = bsTileImage(picture.Image(), source, source.Width(), source.Height());
    if (!clip) return bsDrawPixels(c, x, y, part);
    // Saving the DC state lets the temporary clip be undone without disturbing the canvas's own
    // clipping.
    int saved = ::SaveDC(c.Handle());
    ::IntersectClipRect(c.Handle(), clip->left, clip->top, clip->right, clip->bottom);
    bsDrawPixels(c, x, y, part);
    ::RestoreDC(c.Handle(), saved);
}

// ---- TbsSkinControl

TbsSkinControl::TbsSkinControl(TComponent* owner)
    : TCustomControl(owner), FSkinData([this] {
          // Runs when the skin data this control points at is forgotten: the copied section is
          // dropped and the next paint draws the default look.
          ForgetSkinItem();
          Invalidate();
      }) {}

TbsSkinControl::~TbsSkinControl() = default;

void TbsSkinControl::SetSkinData(TbsSkinData* data) {
    FSkinData.Set(data);
    // Without data the control goes back to its default look and size.
    if (!IsDesigning()) ApplySkin();
}

void TbsSkinControl::SetSkinDataName(const std::string& name) {
    if (name == FSkinDataName) return;
    FSkinDataName = name;
    // Without skin data there is no section to look up, so the name is only stored.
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
    // Reloading on every paint keeps FIndex and the copied pictures in step with the current skin
    // data and name.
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
    // The skin messages are handled here and never reach the base window procedure.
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
    // Any change to the default font repaints the control.
    FDefaultFont.OnChange = [this](TObject*) { DefaultFontChanged(); };
}

void TbsSkinCustomControl::SetDefaultWidth(int value) {
    FDefaultWidth = value;
    // The default size is applied at once only while no section is found; a skinned control keeps
    // the size its skin gives it.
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

void TbsSkinCustomControl::LoadSkinItem() {
    TbsSkinControl::LoadSkinItem();
    // The section at FIndex gives the picture and geometry; with none the old picture is cleared
    // so nothing stale is drawn.
    if (const TbsDataSkinControl* section = bsSkinSection(SkinData(), FIndex)) FSkinPicture.Load(SkinData(), *section);
    else FSkinPicture.Clear();
}

void TbsSkinCustomControl::Resize() {
    TbsSkinControl::Resize();
    // A mask region is only valid for the size it was built at, so a resize rebuilds it.
    if (FSkinPicture.Mask) ApplyRegion();  // the mask is built for the size
}

void TbsSkinCustomControl::ForgetSkinItem() {
    TbsSkinControl::ForgetSkinItem();
    FSkinPicture.Clear();
}

void TbsSkinCustomControl::DrawSkinned(TCanvas& c) {
    if (!FSkinPicture.Ready()) return DrawDefault(c);
    bsDrawPixels(c, 0, 0, FSkinPicture.Image(Width(), Height()));
}

void TbsSkinCustomControl::SizeForSkin(int& width, int& height) {
    if (FSkinPicture.Ready()) bsSizeForSkin(FSkinPicture.Geometry, width, height);
}

RECT TbsSkinCustomControl::SkinClientRect() const {
    if (FIndex < 0 || !FSkinPicture.Ready()) return Rect(0, 0, Width(), Height());
    return FSkinPicture.ClientRect(Width(), Height());
}

void TbsSkinCustomControl::AssignSkinFont(TFont& font, const TbsSkinFont& skin) const {
    bsAssignSkinFont(font, skin, FUseSkinFont, FDefaultFont, SkinData());
}

void TbsSkinCustomControl::ApplySkin() {
    LoadSkinItem();
    if (FIndex < 0) {
        // A zero default size keeps the current dimension.
        int w = FDefaultWidth > 0 ? FDefaultWidth : Width();
        int h = FDefaultHeight > 0 ? FDefaultHeight : Height();
        SetBounds(Left(), Top(), w, h);
    } else {
        int w = Width(), h = Height();
        // SizeForSkin may leave the size unchanged when the picture is not ready.
        SizeForSkin(w, h);
        SetBounds(Left(), Top(), w, h);
    }
    // Runs after SetBounds so the region is built for the new size.
    ApplyRegion();
    Invalidate();
}

void TbsSkinCustomControl::ApplyRegion() {
    // Without a window there is nothing to give a region to; Resize calls this again once the size
    // changes.
    if (!HandleAllocated()) return;
    // Without a mask picture the window keeps its rectangle.
    TRegion region = FIndex >= 0 ? FSkinPicture.Region(Width(), Height()) : TRegion();
    ::SetWindowRgn(Handle(), region.Release(), TRUE);  // the system owns the region now
}

// ---- default-look pieces

namespace bsDraw {

void StateButton(TCanvas& c, const RECT& r, bool hot, bool pressed) {
    if (hot || pressed) {
        // Both the hot and the pressed look share the navy frame; only the fill inside it differs.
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
    // Example: a Down arrow centred at (10, 10) has its base from (7, 9) to (13, 9) and its tip at
    // (10, 12).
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
    // Pen and brush in the same colour make the triangle solid, outline included.
    c.Brush().SetColor(color);
    c.Polygon(p, 3);
}

}  // namespace bsDraw

}  // namespace corvelle
