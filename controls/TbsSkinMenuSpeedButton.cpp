/*
 * A tool-bar button that drops a skinned menu under itself, optionally with an arrow part at its
 * right end. The constructor routes the menu's close notification to MenuClosed, which clears the
 * down look. It also records whether a left press on this very button caused the close. MouseDown
 * reads that record once and clears it, so the press that closed the menu neither reopens it nor,
 * on the body, counts as a click (FSwallowClick). In track-button mode a press inside
 * TrackButtonRect drops the menu at once, and FTrackPressed makes the matching release skip the
 * base class.
 */
#include "TbsSkinMenuSpeedButton.h"

#include "TbsSkinHintWindow.h"

namespace corvelle {

namespace {
// Width of the arrow part when no skin picture supplies one; it spans the full button height.
constexpr int kPlainTrackWidth = 12;
}

TbsSkinMenuSpeedButton::TbsSkinMenuSpeedButton(TComponent* owner)
    : TbsSkinSpeedButton(owner), FMenu(std::make_unique<TbsSkinMenu>()), FMenuSkinData([] {}) {
    FSkinDataName = "toolmenubutton";
    // Every close of the menu, by choice or by dismissal, ends in MenuClosed.
    FMenu->OnMenuClose = [this](TObject*) { MenuClosed(); };
}

TbsSkinMenuSpeedButton::~TbsSkinMenuSpeedButton() {
    // The handler is cleared before hiding so that hiding cannot call MenuClosed on a button that
    // is being destroyed.
    FMenu->OnMenuClose = nullptr;
    FMenu->Hide();
}

void TbsSkinMenuSpeedButton::SetTrackButtonMode(bool value) {
    FTrackButtonMode = value;
    // Repaints because the arrow part appears or disappears and the content inset changes with it.
    Invalidate();
}

void TbsSkinMenuSpeedButton::LoadSkinItem() {
    TbsSkinSpeedButton::LoadSkinItem();
    // Without a menu-button section FTrackSource stays empty, so SkinnedTrack is false and the
    // plain arrow is drawn instead.
    auto s = bsCopySection<TbsDataSkinMenuButtonControl>(SkinData(), FIndex);
    FTrackSource = s ? s->TrackButtonRect : TSkinRect{};
}

void TbsSkinMenuSpeedButton::ForgetSkinItem() {
    TbsSkinSpeedButton::ForgetSkinItem();
    FTrackSource = TSkinRect{};
}

bool TbsSkinMenuSpeedButton::SkinnedTrack() const {
    return SkinPicture().Ready() && !FTrackSource.IsEmpty();
}

// Example, skinned: client.right 60, source 14x10, Height 22 gives top 6 and {46,6,60,16}. Plain:
// Width 80, Height 22 gives {68,0,80,22}.
RECT TbsSkinMenuSpeedButton::TrackButtonRect() const {
    if (!FTrackButtonMode) return RECT{0, 0, 0, 0};
    if (SkinnedTrack()) {
        RECT client = SkinClientRect();
        int w = FTrackSource.Width(), h = FTrackSource.Height();
        // Centres the picture vertically; integer division rounds an odd remainder upward on
        // screen.
        int top = (Height() - h) / 2;
        return RECT{client.right - w, top, client.right, top + h};
    }
    return RECT{Width() - kPlainTrackWidth, 0, Width(), Height()};
}

int TbsSkinMenuSpeedButton::ContentInsetRight() const {
    if (!FTrackButtonMode) return 0;
    // Keeps the face content clear of the arrow by the arrow's own width.
    if (SkinnedTrack()) return RectWidth(TrackButtonRect());
    return kPlainTrackWidth;
}

void TbsSkinMenuSpeedButton::DrawTrackButton(TCanvas& c) {
    if (!FTrackButtonMode) return;
    RECT r = TrackButtonRect();
    if (SkinnedTrack()) {
        bsDrawPicturePart(c, r.left, r.top, *SkinPicture().Picture, FTrackSource);
        return;
    }
    // In plain mode a one-pixel navy separator marks the arrow's left edge while hot or pressed,
    // one pixel short at top and bottom.
    if (Hot() || ShowsDown()) {
        c.Brush().SetColor(clNavy);
        c.FillRect(RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1});
    }
    // The plain arrow is greyed when the button is disabled.
    bsDraw::Arrow(c, r, bsDraw::TArrow::Down, Enabled() ? clBlack : clBtnShadow);
}

