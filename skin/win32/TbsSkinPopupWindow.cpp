/*
 * One level of a TbsSkinMenu: a topmost popup that does not take activation and lists the visible
 * children of one TMenuItem. The constructor decides once between the skin look and the plain
 * look; the skin look needs both the popup window picture and the menu item's state picture. Open
 * then builds the item objects, sizes and places the window inside the menu's work area, lays the
 * items out and shows it. While the level is open, timers drive cursor tracking, the submenu
 * delay, the active item's morph and the fade-in. Button releases hand the chosen item to the
 * menu, which owns every level and hides them through Close.
 */
#include "TbsSkinPopupWindow.h"

#include <algorithm>
#include <cmath>

#include "EffectBmp.h"
#include "Forms.h"
#include "SkinData.h"
#include "TbsSkinMenu.h"

namespace corvelle {

namespace {
// Timer identifiers, each set on this window's handle and dispatched in WndProc.
constexpr UINT_PTR kMouseTimer = 1, kMorphTimer = 2, kWaitTimer = 3;
// Height of each strip at the top and bottom of the items area that holds a scroll arrow while the
// level scrolls.
constexpr int kScrollMarkerHeight = 10;
// Width of the plain look's glyph strip at the left.
constexpr int kPlainGlyphColumn = 21;
// Fill and frame colours of the active item in the plain look.
constexpr TColor kPlainActiveFill = 13811126, kPlainActiveFrame = 8388608;

RECT ToRect(const TSkinRect& r) { return {r.Left, r.Top, r.Right, r.Bottom}; }
TSkinRect ToSkinRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

// The popup's owner window: the control itself when it is a form, otherwise its parent form. The
// result is null when there is no form or the form has no handle yet.
HWND OwnerWindowOf(TControl* control) {
    if (!control) return nullptr;
    TCustomForm* form = dynamic_cast<TCustomForm*>(control);
    if (!form) form = control->GetParentForm();
    return form && form->HandleAllocated() ? form->Handle() : nullptr;
}

// A small filled triangle centred at (cx, cy); pointsRight wins over pointsDown, and with neither
// it points up. For example, pointing right at (10, 20) gives the corners (8, 16), (8, 24) and
// (12, 20).
void Triangle(TCanvas& c, int cx, int cy, bool pointsDown, bool pointsRight, TColor color) {
    POINT p[3];
    if (pointsRight) {
        p[0] = {cx - 2, cy - 4};
        p[1] = {cx - 2, cy + 4};
        p[2] = {cx + 2, cy};
    } else if (pointsDown) {
        p[0] = {cx - 4, cy - 2};
        p[1] = {cx + 4, cy - 2};
        p[2] = {cx, cy + 2};
    } else {
        p[0] = {cx - 4, cy + 2};
        p[1] = {cx + 4, cy + 2};
        p[2] = {cx, cy - 2};
    }
    c.Pen().SetColor(color);
    c.Brush().SetColor(color);
    c.Polygon(p, 3);
}
}  // namespace

TbsSkinMenuItem::TbsSkinMenuItem(TbsSkinPopupWindow* parent, TMenuItem* item) : FParent(parent), FMenuItem(item) {}

TbsSkinPopupWindow::TbsSkinPopupWindow(TbsSkinMenu* menu, TMenuItem* items, TbsSkinPopupWindow* parentLevel)
    : TCustomControl(nullptr), FMenu(menu), FItems(items), FParentLevel(parentLevel) {
    SetVisible(false);
    SetColor(clWindow);
    FSkinData = menu->SkinData();
    if (FSkinData && !FSkinData->Empty()) {
        // The first menu item object in the skin data supplies the item pictures, rectangles and
        // fonts.
        for (int i = 0; i < FSkinData->ObjectCount() && !FSkinItem; ++i)
            FSkinItem = dynamic_cast<TbsDataSkinMenuItem*>(FSkinData->Object(i));
        if (const TbsBitmap* pic = FSkinData->ActivePicture(FSkinData->PopupWindow.WindowPictureIndex)) {
            FWindowPicture = &pic->Image();
            FSkinned = !FWindowPicture->Empty();
            FParts = PopupFrameParts(*FSkinData);
        }
        if (FSkinItem)
            if (const TbsBitmap* pic = FSkinData->ActivePicture(FSkinItem->ActivePictureIndex)) FStatePicture = &pic->Image();
    }
    // Items are drawn from the skin only with both pictures; anything less is the plain look.
    if (!FSkinned || !FStatePicture || FStatePicture->Empty() || !FSkinItem) {
        FSkinned = false;
        FStatePicture = nullptr;
    }
}

TbsSkinPopupWindow::~TbsSkinPopupWindow() = default;

// WS_EX_NOACTIVATE keeps the focus on the form the menu is for, and WS_EX_TOOLWINDOW keeps the
// popup off the taskbar. The owner form's window owns the popup.
void TbsSkinPopupWindow::CreateParams(TCreateParams& p) {
    TWinControl::CreateParams(p);
    p.Style = WS_POPUP;
    p.ExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
    p.WndParent = OwnerWindowOf(FMenu->Control());
}

// In the skin look, heights come from the skin's divider and item rectangles. The plain look uses
// 4 pixels for a divider and the menu's default height for an item.
int TbsSkinPopupWindow::ItemHeight(const TbsSkinMenuItem& item) const {
    if (FSkinned) return item.IsDivider() ? FSkinItem->DividerRect.Height() : FSkinItem->SkinRect.Height();
    return item.IsDivider() ? 4 : FMenu->DefaultMenuItemHeight;
}

// x, y is the wanted top-left corner. When altX or altY is negative, it is the negated right or
// bottom edge to end at if the window would overflow the work area in that direction.
void TbsSkinPopupWindow::Open(int x, int y, int altX, int altY) {
    FObjects.clear();
    for (int i = 0; i < FItems->Count(); ++i) {
        TMenuItem* m = FItems->Items(i);
        // Update runs before Visible is read, so a menu item can change its visibility just before
        // the level opens.
        m->Update();
        if (m->Visible) FObjects.push_back(std::make_unique<TbsSkinMenuItem>(this, m));
    }
    if (FSkinned && FMenu->UseSkinFont) {
        FItemFont.SetName(FSkinItem->Font.Name);
        FItemFont.SetHeight(FSkinItem->Font.Height);
        FItemFont.SetStyle(FSkinItem->Font.Style);
    } else {
        FItemFont.Assign(FMenu->DefaultMenuItemFont());
    }

    // Width: the widest text and short-cut, the glyph column and the frame.
    TBitmap measure(1, 1);
    TCanvas& mc = measure.Canvas();
    mc.Font().Assign(FItemFont);
    int textWidth = 0;
    for (const auto& o : FObjects) {
        if (o->IsDivider()) continue;
        const TMenuItem* m = o->MenuItem();
        // Measures the caption without its hotkey mark, plus the short-cut with two spaces in
        // front.
        int w = mc.TextWidth(StripHotkey(m->Caption));
        if (!m->ShortCut.empty()) w += mc.TextWidth("  " + m->ShortCut);
        textWidth = std::max(textWidth, w);
    }
    // In the plain look, a widest text of 100 pixels gives 100 + 40 + 10 = 150 pixels.
    int width = textWidth + 2 + 19 + 19;
    int frameH = 4;
    if (FSkinned) {
        const TbsDataSkinPopupWindow& pw = FSkinData->PopupWindow;
        // Adds the frame around the items area of the window picture and the margins around the
        // text area of the item picture.
        width += FWindowPicture->Width - pw.ItemsRect.Width() + FSkinItem->SkinRect.Width() - FSkinItem->TextRect.Width();
        frameH = FWindowPicture->Height - pw.ItemsRect.Height();
    } else {
        width += 10;
    }
    int itemsH = 0;
    for (const auto& o : FObjects) itemsH += ItemHeight(*o);
    int height = itemsH + frameH;
    const RECT& wa = FMenu->WorkArea();
    FScrolling = false;
    const int maxItems = FMenu->MaxMenuItemsInWindow;
    // With more items than MaxMenuItemsInWindow, the height holds that many full items plus both
    // scroll strips. For example, 10 items of 20 pixels with a 4-pixel frame give 10 * 20 + 4 + 20
    // = 224.
    if (maxItems > 0 && ItemCount() > maxItems) {
        int h = FSkinned ? FSkinItem->SkinRect.Height() : FMenu->DefaultMenuItemHeight;
        height = maxItems * h + frameH + 2 * kScrollMarkerHeight;
        FScrolling = true;
    }
    // A level taller than the work area is cut to its height and scrolls.
    if (height > RectHeight(wa)) {
        height = RectHeight(wa);
        FScrolling = true;
    }
    // Example: a submenu whose parent's left edge is at 500 gets altX -503, so a 150-pixel window
    // starts at 353 and ends at the parent's edge. With a positive alternative, the window is
    // pushed flush against the work area's edge.
    if (x + width > wa.right) x = altX < 0 ? -altX - width : wa.right - width;
    if (y + height > wa.bottom) y = altY < 0 ? -altY - height : wa.bottom - height;
    // The left and top edges win over the right and bottom ones when the window is larger than the
    // room.
    x = std::max<int>(x, wa.left);
    y = std::max<int>(y, wa.top);

    SetBounds(x, y, width, height);
    FFirstVisible = 0;
    LayoutItems();
    FActive = -1;
    // With nothing active, NextSelectable(1) starts from the last index and wraps, so the first
    // selectable item becomes active.
    SetActive(NextSelectable(1));
    // The handle must exist before its opacity and timers are set.
    HandleNeeded();
    const bool fade = FMenu->AlphaBlend && FMenu->AlphaBlendAnimation && FMenu->AlphaBlendValue > 0;
    // When fading, the window starts fully transparent and the fade timer raises its opacity.
    SetWindowOpacity(Handle(), FMenu->AlphaBlend, fade ? 0 : FMenu->AlphaBlendValue);
    ::SetWindowPos(Handle(), HWND_TOPMOST, x, y, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    SetVisible(true);
    ::SetTimer(Handle(), kMouseTimer, 50, nullptr);
    if (fade) {
        FFadeAlpha = 0;
        ::SetTimer(Handle(), kFadeTimer, 10, nullptr);
    }
    ::GetCursorPos(&FLastCursor);  // the item under a resting cursor does not steal the first one
}

void TbsSkinPopupWindow::Close() {
    // A level closed before its handle was made has nothing to hide.
    if (!HandleAllocated()) return;
    for (UINT_PTR id : {kMouseTimer, kMorphTimer, kWaitTimer, kFadeTimer}) ::KillTimer(Handle(), id);
    // A fade tick still queued after Close then only stops its timer.
    FFadeAlpha = -1;
    ::ShowWindow(Handle(), SW_HIDE);
    SetVisible(false);
}

// Places every item object and counts how many show from FFirstVisible on. Open, SetActive and
// Scroll call it after the size or the first visible item changes.
void TbsSkinPopupWindow::LayoutItems() {
    const int w = Width(), h = Height();
    if (FSkinned) {
        // The skin's items area grows right and down by as much as the window is larger than its
        // picture.
        TSkinRect r = FSkinData->PopupWindow.ItemsRect;
        r.Right += w - FWindowPicture->Width;
        r.Bottom += h - FWindowPicture->Height;
        FItemsRect = ToRect(r);
    } else {
        FItemsRect = {2, 2, w - 2, h - 2};
    }
    int top = FItemsRect.top + (FScrolling ? kScrollMarkerHeight : 0);
    const int bottom = FItemsRect.bottom - (FScrolling ? kScrollMarkerHeight : 0);
    FVisibleCount = 0;
    for (int i = 0; i < ItemCount(); ++i) {
        TbsSkinMenuItem& o = *Item(i);
        const int ih = ItemHeight(o);
        // Example: items of 20 pixels between top 10 and bottom 100 fill 10 to 90. The fifth would
        // end at 110, so it is cut, and so is each one after it.
        o.Visible = i >= FFirstVisible && top + ih <= bottom;
        if (i >= FFirstVisible && o.Visible) {
            o.Rect = {FItemsRect.left, top, FItemsRect.right, top + ih};
            top += ih;
            ++FVisibleCount;
        } else {
            o.Rect = {};
            if (i >= FFirstVisible) top = bottom;  // nothing after a cut item shows either
        }
    }
}

// Returns the first visible item whose rectangle holds the client point, or -1.
int TbsSkinPopupWindow::ItemAt(int x, int y) const {
    for (int i = 0; i < ItemCount(); ++i)
        if (Item(i)->Visible && PtInRectR(Item(i)->Rect, x, y)) return i;
    return -1;
}

// Steps from the active item in the given direction with wrap-around and returns the first
// selectable index. With five items and item 4 active, moving down tries 0 first. With one
// selectable item it returns that item itself, and it returns -1 when no item is selectable.
int TbsSkinPopupWindow::NextSelectable(int direction) const {
    const int n = ItemCount();
    if (n == 0) return -1;
    int i = FActive < 0 ? (direction > 0 ? n - 1 : 0) : FActive;
    for (int step = 0; step < n; ++step) {
        i = (i + direction + n) % n;
        if (Item(i)->Selectable()) return i;
    }
    return -1;
}

// While scrolling, the first visible item moves just enough to show the new active one: with 5
// items visible from 0, activating 7 makes 3 the first.
void TbsSkinPopupWindow::SetActive(int index) {
    if (index == FActive) return;
    FOldActive = FActive;
    FActive = index;
    for (int i = 0; i < ItemCount(); ++i) Item(i)->Active = i == FActive;
    if (FScrolling && FActive >= 0) {
        if (FActive < FFirstVisible) FFirstVisible = FActive;
        else if (FVisibleCount > 0 && FActive >= FFirstVisible + FVisibleCount) FFirstVisible = FActive - FVisibleCount + 1;
        LayoutItems();
    }
    StartMorph();
    Invalidate();
}

void TbsSkinPopupWindow::Scroll(int delta) {
    // The last start that still fills the window; FVisibleCount counts as at least 1.
    const int maxFirst = std::max(0, ItemCount() - std::max(1, FVisibleCount));
    const int first = std::clamp(FFirstVisible + delta, 0, maxFirst);
    if (first == FFirstVisible) return;
    FFirstVisible = first;
    LayoutItems();
    Invalidate();
}

RECT TbsSkinPopupWindow::ScrollMarker(bool up) const {
    if (up) return {FItemsRect.left, FItemsRect.top, FItemsRect.right, FItemsRect.top + kScrollMarkerHeight};
    return {FItemsRect.left, FItemsRect.bottom - kScrollMarkerHeight, FItemsRect.right, FItemsRect.bottom};
}

// The 50 ms mouse timer calls this. It scrolls one item per tick while the cursor rests on a
// strip. It hovers only when the cursor has moved since the last check, so scrolling alone does
// not change the active item.
void TbsSkinPopupWindow::TrackCursor() {
    if (!HandleAllocated()) return;
    POINT p;
    ::GetCursorPos(&p);
    POINT c = p;
    ::ScreenToClient(Handle(), &c);
    RECT client = ClientRect();
    const bool inside = PtInRectR(client, c.x, c.y);
    int hot = 0;
    if (inside && FScrolling) {
        if (PtInRectR(ScrollMarker(true), c.x, c.y)) hot = -1;
        else if (PtInRectR(ScrollMarker(false), c.x, c.y)) hot = 1;
    }
    if (hot != FScrollMarkerHot) {
        FScrollMarkerHot = hot;
        Invalidate();
    }
    if (hot) Scroll(hot);  // keeps scrolling while the cursor rests on a marker
    if (p.x == FLastCursor.x && p.y == FLastCursor.y) return;
    FLastCursor = p;
    if (!hot) Hover(c.x, c.y);
}

// Hovering a new selectable item closes the levels opened from this one and makes it active. For a
// submenu item it arms a 500 ms wait before the submenu opens, and each further hover restarts the
// wait.
void TbsSkinPopupWindow::Hover(int x, int y) {
    if (!PtInRectR(ClientRect(), x, y)) return;
    const int index = ItemAt(x, y);
    if (index < 0 || index == FActive || !Item(index)->Selectable()) return;
    // Moving within a parent level closes the submenus opened from it.
    FMenu->CloseLevelsAbove(this);
    SetActive(index);
    ::KillTimer(Handle(), kWaitTimer);
    if (Item(index)->HasSubMenu()) {
        Item(index)->Waiting = true;
        ::SetTimer(Handle(), kWaitTimer, 500, nullptr);
    }
}

// Without morphing the active state shows at once; with it, a 20 ms timer moves MorphKf toward its
// target.
void TbsSkinPopupWindow::StartMorph() {
    const bool morphs = FSkinned && FSkinItem->Morphing && !FSkinItem->ActiveSkinRect.IsEmpty();
    if (!morphs) {
        for (auto& o : FObjects) o->MorphKf = o->Active ? 1 : 0;
        return;
    }
    if (HandleAllocated()) ::SetTimer(Handle(), kMorphTimer, 20, nullptr);
}

// Each tick moves MorphKf 0.2 toward 1 for the active item and toward 0 for the others, so a full
// change takes five ticks. Clamping lands exactly on 0 or 1, which lets the equality tests stop
// the timer.
void TbsSkinPopupWindow::MorphStep() {
    bool running = false;
    for (auto& o : FObjects) {
        const double target = o->Active ? 1.0 : 0.0;
        if (o->MorphKf == target) continue;
        o->MorphKf = o->Active ? std::min(1.0, o->MorphKf + 0.2) : std::max(0.0, o->MorphKf - 0.2);
        running = running || o->MorphKf != target;
    }
    if (!running) ::KillTimer(Handle(), kMorphTimer);
    Invalidate();
}

// In the skin look, the frame and the item backgrounds are composed in memory at the client size
// and copied in one BitBlt. Texts, glyphs and scroll arrows are then drawn straight on the canvas
// over them.
void TbsSkinPopupWindow::Paint() {
    TCanvas& c = Canvas();
    const RECT client = ClientRect();
    if (FSkinned) {
        TPixelImage image = ComposeFramePicture(FParts, *FWindowPicture, RectWidth(client), RectHeight(client));
        for (auto& o : FObjects)
            if (o->Visible) DrawItem(c, image, *o);
        TBitmap bmp;
        bmp.Assign(image);
        ::BitBlt(c.Handle(), 0, 0, RectWidth(client), RectHeight(client), bmp.Canvas().Handle(), 0, 0, SRCCOPY);
    } else {
        c.Brush().SetColor(clWindow);
        c.FillRect(client);
        c.Brush().SetColor(clBtnFace);
        c.FillRect({1, 1, 1 + kPlainGlyphColumn, client.bottom - 1});
        c.Brush().SetColor(clBtnShadow);
        c.FrameRect(client);
        // Plain item drawing does not touch the image.
        TPixelImage unused;
        for (auto& o : FObjects)
            if (o->Visible) DrawItem(c, unused, *o);
    }
    for (auto& o : FObjects)
        if (o->Visible && !o->IsDivider()) DrawItemText(c, *o);
    // The arrow in the hot strip takes the active colour.
    if (FScrolling) {
        TColor normal = FSkinned ? FSkinData->PopupWindow.ScrollMarkerColor : clBtnShadow;
        TColor active = FSkinned ? FSkinData->PopupWindow.ScrollMarkerActiveColor : clNavy;
        RECT up = ScrollMarker(true), down = ScrollMarker(false);
        Triangle(c, (up.left + up.right) / 2, (up.top + up.bottom) / 2, false, false, FScrollMarkerHot < 0 ? active : normal);
        Triangle(c, (down.left + down.right) / 2, (down.top + down.bottom) / 2, true, false, FScrollMarkerHot > 0 ? active : normal);
    }
}

// Plain items get either a one-pixel divider line to the right of the glyph strip or, when active,
// a framed fill. Skin items are stretched from the state picture by StretchThreeSlice with their
// left and right offsets.
void TbsSkinPopupWindow::DrawItem(TCanvas& c, TPixelImage& image, TbsSkinMenuItem& o) {
    const RECT& r = o.Rect;
    if (!FSkinned) {
        if (o.IsDivider()) {
            c.Brush().SetColor(clBtnShadow);
            c.FillRect({r.left + kPlainGlyphColumn + 4, (r.top + r.bottom) / 2, r.right - 2, (r.top + r.bottom) / 2 + 1});
        } else if (o.Active) {
            c.Brush().SetColor(kPlainActiveFill);
            c.FillRect(r);
            c.Brush().SetColor(kPlainActiveFrame);
            c.FrameRect(r);
        }
        return;
    }
    const TbsDataSkinMenuItem& s = *FSkinItem;
    const TSkinRect to = ToSkinRect(r);
    if (o.IsDivider()) {
        StretchThreeSlice(*FStatePicture, s.DividerRect, s.DividerLeftOffset, s.DividerRightOffset, image, to);
        return;
    }
    const bool canMorph = s.Morphing && !s.ActiveSkinRect.IsEmpty();
    // Partway through a morph, the normal and active images are built separately at item size,
    // blended by MorphKind at MorphKf, and copied into place.
    if (canMorph && o.MorphKf > 0 && o.MorphKf < 1) {
        const TSkinRect local{0, 0, to.Width(), to.Height()};
        TPixelImage a(to.Width(), to.Height()), b(to.Width(), to.Height());
        StretchThreeSlice(*FStatePicture, s.SkinRect, s.ItemLeftOffset, s.ItemRightOffset, a, local);
        StretchThreeSlice(*FStatePicture, s.ActiveSkinRect, s.ItemLeftOffset, s.ItemRightOffset, b, local);
        TbsEffectBmp ea(a), eb(b);
        ea.ApplyMorph(s.MorphKind, eb, o.MorphKf);
        CopyPixels(ea.ToImage(), local, image, to.Left, to.Top);
        return;
    }
    // Without an active rectangle, the active item's background matches the others, and only the
    // text colour marks it.
    const TSkinRect& from = (o.Active && !s.ActiveSkinRect.IsEmpty()) ? s.ActiveSkinRect : s.SkinRect;
    StretchThreeSlice(*FStatePicture, from, s.ItemLeftOffset, s.ItemRightOffset, image, to);
}

// In the skin look, the text area is the skin's TextRect moved to the item and widened by how much
// wider the item is than the skin rectangle. Example: with a 100-pixel SkinRect, TextRect 10 to 90
// and a 150-pixel item, the text area ends at 140, before the 16 pixels kept on each side for the
// glyph and the submenu arrow.
void TbsSkinPopupWindow::DrawItemText(TCanvas& c, TbsSkinMenuItem& o) {
    const TMenuItem* m = o.MenuItem();
    RECT tr = o.Rect;
    TColor color;
    int glyphLeft;
    if (FSkinned) {
        const TbsDataSkinMenuItem& s = *FSkinItem;
        tr = {o.Rect.left + s.TextRect.Left, o.Rect.top + s.TextRect.Top, o.Rect.left + s.TextRect.Right, o.Rect.top + s.TextRect.Bottom};
        tr.right += RectWidth(o.Rect) - s.SkinRect.Width();
        // An active item takes ActiveFontColor even when disabled, while the plain look gives the
        // active item's text no colour of its own.
        color = o.Active ? s.ActiveFontColor : m->Enabled ? s.Font.Color : s.UnEnabledFontColor;
        glyphLeft = tr.left;
        tr.left += 16;
    } else {
        color = m->Enabled ? clWindowText : clBtnShadow;
        glyphLeft = o.Rect.left;
        tr.left += kPlainGlyphColumn + 4;
    }
    tr.right -= 16;
    c.Font().Assign(FItemFont);
    c.Font().SetColor(color);
    // A clear brush lets the text keep the background drawn under it; the solid brush is restored
    // afterwards for the filled shapes.
    c.Brush().SetStyle(TBrushStyle::bsClear);
    RECT text = tr;
    // Without DT_NOPREFIX, an "&" in the caption underlines the next letter; the short-cut text is
    // drawn with DT_NOPREFIX, so it appears literally.
    c.DrawText(m->Caption, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    if (!m->ShortCut.empty()) {
        RECT sc = tr;
        c.DrawText(m->ShortCut, sc, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    c.Brush().SetStyle(TBrushStyle::bsSolid);
    if (o.HasSubMenu()) Triangle(c, o.Rect.right - 7, (o.Rect.top + o.Rect.bottom) / 2, false, true, color);
    DrawGlyph(c, o, {glyphLeft, o.Rect.top, glyphLeft + (FSkinned ? 16 : kPlainGlyphColumn), o.Rect.bottom}, color);
}

// The standard items of a system menu get their symbols; other checked items a check mark
// or, as radio items, a dot.
void TbsSkinPopupWindow::DrawGlyph(TCanvas& c, TbsSkinMenuItem& o, const RECT& col, TColor color) {
    const TMenuItem* m = o.MenuItem();
    const int cx = (col.left + col.right) / 2, cy = (col.top + col.bottom) / 2;
    c.Pen().SetColor(color);
    c.Brush().SetColor(color);
    auto line = [&](int x0, int y0, int x1, int y1) {
        c.MoveTo(x0, y0);
        c.LineTo(x1, y1);
    };
    // A window outline with a two-pixel filled title bar.
    auto box = [&](int l, int t, int r, int b) {
        c.FillRect({l, t, r, t + 2});
        c.FrameRect({l, t, r, b});
    };
    // Names are compared exactly, and an item with one of these names gets its symbol even when
    // checked.
    const std::string& n = m->Name;
    if (n == "BSF_CLOSE") {
        for (int d = 0; d < 2; ++d) {
            line(cx - 3 + d, cy - 3, cx + 4 + d, cy + 4);
            line(cx + 3 + d, cy - 3, cx - 4 + d, cy + 4);
        }
    } else if (n == "BSF_MINITEM") {
        c.FillRect({cx - 3, cy + 2, cx + 4, cy + 4});
    } else if (n == "BSF_MAXITEM") {
        box(cx - 4, cy - 4, cx + 4, cy + 4);
    } else if (n == "BSF_RESTORE") {
        box(cx - 2, cy - 5, cx + 5, cy + 2);
        box(cx - 5, cy - 2, cx + 2, cy + 5);
    } else if (n == "BSF_ROLLUP") {
        Triangle(c, cx, cy, false, false, color);
    } else if (n == "BSF_MINTOTRAY") {
        c.FillRect({cx - 4, cy + 2, cx + 4, cy + 4});
        c.FillRect({cx - 1, cy - 4, cx + 2, cy - 1});
    } else if (m->Checked && m->RadioItem) {
        c.Ellipse(cx - 3, cy - 3, cx + 3, cy + 3);
    } else if (m->Checked) {
        for (int d = 0; d < 2; ++d) {
            line(cx - 4, cy - 1 + d, cx - 1, cy + 2 + d);
            line(cx - 1, cy + 2 + d, cx + 4, cy - 3 + d);
        }
    }
}

void TbsSkinPopupWindow::WndProc(TMessage& m) {
    switch (m.Msg) {
    // Clicking the popup must not take activation from the owner form.
    case WM_MOUSEACTIVATE:
        m.Result = MA_NOACTIVATE;
        return;
    case WM_TIMER:
        if (m.WParam == kMouseTimer) TrackCursor();
        else if (m.WParam == kMorphTimer) MorphStep();
        else if (m.WParam == kFadeTimer) {
            if (FFadeAlpha < 0) {
                ::KillTimer(Handle(), kFadeTimer);
                return;
            }
            // The fade rises by 2 per tick, so reaching 225 takes 113 ticks, the last one clamped
            // from 226.
            FFadeAlpha = std::min<int>(FFadeAlpha + 2, FMenu->AlphaBlendValue);
            SetWindowOpacity(Handle(), true, static_cast<BYTE>(FFadeAlpha));
            if (FFadeAlpha >= FMenu->AlphaBlendValue) {
                ::KillTimer(Handle(), kFadeTimer);
                FFadeAlpha = -1;
            }
        }
        else if (m.WParam == kWaitTimer) {
            ::KillTimer(Handle(), kWaitTimer);
            // The wait timer fires once, and the submenu opens only if the item still active was
            // marked waiting by Hover.
            if (TbsSkinMenuItem* a = ActiveItem(); a && a->Waiting && a->HasSubMenu()) {
                a->Waiting = false;
                FMenu->OpenSubMenu(this, FActive);
            }
        }
        return;
    case WM_MOUSEMOVE:
        Hover(static_cast<short>(LOWORD(m.LParam)), static_cast<short>(HIWORD(m.LParam)));
        return;
    // Button presses are swallowed so that the choice happens on release, with either button.
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        m.Result = 0;
        return;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
        const int index = ItemAt(static_cast<short>(LOWORD(m.LParam)), static_cast<short>(HIWORD(m.LParam)));
        if (index >= 0 && Item(index)->Selectable()) {
            SetActive(index);
            FMenu->ChooseItem(this, index);
        }
        return;
    }
    }
    TCustomControl::WndProc(m);
}

}  // namespace corvelle
