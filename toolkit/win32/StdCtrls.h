// Labels, single-line edits and list boxes.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "Controls.h"

namespace corvelle {

enum class TTextLayout { tlTop, tlCenter, tlBottom };

// A windowless text. AutoSize fits the bounds to the text; Transparent leaves the parent's
// background. Disabled text is drawn embossed.
class TCustomLabel : public TGraphicControl {
public:
    explicit TCustomLabel(TComponent* owner);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool value);
    TTextLayout Layout() const { return FLayout; }
    void SetLayout(TTextLayout value);
    bool ShowAccelChar() const { return FShowAccelChar; }
    void SetShowAccelChar(bool value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value);
    TWinControl* FocusControl = nullptr;  // gets the focus on the label's accelerator
    // A caption in UTF-16, drawn as it is whatever the code page (Caption() gives it in the
    // code page); a caption set through SetCaption replaces it.
    const std::wstring& CaptionW() const { return FWideCaption; }
    void SetCaptionW(const std::wstring& text);
    void SetText(const std::string& text) override;
    // Fits the bounds to the text now (AutoSize does it on every change).
    virtual void AdjustBounds();
    void WndProc(TMessage& message) override;

protected:
    void Paint() override;
    void TextChanged() override;
    void FontChanged() override;
    // The text as drawn; an empty caption is measured as one blank.
    virtual std::string LabelText() const;
    // Draws the text with the canvas's font; flags add DT_CALCRECT to measure.
    virtual void DoDrawText(RECT& r, UINT flags);
    UINT DrawTextFlags() const;

    TAlignment FAlignment = TAlignment::taLeftJustify;
    TTextLayout FLayout = TTextLayout::tlTop;
    bool FAutoSize = true;
    bool FWordWrap = false;
    bool FShowAccelChar = true;
    bool FTransparent = false;
    std::wstring FWideCaption;
};

class TLabel : public TCustomLabel {
public:
    using TCustomLabel::TCustomLabel;
};

// The system EDIT control. Changes (typed or set) fire OnChange once; Text assignments of the
// same text fire nothing. Colours come from Font and Color.
class TCustomEdit : public TWinControl {
public:
    explicit TCustomEdit(TComponent* owner);
    ~TCustomEdit() override;

    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value);
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int value);
    char PasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(char value);
    bool AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool value) { FAutoSelect = value; }
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    bool HideSelection() const { return FHideSelection; }
    void SetHideSelection(bool value);

    int SelStart();
    void SetSelStart(int value);
    int SelLength();
    void SetSelLength(int value);
    std::string SelText();
    void SetSelText(const std::string& text);
    void SelectAll();
    void ClearSelection();
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();
    void Undo();
    bool CanUndo();
    void SetMargins(int left, int right);

    TNotifyEvent OnChange;
    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateHandleDone() override;
    void DestroyHandleStarting() override;
    void TextChanged() override;
    void DoEnter() override;
    bool WantsChars() override { return true; }
    virtual void Change();
    // Background and text colour of the edit window (WM_CTLCOLOREDIT).
    virtual TColor EditTextColor();
    virtual TColor EditBackColor() { return Color(); }
    // Adds ES_MULTILINE (without ES_WANTRETURN) so that Enter never reaches a dialog.
    bool FMultiLineStyle = false;
    int FLeftMargin = 0, FRightMargin = 0;

private:
    bool FReadOnly = false;
    int FMaxLength = 0;
    char FPasswordChar = 0;
    bool FAutoSelect = true;
    bool FHideSelection = true;
    TAlignment FAlignment = TAlignment::taLeftJustify;
    bool FSuppressNotify = false;
    TGdiHandle<HBRUSH> FBackBrush;
    TColor FBackBrushColor = clNone;
};

class TEdit : public TCustomEdit {
public:
    using TCustomEdit::TCustomEdit;
};

// The system LISTBOX control. The items and the selection are kept by the object too, so
// they exist before the window does and survive RecreateWnd.
class TCustomListBox : public TWinControl {
public:
    explicit TCustomListBox(TComponent* owner);
    ~TCustomListBox() override;

    int Count() const { return FItems.Count(); }
    std::string Item(int index) const;  // EListError when out of range
    const TStringList& Items() const { return FItems; }
    int AddItem(const std::string& text);  // sorted position when Sorted
    void InsertItem(int index, const std::string& text);
    void DeleteItem(int index);
    void ClearItems();
    void SetItems(const TStringList& items);
    int ItemIndex();
    void SetItemIndex(int index);  // out of range: no selection
    int TopIndex();
    void SetTopIndex(int index);
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int height);
    int ItemAtPos(POINT p, bool existing);  // -1 when none (existing) or Count
    RECT ItemRect(int index);
    // Rows that fit in the client area.
    int VisibleRows();
    void MakeVisible(int index);
    bool Sorted() const { return FSorted; }
    void SetSorted(bool value);
    // First item starting with prefix (case-insensitive) after start, wrapping; -1 when none.
    int FindPrefix(const std::string& prefix, int start) const;
    bool OwnerDraw() const { return FOwnerDraw; }
    void SetOwnerDraw(bool value);
    bool ScrollBar() const { return FScrollBar; }
    void SetScrollBar(bool value);

    TNotifyEvent OnSelChange;  // LBN_SELCHANGE (user selection)
    std::function<void(TObject* Sender, int Index, const RECT& Rect, UINT State, TCanvas& Canvas)> OnDrawItem;
    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateHandleDone() override;
    void DestroyHandleStarting() override;
    bool WantsChars() override { return true; }
    virtual void DrawItem(int index, const RECT& rect, UINT state, TCanvas& canvas);

private:
    TStringList FItems;
    int FItemIndex = -1;
    int FItemHeight = 16;
    bool FSorted = false;
    bool FOwnerDraw = false;
    bool FScrollBar = true;
    TCanvas FItemCanvas;
};

class TListBox : public TCustomListBox {
public:
    using TCustomListBox::TCustomListBox;
};

}  // namespace corvelle
