#include "TbsSkinMenuSpeedButton.h"

#include "TbsSkinHintWindow.h"

namespace corvelle {

TbsSkinMenuSpeedButton::TbsSkinMenuSpeedButton(TComponent* owner)
    : TbsSkinSpeedButton(owner), FMenu(std::make_unique<TbsSkinMenu>()), FMenuSkinData([] {}) {
    FSkinDataName = "toolmenubutton";
    FMenu->OnMenuClose = [this](TObject*) { MenuClosed(); };
}

TbsSkinMenuSpeedButton::~TbsSkinMenuSpeedButton() {
    FMenu->OnMenuClose = nullptr;
    FMenu->Hide();
}

void TbsSkinMenuSpeedButton::SetSkinPopupMenu(TMenuItem* items) {
    if (items != FItems) CloseUp();
    FItems = items;
}

void TbsSkinMenuSpeedButton::DropDown() {
    if (!FItems || FItems->Count() == 0 || !Enabled()) return;
    if (TbsSkinHintWindow* hint = TbsSkinHintWindow::Current()) hint->Cancel(this);
    TbsSkinData* data = MenuSkinData() ? MenuSkinData() : SkinData();
    RECT anchor = BoundsRect();
    POINT tl = Parent() ? Parent()->ClientToScreen(POINT{anchor.left, anchor.top}) : POINT{anchor.left, anchor.top};
    OffsetRect(&anchor, tl.x - anchor.left, tl.y - anchor.top);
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
    FClosedByPress = HandleAllocated() && (::GetKeyState(VK_LBUTTON) & 0x8000) && ::GetCursorPos(&p) &&
                     ::WindowFromPoint(p) == Handle();
    SetDown(false);
}

void TbsSkinMenuSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    FSwallowClick = FClosedByPress && button == TMouseButton::mbLeft;
    FClosedByPress = false;
    TbsSkinSpeedButton::MouseDown(button, shift, x, y);
}

void TbsSkinMenuSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TbsSkinSpeedButton::MouseUp(button, shift, x, y);
    if (button == TMouseButton::mbLeft) FSwallowClick = false;
}

void TbsSkinMenuSpeedButton::DoClick() {
    if (FSwallowClick) return;
    TbsSkinSpeedButton::DoClick();
    DropDown();
}

}  // namespace corvelle
