/*
 * Draws a skinned combo box and runs its popup list. In fixed style the control paints the chosen
 * item itself; in edit style an owned edit fills the area left of the drop button. A left press on
 * the button, or anywhere in fixed style, opens the list and makes a drag: moving over the list
 * tracks the selection, moving past its top or bottom scrolls it on a timer, and releasing over
 * the list accepts the item. FSavedIndex holds the selection to restore when the list closes
 * without accepting. FInEditChange stops the edit's text and the control's text from copying into
 * each other in a loop. Two window timers on the control's own handle drive the auto-scroll and
 * the fade-in of the list.
 */
#include "TbsSkinComboBox.h"

#include <algorithm>

namespace corvelle {

namespace {
// Timer ids on this control's handle; WndProc tells them apart by WParam.
constexpr UINT_PTR kAutoScrollTimer = 1;
constexpr UINT_PTR kFadeTimer = 2;
// Opacity added per fade tick. With the 10 ms timer that DropDown starts, reaching an
// AlphaBlendValue of 200 takes 100 ticks.
constexpr BYTE kFadeStep = 2;
// Drop button width without a skin; LayoutEdit also keeps this width free of the edit.
constexpr int kButtonWidth = 17;
}  // namespace

TbsSkinCustomComboBox::TbsSkinCustomComboBox(TComponent* owner) : TbsSkinCustomControl(owner) {
    FSkinDataName = "combobox";
    FClickOnMouseUp = false;
    FDefaultFont.SetColor(clWindowText);
    SetTabStop(true);
    // The popup is created here and freed only in the destructor, so the other methods use FPopup
    // without checking it for null.
    FPopup = new TbsPopupListBox(this, *this);
    FPopup->SetParent(this);
    SetBounds(0, 0, 120, 20);
}

TbsSkinCustomComboBox::~TbsSkinCustomComboBox() {
    // The timers are keyed to this control's handle, so they are stopped before anything else is
    // torn down.
    StopAutoScroll();
    StopFade();
    // The list and the edit report to this object: they go while it is still whole.
    delete FEdit;
    FEdit = nullptr;
    delete FPopup;
    FPopup = nullptr;
}

void TbsSkinCustomComboBox::SetItems(const TStringList& items) {
    // The items live in the popup's list box; Count and Item are always read back through FPopup.
    FPopup->SetItems(items);
    Invalidate();
}

void TbsSkinCustomComboBox::SetImages(TbsImageList* images) {
    // Returning on the same list keeps the free notification from being removed and then added
    // again.
    if (images == FImages) return;
    if (FImages) RemoveFreeNotification(FImages);
    FImages = images;
    if (FImages) FreeNotification(FImages);
    Invalidate();
}

void TbsSkinCustomComboBox::SetImageIndex(int value) {
    FImageIndex = value;
    Invalidate();
}

void TbsSkinCustomComboBox::Notification(TComponent* component, TOperation operation) {
    TbsSkinCustomControl::Notification(component, operation);
    // Clearing FImages when that image list is destroyed keeps the drawing code from using it
    // afterwards.
    if (operation == TOperation::opRemove && component == FImages) {
        FImages = nullptr;
        Invalidate();
    }
}

void TbsSkinCustomComboBox::SetDropDownCount(int value) {
    // Zero and negative values are ignored, so DropDown shows at least one row whenever the list
    // has items.
    if (value > 0) FDropDownCount = value;
}

void TbsSkinCustomComboBox::SetStyle(TbsSkinCustomComboBoxStyle style) {
    if (style == FStyle) return;
    FStyle = style;
    // The new edit starts with the current text and reports changes and key-ups back to this
    // control; it takes over the tab stop and, if the control had focus, the focus too.
    if (style == TbsSkinCustomComboBoxStyle::bscbEditStyle) {
        FEdit = new TbsCustomEdit(this);
        FEdit->SetParent(this);
        FEdit->Font().Assign(FDefaultFont);
        FEdit->SetText(Text());
        FEdit->OnChange = [this](TObject*) { EditChanged(); };
        FEdit->OnKeyUp = [this](TObject*, WORD& key, TShiftState) { EditKeyUp(key); };
        LayoutEdit();
        SetTabStop(false);
        if (Focused() && FEdit->CanFocus()) FEdit->SetFocus();
    } else {
        delete FEdit;
        FEdit = nullptr;
        SetTabStop(true);
    }
    // The window is recreated after either switch.
    RecreateWnd();
    Invalidate();
}

void TbsSkinCustomComboBox::LayoutEdit() {
    if (!FEdit) return;
    // Example without a skin: a 120x20 control gets an edit at (2,2) sized 99x16, because 120-17-4
    // is 99 and 20-4 is 16. std::max keeps both sizes at zero or above on very small controls.
    if (FSkin) {
        RECT cl = SkinClientRect();
        cl.right = std::min(cl.right, ButtonRect().left);
        FEdit->SetBounds(cl.left, cl.top, std::max(0, RectWidth(cl)), std::max(0, RectHeight(cl)));
        return;
    }
    FEdit->SetBounds(2, 2, std::max(0, Width() - kButtonWidth - 4), std::max(0, Height() - 4));
}

void TbsSkinCustomComboBox::LoadSkinItem() {
    TbsSkinCustomControl::LoadSkinItem();
    FSkin = bsCopySection<TbsDataSkinComboBox>(SkinData(), FIndex);
    // The section is dropped when its picture isn't ready, so a set FSkin means FSkinPicture can
    // be drawn and measured; ButtonRect and DrawSkinned rely on this.
    if (!FSkinPicture.Ready()) FSkin.reset();
}

void TbsSkinCustomComboBox::ForgetSkinItem() {
    TbsSkinCustomControl::ForgetSkinItem();
    FSkin.reset();
    if (FPopup) FPopup->ForgetSkinItem();
}

std::string TbsSkinCustomComboBox::ListBoxSkinDataName() const {
    // An empty ListBoxName in the skin falls back to "listbox".
    return FSkin && !FSkin->ListBoxName.empty() ? FSkin->ListBoxName : "listbox";
}

void TbsSkinCustomComboBox::ApplySkin() {
    TbsSkinCustomControl::ApplySkin();
    if (FEdit) {
        TFont font;
        if (FSkin) AssignSkinFont(font, FSkin->Font);
        else font.Assign(FDefaultFont);
        FEdit->Font().Assign(font);
    }
    LayoutEdit();
    // The popup is reskinned here and again on each DropDown.
    FPopup->SetSkinDataName(ListBoxSkinDataName());
    FPopup->SetSkinData(SkinData());
}

void TbsSkinCustomComboBox::BoundsChanged() { LayoutEdit(); }

void TbsSkinCustomComboBox::EditChanged() {
    // Set while this method pushes text into the control, so the TextChanged that follows does not
    // write it back into the edit.
    if (FInEditChange) return;
    std::string text = FEdit->Text();
    int match = FPopup->ListBox().FindPrefix(text, -1);
    if (match >= 0) {
        // The first item starting with the typed text is selected when auto-complete is on;
        // otherwise it is only scrolled into view.
        if (FAutoComplete) FPopup->SetItemIndex(match);
        else FPopup->MakeVisible(match);
    }
    FInEditChange = true;
    try {
        SetText(text);
    } catch (...) {
        FInEditChange = false;
        throw;
    }
    FInEditChange = false;
}

void TbsSkinCustomComboBox::EditKeyUp(WORD key) {
    // Keys with codes below 48, such as backspace, delete and the arrows, never trigger
    // completion, so deleting text does not bring the suggestion back.
    if (!FEdit || !FAutoComplete || key < 48) return;
    // Completing by character count would split multi-byte characters in these sets.
    BYTE cs = FEdit->Font().Charset();
    if (cs == SHIFTJIS_CHARSET || cs == GB2312_CHARSET || cs == CHINESEBIG5_CHARSET) return;
    DWORD now = Clock();
    // Key-ups within 200 ms of the last completion are skipped.
    if (FCompleted && now - FLastCompleteTime < 200) return;
    std::string typed = FEdit->Text();
    if (typed.empty()) return;
    int match = FPopup->ListBox().FindPrefix(typed, -1);
    if (match < 0) return;
    FCompleted = true;
    FLastCompleteTime = now;
    // SelectItem puts the whole item into the edit through SetText and TextChanged. The tail
    // beyond what was typed is then selected: typing "ap" against "apple" gives SelStart 2 and
    // SelLength 3, so the next key overwrites the suggestion.
    SelectItem(match);
    int full = static_cast<int>(FEdit->Text().size());
    int kept = std::min(static_cast<int>(typed.size()), full);
    FEdit->SetSelStart(kept);
    FEdit->SetSelLength(full - kept);
}

void TbsSkinCustomComboBox::TextChanged() {
    // Copies the control's text into the edit unless the change came from the edit or the texts
    // already match; OnChange fires either way.
    if (FEdit && !FInEditChange && FEdit->Text() != Text()) {
        FInEditChange = true;
        try {
            FEdit->SetText(Text());
        } catch (...) {
            FInEditChange = false;
            throw;
        }
        FInEditChange = false;
    }
    Invalidate();
    if (OnChange) OnChange(this);
}

void TbsSkinCustomComboBox::SelectItem(int index) {
    FPopup->SetItemIndex(index);
    int sel = FPopup->ItemIndex();
    // Text changes only when the popup ends up with a valid selection; FSavedIndex always takes
    // the popup's resulting index, even -1.
    if (FPopup->Count() > 0 && sel != -1) SetText(FPopup->ListBox().Item(sel));
    FSavedIndex = sel;
    Invalidate();
    // Click and change events fire only at run time, not while loading or designing.
    if (!IsLoading() && !IsDesigning()) {
        DoClick();
        Change();
    }
}

void TbsSkinCustomComboBox::DropDown() {
    int count = FPopup->Count();
    // An empty list never opens.
    if (count == 0) return;
    FPointerWasInside = false;
    StopAutoScroll();
    if (OnDropDown) OnDropDown(this);
    int width = FListBoxWidth > 0 ? FListBoxWidth : Width();
    int rows = std::min(count, FDropDownCount);
    FPopup->SetSkinDataName(ListBoxSkinDataName());
    FPopup->SetSkinData(SkinData());
    // Example: 20 items, DropDownCount 8, item height 16 and frame height 4 give 8*16+4 = 132
    // pixels.
    int height = rows * FPopup->ItemHeight() + FPopup->FrameHeight();
    POINT p = ClientToScreen(POINT{0, Height()});
    HMONITOR mon = ::MonitorFromWindow(Handle(), MONITOR_DEFAULTTONEAREST);
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    ::GetMonitorInfoA(mon, &mi);
    // The list opens under the control; if its bottom would pass the monitor's work area, it opens
    // above the control's top edge.
    if (p.y + height > mi.rcWork.bottom) p.y = ClientToScreen(POINT{0, 0}).y - height;
    if (FEdit && FEdit->CanFocus()) FEdit->SetFocus();
    // This is the selection CloseUp restores when the list closes without accepting.
    FSavedIndex = FPopup->ItemIndex();
    FPopup->SetBounds(p.x, p.y, width, height);
    // Selecting 1 and then 0 scrolls the list to its top.
    if (FSavedIndex == 0 && count > 1) {
        FPopup->SetItemIndex(1);
        FPopup->SetItemIndex(0);
    }
    FPopup->MakeVisible(FPopup->ItemIndex());
    StopFade();
    // A fade runs only with alpha blending, its animation and a nonzero target. It starts fully
    // transparent, and the timer raises the opacity; without it the target opacity is set at once.
    bool fade = AlphaBlend && AlphaBlendAnimation && AlphaBlendValue > 0;
    SetListOpacity(AlphaBlend, fade ? 0 : AlphaBlendValue);
    FPopup->ShowAt(p.x, p.y);
    if (fade) {
        FFadeAlpha = 0;
        ::SetTimer(Handle(), kFadeTimer, 10, nullptr);
    }
    Invalidate();
}

void TbsSkinCustomComboBox::SetListOpacity(bool layered, BYTE alpha) { SetWindowOpacity(FPopup->Handle(), layered, alpha); }

void TbsSkinCustomComboBox::StopFade() {
    // FFadeAlpha of -1 means no fade is running; the timer is killed only when one may exist and
    // the handle is still there.
    if (FFadeAlpha >= 0 && HandleAllocated()) ::KillTimer(Handle(), kFadeTimer);
    FFadeAlpha = -1;
}

void TbsSkinCustomComboBox::CloseUp(bool accept) {
    StopAutoScroll();
    StopFade();
    // The timers are stopped even when the list is already closed, which makes DoExit harmless
    // then.
    if (!FPopup->IsOpen()) return;
    FPopup->HidePopup();
    FMouseCaptured = false;
    int sel = FPopup->ItemIndex();
    // The saved selection comes back when nothing is selected or the close is not an accept. Only
    // an accepted, valid item changes the text, with all of it selected in edit style, and fires
    // click and change. OnCloseUp fires on accept alone.
    if (sel == -1) {
        FPopup->SetItemIndex(FSavedIndex);
    } else if (accept && sel < FPopup->Count()) {
        std::string item = FPopup->ListBox().Item(sel);
        if (FEdit) {
            FEdit->SetText(item);
            FEdit->SelectAll();
        } else {
            SetText(item);
        }
        FSavedIndex = sel;
        Invalidate();
        DoClick();
        Change();
    } else {
        FPopup->SetItemIndex(FSavedIndex);
    }
    Invalidate();
    if (accept && OnCloseUp) OnCloseUp(this);
}

void TbsSkinCustomComboBox::ListPressed() {
    FMouseCaptured = true;
    // Mouse capture moves to this control, so its MouseMove and MouseUp track the drag from the
    // list.
    FPointerWasInside = true;
    ::SetCapture(Handle());
}

void TbsSkinCustomComboBox::StartAutoScroll(int direction) {
    // Direction 1 scrolls up and 2 scrolls down. Returning on the same direction keeps every mouse
    // move from restarting the timer.
    if (direction == FAutoScroll) return;
    FAutoScroll = direction;
    ::SetTimer(Handle(), kAutoScrollTimer, 25, nullptr);
}

void TbsSkinCustomComboBox::StopAutoScroll() {
    if (FAutoScroll && HandleAllocated()) ::KillTimer(Handle(), kAutoScrollTimer);
    FAutoScroll = 0;
}

RECT TbsSkinCustomComboBox::ButtonRect() const {
    // The skin's button has the size of its art and is centred vertically, and its right end sits
    // inside the picture's right border. Example: a 120-wide skin with ClRect.Right 100 and a
    // 17-wide button leaves an edge of 3; a 150x22 control with a 16-high button gets
    // (130,3,147,19).
    if (FSkin && !FSkin->ButtonRect.IsEmpty()) {
        // The skin's button fills the picture's part right of the client area, inside its edge.
        const TbsSkinGeometry& g = FSkinPicture.Geometry;
        int bw = FSkin->ButtonRect.Width(), bh = FSkin->ButtonRect.Height();
        int edge = std::max(0, g.SkinRect.Width() - g.ClRect.Right - bw);
        int top = (Height() - bh) / 2;
        return Rect(Width() - edge - bw, top, Width() - edge, top + bh);
    }
    // Without a skin, a 17-pixel strip inside the 1-pixel frame: a 120x20 control gets
    // (102,1,119,19).
    return Rect(Width() - kButtonWidth - 1, 1, Width() - 1, Height() - 1);
}

void TbsSkinCustomComboBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == TMouseButton::mbLeft && Enabled()) {
        bool fixed = FStyle == TbsSkinCustomComboBoxStyle::bscbFixedStyle;
        if (fixed && !Focused() && CanFocus()) SetFocus();
        // In fixed style any left press acts as a press on the button, and a second press closes
        // the list without accepting.
        if (PtInRectR(ButtonRect(), x, y) || fixed) {
            FButtonPressed = true;
            Invalidate();
            if (!FPopup->IsOpen()) {
                // Set before DropDown, which clears FPointerWasInside, so the drag only counts
                // once the pointer has entered the list.
                FMouseCaptured = true;
                DropDown();
            } else {
                CloseUp(false);
            }
        }
    }
    TbsSkinCustomControl::MouseDown(button, shift, x, y);
}

