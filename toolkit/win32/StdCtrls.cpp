/*
 * Implements a windowless label and thin wrappers over the system EDIT and LISTBOX windows. The
 * label measures and paints through one routine, DoDrawText, which AdjustBounds, Paint's vertical
 * layout and the actual drawing all share; a UTF-16 caption, when set, is drawn instead of the
 * code-page text. The edit and list box turn their properties into window styles in CreateParams
 * and push message-based state to each new window in CreateHandleDone; setters that change a
 * creation style call RecreateWnd. The list box keeps its items and selection in FItems and
 * FItemIndex and updates the window only while a handle exists.
 */
#include "StdCtrls.h"

#include <algorithm>

#include "Clipbrd.h"
#include "Forms.h"
#include "ShellItem.h"

namespace corvelle {

// ---- TCustomLabel

TCustomLabel::TCustomLabel(TComponent* owner) : TGraphicControl(owner) {
    FCaptureMouse = true;
    SetBounds(0, 0, 65, 17);
}

void TCustomLabel::SetAlignment(TAlignment v) {
    if (v == FAlignment) return;
    FAlignment = v;
    Invalidate();
}
void TCustomLabel::SetAutoSize(bool v) {
    if (v == FAutoSize) return;
    FAutoSize = v;
    AdjustBounds();
}
void TCustomLabel::SetWordWrap(bool v) {
    if (v == FWordWrap) return;
    FWordWrap = v;
    AdjustBounds();
    Invalidate();
}
void TCustomLabel::SetLayout(TTextLayout v) {
    if (v == FLayout) return;
    FLayout = v;
    Invalidate();
}
void TCustomLabel::SetShowAccelChar(bool v) {
    if (v == FShowAccelChar) return;
    FShowAccelChar = v;
    AdjustBounds();
    Invalidate();
}
void TCustomLabel::SetTransparent(bool v) {
    if (v == FTransparent) return;
    FTransparent = v;
    Invalidate();
}

std::string TCustomLabel::LabelText() const {
    std::string t = Caption();
    // A lone "&" would be consumed as a prefix marker, so it is treated like an empty caption and
    // measured as one blank, giving one line's height.
    if (t.empty() || (FShowAccelChar && t == "&")) t = " ";
    return t;
}

// Left alignment adds no flag, since DT_LEFT is zero; without ShowAccelChar, DT_NOPREFIX draws "&"
// literally.
UINT TCustomLabel::DrawTextFlags() const {
    UINT f = DT_EXPANDTABS;
    if (FWordWrap) f |= DT_WORDBREAK;
    if (!FShowAccelChar) f |= DT_NOPREFIX;
    if (FAlignment == TAlignment::taRightJustify) f |= DT_RIGHT;
    else if (FAlignment == TAlignment::taCenter) f |= DT_CENTER;
    return f;
}

// Leaving UTF-16 mode with the same code-page text would otherwise leave the label sized and drawn
// for the wide caption, so TextChanged is forced here.
void TCustomLabel::SetText(const std::string& text) {
    if (!FWideCaption.empty()) {
        FWideCaption.clear();
        if (text == FText) TextChanged();
    }
    TGraphicControl::SetText(text);
}

void TCustomLabel::SetCaptionW(const std::wstring& text) {
    // Calls the base setter directly, since this class's SetText would clear FWideCaption; the
    // wide text is stored before TextChanged so it is what gets measured.
    TGraphicControl::SetText(WideToAnsi(text));
    FWideCaption = text;
    // Measured again in UTF-16: the code-page form may even be unchanged ("?" for what it lacks).
    TextChanged();
}

void TCustomLabel::DoDrawText(RECT& r, UINT flags) {
    TCanvas& c = Canvas();
    std::string text = LabelText();
    const bool wide = !FWideCaption.empty();
    // Every measure and draw goes through this lambda, so the UTF-16 caption, when present,
    // replaces the code-page text in both.
    auto draw = [&](RECT& where) { return wide ? c.DrawText(FWideCaption, where, flags) : c.DrawText(text, where, flags); };
    // A clear brush leaves the background untouched; Paint fills it itself when the label is not
    // transparent.
    c.Brush().SetStyle(TBrushStyle::bsClear);
    // Measuring returns before the empty-caption check, so an empty caption still measures one
    // blank line.
    if (flags & DT_CALCRECT) {
        draw(r);
        return;
    }
    // The space stands in for an empty caption only to measure a line: drawn in an
    // underlined font (a link) it would show as a stub.
    if (Caption().empty()) return;
    // Embossed look: a highlight copy offset by one pixel right and down, then the shadow-coloured
    // text over it at the original place.
    if (!Enabled()) {
        RECT shifted = r;
        OffsetRect(&shifted, 1, 1);
        c.Font().SetColor(clBtnHighlight);
        draw(shifted);
        c.Font().SetColor(clBtnShadow);
        draw(r);
    } else {
        draw(r);
    }
}

void TCustomLabel::Paint() {
    TCanvas& c = Canvas();
    RECT r = ClientRect();
    if (!FTransparent) {
        c.Brush().SetColor(Color());
        c.FillRect(r);
    }
    UINT flags = DrawTextFlags();
    // The text is measured in a copy of the client rect, keeping its width for word wrap. With a
    // client height of 40 and text height 16, tlBottom sets top to 24 and tlCenter to (0+40-16)/2
    // = 12.
    if (FLayout != TTextLayout::tlTop) {
        RECT calc = r;
        DoDrawText(calc, flags | DT_CALCRECT);
        int th = RectHeight(calc);
        if (FLayout == TTextLayout::tlBottom) r.top = r.bottom - th;
        else r.top = (r.top + r.bottom - th) / 2;
    }
    DoDrawText(r, flags);
}

void TCustomLabel::AdjustBounds() {
    // Does nothing when AutoSize is off or while the control is loading.
    if (!FAutoSize || IsLoading()) return;
    // Measure on a screen-compatible DC with the label's own drawing code.
    HDC dc = ::GetDC(nullptr);
    // The label's canvas is attached to the screen DC only for the measurement and detached and
    // released on both the normal and the exception path.
    Canvas().SetHandle(dc);
    // A zero width without word wrap lets the text take its natural width; with word wrap the
    // current width is kept and only the height follows the text.
    RECT r = Rect(0, 0, FWordWrap ? Width() : 0, 0);
    try {
        Canvas().Font().Assign(Font());
        DoDrawText(r, DrawTextFlags() | DT_CALCRECT);
    } catch (...) {
        Canvas().SetHandle(nullptr);
        ::ReleaseDC(nullptr, dc);
        throw;
    }
    Canvas().SetHandle(nullptr);
    ::ReleaseDC(nullptr, dc);
    int x = Left();
    // Right-justified labels keep their right edge: Left 100, Width 80 and a new width of 50 give
    // x = 100 + 80 - 50 = 130.
    if (FAlignment == TAlignment::taRightJustify) x = Left() + Width() - RectWidth(r);
    SetBounds(x, Top(), RectWidth(r), RectHeight(r));
}

void TCustomLabel::TextChanged() {
    AdjustBounds();
    Invalidate();
}

void TCustomLabel::FontChanged() {
    AdjustBounds();
    Invalidate();
}

void TCustomLabel::WndProc(TMessage& m) {
    // Answers a dialog character only when there is a focus target and the label is enabled and
    // visible.
    if (m.Msg == CM_DIALOGCHAR && FShowAccelChar && FocusControl && Enabled() && Visible()) {
        char a = AcceleratorChar(Caption());
        // CharUpperA given a pointer value whose high word is zero converts that single character,
        // so the accelerator matches case-insensitively.
        if (a && ::CharUpperA(reinterpret_cast<LPSTR>(static_cast<uintptr_t>(static_cast<unsigned char>(a)))) ==
                     ::CharUpperA(reinterpret_cast<LPSTR>(static_cast<uintptr_t>(m.WParam & 0xFF)))) {
            if (FocusControl->CanFocus()) FocusControl->SetFocus();
            // A non-zero result marks the character as handled, so it is not passed to the base
            // handler.
            m.Result = 1;
            return;
        }
    }
    TGraphicControl::WndProc(m);
}

// ---- TCustomEdit

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
    SetBounds(0, 0, 121, 21);
    SetColor(clWindow);
    SetTabStop(true);
}

