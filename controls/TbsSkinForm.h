// The skinned window frame: takes over a form's non-client area and draws the caption, the
// borders and the caption buttons from the skin (or a plain default frame without one),
// shapes the window from the skin's mask, answers hit tests so the system can move and size
// the window, keeps its own maximized, minimized and rolled-up states, shows the system menu
// through the skinned popup menu and passes skin changes on to every skinned control.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Forms.h"
#include "FrameGeometry.h"
#include "Menus.h"
#include "TbsActiveSkinObject.h"
#include "TbsSkinControl.h"
#include "TbsSkinMenu.h"

namespace corvelle {

class TbsSkinData;

using TbsSkinObjectEvent = std::function<void(TObject* Sender, const std::string& IDName)>;
using TbsActivateCustomObjectEvent = std::function<void(TObject* Sender, const std::string& IDName, bool& Visible)>;

class TbsSkinForm : public TComponent, public TFormMessageHook {
public:
    // owner must be a form (EInvalidCast otherwise); its window is hooked at once.
    explicit TbsSkinForm(TComponent* owner);
    ~TbsSkinForm() override;

    TCustomForm* Form() const { return FForm; }
    TbsSkinData* SkinData() const { return FSkinData.Get(); }
    // Applies the skin (null or an empty one: the default frame).
    void SetSkinData(TbsSkinData* data);
    TbsSkinData* MenusSkinData() const { return FMenusSkinData.Get() ? FMenusSkinData.Get() : FSkinData.Get(); }
    void SetMenusSkinData(TbsSkinData* data) { FMenusSkinData.Set(data); }

    unsigned BorderIcons() const { return FBorderIcons; }  // TbsBorderIcon bits
    void SetBorderIcons(unsigned icons);
    TFont& DefCaptionFont() { return FDefCaptionFont; }
    TFont& DefInActiveCaptionFont() { return FDefInActiveCaptionFont; }
    TbsSizeLimits SizeLimits;  // MinWidth, MinHeight, MaxWidth, MaxHeight; 0: none
    // Sets the minimum of SizeLimits; a window smaller than that grows to it.
    void SetMinimumSize(int width, int height);
    bool Magnetic = false;
    int MagneticSize = 5;
    bool MaximizeOnFullScreen = false;
    bool UseFormCursorInNCArea = false;
    bool HideCaptionButtons() const { return FHideCaptionButtons; }
    void SetHideCaptionButtons(bool value);
    bool ShowIcon() const { return FShowIcon; }
    void SetShowIcon(bool value);
    int ClientWidth = 0, ClientHeight = 0;  // positive: the client size after every skin change
    bool UseDefaultSysMenu = true;
    TMenuItem* SystemMenu = nullptr;  // not owned; its standard items are replaced
    // Settings of the skinned menus opened from the frame.
    bool UseSkinFontInMenu = false;
    int DefMenuItemHeight = 20;
    TFont& DefMenuItemFont() { return FSkinMenu.DefaultMenuItemFont(); }
    int MaxMenuItemsInWindow = 0;
    // Layered-window transparency and hints are kept as settings; the main window uses neither.
    bool AlphaBlend = false, AlphaBlendAnimation = false, MenusAlphaBlend = false, MenusAlphaBlendAnimation = false;
    int AlphaBlendValue = 200, MenusAlphaBlendValue = 200;
    bool UseDefaultObjectHint = true, ShowObjectHint = false;
    // Drawn centred in the client background when not empty.
    TBitmap& LogoBitMap() { return FLogo; }
    bool LogoBitMapTransparent = false;

    TNotifyEvent OnChangeSkinData, OnActivate, OnDeActivate, OnChangeRollUpState, OnSkinMenuOpen, OnSkinMenuClose;
    TbsSkinObjectEvent OnMouseEnterEvent, OnMouseLeaveEvent, OnMouseDownEvent, OnMouseUpEvent, OnMouseMoveEvent;
    TbsActivateCustomObjectEvent OnActivateCustomObject;