void TbsSkinCustomComboBox::MouseMove(TShiftState shift, int x, int y) {
    bool hot = PtInRectR(ButtonRect(), x, y);
    if (hot != FButtonHot) {
        FButtonHot = hot;
        Invalidate();
    }
    if (FMouseCaptured && FPopup->IsOpen()) {
        TbsListBox& list = FPopup->ListBox();
        POINT screen = ClientToScreen(POINT{x, y});
        // The pointer is converted to the list's client coordinates, since the capture sends the
        // moves to this control.
        POINT in = list.ScreenToClient(screen);
        RECT lr = list.ClientRect();
        if (PtInRectR(lr, in.x, in.y)) {
            int index = list.ItemAtPos(in, true);
            if (index >= 0 && index != list.ItemIndex()) FPopup->SetItemIndex(index);
            FPointerWasInside = true;
            StopAutoScroll();
        } else if (FPointerWasInside && FPopup->HasScrollBar()) {
            if (in.y < lr.top) StartAutoScroll(1);
            else if (in.y >= lr.bottom) StartAutoScroll(2);
            else StopAutoScroll();
        } else {
            StopAutoScroll();
        }
    }
    TbsSkinCustomControl::MouseMove(shift, x, y);
}

void TbsSkinCustomComboBox::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == TMouseButton::mbLeft) {
        FButtonPressed = false;
        Invalidate();
        // A release closes the list only after the drag entered it, and accepts only over the
        // popup or one of its child windows.
        if (FMouseCaptured && FPointerWasInside) {
            FMouseCaptured = false;
            if (::GetCapture() == Handle()) ::ReleaseCapture();
            POINT screen = ClientToScreen(POINT{x, y});
            HWND under = ::WindowFromPoint(screen);
            bool overList = under && (under == FPopup->Handle() || ::IsChild(FPopup->Handle(), under));
            CloseUp(overList);
        } else {
            // Released without entering the list: it stays open.
            FMouseCaptured = false;
        }
    }
    TbsSkinCustomControl::MouseUp(button, shift, x, y);
}

