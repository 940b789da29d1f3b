// A tool-bar button that drops a skinned popup menu under itself ("toolmenubutton"). The
// button shows down while its menu is open; choosing an item runs the item's OnClick.
// In track-button mode only the arrow part at the right end (the section's "trackbuttonrect")
// drops the menu, at the press; a click on the rest of the button is an ordinary click.
#pragma once

#include <memory>

#include "TbsSkinMenu.h"
#include "TbsSkinSpeedButton.h"

namespace corvelle {

class TbsSkinMenuSpeedButton : public TbsSkinSpeedButton {
public:
    explicit TbsSkinMenuSpeedButton(TComponent* owner);
    ~TbsSkinMenuSpeedButton() override;

    // The menu's items (their children are the entries); owned by the caller, who keeps them
    // alive while the button lives or sets another.
    TMenuItem* SkinPopupMenu() const { return FItems; }
    void SetSkinPopupMenu(TMenuItem* items);
    // The look of the menu; without one the menu takes the button's skin data.
    TbsSkinData* MenuSkinData() const { return FMenuSkinData.Get(); }
    void SetMenuSkinData(TbsSkinData* data) { FMenuSkinData.Set(data); }

    bool TrackButtonMode() const { return FTrackButtonMode; }
    void SetTrackButtonMode(bool value);
    // The arrow part in client coordinates; empty outside track-button mode.
    RECT TrackButtonRect() const;

    // Opens the menu below the button (above it without room below).
    void DropDown();
    void CloseUp();
    bool DroppedDown() const { return FMenu->Visible(); }
    // The menu itself: its settings (item font and height, translucency) apply to the next drop.
    TbsSkinMenu& Menu() { return *FMenu; }

protected:
    // A click drops the menu (OnClick runs first, so it can prepare the items).
    void DoClick() override;
    int ContentInsetRight() const override;
    void LoadSkinItem() override;
    void ForgetSkinItem() override;
    void DrawSkinned(TCanvas& canvas) override;
    void DrawDefault(TCanvas& canvas) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    // Pressed while its menu is open, wherever the pointer is.
    bool ShowsDown() const override { return DroppedDown() || TbsSkinSpeedButton::ShowsDown(); }

private:
    void MenuClosed();
    void DrawTrackButton(TCanvas& canvas);
    bool SkinnedTrack() const;

    std::unique_ptr<TbsSkinMenu> FMenu;
    TMenuItem* FItems = nullptr;
    TbsSkinDataLink FMenuSkinData;
    // The press that closed the menu must not open it again on its release.
    bool FClosedByPress = false;
    bool FSwallowClick = false;
    bool FTrackButtonMode = false;
    bool FTrackPressed = false;
    TSkinRect FTrackSource;  // the arrow part in the section's picture
};

}  // namespace corvelle