TCustomEdit::~TCustomEdit() = default;

void TCustomEdit::CreateParams(TCreateParams& p) {
    TWinControl::CreateParams(p);
    p.WindowClass = "EDIT";
    p.Style |= WS_TABSTOP | ES_AUTOHSCROLL;
    // ES_PASSWORD and ES_MULTILINE are exclusive here: a password character wins.
    if (FPasswordChar) p.Style |= ES_PASSWORD;
    else if (FMultiLineStyle) p.Style |= ES_MULTILINE;
    if (FReadOnly) p.Style |= ES_READONLY;
    if (!FHideSelection) p.Style |= ES_NOHIDESEL;
    if (FAlignment == TAlignment::taRightJustify) p.Style |= ES_RIGHT;
    else if (FAlignment == TAlignment::taCenter) p.Style |= ES_CENTER;
}

// The limit, password character and margins are set by messages rather than styles, so every new
// window, including one made by RecreateWnd, needs them again; a limit of 0 leaves the control's
// default.
void TCustomEdit::CreateHandleDone() {
    HWND h = Handle();
    ::SendMessageA(h, EM_LIMITTEXT, FMaxLength, 0);
    // Cast through unsigned char so characters above 127 are not sign-extended into the WPARAM.
    if (FPasswordChar) ::SendMessageA(h, EM_SETPASSWORDCHAR, static_cast<unsigned char>(FPasswordChar), 0);
    ::SendMessageA(h, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(FLeftMargin, FRightMargin));
}