void TbsSkinCustomComboBox::MouseLeave() {
    if (FButtonHot) {
        FButtonHot = false;
        Invalidate();
    }
    TbsSkinCustomControl::MouseLeave();
}

bool TbsSkinCustomComboBox::WantsKey(WORD key) {
    // Enter and Escape are claimed only while the list is open, so a closed combo box leaves them
    // to the form.
    return (key == VK_RETURN || key == VK_ESCAPE) && FPopup->IsOpen();
}

bool TbsSkinCustomComboBox::KeyDown(WORD& key, TShiftState shift) {
    if (TbsSkinCustomControl::KeyDown(key, shift)) return true;
    // In edit style the keys go to the edit, not here.
    if (FStyle != TbsSkinCustomComboBoxStyle::bscbFixedStyle) return false;
    bool alt = (shift & ssAlt) != 0;
    int index = ItemIndex(), count = FPopup->Count();
    switch (key) {
    case VK_UP:
    case VK_LEFT:
        // Alt with Up or Left closes the list; Alt with Down or Right opens it. Without Alt these
        // keys step the selection and stop at both ends.
        if (alt) {
            if (FPopup->IsOpen()) CloseUp(false);
        } else if (index > 0) {
            SelectItem(index - 1);
        }
        return true;
    case VK_DOWN:
    case VK_RIGHT:
        if (alt) {
            if (!FPopup->IsOpen()) DropDown();
        } else if (index < count - 1) {
            SelectItem(index + 1);
        }
        return true;
    case VK_PRIOR:
        // Example: at index 10 with DropDownCount 8, Page Up selects 1 and Page Down selects 17,
        // clamped to the last item.
        if (count > 0) SelectItem(std::max(0, index - FDropDownCount - 1));
        return true;
    case VK_NEXT:
        if (count > 0) SelectItem(std::min(count - 1, index + FDropDownCount - 1));
        return true;
    case VK_RETURN:
        if (FPopup->IsOpen()) {
            CloseUp(true);
            return true;
        }
        return false;
    case VK_ESCAPE:
        if (FPopup->IsOpen()) {
            CloseUp(false);
            return true;
        }
        return false;
    }
    return false;
}

