/*
 * Hosts the platform rich edit with its non-client area removed and mirrors its scroll state into
 * up to two linked skinned scroll bars. Messages that can move the text, as well as changes,
 * resizes and skin changes, end in SyncScrollBars, which reads the platform ranges and copies them
 * into the bars. Moving a bar calls ScrollTo, which scrolls the edit and then syncs back. FSyncing
 * keeps the two directions from feeding each other. ApplySkin takes the font and colour from the
 * skin section or from the defaults, or changes only the charset, and the edit menu routes its
 * commands through EditCommandEnabled and EditCommand.
 */
#include "TbsSkinRichEdit.h"

#include <richedit.h>

#include "Clipbrd.h"

namespace corvelle {

TbsSkinRichEdit::TbsSkinRichEdit(TComponent* owner)
    : TCustomRichEdit(owner), FSkinData([this] {
          FIndex = -1;
          ApplySkin();
      }) {
    // Both platform bars stay on so the control keeps its scroll ranges; they are never shown.
    ScrollBarsVert = true;
    ScrollBarsHorz = true;
    FDefaultFont.SetName("Arial");
    FDefaultFont.SetHeight(14);
    FDefaultFont.SetColor(clWindowText);
    // Editing the default font matters only with skin support on; otherwise the pane keeps its own
    // font.
    FDefaultFont.OnChange = [this](TObject*) {
        if (FSkinSupport) ApplySkin();
    };
    FEditMenu.Enabled = [this](TbsEditCommand c) { return EditCommandEnabled(c); };
    FEditMenu.Run = [this](TbsEditCommand c) { EditCommand(c); };
}

bool TbsSkinRichEdit::EditCommandEnabled(TbsEditCommand command) {
    // Every command is disabled until the window exists, because each answer below asks the window
    // or its text.
    if (!HandleAllocated()) return false;
    bool selection = SelLength() > 0;
    switch (command) {
    case ecUndo:
        return !ReadOnly() && ::SendMessageA(Handle(), EM_CANUNDO, 0, 0) != 0;
    case ecCut:
    case ecDelete:
        return selection && !ReadOnly();
    case ecCopy:
        return selection;
    case ecPaste:
        return !ReadOnly() && ClipboardHasText();
    case ecSelectAll:
        // Select all is offered only while something is still unselected. For example, with 10
        // characters and all 10 selected, it is disabled.
        return SelLength() < TextLength();
    }
    return false;
}

void TbsSkinRichEdit::EditCommand(TbsEditCommand command) {
    // Checked again here, so a command from the menu or from code never runs when it would be
    // disabled.
    if (!HandleAllocated() || !EditCommandEnabled(command)) return;
    // The pane's own handling: the same as the keyboard's Ctrl+Z, Ctrl+X, Ctrl+C, Ctrl+V and Delete.
    static const UINT messages[] = {0, WM_UNDO, WM_CUT, WM_COPY, WM_PASTE, WM_CLEAR};
    // Select all has no message in the table and sets a selection from 0 to the end instead.
    if (command == ecSelectAll) ::SendMessageA(Handle(), EM_SETSEL, 0, -1);
    else ::SendMessageA(Handle(), messages[command], 0, 0);
    // Cut, paste, undo and delete can change the text length and so the scroll ranges.
    SyncScrollBars();
}

TbsSkinRichEdit::~TbsSkinRichEdit() {
    SetDestroying();
    // The bars can outlive the pane, and their handlers capture this, so they are cleared before
    // the edit goes away.
    if (FVScrollBar) FVScrollBar->OnChange = nullptr, FVScrollBar->OnUpButtonClick = nullptr, FVScrollBar->OnDownButtonClick = nullptr;
    if (FHScrollBar) FHScrollBar->OnChange = nullptr;
}

void TbsSkinRichEdit::Notification(TComponent* component, TOperation operation) {
    TCustomRichEdit::Notification(component, operation);
    if (operation != TOperation::opRemove) return;
    // The setters register free notifications, so a freed bar clears its pointer here and is not
    // used afterwards.
    if (component == FVScrollBar) FVScrollBar = nullptr;
    if (component == FHScrollBar) FHScrollBar = nullptr;
}

void TbsSkinRichEdit::SetSkinSupport(bool value) {
    FSkinSupport = value;
    ApplySkin();
}

void TbsSkinRichEdit::SetDefaultColor(TColor color) {
    FDefaultColor = color;
    if (FSkinSupport) ApplySkin();
}

void TbsSkinRichEdit::SetSkinData(TbsSkinData* data) {
    FSkinData.Set(data);
    if (!IsDesigning()) ApplySkin();
}

void TbsSkinRichEdit::LoadSkinItem() { FIndex = bsFindControlIndex(SkinData(), FSkinDataName); }

void TbsSkinRichEdit::ApplySkin() {
    LoadSkinItem();
    // The charset is worked out before the three cases, because each case uses it.
    BYTE charset = bsSkinCharset(SkinData(), FDefaultFont.Charset());
    auto skin = bsCopySection<TbsDataSkinRichEdit>(SkinData(), FIndex);
    if (FSkinSupport && skin) {
        TFont font;
        bsAssignSkinFont(font, skin->Font, true, FDefaultFont, SkinData());
        Font().Assign(font);
        SetColor(skin->BGColor);
    } else if (FSkinSupport) {
        SetColor(FDefaultColor);
        Font().Assign(FDefaultFont);
        Font().SetCharset(charset);
    } else if (Font().Charset() != charset) {
        // The panes keep their own font and colour; only the script follows the skin.
        Font().SetCharset(charset);
    }
    if (HandleAllocated()) SyncScrollBars();
}

void TbsSkinRichEdit::SetVScrollBar(TbsSkinScrollBar* bar) {
    // The old bar's handlers are cleared first, so a bar that is unlinked no longer scrolls this
    // pane.
    if (FVScrollBar) {
        FVScrollBar->OnChange = nullptr;
        FVScrollBar->OnUpButtonClick = nullptr;
        FVScrollBar->OnDownButtonClick = nullptr;
        RemoveFreeNotification(FVScrollBar);
    }
    FVScrollBar = bar;
    if (!bar) return;
    FreeNotification(bar);
    bar->OnChange = [this](TObject*) { ScrollTo(SB_VERT, FVScrollBar->Position()); };
    bar->OnUpButtonClick = [this](TObject*) {
        // The up button is at the far end and moves the text down a line. It moves only while the
        // position is below Max - PageSize + 1; with Max 999 and PageSize 300 it stops at 700.
        if (FVScrollBar->Position() < FVScrollBar->Max() - FVScrollBar->PageSize() + 1)
            ::SendMessageA(Handle(), WM_VSCROLL, SB_LINEDOWN, 0);
        SyncScrollBars();
    };
    bar->OnDownButtonClick = [this](TObject*) {
        // The down button scrolls up a line unless the bar is already at the top.
        if (FVScrollBar->Position() != 0) ::SendMessageA(Handle(), WM_VSCROLL, SB_LINEUP, 0);
        SyncScrollBars();
    };
    if (HandleAllocated()) SyncScrollBars();
}

void TbsSkinRichEdit::SetHScrollBar(TbsSkinScrollBar* bar) {
    if (FHScrollBar) {
        FHScrollBar->OnChange = nullptr;
        RemoveFreeNotification(FHScrollBar);
    }
    FHScrollBar = bar;
    if (!bar) return;
    FreeNotification(bar);
    bar->OnChange = [this](TObject*) { ScrollTo(SB_HORZ, FHScrollBar->Position()); };
    if (HandleAllocated()) SyncScrollBars();
}

void TbsSkinRichEdit::ScrollTo(int kind, int position) {
    // Ignored during a sync, so bar updates made by SyncScrollBars never scroll the edit back.
    if (FSyncing) return;
    UINT msg = kind == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
    // For example, a position of 70000 does not fit the 16-bit field, so the current scroll point
    // is read and only its vertical or horizontal coordinate is replaced.
    if (position >= 0 && position <= 0xFFFF) {
        ::SendMessageA(Handle(), msg, MAKEWPARAM(SB_THUMBPOSITION, position), 0);
    } else {
        // The 16-bit field cannot carry it: long articles scroll by the scroll position
        // message instead.
        POINT p{};
        ::SendMessageA(Handle(), EM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&p));
        if (kind == SB_VERT) p.y = position;
        else p.x = position;
        ::SendMessageA(Handle(), EM_SETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&p));
    }
    SyncScrollBars();
}