void TCustomEdit::DestroyHandleStarting() {}

void TCustomEdit::SetReadOnly(bool v) {
    FReadOnly = v;
    if (HandleAllocated()) ::SendMessageA(Handle(), EM_SETREADONLY, v, 0);
}

void TCustomEdit::SetMaxLength(int v) {
    // Negative limits are clamped to 0, which means no explicit limit.
    FMaxLength = std::max(0, v);
    if (HandleAllocated()) ::SendMessageA(Handle(), EM_LIMITTEXT, FMaxLength, 0);
}

void TCustomEdit::SetPasswordChar(char v) {
    if (v == FPasswordChar) return;
    // The password character, alignment and hide-selection settings are creation styles, so only a
    // new window applies them.
    FPasswordChar = v;
    RecreateWnd();
}

void TCustomEdit::SetAlignment(TAlignment v) {
    if (v == FAlignment) return;
    FAlignment = v;
    RecreateWnd();
}

void TCustomEdit::SetHideSelection(bool v) {
    if (v == FHideSelection) return;
    FHideSelection = v;
    RecreateWnd();
}

void TCustomEdit::SetMargins(int left, int right) {
    FLeftMargin = left;
    FRightMargin = right;
    if (HandleAllocated())
        ::SendMessageA(Handle(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(left, right));
}

int TCustomEdit::SelStart() {
    DWORD s = 0, e = 0;
    ::SendMessageA(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    return static_cast<int>(s);
}

void TCustomEdit::SetSelStart(int v) { ::SendMessageA(Handle(), EM_SETSEL, v, v); }

int TCustomEdit::SelLength() {
    DWORD s = 0, e = 0;
    ::SendMessageA(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    // EM_GETSEL reports start and end offsets; the length is their difference.
    return static_cast<int>(e - s);
}

void TCustomEdit::SetSelLength(int v) {
    // Keeps the start and moves the end: start 3 with length 4 selects 3 to 7.
    int s = SelStart();
    ::SendMessageA(Handle(), EM_SETSEL, s, s + v);
}

std::string TCustomEdit::SelText() {
    DWORD s = 0, e = 0;
    ::SendMessageA(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    // Selection offsets are applied to Text(): "hello" with start 1 and end 3 gives "el"; an end
    // past the text is clamped and a start past it gives "".
    std::string t = Text();
    if (s > t.size()) return {};
    return t.substr(s, std::min<size_t>(e, t.size()) - s);
}

// TRUE makes the replacement undoable.
void TCustomEdit::SetSelText(const std::string& text) {
    ::SendMessageA(Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
}

void TCustomEdit::SelectAll() { ::SendMessageA(Handle(), EM_SETSEL, 0, -1); }
void TCustomEdit::ClearSelection() { ::SendMessageA(Handle(), WM_CLEAR, 0, 0); }
void TCustomEdit::CopyToClipboard() { ::SendMessageA(Handle(), WM_COPY, 0, 0); }
void TCustomEdit::CutToClipboard() { ::SendMessageA(Handle(), WM_CUT, 0, 0); }
void TCustomEdit::PasteFromClipboard() { ::SendMessageA(Handle(), WM_PASTE, 0, 0); }
void TCustomEdit::Undo() { ::SendMessageA(Handle(), WM_UNDO, 0, 0); }
bool TCustomEdit::CanUndo() { return ::SendMessageA(Handle(), EM_CANUNDO, 0, 0) != 0; }

void TCustomEdit::TextChanged() {
    // Text assignments go through WM_SETTEXT, which a multi-line edit does not report.
    Change();
}

void TCustomEdit::Change() {
    if (OnChange) OnChange(this);
}

void TCustomEdit::DoEnter() {
    // AutoSelect selects the whole text each time the edit receives focus.
    if (FAutoSelect && HandleAllocated()) SelectAll();
    TWinControl::DoEnter();
}

TColor TCustomEdit::EditTextColor() { return Enabled() ? Font().Color() : clGrayText; }

void TCustomEdit::WndProc(TMessage& m) {
    switch (m.Msg) {
    case CN_COMMAND:
        // Typing reaches Change through EN_CHANGE; while FInSetText is set, a text assignment is
        // reported by TextChanged alone, so OnChange fires once per change.
        if (HIWORD(m.WParam) == EN_CHANGE && !FInSetText) Change();
        return;
    case CN_CTLCOLOREDIT:
    // Returns text and background colours for the edit window. The solid brush is cached in
    // FBackBrush, which keeps ownership of the returned handle, and is rebuilt only when the
    // background colour changes.
    case CN_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(m.WParam);
        TColor back = EditBackColor();
        ::SetTextColor(dc, ColorToRGB(EditTextColor()));
        ::SetBkColor(dc, ColorToRGB(back));
        if (!FBackBrush || FBackBrushColor != back) {
            FBackBrush.Reset(::CreateSolidBrush(ColorToRGB(back)));
            FBackBrushColor = back;
        }
        m.Result = reinterpret_cast<LRESULT>(FBackBrush.Get());
        return;
    }
    case CM_COLORCHANGED:
    case CM_ENABLEDCHANGED:
        TWinControl::WndProc(m);
        // Repainting makes the window ask for its colours again after a colour or enabled change.
        Invalidate();
        return;
    }
    TWinControl::WndProc(m);
}

// ---- TCustomListBox

TCustomListBox::TCustomListBox(TComponent* owner) : TWinControl(owner) {
    SetBounds(0, 0, 121, 97);
    SetColor(clWindow);
    SetTabStop(true);
}

TCustomListBox::~TCustomListBox() = default;

void TCustomListBox::CreateParams(TCreateParams& p) {
    TWinControl::CreateParams(p);
    p.WindowClass = "LISTBOX";
    // LBS_NOINTEGRALHEIGHT keeps the height as set instead of trimming it to whole rows.
    p.Style |= LBS_NOTIFY | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT;
    if (FScrollBar) p.Style |= WS_VSCROLL;
    if (FOwnerDraw) p.Style |= LBS_OWNERDRAWFIXED;
}

void TCustomListBox::CreateHandleDone() {
    HWND h = Handle();
    if (FOwnerDraw) ::SendMessageA(h, LB_SETITEMHEIGHT, 0, FItemHeight);
    // FItems is already in sorted order when Sorted is on, and LBS_SORT is never set, so appending
    // keeps the window in the object's order.
    for (int i = 0; i < FItems.Count(); ++i)
        ::SendMessageA(h, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(FItems.Strings(i).c_str()));
    ::SendMessageA(h, LB_SETCURSEL, FItemIndex, 0);
}

// Captures the window's selection before it is destroyed, so CreateHandleDone restores it after
// RecreateWnd.
void TCustomListBox::DestroyHandleStarting() { FItemIndex = ItemIndex(); }

std::string TCustomListBox::Item(int index) const {
    if (index < 0 || index >= FItems.Count()) throw EListError(Format("List index out of bounds (%d)", index));
    return FItems.Strings(index);
}

int TCustomListBox::AddItem(const std::string& text) {
    int at = FItems.Count();
    if (FSorted) {
        at = 0;
        while (at < FItems.Count() && CompareText(FItems.Strings(at), text) <= 0) ++at;
    }
    InsertItem(at, text);
    return at;
}

void TCustomListBox::InsertItem(int index, const std::string& text) {
    if (index < 0 || index > FItems.Count()) throw EListError(Format("List index out of bounds (%d)", index));
    int sel = ItemIndex();
    FItems.Insert(index, text);
    // Keeps the same item selected: selection 2 with an insert at 1 becomes 3; -1 stays -1.
    if (sel >= index) ++sel;
    if (HandleAllocated()) {
        if (::SendMessageA(Handle(), LB_INSERTSTRING, index, reinterpret_cast<LPARAM>(text.c_str())) < 0)
            throw EOutOfResources("Insufficient space for the list item");
    }
    SetItemIndex(sel);
}

void TCustomListBox::DeleteItem(int index) {
    if (index < 0 || index >= FItems.Count()) throw EListError(Format("List index out of bounds (%d)", index));
    int sel = ItemIndex();
    FItems.Delete(index);
    if (HandleAllocated()) ::SendMessageA(Handle(), LB_DELETESTRING, index, 0);
    // Deleting the selected item clears the selection; a later selection moves down one, so
    // selection 4 with item 2 deleted becomes 3.
    SetItemIndex(sel == index ? -1 : (sel > index ? sel - 1 : sel));
}

void TCustomListBox::ClearItems() {
    FItems.Clear();
    FItemIndex = -1;
    if (HandleAllocated()) ::SendMessageA(Handle(), LB_RESETCONTENT, 0, 0);
}

void TCustomListBox::SetItems(const TStringList& items) {
    ClearItems();
    // Redraw is switched off for the bulk add and back on with one invalidation, so the window
    // repaints once.
    if (HandleAllocated()) ::SendMessageA(Handle(), WM_SETREDRAW, FALSE, 0);
    for (int i = 0; i < items.Count(); ++i) AddItem(items.Strings(i));
    if (HandleAllocated()) {
        ::SendMessageA(Handle(), WM_SETREDRAW, TRUE, 0);
        ::InvalidateRect(Handle(), nullptr, TRUE);
    }
}

int TCustomListBox::ItemIndex() {
    // With a window, its selection is authoritative and refreshes the cached value; LB_GETCURSEL
    // gives -1 when nothing is selected.
    if (HandleAllocated()) FItemIndex = static_cast<int>(::SendMessageA(Handle(), LB_GETCURSEL, 0, 0));
    return FItemIndex;
}

void TCustomListBox::SetItemIndex(int index) {
    if (index < 0 || index >= Count()) index = -1;
    FItemIndex = index;
    if (HandleAllocated()) ::SendMessageA(Handle(), LB_SETCURSEL, index, 0);
}

int TCustomListBox::TopIndex() {
    return HandleAllocated() ? static_cast<int>(::SendMessageA(Handle(), LB_GETTOPINDEX, 0, 0)) : 0;
}

void TCustomListBox::SetTopIndex(int index) {
    if (HandleAllocated()) ::SendMessageA(Handle(), LB_SETTOPINDEX, index, 0);
}

// Height 100 and item height 16 give 6 rows; at least one row is always reported.
int TCustomListBox::VisibleRows() {
    int h = FItemHeight > 0 ? FItemHeight : 1;
    return std::max(1, RectHeight(ClientRect()) / h);
}

void TCustomListBox::MakeVisible(int index) {
    if (index < 0 || !HandleAllocated()) return;
    int top = TopIndex(), rows = VisibleRows();
    // Scrolling up puts the item on the top row; scrolling down puts it on the last row: top 0, 6
    // rows and index 8 give top 3.
    if (index < top) SetTopIndex(index);
    else if (index >= top + rows) SetTopIndex(index - rows + 1);
}

void TCustomListBox::SetItemHeight(int height) {
    if (height <= 0) return;
    FItemHeight = height;
    if (HandleAllocated()) ::SendMessageA(Handle(), LB_SETITEMHEIGHT, 0, height);
}

void TCustomListBox::SetSorted(bool value) {
    if (value == FSorted) return;
    FSorted = value;
    // Only turning sorting on reorders; turning it off keeps the current order. FSorted is already
    // set, so SetItems re-adds each item through the sorting AddItem. The selection is found again
    // by text, which picks the first of any duplicates.
    if (value) {
        TStringList copy;
        copy.Assign(FItems);
        std::string selected = FItemIndex >= 0 ? FItems.Strings(FItemIndex) : std::string();
        bool had = ItemIndex() >= 0;
        SetItems(copy);
        if (had) SetItemIndex(FItems.IndexOf(selected));
    }
}

void TCustomListBox::SetOwnerDraw(bool value) {
    if (value == FOwnerDraw) return;
    FOwnerDraw = value;
    RecreateWnd();
}

void TCustomListBox::SetScrollBar(bool value) {
    if (value == FScrollBar) return;
    FScrollBar = value;
    RecreateWnd();
}

int TCustomListBox::ItemAtPos(POINT p, bool existing) {
    int n = Count();
    int h = FItemHeight > 0 ? FItemHeight : 1;
    // Only a non-owner-drawn window reports its own row height; otherwise FItemHeight is used.
    if (!FOwnerDraw && HandleAllocated()) h = std::max(1, static_cast<int>(::SendMessageA(Handle(), LB_GETITEMHEIGHT, 0, 0)));
    RECT cr = ClientRect();
    if (p.x < cr.left || p.x >= cr.right || p.y < 0 || p.y >= cr.bottom) return existing ? -1 : n;
    // Row height 16, top index 5 and y 40 give item 5 + 40/16 = 7.
    int index = TopIndex() + p.y / h;
    if (index >= n) return existing ? -1 : n;
    return index;
}

RECT TCustomListBox::ItemRect(int index) {
    RECT r{};
    if (HandleAllocated()) ::SendMessageA(Handle(), LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
    return r;
}

int TCustomListBox::FindPrefix(const std::string& prefix, int start) const {
    int n = Count();
    if (prefix.empty() || n == 0) return -1;
    // An invalid start counts as -1, so the search begins at item 0.
    if (start < -1 || start >= n) start = -1;
    for (int k = 1; k <= n; ++k) {
        // The search starts after start and wraps, checking start last: with 5 items and start 3
        // the order is 4, 0, 1, 2, 3.
        int i = (start + k) % n;
        const std::string& item = FItems.Strings(i);
        if (item.size() >= prefix.size() && CompareText(item.substr(0, prefix.size()), prefix) == 0) return i;
    }
    return -1;
}

void TCustomListBox::DrawItem(int index, const RECT& rect, UINT state, TCanvas& canvas) {
    // An OnDrawItem handler replaces the default drawing entirely.
    if (OnDrawItem) {
        OnDrawItem(this, index, rect, state, canvas);
        return;
    }
    bool selected = (state & ODS_SELECTED) != 0;
    canvas.Brush().SetColor(selected ? clHighlight : Color());
    canvas.FillRect(rect);
    canvas.Font().SetColor(selected ? clHighlightText : Font().Color());
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    RECT tr = rect;
    tr.left += 2;
    // An index of -1, which Windows passes for an empty list, gets only the fill and the focus
    // rectangle.
    if (index >= 0 && index < Count()) canvas.DrawText(Item(index), tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (state & ODS_FOCUS) canvas.DrawFocusRect(rect);
}

void TCustomListBox::WndProc(TMessage& m) {
    switch (m.Msg) {
    case CN_COMMAND:
        if (HIWORD(m.WParam) == LBN_SELCHANGE) {
            // LBN_SELCHANGE is not sent for LB_SETCURSEL, so OnSelChange reports only user
            // selection; other notifications are swallowed here.
            FItemIndex = ItemIndex();
            if (OnSelChange) OnSelChange(this);
        }
        return;
    case CN_DRAWITEM: {
        auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(m.LParam);
        // The item canvas is bound to the system's DC only for this call and is detached even when
        // DrawItem throws.
        FItemCanvas.SetHandle(dis->hDC);
        try {
            FItemCanvas.Font().Assign(Font());
            DrawItem(static_cast<int>(dis->itemID), dis->rcItem, dis->itemState, FItemCanvas);
        } catch (...) {
            FItemCanvas.SetHandle(nullptr);
            throw;
        }
        FItemCanvas.SetHandle(nullptr);
        m.Result = TRUE;
        return;
    }
    case CN_MEASUREITEM:
        // Owner-drawn rows take their height from FItemHeight, the same value CreateHandleDone
        // sets with LB_SETITEMHEIGHT.
        reinterpret_cast<MEASUREITEMSTRUCT*>(m.LParam)->itemHeight = FItemHeight;
        m.Result = TRUE;
        return;
    }
    TWinControl::WndProc(m);
}

}  // namespace corvelle