bool TbsSkinCustomComboBox::KeyPress(char& key) {
    if (TbsSkinCustomControl::KeyPress(key)) return true;
    if (FStyle != TbsSkinCustomComboBoxStyle::bscbFixedStyle) return false;
    // Control characters below 32 are left to other handlers.
    if (static_cast<unsigned char>(key) < 32) return false;
    DWORD now = Clock();
    if (FAutoComplete) {
        // With auto-complete, keys less than 500 ms apart build one search string; a longer pause
        // starts a new one. Without it each key searches alone.
        if (now - FLastKeyTime > 499) FSearch.clear();
        FSearch += key;
        FLastKeyTime = now;
    } else {
        FSearch.assign(1, key);
    }
    int match = -1;
    // A one-character search passes the current ItemIndex to FindPrefix; longer strings pass -1.
    // The key is consumed even when nothing matches.
    if (FSearch.size() == 1) match = FPopup->ListBox().FindPrefix(FSearch, ItemIndex());
    else if (!FSearch.empty()) match = FPopup->ListBox().FindPrefix(FSearch, -1);
    if (match >= 0) SelectItem(match);
    return true;
}

void TbsSkinCustomComboBox::DoExit() {
    // Losing focus closes the list without accepting.
    CloseUp(false);
    Invalidate();
    TbsSkinCustomControl::DoExit();
}