void TbsSkinMenuSpeedButton::DrawSkinned(TCanvas& c) {
    TbsSkinSpeedButton::DrawSkinned(c);
    // A section without an arrow picture gets the plain arrow on its face.
    DrawTrackButton(c);
}

void TbsSkinMenuSpeedButton::DrawDefault(TCanvas& c) {
    TbsSkinSpeedButton::DrawDefault(c);
    DrawTrackButton(c);
}

void TbsSkinMenuSpeedButton::SetSkinPopupMenu(TMenuItem* items) {
    // A different item set closes an open menu so it never shows stale entries; the same pointer
    // leaves it open.
    if (items != FItems) CloseUp();
    FItems = items;
}

void TbsSkinMenuSpeedButton::DropDown() {
    // With no items, no entries or a disabled button nothing happens, and the button is not set
    // down.
    if (!FItems || FItems->Count() == 0 || !Enabled()) return;
    if (TbsSkinHintWindow* hint = TbsSkinHintWindow::Current()) hint->Cancel(this);
    // The menu's own skin data wins; otherwise the button's is used.
    TbsSkinData* data = MenuSkinData() ? MenuSkinData() : SkinData();
    RECT anchor = BoundsRect();
    // BoundsRect is in the parent's client coordinates. Its top-left is converted to screen and
    // the whole rectangle is shifted by the same amount; without a parent it is left as it is.
    POINT tl = Parent() ? Parent()->ClientToScreen(POINT{anchor.left, anchor.top}) : POINT{anchor.left, anchor.top};
    OffsetRect(&anchor, tl.x - anchor.left, tl.y - anchor.top);
    // Down is set before the popup. The catch resets it, so a popup that throws does not leave the
    // button stuck pressed.
    SetDown(true);
    try {
        FMenu->PopupUnder(this, data, *FItems, anchor);
    } catch (...) {
        SetDown(false);
        throw;
    }
}

void TbsSkinMenuSpeedButton::CloseUp() { FMenu->Hide(); }

void TbsSkinMenuSpeedButton::MenuClosed() {
    // A press on this very button closes the menu before the button sees it.
    POINT p{};
    // True only when the left button is held and the pointer is over this button's window at the
    // moment of closing. Closing by a click elsewhere, or by a key, gives false.
    FClosedByPress = HandleAllocated() && (::GetKeyState(VK_LBUTTON) & 0x8000) && ::GetCursorPos(&p) &&
                     ::WindowFromPoint(p) == Handle();
    SetDown(false);
}

void TbsSkinMenuSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // Read and cleared together so the record applies to this press only.
    const bool closedByPress = FClosedByPress;
    FClosedByPress = false;
    if (button == TMouseButton::mbLeft && Enabled() && PtInRectR(TrackButtonRect(), x, y)) {
        // The arrow part drops the menu at once and takes no part in the button's click.
        if (TbsSkinHintWindow* hint = TbsSkinHintWindow::Current()) hint->Cancel(this);
        FTrackPressed = true;
        // A press on the arrow that just closed the menu leaves it closed. FTrackPressed is still
        // set, so the release is consumed.
        if (!closedByPress) DropDown();
        return;
    }
    // On the body, the closing press still reaches the base class (down look), but its click is
    // dropped.
    FSwallowClick = closedByPress && button == TMouseButton::mbLeft;
    TbsSkinSpeedButton::MouseDown(button, shift, x, y);
}

void TbsSkinMenuSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == TMouseButton::mbLeft && FTrackPressed) {
        FTrackPressed = false;
        return;
    }
    TbsSkinSpeedButton::MouseUp(button, shift, x, y);
    // Cleared after the base handler, so the flag covers that whole release.
    if (button == TMouseButton::mbLeft) FSwallowClick = false;
}

void TbsSkinMenuSpeedButton::DoClick() {
    if (FSwallowClick) return;
    TbsSkinSpeedButton::DoClick();
    // OnClick runs first. In track-button mode body clicks stay ordinary clicks and only the arrow
    // part drops the menu.
    if (!FTrackButtonMode) DropDown();
}

}  // namespace corvelle
