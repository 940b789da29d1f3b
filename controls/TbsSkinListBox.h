// Skinned lists: the platform list (TbsListBox), the skinned list with frame, optional caption
// and skinned scroll bar (TbsSkinListBox), and the combo box's drop-down (TbsPopupListBox).
#pragma once

#include "StdCtrls.h"
#include "TbsSkinScrollBar.h"

namespace corvelle {

class TbsSkinListBox;

// The platform list window holding items and selection; it draws its items itself.
class TbsListBox : public TCustomListBox {
public:
    TbsListBox(TComponent* owner, TbsSkinListBox& box);
    void WndProc(TMessage& message) override;

protected:
    void DrawItem(int index, const RECT& rect, UINT state, TCanvas& canvas) override;

private:
    TbsSkinListBox& FBox;
};

class TbsSkinListBox : public TbsSkinCustomControl {
public:
    explicit TbsSkinListBox(TComponent* owner);
    ~TbsSkinListBox() override;

    TbsListBox& ListBox() { return *FListBox; }
    TbsSkinScrollBar& ScrollBar() { return *FScrollBar; }
    int Count() const { return FListBox->Count(); }
    void SetItems(const TStringList& items);
    int ItemIndex() { return FListBox->ItemIndex(); }
    void SetItemIndex(int index);
    int ItemHeight() const { return FListBox->ItemHeight(); }
    bool UseSkinItemHeight() const { return FUseSkinItemHeight; }
    void SetUseSkinItemHeight(bool value) { FUseSkinItemHeight = value; }
    int DefaultItemHeight() const { return FDefaultItemHeight; }
    void SetDefaultItemHeight(int value);
    bool CaptionMode() const { return FCaptionMode; }
    void SetCaptionMode(bool value);
    TAlignment CaptionAlignment = TAlignment::taLeftJustify;
    TFont& DefaultCaptionFont() { return FDefaultCaptionFont; }
    int CaptionHeight() const { return FCaptionMode ? 20 : 0; }
    bool Sorted() const { return FListBox->Sorted(); }
    void SetSorted(bool value) { FListBox->SetSorted(value); }
    // Whether the list shows its scroll bar now (more items than rows).
    bool HasScrollBar();
    // Scrolls so that index is visible and updates the bar.
    void MakeVisible(int index);
    void SyncScrollBar();

    // Height the frame adds around the rows: the skin picture's beyond its client part, 4
    // pixels (and the caption) without a skin.
    int FrameHeight() const;

    std::function<void(TObject* Sender, int Index, const RECT& Rect, UINT State, TCanvas& Canvas)> OnDrawItem;
    TNotifyEvent OnListClick;  // user selection
    void LoadSkinItem() override;
    void ForgetSkinItem() override;
    void ApplySkin() override;
    void DrawDefault(TCanvas& canvas) override;
    void DrawSkinned(TCanvas& canvas) override;

protected:
    friend class TbsListBox;
    void BoundsChanged() override { LayoutList(); }
    void Resize() override;
    virtual void DrawListItem(int index, const RECT& rect, UINT state, TCanvas& canvas);
    void LayoutList();

    TbsListBox* FListBox = nullptr;
    TbsSkinScrollBar* FScrollBar = nullptr;
    bool FUseSkinItemHeight = true;
    int FDefaultItemHeight = 20;
    bool FCaptionMode = false;
    TFont FDefaultCaptionFont;
    std::optional<TbsDataSkinListBox> FSkin;
};

class TbsSkinCustomComboBox;

// A top-level popup that never takes activation; it belongs to its combo box.
class TbsPopupListBox : public TbsSkinListBox {
public:
    TbsPopupListBox(TComponent* owner, TbsSkinCustomComboBox& combo);
    // Shows the window at (x, y) in screen coordinates without activating it.
    void ShowAt(int x, int y);
    void HidePopup();
    bool IsOpen() const;
    void WndProc(TMessage& message) override;
    // Mouse messages of the inner list while it drops down; true when used.
    bool ListMouse(TMessage& message);

protected:
    void CreateParams(TCreateParams& params) override;

private:
    TbsSkinCustomComboBox& FCombo;
};

}  // namespace corvelle