void TbsSkinCustomComboBox::WndProc(TMessage& m) {
    switch (m.Msg) {
    case WM_TIMER:
        if (m.WParam == kAutoScrollTimer) {
            int sel = FPopup->ItemIndex(), count = FPopup->Count();
            // Each tick moves the popup's selection one item the current way and scrolls it into
            // view; it stops at either end.
            if (FAutoScroll == 1 && sel > 0) FPopup->SetItemIndex(sel - 1);
            else if (FAutoScroll == 2 && sel < count - 1) FPopup->SetItemIndex(sel + 1);
            FPopup->MakeVisible(FPopup->ItemIndex());
            return;
        }
        if (m.WParam == kFadeTimer) {
            // A tick after the fade ended or the list closed just kills the timer.
            if (FFadeAlpha < 0 || !FPopup->IsOpen()) {
                StopFade();
                return;
            }
            FFadeAlpha = std::min<int>(FFadeAlpha + kFadeStep, AlphaBlendValue);
            SetListOpacity(true, static_cast<BYTE>(FFadeAlpha));
            if (FFadeAlpha >= AlphaBlendValue) StopFade();
            return;
        }
        break;
    case WM_MOUSEWHEEL:
        if (FStyle == TbsSkinCustomComboBoxStyle::bscbFixedStyle) {
            // A negative or zero delta, rolling toward the user, moves down. While the list is
            // open only the list's highlight moves; when closed the item is selected.
            short delta = static_cast<short>(HIWORD(m.WParam));
            int sel = ItemIndex(), count = FPopup->Count();
            int next = delta <= 0 ? sel + 1 : sel - 1;
            if (next >= 0 && next < count) {
                if (FPopup->IsOpen()) {
                    FPopup->SetItemIndex(next);
                    FPopup->MakeVisible(next);
                } else {
                    SelectItem(next);
                }
            }
        }
        // The wheel is consumed in every style and never reaches the base handler.
        m.Result = 0;
        return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        Invalidate();
        break;
    case WM_CAPTURECHANGED:
        // LParam is the window gaining capture; auto-scroll stops when another window takes it.
        if (reinterpret_cast<HWND>(m.LParam) != Handle()) StopAutoScroll();
        break;
    }
    TbsSkinCustomControl::WndProc(m);
}

