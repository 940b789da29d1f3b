// The skinned popup menu: opens one TbsSkinPopupWindow per menu level, hands them the keys
// while it is open, and runs the chosen item's click handler after every level has closed.
//
//     TMenuItem items;
//     items.Add("Cu&t", [&](TObject*) { Cut(); }, "Ctrl+X");
//     items.AddDivider();
//     items.Add("Select &All", ...)->Enabled = HasText();
//     menu.Popup(control, skinData, items, screenX, screenY);
//
// The menu returns at once; the item's handler runs later, from the message loop. The items
// must live while the menu is open (Hide() or the choice closes it).
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "Controls.h"
#include "Menus.h"

namespace corvelle {

class TbsSkinData;
class TbsSkinPopupWindow;

class TbsSkinMenu {
public:
    TbsSkinMenu();
    ~TbsSkinMenu();
    TbsSkinMenu(const TbsSkinMenu&) = delete;
    TbsSkinMenu& operator=(const TbsSkinMenu&) = delete;

    // Opens the children of items with the menu's top-left corner at the screen point (kept
    // inside the monitor's work area). control: the control the menu is for (its form owns
    // the windows); skinData null or empty: the plain look.
    void Popup(TControl* control, TbsSkinData* skinData, TMenuItem& items, int x, int y);
    // Opens below the screen rectangle anchor (above it when there is no room below).
    void PopupUnder(TControl* control, TbsSkinData* skinData, TMenuItem& items, const RECT& anchor);
    // Closes every level; OnMenuClose runs when a menu was open.
    void Hide();
    bool Visible() const { return !FLevels.empty(); }

    int LevelCount() const { return static_cast<int>(FLevels.size()); }
    TbsSkinPopupWindow* Level(int index) const { return FLevels.at(static_cast<size_t>(index)).get(); }
    TbsSkinPopupWindow* LastLevel() const { return FLevels.empty() ? nullptr : FLevels.back().get(); }
    TbsSkinData* SkinData() const { return FSkinData; }
    TControl* Control() const { return FControl; }
    const RECT& WorkArea() const { return FWorkArea; }

    // Keys while the menu is open (the open menu takes them from the message loop itself);
    // true when the key was used. Characters are accelerators.
    bool KeyDown(WORD key);
    bool KeyChar(char ch);

    // Settings, from the frame or the control.
    int MaxMenuItemsInWindow = 0;  // 0: no limit
    bool UseSkinFont = true;
    int DefaultMenuItemHeight = 20;
    TFont& DefaultMenuItemFont() { return FDefaultFont; }
    // Translucent levels at AlphaBlendValue (0-255); with AlphaBlendAnimation each level
    // fades in from fully transparent.
    bool AlphaBlend = false;
    BYTE AlphaBlendValue = 225;
    bool AlphaBlendAnimation = false;
    TNotifyEvent OnMenuClose;

    // Used by the levels.
    void OpenSubMenu(TbsSkinPopupWindow* parent, int index);
    // Closes the levels above level.
    void CloseLevelsAbove(TbsSkinPopupWindow* level);
    void CloseLastLevel();
    // Runs the item: opens its submenu, or closes everything and then clicks it.
    void ChooseItem(TbsSkinPopupWindow* level, int index);
    bool IsMenuWindow(HWND wnd) const;

private:
    void Open(TControl* control, TbsSkinData* skinData, TMenuItem& items, int x, int y, int altX, int altY);
    void RetireLastLevel();
    void InstallKeyHook();
    void RemoveKeyHook();
    static LRESULT CALLBACK GetMessageHook(int code, WPARAM wParam, LPARAM lParam);

    std::vector<std::unique_ptr<TbsSkinPopupWindow>> FLevels;
    std::vector<std::unique_ptr<TbsSkinPopupWindow>> FClosed;
    TbsSkinData* FSkinData = nullptr;
    TControl* FControl = nullptr;
    RECT FWorkArea{};
    TFont FDefaultFont;
    HHOOK FHook = nullptr;
};

}  // namespace corvelle
