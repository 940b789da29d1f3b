// Skinned single-line edits: the base edit (context menu, read-only guards, Enter and Escape
// kept from the window), the skinned frame in the non-client area with an optional ellipsis
// button, and the published edit.
#pragma once

#include "StdCtrls.h"
#include "TbsEditMenu.h"
#include "TbsSkinControl.h"

namespace corvelle {

class TbsCustomEdit : public TCustomEdit {
public:
    explicit TbsCustomEdit(TComponent* owner);

    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    void WndProc(TMessage& message) override;
    // The edit menu (Undo, Cut, Copy, Paste, Delete, Select All), built afresh for each
    // right-click in the skinned popup menu of the control's skin.
    TbsEditMenu& EditMenu() { return FEditMenu; }
    // The skin the menu is drawn from (none for a plain edit).
    virtual TbsSkinData* MenuSkinData() { return nullptr; }
    // Runs one command of the edit menu.
    void EditCommand(UINT id);
    enum : UINT { cmUndo = ecUndo, cmCut = ecCut, cmCopy = ecCopy, cmPaste = ecPaste, cmDelete = ecDelete, cmSelectAll = ecSelectAll };
    // Enabled state of a menu command now.
    bool EditCommandEnabled(UINT id);
    // Transparent mode: the parent's picture shows through behind the text.
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value);

protected:
    bool KeyDown(WORD& key, TShiftState shift) override;
    bool KeyPress(char& key) override;
    // Runs after OnKeyPress and before the edit's own guards; true refuses the key.
    virtual bool FilterKey(char& key) { return false; }
    void MouseEnter() override;
    void MouseLeave() override;

private:
    // Brush holding the parent's picture behind the client area; the edit erases with it,
    // so partial redraws while typing stay aligned with the parent.
    void UpdateBackBrush();
    bool FTransparent = false;
    TbsEditMenu FEditMenu;
    TGdiHandle<HBITMAP> FBackBitmap;
    TGdiHandle<HBRUSH> FBackPattern;
};

class TbsSkinCustomEdit : public TbsCustomEdit {
public:
    explicit TbsSkinCustomEdit(TComponent* owner);
    ~TbsSkinCustomEdit() override;

    TbsSkinData* SkinData() const { return FSkinData.Get(); }
    void SetSkinData(TbsSkinData* data);
    const std::string& SkinDataName() const { return FSkinDataName; }
    void SetSkinDataName(const std::string& name) { FSkinDataName = name; }
    TFont& DefaultFont() { return FDefaultFont; }
    int DefaultWidth() const { return FDefaultWidth; }
    void SetDefaultWidth(int value) { FDefaultWidth = value; }
    int DefaultHeight() const { return FDefaultHeight; }
    void SetDefaultHeight(int value) { FDefaultHeight = value; }
    bool UseSkinFont() const { return FUseSkinFont; }
    void SetUseSkinFont(bool value);
    bool ButtonMode() const { return FButtonMode; }
    void SetButtonMode(bool value);
    int SkinIndex() const { return FIndex; }
    TbsSkinData* MenuSkinData() override { return SkinData(); }
    const TbsSkinPicture& SkinPicture() const { return FSkinPicture; }
    // Hovered or focused: the active picture and font colour.
    bool Active();
    TNotifyEvent OnButtonClick;

    virtual void LoadSkinItem();
    virtual void ForgetSkinItem();
    // Re-reads the section and applies font and size (the window is recreated).
    virtual void ApplySkin();
    // The ellipsis button in window coordinates (empty without ButtonMode).
    RECT ButtonRect();
    // Draws the non-client frame (and button) onto canvas sized like the window.
    void PaintFrame(TCanvas& canvas);
    void WndProc(TMessage& message) override;

protected:
    TColor EditTextColor() override;
    TColor EditBackColor() override;
    // The frame widths around the client area: the skin's, or 2 pixels without one.
    RECT FrameInsets();
    void DoEnter() override;
    void DoExit() override;
    void MouseEnter() override;
    void MouseLeave() override;
    void EnabledChanged() override;
    void CreateHandleDone() override;
    void RedrawFrame();

    std::string FSkinDataName = "edit";
    int FIndex = -1;
    TFont FDefaultFont;
    int FDefaultWidth = 0, FDefaultHeight = 0;
    bool FUseSkinFont = true;
    bool FButtonMode = false;
    bool FButtonDown = false;
    std::optional<TbsDataSkinEditControl> FSkin;
    TbsSkinPicture FSkinPicture;
    TColor FSkinBackColor = clWindow;  // the picture's colour behind the text

private:
    TbsSkinDataLink FSkinData;
};

class TbsSkinEdit : public TbsSkinCustomEdit {
public:
    using TbsSkinCustomEdit::TbsSkinCustomEdit;
};

}  // namespace corvelle
