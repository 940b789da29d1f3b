/*
 * Builds a skinned list box out of two children: an inner owner-drawn TbsListBox with its native
 * scroll bar turned off, and a separate skinned vertical scroll bar. The inner list sends drawing
 * back to DrawListItem. After selection changes, keys, scrolls and wheel turns it calls
 * SyncScrollBar, which re-runs LayoutList to decide whether the bar is shown and then sets the
 * bar's range. LoadSkinItem and ApplySkin take the "listbox" section of the skin, and a null FSkin
 * means default drawing throughout. TbsPopupListBox reuses all of this as a top-most drop-down for
 * a combo box: it selects the item under the pointer and reports clicks to the combo without ever
 * activating itself.
 */
#include "TbsSkinListBox.h"

#include <algorithm>

#include "TbsSkinComboBox.h"

namespace corvelle {

// ---- TbsListBox

TbsListBox::TbsListBox(TComponent* owner, TbsSkinListBox& box) : TCustomListBox(owner), FBox(box) {
    SetOwnerDraw(true);
    SetScrollBar(false);  // the skinned bar beside it scrolls it
    SetTabStop(false);
}

void TbsListBox::DrawItem(int index, const RECT& rect, UINT state, TCanvas& canvas) {
    FBox.DrawListItem(index, rect, state, canvas);
}

void TbsListBox::WndProc(TMessage& m) {
    // The popup variant handles mouse input first; when ListMouse takes a message, the base list
    // never sees it.
    if (auto* popup = dynamic_cast<TbsPopupListBox*>(&FBox); popup && popup->ListMouse(m)) return;
    if (m.Msg == WM_MOUSEWHEEL) {
        short delta = static_cast<short>(HIWORD(m.WParam));
        // Each wheel message moves the list by exactly one row, whatever the size of delta, and
        // the top index is held to at least 0.
        SetTopIndex(std::max(0, TopIndex() + (delta > 0 ? -1 : 1)));
        FBox.SyncScrollBar();
        return;
    }
    TCustomListBox::WndProc(m);
    // The base handles the message first, so the new selection is already in place when the bar is
    // synced and OnListClick runs.
    if (m.Msg == CN_COMMAND && HIWORD(m.WParam) == LBN_SELCHANGE) {
        FBox.SyncScrollBar();
        if (FBox.OnListClick) FBox.OnListClick(&FBox);
    }
    // Arrow keys and scroll messages can move the top row, so the bar position is refreshed
    // afterwards.
    if (m.Msg == WM_KEYDOWN || m.Msg == WM_VSCROLL) FBox.SyncScrollBar();
}

// ---- TbsSkinListBox

TbsSkinListBox::TbsSkinListBox(TComponent* owner) : TbsSkinCustomControl(owner) {
    FSkinDataName = "listbox";
    FDefaultCaptionFont.SetName("Arial");
    FDefaultCaptionFont.SetHeight(14);
    FDefaultCaptionFont.SetStyle(fsBold);
    FListBox = new TbsListBox(this, *this);
    FListBox->SetParent(this);
    FListBox->Font().Assign(FDefaultFont);
    FListBox->SetItemHeight(FDefaultItemHeight);
    FScrollBar = new TbsSkinScrollBar(this);
    FScrollBar->SetKind(TScrollBarKind::sbVertical);
    FScrollBar->SetParent(this);
    FScrollBar->SetVisible(false);
    // The bar's position is the index of the top row, matching the range set in SyncScrollBar.
    FScrollBar->OnChange = [this](TObject*) { FListBox->SetTopIndex(FScrollBar->Position()); };
    SetBounds(0, 0, 120, 150);
    LayoutList();
}

TbsSkinListBox::~TbsSkinListBox() {
    // The inner list reports to this object: it goes while this object is still whole.
    delete FListBox;
    FListBox = nullptr;
    delete FScrollBar;
    FScrollBar = nullptr;
}

void TbsSkinListBox::SetItems(const TStringList& items) {
    FListBox->SetItems(items);
    SyncScrollBar();
}

void TbsSkinListBox::SetItemIndex(int index) {
    FListBox->SetItemIndex(index);
    SyncScrollBar();
}

void TbsSkinListBox::SetDefaultItemHeight(int value) {
    // Zero or negative heights are ignored, so item height is always positive.
    if (value <= 0) return;
    FDefaultItemHeight = value;
    FListBox->SetItemHeight(value);
    SyncScrollBar();
}

void TbsSkinListBox::SetCaptionMode(bool value) {
    FCaptionMode = value;
    LayoutList();
    Invalidate();
}

bool TbsSkinListBox::HasScrollBar() {
    // Compares against the rows the list can show right now. LayoutList uses its own row count
    // computed from the available height.
    return FListBox->Count() > FListBox->VisibleRows();
}

void TbsSkinListBox::MakeVisible(int index) {
    FListBox->MakeVisible(index);
    SyncScrollBar();
}

void TbsSkinListBox::LoadSkinItem() {
    TbsSkinCustomControl::LoadSkinItem();
    FSkin = bsCopySection<TbsDataSkinListBox>(SkinData(), FIndex);
    // A skin section without a ready picture is dropped, so every FSkin check elsewhere also means
    // the picture can be drawn.
    if (!FSkinPicture.Ready()) FSkin.reset();
}

void TbsSkinListBox::ForgetSkinItem() {
    TbsSkinCustomControl::ForgetSkinItem();
    FSkin.reset();
}

void TbsSkinListBox::ApplySkin() {
    TbsSkinCustomControl::ApplySkin();
    TFont font;
    if (FSkin) AssignSkinFont(font, FSkin->Font);
    else font.Assign(FDefaultFont);
    FListBox->Font().Assign(font);
    // The skin's item height is used only when UseSkinItemHeight is set and ItemRect is not empty;
    // otherwise FDefaultItemHeight applies.
    int itemHeight = FSkin && FUseSkinItemHeight && !FSkin->ItemRect.IsEmpty() ? FSkin->ItemRect.Height() : FDefaultItemHeight;
    FListBox->SetItemHeight(itemHeight);
    FScrollBar->SetSkinDataName(FSkin ? FSkin->VScrollBarName : "vscrollbar");
    FScrollBar->SetSkinData(SkinData());
    SyncScrollBar();
    FListBox->Invalidate();
}

int TbsSkinListBox::FrameHeight() const {
    // With a skin, the frame is the skin rectangle's height minus its client area. Without one it
    // is 2 pixels top and bottom plus the caption.
    if (FSkin) return FSkinPicture.Geometry.SkinRect.Height() - FSkinPicture.Geometry.ClRect.Height();
    return 4 + CaptionHeight();
}

void TbsSkinListBox::LayoutList() {
    // Guards calls made while the children are still being built or already destroyed.
    if (!FListBox || !FScrollBar) return;
    RECT r = FSkin ? SkinClientRect() : Rect(2, 2 + CaptionHeight(), Width() - 2, Height() - 2);
    int listHeight = std::max(0, RectHeight(r));
    int rows = FListBox->ItemHeight() > 0 ? listHeight / FListBox->ItemHeight() : 0;
    // For example, a height of 150 with no caption leaves 146 pixels, which is 9 rows of 16. Ten
    // items then need the bar and the list loses 19 pixels of width. The max(1, …) means a list
    // too short for one row shows the bar only when it has two or more items.
    bool bar = FListBox->Count() > std::max(1, rows);
    if (bar) r.right -= 19;
    FListBox->SetBounds(r.left, r.top, std::max(0L, r.right - r.left), listHeight);
    FScrollBar->SetBounds(r.right, r.top, 19, listHeight);
    FScrollBar->SetVisible(bar);
}

void TbsSkinListBox::SyncScrollBar() {
    if (!FListBox || !FScrollBar) return;
    LayoutList();
    if (!FScrollBar->Visible()) return;
    int rows = FListBox->VisibleRows();
    // Range runs from 0 to the last item, with the visible rows as the page size and the top row
    // as the position.
    FScrollBar->SetRange(0, FListBox->Count() - 1, rows, FListBox->TopIndex());
}

void TbsSkinListBox::Resize() {
    TbsSkinCustomControl::Resize();
    SyncScrollBar();
}

void TbsSkinListBox::DrawListItem(int index, const RECT& rect, UINT state, TCanvas& c) {
    if (OnDrawItem) {
        OnDrawItem(this, index, rect, state, c);
        return;
    }
    bool selected = (state & ODS_SELECTED) != 0;
    // Skinned items are drawn only when the skin defines ItemRect; otherwise the default branch
    // below is used.
    if (FSkin && !FSkin->ItemRect.IsEmpty()) {
        // Focused, selected and plain items each have their picture, stretched between fixed ends.
        const TSkinRect* art = &FSkin->ItemRect;
        TColor color = FSkin->Font.Color;
        // Focus wins over selection, and each state falls back to the plain picture when its own
        // rectangle is empty.
        if ((state & ODS_FOCUS) && !FSkin->FocusItemRect.IsEmpty()) {
            art = &FSkin->FocusItemRect;
            color = FSkin->FocusFontColor;
        } else if (selected && !FSkin->ActiveItemRect.IsEmpty()) {
            art = &FSkin->ActiveItemRect;
            color = FSkin->ActiveFontColor;
        }
        int w = RectWidth(rect), h = RectHeight(rect);
        // The picture's left and right ends, ItemLeftOffset and ItemRightOffset wide, are kept
        // fixed while the middle is tiled to the row size.
        bsDrawPixels(c, rect.left, rect.top,
                     bsBuildTiledImage(FSkinPicture.Picture->Image(), *art, FSkin->ItemLeftOffset,
                                       art->Width() - FSkin->ItemRightOffset, 0, art->Height(), w, h));
        // The background is still drawn for an index outside the list, which the list can request
        // when it is empty, but no text is drawn.
        if (index < 0 || index >= FListBox->Count()) return;
        TFont font;
        AssignSkinFont(font, FSkin->Font);
        font.SetColor(color);
        c.Font().Assign(font);
        c.Brush().SetStyle(TBrushStyle::bsClear);
        RECT tr = rect;
        if (!FSkin->ItemTextRect.IsEmpty()) {
            // The text rectangle keeps its margins from both ends of the item picture.
            tr.left = rect.left + FSkin->ItemTextRect.Left;
            // The right margin is measured from ItemRect's right edge, so it stays the same when
            // the row is wider than the picture.
            tr.right = rect.right - (FSkin->ItemRect.Width() - FSkin->ItemTextRect.Right);
        }
        c.DrawText(FListBox->Item(index), tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        return;
    }
    // Default look uses the system highlight colours and the standard focus rectangle.
    c.Brush().SetColor(selected ? clHighlight : clWindow);
    c.FillRect(rect);
    if (index < 0 || index >= FListBox->Count()) return;
    c.Font().Assign(FDefaultFont);
    c.Font().SetColor(selected ? clHighlightText : FDefaultFont.Color());
    c.Brush().SetStyle(TBrushStyle::bsClear);
    RECT tr = rect;
    tr.left += 2;
    c.DrawText(FListBox->Item(index), tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (state & ODS_FOCUS) c.DrawFocusRect(rect);
}

void TbsSkinListBox::DrawSkinned(TCanvas& c) {
    // Without a skin section the base skinned drawing has no picture to use.
    if (!FSkin) return DrawDefault(c);
    TbsSkinCustomControl::DrawSkinned(c);
}

void TbsSkinListBox::DrawDefault(TCanvas& c) {
    RECT r = Rect(0, 0, Width(), Height());
    c.Brush().SetColor(clWindow);
    c.FillRect(r);
    c.Brush().SetColor(clBtnShadow);
    c.FrameRect(r);
    if (FCaptionMode) {
        RECT cr = Rect(1, 1, Width() - 1, 1 + CaptionHeight());
        c.Brush().SetColor(clBtnFace);
        c.FillRect(cr);
        c.Font().Assign(FDefaultCaptionFont);
        c.Brush().SetStyle(TBrushStyle::bsClear);
        UINT align = CaptionAlignment == TAlignment::taCenter ? DT_CENTER
                     : CaptionAlignment == TAlignment::taRightJustify ? DT_RIGHT : DT_LEFT;
        cr.left += 2;
        c.DrawText(Caption(), cr, DT_SINGLELINE | DT_VCENTER | align);
    }
}

// ---- TbsPopupListBox

TbsPopupListBox::TbsPopupListBox(TComponent* owner, TbsSkinCustomComboBox& combo)
    : TbsSkinListBox(owner), FCombo(combo) {
    SetVisible(false);
    SetTabStop(false);
}

void TbsPopupListBox::CreateParams(TCreateParams& p) {
    TbsSkinListBox::CreateParams(p);
    // A separate top-level popup, so it can extend beyond the form, instead of a child window of
    // the form.
    p.Style = WS_POPUP | WS_CLIPCHILDREN;
    p.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    p.ClassStyle = CS_SAVEBITS | CS_DBLCLKS;
    // The drop shadow where the system draws it for menus of this age (version 5.1).
    DWORD version = ::GetVersion();
    // Only the exact major.minor pair 5.1 gets the shadow class style.
    if (LOBYTE(LOWORD(version)) == 5 && HIBYTE(LOWORD(version)) == 1) p.ClassStyle |= CS_DROPSHADOW;
    // Owned by the combo's window; positioned in screen coordinates.
    p.WndParent = FCombo.Handle();
}

bool TbsPopupListBox::IsOpen() const { return HandleAllocated() && Visible(); }

void TbsPopupListBox::ShowAt(int x, int y) {
    // The position changes while the size stays as already set on the control.
    SetBounds(x, y, Width(), Height());
    SetVisible(true);
    ::SetWindowPos(Handle(), HWND_TOPMOST, x, y, Width(), Height(), SWP_SHOWWINDOW | SWP_NOACTIVATE);
    SyncScrollBar();
}

void TbsPopupListBox::HidePopup() {
    SetVisible(false);
    if (HandleAllocated()) ::ShowWindow(Handle(), SW_HIDE);
}

bool TbsPopupListBox::ListMouse(TMessage& m) {
    switch (m.Msg) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // Casting to short keeps coordinates negative when the pointer is captured outside the
        // window.
        POINT p{static_cast<short>(LOWORD(m.LParam)), static_cast<short>(HIWORD(m.LParam))};
        int index = FListBox->ItemAtPos(p, true);
        // Hovering moves the selection, so the highlighted row follows the pointer.
        if (index >= 0 && index != FListBox->ItemIndex()) FListBox->SetItemIndex(index);
        // A press or double press hands over to the combo; plain moves never do.
        if (m.Msg != WM_MOUSEMOVE) FCombo.ListPressed();
        return true;
    }
    // Button-up is swallowed so the base list does not act on a release whose press was already
    // handled.
    case WM_LBUTTONUP:
        return true;
    case WM_MOUSEACTIVATE:
        // A click in the list must not activate the drop-down: the combo would lose the focus
        // and close it before the click is taken.
        m.Result = MA_NOACTIVATE;
        return true;
    }
    return false;
}

void TbsPopupListBox::WndProc(TMessage& m) {
    // Handled here as well as in ListMouse so the popup window itself, and not only the inner
    // list, never activates.
    if (m.Msg == WM_MOUSEACTIVATE) {
        m.Result = MA_NOACTIVATE;
        return;
    }
    TbsSkinListBox::WndProc(m);
}

}  // namespace corvelle