void TbsSkinCustomComboBox::DrawSkinned(TCanvas& c) {
    if (!FSkin) return DrawDefault(c);
    const TbsBitmap& pic = *FSkinPicture.Picture;
    bsDrawPixels(c, 0, 0, FSkinPicture.Image(Width(), Height()));
    RECT b = ButtonRect();
    if (FStyle == TbsSkinCustomComboBoxStyle::bscbFixedStyle) {
        RECT face = SkinClientRect();
        face.right = std::min(face.right, b.left);
        bool focused = Focused() && !FPopup->IsOpen();
        // The face is tiled from the focus art when focused and the skin has it, else from
        // ItemRect, keeping ItemLeftOffset and ItemRightOffset as fixed ends.
        const TSkinRect& item = focused && !FSkin->FocusItemRect.IsEmpty() ? FSkin->FocusItemRect : FSkin->ItemRect;
        if (!item.IsEmpty() && !IsRectEmptyR(face))
            bsDrawPixels(c, face.left, face.top,
                         bsBuildTiledImage(pic.Image(), item, FSkin->ItemLeftOffset, item.Width() - FSkin->ItemRightOffset,
                                           0, item.Height(), RectWidth(face), RectHeight(face)));
        // While the list is open the face keeps showing the saved item, not the one under the
        // pointer.
        int index = FPopup->IsOpen() ? FSavedIndex : ItemIndex();
        // A handler for OnComboBoxDrawItem replaces all built-in item drawing.
        if (OnComboBoxDrawItem) {
            OnComboBoxDrawItem(this, index, face, focused ? ODS_FOCUS | ODS_SELECTED : 0, c);
        } else {
            RECT tr = face;
            if (!FSkin->ItemTextRect.IsEmpty()) {
                tr.left = face.left + FSkin->ItemTextRect.Left;
                // The text area is inset by ItemTextRect's left and by its gap to the right end of
                // ItemRect.
                tr.right = face.right - std::max(0, FSkin->ItemRect.Width() - FSkin->ItemTextRect.Right);
            }
            // A set FImageIndex shows one image for every item; otherwise the item's own index
            // picks it.
            int image = FImageIndex >= 0 ? FImageIndex : index;
            if (FImages && image >= 0 && image < FImages->Count()) {
                FImages->Draw(c, tr.left, (face.top + face.bottom - FImages->Height()) / 2, image);
                tr.left += FImages->Width() + 2;
            }
            if (index >= 0 && index < FPopup->Count()) {
                TFont font;
                AssignSkinFont(font, FSkin->Font);
                if (focused) font.SetColor(FSkin->FocusFontColor);
                c.Font().Assign(font);
                c.Brush().SetStyle(TBrushStyle::bsClear);
                c.DrawText(FPopup->ListBox().Item(index), tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
            }
        }
    }
    const TSkinRect* art = &FSkin->ButtonRect;
    bool hot = FButtonHot && Enabled();
    // Art is chosen in order: disabled, pressed while hot, hot, then normal; each is used only
    // when the skin has it.
    if (!Enabled() && !FSkin->UnEnabledButtonRect.IsEmpty()) art = &FSkin->UnEnabledButtonRect;
    else if (hot && FButtonPressed && !FSkin->DownButtonRect.IsEmpty()) art = &FSkin->DownButtonRect;
    else if (hot && !FSkin->ActiveButtonRect.IsEmpty()) art = &FSkin->ActiveButtonRect;
    // The button keeps off the picture's top and bottom edges.
    RECT inside = Rect(b.left, FSkinPicture.Geometry.ClRect.Top > 0 ? 1 : 0, b.right,
                       Height() - (FSkinPicture.Geometry.SkinRect.Height() > FSkinPicture.Geometry.ClRect.Bottom ? 1 : 0));
    // The button is clipped one pixel off the top and bottom when the picture has borders there.
    bsDrawPicturePart(c, b.left, b.top, pic, *art, &inside);
}

void TbsSkinCustomComboBox::DrawDefault(TCanvas& c) {
    RECT r = Rect(0, 0, Width(), Height());
    c.Brush().SetColor(clWindow);
    c.FillRect(r);
    c.Brush().SetColor(clBtnShadow);
    c.FrameRect(r);
    RECT b = ButtonRect();
    if (FStyle == TbsSkinCustomComboBoxStyle::bscbFixedStyle) {
        // The face runs from inside the frame to just left of the button, and is highlighted when
        // focused with the list closed.
        RECT face = Rect(2, 2, b.left - 1, Height() - 2);
        bool focused = Focused() && !FPopup->IsOpen();
        c.Brush().SetColor(focused ? clHighlight : clWindow);
        c.FillRect(face);
        int index = FPopup->IsOpen() ? FSavedIndex : ItemIndex();
        if (OnComboBoxDrawItem) {
            OnComboBoxDrawItem(this, index, face, focused ? ODS_FOCUS | ODS_SELECTED : 0, c);
        } else {
            RECT tr = face;
            tr.left += 2;
            int image = FImageIndex >= 0 ? FImageIndex : index;
            if (FImages && image >= 0 && image < FImages->Count()) {
                FImages->Draw(c, tr.left, (face.top + face.bottom - FImages->Height()) / 2, image);
                tr.left += FImages->Width() + 2;
            }
            if (index >= 0 && index < FPopup->Count()) {
                c.Font().Assign(FDefaultFont);
                // Disabled text is grey; focused text uses the highlight text colour.
                TColor text = !Enabled() ? clGrayText : (focused ? clHighlightText : FDefaultFont.Color());
                c.Font().SetColor(text);
                c.Brush().SetStyle(TBrushStyle::bsClear);
                c.DrawText(FPopup->ListBox().Item(index), tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
            }
        }
        if (focused) c.DrawFocusRect(face);
    }
    bool hot = FButtonHot && Enabled();
    bsDraw::StateButton(c, b, hot && !FButtonPressed, hot && FButtonPressed);
    bsDraw::Arrow(c, b, bsDraw::TArrow::Down, Enabled() ? clBlack : clBtnShadow);
}

}  // namespace corvelle