void TbsSkinRichEdit::SyncBar(TbsSkinScrollBar* bar, int kind, int extent) {
    if (!bar) return;
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_POS;
    ::GetScrollInfo(Handle(), kind, &si);
    // When everything fits, the edit hides its own bar and leaves the last range behind
    // (after a minimize the range of a pane a few pixels wide), so whether the edit shows
    // its bar is what says there is something to scroll.
    const bool shown = ::GetWindowLongA(Handle(), GWL_STYLE) & (kind == SB_VERT ? WS_VSCROLL : WS_HSCROLL);
    // The bar gets the platform range and the client extent as its page size. It is enabled only
    // when the platform bar is shown, the range is non-empty, the page is smaller than the maximum
    // and there is text.
    if (shown && si.nMin < si.nMax && extent < si.nMax && TextLength() > 0) {
        if (!bar->Enabled()) bar->SetEnabled(true);
        bar->SetRange(si.nMin, si.nMax, extent, si.nPos);
    } else {
        // With nothing to scroll, the bar is disabled and the platform range is zeroed, so a stale
        // range is not read back on the next sync.
        bar->SetEnabled(false);
        ::SetScrollRange(Handle(), kind, 0, 0, FALSE);
    }
}

void TbsSkinRichEdit::SyncScrollBars() {
    if (!HandleAllocated() || FSyncing) return;
    // The flag blocks re-entry and ScrollTo while the bars are updated. It is reset on an
    // exception before rethrowing, so later syncs are not blocked.
    FSyncing = true;
    try {
        RECT r = ClientRect();
        SyncBar(FVScrollBar, SB_VERT, RectHeight(r));
        SyncBar(FHScrollBar, SB_HORZ, RectWidth(r));
    } catch (...) {
        FSyncing = false;
        throw;
    }
    FSyncing = false;
}

