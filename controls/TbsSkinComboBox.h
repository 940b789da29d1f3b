// The skinned combo box: a face showing the selected item, a drop button and a popup list,
// with keyboard stepping, incremental search and mouse tracking into the open list.
#pragma once

#include "TbsImageList.h"
#include "TbsSkinEdit.h"
#include "TbsSkinListBox.h"

namespace corvelle {

enum class TbsSkinCustomComboBoxStyle { bscbEditStyle = 0, bscbFixedStyle = 1 };

class TbsSkinCustomComboBox : public TbsSkinCustomControl {
public:
    explicit TbsSkinCustomComboBox(TComponent* owner);
    ~TbsSkinCustomComboBox() override;

    const TStringList& Items() const { return FPopup->ListBox().Items(); }
    void SetItems(const TStringList& items);
    int ItemIndex() { return FPopup->ItemIndex(); }
    void SetItemIndex(int index) { SelectItem(index); }
    TbsSkinCustomComboBoxStyle Style() const { return FStyle; }
    void SetStyle(TbsSkinCustomComboBoxStyle style);
    int DropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(int value);
    bool AutoComplete() const { return FAutoComplete; }
    void SetAutoComplete(bool value) { FAutoComplete = value; }
    bool HideSelection = true;
    bool Sorted() const { return FPopup->Sorted(); }
    void SetSorted(bool value) { FPopup->SetSorted(value); }
    int ListBoxWidth() const { return FListBoxWidth; }
    void SetListBoxWidth(int value) { FListBoxWidth = value; }
    int ListBoxDefaultItemHeight() const { return FPopup->DefaultItemHeight(); }
    void SetListBoxDefaultItemHeight(int value) { FPopup->SetDefaultItemHeight(value); }
    bool ListBoxCaptionMode() const { return FPopup->CaptionMode(); }
    void SetListBoxCaptionMode(bool value) { FPopup->SetCaptionMode(value); }
    bool ListBoxUseSkinItemHeight() const { return FPopup->UseSkinItemHeight(); }
    void SetListBoxUseSkinItemHeight(bool value) { FPopup->SetUseSkinItemHeight(value); }
    bool ListBoxUseSkinFont() const { return FPopup->UseSkinFont(); }
    void SetListBoxUseSkinFont(bool value) { FPopup->SetUseSkinFont(value); }
    TFont& ListBoxDefaultFont() { return FPopup->DefaultFont(); }
    std::string ListBoxCaption() const { return FPopup->Caption(); }
    void SetListBoxCaption(const std::string& caption) { FPopup->SetCaption(caption); }
    TFont& ListBoxDefaultCaptionFont() { return FPopup->DefaultCaptionFont(); }
    TAlignment ListBoxCaptionAlignment() const { return FPopup->CaptionAlignment; }
    void SetListBoxCaptionAlignment(TAlignment value) { FPopup->CaptionAlignment = value; }
    // Image drawn before the face text: at ImageIndex, or at the item's index when it is < 0.
    TbsImageList* Images() const { return FImages; }
    void SetImages(TbsImageList* images);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value);
    bool AlphaBlend = false;
    uint8_t AlphaBlendValue = 0;
    bool AlphaBlendAnimation = false;

    TNotifyEvent OnChange;
    TNotifyEvent OnDropDown;
    TNotifyEvent OnCloseUp;
    using TDrawItemEvent = std::function<void(TObject* Sender, int Index, const RECT& Rect, UINT State, TCanvas& Canvas)>;
    // Replace the drawing of the face item / of the list items when assigned.
    TDrawItemEvent OnComboBoxDrawItem;
    void SetOnListBoxDrawItem(TDrawItemEvent handler) { FPopup->OnDrawItem = std::move(handler); }

    // Selects item index: text, saved index, repaint, OnClick (not while loading).
    void SelectItem(int index);
    void DropDown();
    void CloseUp(bool accept);
    bool DroppedDown() const { return FPopup->IsOpen(); }
    TbsPopupListBox& PopupList() { return *FPopup; }
    TbsCustomEdit* InnerEdit() const { return FEdit; }
    RECT ButtonRect() const;
    bool ButtonHot() const { return FButtonHot; }
    bool ButtonPressed() const { return FButtonPressed; }
    int AutoScrollDirection() const { return FAutoScroll; }
    bool Fading() const { return FFadeAlpha >= 0; }
    const std::string& SearchPrefix() const { return FSearch; }
    // Milliseconds for the incremental search (the system tick count unless replaced).
    std::function<DWORD()> Clock = [] { return ::GetTickCount(); };

    // A press inside the open list: the combo takes the mouse, the release accepts.
    void ListPressed();

    // The list's section: the combo section's "listboxname".
    std::string ListBoxSkinDataName() const;

    void LoadSkinItem() override;
    void ForgetSkinItem() override;
    void ApplySkin() override;
    void DrawDefault(TCanvas& canvas) override;
    void DrawSkinned(TCanvas& canvas) override;
    void WndProc(TMessage& message) override;

protected:
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseLeave() override;
    bool KeyDown(WORD& key, TShiftState shift) override;
    bool KeyPress(char& key) override;
    bool WantsKey(WORD key) override;
    bool WantsChars() override { return true; }
    void TextChanged() override;
    void DoExit() override;
    void BoundsChanged() override;
    // The (empty) change hook run after OnClick.
    virtual void Change() {}
    void EditChanged();
    void Notification(TComponent* component, TOperation operation) override;
    // Completes the edit to the first matching item after a typed character's key-up.
    void EditKeyUp(WORD key);

private:
    void StartAutoScroll(int direction);
    void StopAutoScroll();
    // Makes the list layered at the given opacity, or plain when AlphaBlend is off.
    void SetListOpacity(bool layered, BYTE alpha);
    void StopFade();
    void LayoutEdit();

    TbsPopupListBox* FPopup = nullptr;
    TbsCustomEdit* FEdit = nullptr;
    TbsSkinCustomComboBoxStyle FStyle = TbsSkinCustomComboBoxStyle::bscbFixedStyle;
    int FDropDownCount = 8;
    bool FAutoComplete = true;
    int FListBoxWidth = 0;
    int FSavedIndex = -1;
    std::string FSearch;
    DWORD FLastKeyTime = 0;
    bool FButtonHot = false;
    bool FButtonPressed = false;
    bool FMouseCaptured = false;
    bool FPointerWasInside = false;
    int FAutoScroll = 0;
    bool FInEditChange = false;
    bool FCompleted = false;
    DWORD FLastCompleteTime = 0;
    int FFadeAlpha = -1;  // opacity of a running fade-in, -1 none
    TbsImageList* FImages = nullptr;
    int FImageIndex = -1;
    std::optional<TbsDataSkinComboBox> FSkin;
};

class TbsSkinComboBox : public TbsSkinCustomComboBox {
public:
    using TbsSkinCustomComboBox::TbsSkinCustomComboBox;
};

}  // namespace corvelle
