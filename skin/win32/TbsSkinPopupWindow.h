// One level of a skinned popup menu: a borderless top-most window that lays its items out,
// draws them from the skin's "POPUPWINDOW" data and first "menuitem" object (or a plain look
// without a skin), follows the mouse and scrolls when the items do not fit.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "Controls.h"
#include "FrameGeometry.h"
#include "Menus.h"

namespace corvelle {

class TbsSkinData;
class TbsDataSkinMenuItem;
class TbsSkinMenu;
class TbsSkinPopupWindow;

// One item as a level shows it.
class TbsSkinMenuItem {
public:
    TbsSkinMenuItem(TbsSkinPopupWindow* parent, TMenuItem* item);

    TbsSkinPopupWindow* Parent() const { return FParent; }
    TMenuItem* MenuItem() const { return FMenuItem; }
    bool IsDivider() const { return FMenuItem->IsLine(); }
    // Enabled, not a divider: the keyboard and the mouse may make it active.
    bool Selectable() const { return !IsDivider() && FMenuItem->Enabled; }
    bool HasSubMenu() const { return FMenuItem->Count() > 0; }

    RECT Rect{};           // in the window's client coordinates
    double MorphKf = 0;    // 0 normal look, 1 active look
    bool Active = false, Down = false, Visible = true, Waiting = false;

private:
    TbsSkinPopupWindow* FParent;
    TMenuItem* FMenuItem;
};

class TbsSkinPopupWindow : public TCustomControl {
public:
    TbsSkinPopupWindow(TbsSkinMenu* menu, TMenuItem* items, TbsSkinPopupWindow* parentLevel);
    ~TbsSkinPopupWindow() override;

    TbsSkinMenu* Menu() const { return FMenu; }
    TMenuItem* Items() const { return FItems; }
    TbsSkinPopupWindow* ParentLevel() const { return FParentLevel; }
    int ItemCount() const { return static_cast<int>(FObjects.size()); }
    TbsSkinMenuItem* Item(int index) const { return FObjects.at(static_cast<size_t>(index)).get(); }
    int ActiveIndex() const { return FActive; }
    TbsSkinMenuItem* ActiveItem() const { return FActive >= 0 ? Item(FActive) : nullptr; }
    // Makes an item active (-1: none); scrolls it into view.
    void SetActive(int index);
    // The next selectable item after (or before) the active one, wrapping; -1 when none.
    int NextSelectable(int direction) const;
    bool Scrolling() const { return FScrolling; }
    int FirstVisible() const { return FFirstVisible; }
    int VisibleCount() const { return FVisibleCount; }
    bool Skinned() const { return FSkinned; }
    // The item under a client point, or -1.
    int ItemAt(int x, int y) const;

    // Builds the items, sizes the window and shows it with its top-left at (x, y) of the
    // screen, moved to stay in the work area; altX/altY are where to go instead when it
    // would cross the work area's right or bottom edge (a submenu goes left of its parent,
    // a menu under a button above it).
    void Open(int x, int y, int altX, int altY);
    // Hides the window and stops its timers (the menu frees it later).
    void Close();
    // Scrolls by whole items (positive: down).
    void Scroll(int delta);
    // The mouse timer's work: the item under the cursor becomes active.
    void TrackCursor();
    // The mouse over a client point: the selectable item there becomes active, and one with
    // a submenu opens it after a 500 ms wait.
    void Hover(int x, int y);

    void WndProc(TMessage& message) override;

    // Steps the opacity of a translucent level that fades in (the menu's AlphaBlendAnimation).
    static constexpr UINT_PTR kFadeTimer = 4;
    bool Fading() const { return FFadeAlpha >= 0; }

protected:
    void CreateParams(TCreateParams& params) override;
    void Paint() override;

private:
    void LayoutItems();
    int ItemHeight(const TbsSkinMenuItem& item) const;
    void DrawItem(TCanvas& canvas, TPixelImage& image, TbsSkinMenuItem& item);
    void DrawItemText(TCanvas& canvas, TbsSkinMenuItem& item);
    void DrawGlyph(TCanvas& canvas, TbsSkinMenuItem& item, const RECT& column, TColor color);
    void StartMorph();
    void MorphStep();
    RECT ScrollMarker(bool up) const;

    TbsSkinMenu* FMenu;
    TMenuItem* FItems;
    TbsSkinPopupWindow* FParentLevel;
    std::vector<std::unique_ptr<TbsSkinMenuItem>> FObjects;
    TbsSkinData* FSkinData = nullptr;
    TbsDataSkinMenuItem* FSkinItem = nullptr;  // the skin's first menu-item object
    bool FSkinned = false;                     // a popup-window picture is there
    const TPixelImage* FWindowPicture = nullptr;
    const TPixelImage* FStatePicture = nullptr;
    TbsFrameParts FParts;
    RECT FItemsRect{};
    int FActive = -1, FOldActive = -1;
    int FFirstVisible = 0, FVisibleCount = 0;
    bool FScrolling = false;
    int FScrollMarkerHot = 0;  // -1 up, 1 down, 0 none
    POINT FLastCursor{-1, -1};
    TFont FItemFont;
    int FFadeAlpha = -1;  // opacity of a running fade-in, -1 none
};

}  // namespace corvelle
