#include "TbsSkinMenu.h"

#include <algorithm>

#include "Forms.h"
#include "SkinData.h"
#include "TbsSkinPopupWindow.h"

namespace corvelle {

namespace {
// The menu that takes the keys of the thread's message loop (one menu is open at a time).
TbsSkinMenu* gKeyMenu = nullptr;

bool IsButtonPress(UINT msg) {
    switch (msg) {
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN: case WM_NCRBUTTONDOWN: case WM_NCMBUTTONDOWN:
        return true;
    }
    return false;
}
}  // namespace

TbsSkinMenu::TbsSkinMenu() {
    FDefaultFont.SetName("Arial");
    FDefaultFont.SetHeight(14);
    FDefaultFont.SetColor(clWindowText);
}

TbsSkinMenu::~TbsSkinMenu() {
    RemoveKeyHook();
    FLevels.clear();
    FClosed.clear();
}

void TbsSkinMenu::Popup(TControl* control, TbsSkinData* skinData, TMenuItem& items, int x, int y) {
    Open(control, skinData, items, x, y, x, y);
}

void TbsSkinMenu::PopupUnder(TControl* control, TbsSkinData* skinData, TMenuItem& items, const RECT& anchor) {
    // Above the anchor when the work area has no room below: altY is where the bottom goes.
    Open(control, skinData, items, anchor.left, anchor.bottom, anchor.left, -anchor.top);
}

void TbsSkinMenu::Open(TControl* control, TbsSkinData* skinData, TMenuItem& items, int x, int y, int altX, int altY) {
    Hide();
    // Closed levels go here, from outside every level's own message handling.
    FClosed.clear();
    POINT p{x, y};
    HMONITOR mon = ::MonitorFromPoint(p, MONITOR_DEFAULTTONEAREST);
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    ::GetMonitorInfoA(mon, &mi);
    FWorkArea = mi.rcWork;
    FSkinData = skinData;
    FControl = control;
    auto level = std::make_unique<TbsSkinPopupWindow>(this, &items, nullptr);
    TbsSkinPopupWindow* w = level.get();
    FLevels.push_back(std::move(level));
    try {
        w->Open(x, y, altX, altY);
    } catch (...) {
        FLevels.clear();
        throw;
    }
    InstallKeyHook();
}

void TbsSkinMenu::Hide() {
    if (FLevels.empty()) return;
    RemoveKeyHook();
    // The windows go last level first; a handler of OnMenuClose may open another menu.
    while (!FLevels.empty()) RetireLastLevel();
    if (OnMenuClose) OnMenuClose(nullptr);
}

void TbsSkinMenu::CloseLevelsAbove(TbsSkinPopupWindow* level) {
    while (!FLevels.empty() && FLevels.back().get() != level) RetireLastLevel();
}

void TbsSkinMenu::RetireLastLevel() {
    // A level may be closing from inside its own message handler: it is hidden now and
    // freed when the next menu opens.
    std::unique_ptr<TbsSkinPopupWindow> level = std::move(FLevels.back());
    FLevels.pop_back();
    level->Close();
    FClosed.push_back(std::move(level));
}

void TbsSkinMenu::CloseLastLevel() {
    if (FLevels.size() <= 1) Hide();
    else RetireLastLevel();
}

void TbsSkinMenu::OpenSubMenu(TbsSkinPopupWindow* parent, int index) {
    CloseLevelsAbove(parent);
    TbsSkinMenuItem* item = parent->Item(index);
    if (!item->HasSubMenu() || !item->MenuItem()->Enabled) return;
    RECT wr;
    ::GetWindowRect(parent->Handle(), &wr);
    const RECT& r = item->Rect;
    auto level = std::make_unique<TbsSkinPopupWindow>(this, item->MenuItem(), parent);
    TbsSkinPopupWindow* w = level.get();
    FLevels.push_back(std::move(level));
    // Beside the parent item; left of the parent when there is no room on the right
    // (a negative altX gives the right edge the window must end at).
    w->Open(wr.right - 3, wr.top + r.top, -(wr.left + 3), wr.top + r.top);
}

void TbsSkinMenu::ChooseItem(TbsSkinPopupWindow* level, int index) {
    if (index < 0 || index >= level->ItemCount()) return;
    TbsSkinMenuItem* item = level->Item(index);
    if (!item->Selectable()) return;
    if (item->HasSubMenu()) {
        OpenSubMenu(level, index);  // its first enabled item is active
        return;
    }
    TMenuItem* chosen = item->MenuItem();
    Hide();
    chosen->Click();
}

bool TbsSkinMenu::IsMenuWindow(HWND wnd) const {
    for (const auto& l : FLevels)
        if (l->HandleAllocated() && (l->Handle() == wnd || ::IsChild(l->Handle(), wnd))) return true;
    return false;
}

bool TbsSkinMenu::KeyDown(WORD key) {
    TbsSkinPopupWindow* w = LastLevel();
    if (!w) return false;
    switch (key) {
    case VK_ESCAPE:
        CloseLastLevel();
        return true;
    case VK_LEFT:
        if (LevelCount() >= 2) CloseLastLevel();
        return true;
    case VK_RIGHT:
        if (TbsSkinMenuItem* a = w->ActiveItem(); a && a->HasSubMenu() && a->Selectable()) OpenSubMenu(w, w->ActiveIndex());
        return true;
    case VK_UP:
    case VK_DOWN: {
        int next = w->NextSelectable(key == VK_DOWN ? 1 : -1);
        if (next >= 0) w->SetActive(next);
        return true;
    }
    case VK_RETURN:
        if (w->ActiveIndex() >= 0) ChooseItem(w, w->ActiveIndex());
        return true;
    }
    return false;
}

bool TbsSkinMenu::KeyChar(char ch) {
    TbsSkinPopupWindow* w = LastLevel();
    if (!w || !ch) return false;
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    for (int i = 0; i < w->ItemCount(); ++i) {
        TbsSkinMenuItem* item = w->Item(i);
        if (item->Selectable() && item->MenuItem()->Accelerator() == c) {
            w->SetActive(i);
            ChooseItem(w, i);
            return true;
        }
    }
    return false;
}

void TbsSkinMenu::InstallKeyHook() {
    if (gKeyMenu && gKeyMenu != this) gKeyMenu->Hide();
    gKeyMenu = this;
    if (!FHook) FHook = ::SetWindowsHookExA(WH_GETMESSAGE, &GetMessageHook, nullptr, ::GetCurrentThreadId());
}

void TbsSkinMenu::RemoveKeyHook() {
    if (FHook) ::UnhookWindowsHookEx(FHook);
    FHook = nullptr;
    if (gKeyMenu == this) gKeyMenu = nullptr;
}

// Keys and wheel turns go to the open menu before the focused control sees them; a button
// pressed anywhere outside the menu closes it (and still reaches its window).
LRESULT CALLBACK TbsSkinMenu::GetMessageHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && wParam == PM_REMOVE && gKeyMenu) {
        MSG* msg = reinterpret_cast<MSG*>(lParam);
        TbsSkinMenu* menu = gKeyMenu;
        try {
            if (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) {
                WORD key = static_cast<WORD>(msg->wParam);
                bool used = menu->KeyDown(key);
                if (!used && key != VK_MENU && key != VK_SHIFT && key != VK_CONTROL) {
                    UINT ch = ::MapVirtualKeyA(key, MAPVK_VK_TO_CHAR) & 0x7FFF;
                    used = menu->KeyChar(static_cast<char>(ch));
                }
                // Every key belongs to the menu while it is open.
                msg->message = WM_NULL;
            } else if (msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP || msg->message == WM_CHAR ||
                       msg->message == WM_SYSCHAR || msg->message == WM_MOUSEWHEEL) {
                msg->message = WM_NULL;
            } else if (IsButtonPress(msg->message) && !menu->IsMenuWindow(msg->hwnd)) {
                menu->Hide();
            }
        } catch (...) {
            msg->message = WM_NULL;
            Application->HandleException(nullptr);
        }
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace corvelle