void TbsSkinRichEdit::Change() {
    TCustomRichEdit::Change();
    SyncScrollBars();
}

void TbsSkinRichEdit::Resize() {
    TCustomRichEdit::Resize();
    SyncScrollBars();
}

void TbsSkinRichEdit::WndProc(TMessage& m) {
    switch (m.Msg) {
    // Reporting no non-client area makes the whole window client area, so the system border and
    // bars take up no room.
    case WM_NCCALCSIZE:
        // No non-client area: the platform's border and scroll bars never show.
        m.Result = 0;
        return;
    case WM_NCPAINT:
        m.Result = 0;
        return;
    // Each of these can move the text or caret, so the bars are synced after the edit has handled
    // them.
    case WM_MOUSEWHEEL:
    case WM_KEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_VSCROLL:
    case WM_HSCROLL:
        TCustomRichEdit::WndProc(m);
        SyncScrollBars();
        return;
    case CN_NOTIFY:
        TCustomRichEdit::WndProc(m);
        SyncScrollBars();  // the caret may have scrolled the text
        return;
    case SkinChanging:
        // The cached index is dropped while the skin is changing; the SkinChanged message then
        // loads it again and reapplies the skin.
        FIndex = -1;
        return;
    case SkinChanged:
        ApplySkin();
        return;
    case WM_CONTEXTMENU:
        // Focus moves to the pane first, so the menu's commands act on it. The message's LParam
        // passes the menu position on to the popup.
        if (!Focused() && CanFocus()) SetFocus();
        FEditMenu.PopupFor(this, SkinData(), m.LParam);
        return;
    }
    TCustomRichEdit::WndProc(m);
}

}  // namespace corvelle