    // State: 0 normal, 1 minimized, 2 maximized.
    int WindowState() const { return FWindowState; }
    bool RollUpState() const { return FRollUp; }
    bool FormActive() const { return FActive; }
    bool SkinSupport() const { return FSkinSupport; }
    const TbsFrameGeometry& Geometry() const { return FGeometry; }
    int ObjectCount() const { return static_cast<int>(FObjects.size()); }
    TbsActiveSkinObject* Object(int index) const { return FObjects.at(static_cast<size_t>(index)).get(); }
    TbsActiveSkinObject* FindObject(const std::string& name) const;
    TbsActiveSkinObject* FindCommand(TbsStdCommand command) const;
    int ActiveObject() const { return FActiveObject; }
    TbsSkinMenu& SkinMenu() { return FSkinMenu; }
    // The client rect's insets (left, top, right, bottom) the frame keeps now.
    RECT FrameInsets() const;

    // Commands of the caption buttons and the system menu.
    void Maximize();
    void Minimize();
    void Restore();
    void SetRollUp(bool value);
    // What a caption button of the command does when clicked.
    void RunCommand(TbsStdCommand command);
    // Opens the system menu with its top-left corner at a screen point, or under the
    // system-menu button (anchor in screen coordinates).
    void TrackSystemMenu(int x, int y);
    void TrackSystemMenuUnder(const RECT& anchor);
    // The default system menu as it would open now.
    void BuildSystemMenu(TMenuItem& menu);

    // Redraws the frame now (double-buffered).
    void RepaintFrame();
    // Paints the non-client area into dc (the window's DC, origin its top-left corner).
    void PaintFrame(HDC dc);
    // Starts the 20 ms morph timer (objects call it when their state changes).
    void StartMorph();
    // Frame picture of the skin (or null), for the objects.
    const TPixelImage* FramePicture() const;

    // TFormMessageHook.
    void HookMessage(TMessage& message) override;
    void HookCreateParams(DWORD& style, DWORD& exStyle) override;
    bool HookPaintBackground(TCanvas& canvas) override;

    // Passes a skin message on to every skinned control nested in the form that uses data
    // (every one when data is null).
    static void PassSkinMessage(TWinControl* parent, UINT message, TbsSkinData* data, LPARAM lParam);

private:
    void ApplySkin();
    void BuildObjects();
    void RebuildObjects();
    void PaintWindowFrame();
    TMenuItem& PrepareSystemMenu();
    void LayoutObjects();
    void UpdateRegion();
    void ForgetObjects();
    void TestActive(int x, int y);  // window coordinates
    void SetActiveObject(int index);
    void MouseTimer();
    void MorphTimer();
    void StopTimers();
    void CloseMenu();
    bool Sizable() const;
    bool HasBorder() const;
    bool IsMainForm() const;
    RECT WorkArea(bool wholeMonitor) const;
    RECT MaximizedBounds() const;
    void RemoveSystemCaption();
    POINT WindowPoint(LPARAM screenPoint) const;
    void PaintDefaultFrame(HDC dc);
    void DrawFormIcon();
    void PaintClientBackground(HDC dc, const RECT& client);
    TbsFrameHit HitTest(int x, int y);
    void HandleNCButtonDown(TMessage& m, TMouseButton button);
    void UpdateCaptionActive();
    void EnforceMinimumSize();

    TCustomForm* FForm;
    TbsSkinDataLink FSkinData, FMenusSkinData;
    bool FSkinSupport = false;
    unsigned FBorderIcons = biSkinSystemMenu | biSkinMinimize | biSkinMaximize | biSkinRollUp;
    TFont FDefCaptionFont, FDefInActiveCaptionFont;
    bool FHideCaptionButtons = false, FShowIcon = false;
    int FWindowState = 0;
    bool FRollUp = false, FMaxRollUp = false;
    int FRollUpHeight = 0;
    RECT FOldBounds{};  // before maximizing or minimizing; empty when none
    int FFrameWidth = 0, FFrameHeight = 0;
    bool FActive = false;
    TbsFrameGeometry FGeometry;
    std::vector<std::unique_ptr<TbsActiveSkinObject>> FObjects;
    int FActiveObject = -1, FOldActiveObject = -1, FCaptureObject = -1;
    bool FSizeMove = false, FFullDrag = true;
    std::vector<TSkinRect> FShape;  // window shape runs; empty without a mask
    bool FMouseTimer = false, FMorphTimer = false;
    TbsSkinMenu FSkinMenu;
    TMenuItem FDefaultSysMenu;
    TBitmap FTop, FBottom, FLeft, FRight;  // composed frame pieces, reused between paints
    TBitmap FLogo;
};

}  // namespace corvelle
