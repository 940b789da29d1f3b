/*
 * A numeric spin edit: an inner TbsSkinNumEdit for typing, plus up and down buttons that
 * auto-repeat. The inner edit filters keys and sends arrow keys, the wheel, hover and focus back
 * to the spin edit, whose Active state and text colour depend on them. FValue is the clamped
 * number. The edit text and the spin's own window text mirror it. FSettingEdit, FFromEdit and
 * FChanging stop one text change from feeding back through EditTextChanged, CM_TEXTCHANGED and
 * SetValue. A held button waits 500 ms, then steps every 100 ms, with one more step on release
 * over the same button.
 */
#include "TbsSkinSpinEdit.h"

#include <cmath>

#include "Clipbrd.h"
#include "TbsSkinNumericEdit.h"

namespace corvelle {

namespace {
constexpr UINT_PTR kRepeatTimer = 1;
}

// ---- TbsSkinNumEdit

TbsSkinNumEdit::TbsSkinNumEdit(TComponent* owner, TbsSkinSpinEdit& spin) : TbsCustomEdit(owner), FSpin(spin) {
    SetTabStop(true);
}

// The user's OnEditKeyDown runs first; setting key to 0 there swallows the key. Up and down arrows
// step the value, and the edit never sees them.
bool TbsSkinNumEdit::KeyDown(WORD& key, TShiftState shift) {
    if (FSpin.OnEditKeyDown) FSpin.OnEditKeyDown(&FSpin, key, shift);
    if (key == 0) return true;
    if (key == VK_UP) {
        FSpin.StepUp();
        return true;
    }
    if (key == VK_DOWN) {
        FSpin.StepDown();
        return true;
    }
    return TbsCustomEdit::KeyDown(key, shift);
}

bool TbsSkinNumEdit::KeyUp(WORD& key, TShiftState shift) {
    if (FSpin.OnEditKeyUp) FSpin.OnEditKeyUp(&FSpin, key, shift);
    if (key == 0) return true;
    return TbsCustomEdit::KeyUp(key, shift);
}

bool TbsSkinNumEdit::KeyPress(char& key) {
    unsigned char k = static_cast<unsigned char>(key);
    // A key must fit the value type and the text so far. With the editor disabled, backspace (8)
    // and printable keys (32 and up) are refused too, but other control keys such as Ctrl+C (3)
    // still pass. The filter runs before OnEditKeyPress.
    bool refused = !IsAllowedNumericKey(key, Text(), FSpin.ValueType(), bsDecimalSeparator()) ||
                   (!FSpin.EditorEnabled() && (k == 8 || k >= 32));
    if (refused) {
        Beep();
        key = 0;
        return true;
    }
    if (FSpin.OnEditKeyPress) FSpin.OnEditKeyPress(&FSpin, key);
    if (key == 0) return true;
    return TbsCustomEdit::KeyPress(key);
}

TColor TbsSkinNumEdit::EditTextColor() { return FSpin.TextColor(); }

TbsSkinData* TbsSkinNumEdit::MenuSkinData() { return FSpin.SkinData(); }

TColor TbsSkinNumEdit::EditBackColor() { return FSpin.BackColor(); }

void TbsSkinNumEdit::WndProc(TMessage& m) {
    switch (m.Msg) {
    // The wheel is handled here with Result 0 and is not passed to the edit. Any delta steps once.
    case WM_MOUSEWHEEL: {
        short delta = static_cast<short>(HIWORD(m.WParam));
        if (delta <= 0) FSpin.StepUp();
        else FSpin.StepDown();
        m.Result = 0;
        return;
    }
    // Hover over the inner edit is also reported to the spin edit, so it can repaint its hot
    // state.
    case CM_MOUSEENTER:
        TbsCustomEdit::WndProc(m);
        FSpin.Perform(CM_MOUSEENTER);
        return;
    case CM_MOUSELEAVE:
        TbsCustomEdit::WndProc(m);
        FSpin.Perform(CM_MOUSELEAVE);
        return;
    // Focus changes repaint the spin edit, since Active depends on whether the edit has focus.
    case WM_SETFOCUS:
        TbsCustomEdit::WndProc(m);
        FSpin.Invalidate();
        if (FSpin.OnEditEnter) FSpin.OnEditEnter(&FSpin);
        return;
    case WM_KILLFOCUS:
        TbsCustomEdit::WndProc(m);
        FSpin.Invalidate();
        if (FSpin.OnEditExit) FSpin.OnEditExit(&FSpin);
        return;
    }
    TbsCustomEdit::WndProc(m);
}

// ---- TbsSkinSpinEdit

TbsSkinSpinEdit::TbsSkinSpinEdit(TComponent* owner) : TbsSkinCustomControl(owner) {
    FSkinDataName = "spinedit";
    FClickOnMouseUp = false;
    FDefaultFont.SetColor(clWindowText);
    FEdit = new TbsSkinNumEdit(this, *this);
    FEdit->SetParent(this);
    FEdit->Font().Assign(FDefaultFont);
    FEdit->OnChange = [this](TObject*) { EditTextChanged(); };
    SetBounds(0, 0, 120, 20);
    // The initial "0" is set under FSettingEdit, so EditTextChanged and CM_TEXTCHANGED ignore it.
    FSettingEdit = true;
    FEdit->SetText("0");
    TWinControl::SetText("0");
    FSettingEdit = false;
    LayoutEdit();
}

// The repeat timer is killed before the window goes away.
TbsSkinSpinEdit::~TbsSkinSpinEdit() {
    StopTimer();
    // The inner edit reports to this object: it goes while this object is still whole.
    delete FEdit;
    FEdit = nullptr;
}

int TbsSkinSpinEdit::MaxLength() const { return FEdit->MaxLength(); }
void TbsSkinSpinEdit::SetMaxLength(int value) { FEdit->SetMaxLength(value); }

// Raising the minimum above the value pulls the value up, and fires OnChange through SetValue. Max
// is not checked against min.
void TbsSkinSpinEdit::SetMinValue(double value) {
    FMinValue = value;
    if (FValue < value) SetValue(value);
}

void TbsSkinSpinEdit::SetMaxValue(double value) {
    FMaxValue = value;
    if (FValue > value) SetValue(value);
}

void TbsSkinSpinEdit::SetValueType(TbsValueType value) {
    FValueType = value;
    // An integer type rounds the step, and a step that rounds to 0 (such as 0.4) becomes 1.
    if (value == TbsValueType::vtInteger) {
        FIncrement = std::round(FIncrement);
        if (FIncrement == 0) FIncrement = 1.0;
    }
}

void TbsSkinSpinEdit::SetEditText(const std::string& text) {
    // A new text puts the edit's caret at its start: it goes back where the user had it, at
    // the end of the number when it was there.
    const bool caret = FEdit->HandleAllocated();
    int selStart = 0;
    bool atEnd = true;
    if (caret) {
        selStart = FEdit->SelStart();
        // Example: text "12" with the caret at 2 is at the end, so a new "125" puts the caret at
        // 3. A caret at 1 stays at 1, cut back to the new length if needed.
        atEnd = selStart + FEdit->SelLength() >= int(FEdit->Text().size());
    }
    FSettingEdit = true;
    try {
        FEdit->SetText(text);
        TWinControl::SetText(text);
    } catch (...) {
        FSettingEdit = false;
        throw;
    }
    FSettingEdit = false;
    if (caret) {
        // Without a window handle there is no caret to keep, so the selection is left alone.
        FEdit->SetSelStart(atEnd ? int(text.size()) : std::min(selStart, int(text.size())));
        FEdit->SetSelLength(0);
    }
}

void TbsSkinSpinEdit::SetValue(double value) {
    FValue = ClampValue(value);
    std::string text = FormatNumericValue(FValue, FValueType, FDecimal, bsDecimalSeparator());
    // A SetValue made during a change, such as from an OnChange handler, only updates the text and
    // fires no nested OnChange. Outside a change, OnChange fires on every call, even for the same
    // value.
    if (FChanging) {
        SetEditText(text);
        return;
    }
    FChanging = true;
    try {
        SetEditText(text);
        if (OnChange) OnChange(this);
    } catch (...) {
        FChanging = false;
        throw;
    }
    FChanging = false;
}

void TbsSkinSpinEdit::EditTextChanged() {
    if (FSettingEdit) return;
    std::string text = FEdit->Text();
    // FFromEdit makes CM_TEXTCHANGED leave the edit alone while the edit's text is copied to the
    // window text.
    FFromEdit = true;
    TWinControl::SetText(text);
    FFromEdit = false;
    if (FChanging) return;
    double v;
    // Text that does not parse, such as an empty field, leaves FValue unchanged.
    if (!ParseNumberText(text, FValueType, bsDecimalSeparator(), v)) return;
    double c = ClampValue(v);
    FChanging = true;
    try {
        // Out-of-range typing is rewritten: with a maximum of 100, typing "150" gives the text
        // "100" and FValue 100. OnChange fires only if the clamped value differs from FValue.
        if (c != v) SetEditText(FormatNumericValue(c, FValueType, FDecimal, bsDecimalSeparator()));
        if (c != FValue) {
            FValue = c;
            if (OnChange) OnChange(this);
        }
    } catch (...) {
        FChanging = false;
        throw;
    }
    FChanging = false;
}

RECT TbsSkinSpinEdit::ButtonRect(int index) const {
    int w = Width(), h = Height();
    if (FSkin && FSkinPicture.Ready() && !FSkin->UpButtonRect.IsEmpty() && !FSkin->DownButtonRect.IsEmpty()) {
        // The buttons stand in the picture's right part, inside its frame, one above the
        // other and centred: they move right with the width gained over the picture.
        int right = w - FSkinPicture.Geometry.ClRect.Left;
        int uh = FSkin->UpButtonRect.Height(), dh = FSkin->DownButtonRect.Height();
        int top = (h - uh - dh) / 2;
        if (index == 0) return Rect(right - FSkin->UpButtonRect.Width(), top, right, top + uh);
        return Rect(right - FSkin->DownButtonRect.Width(), top + uh, right, top + uh + dh);
    }
    // Unskinned, with width 120 and height 20: up is (103,2)-(118,10) and down is
    // (103,10)-(118,18).
    if (index == 0) return Rect(w - 17, 2, w - 2, h / 2);
    return Rect(w - 17, h / 2, w - 2, h - 2);
}

void TbsSkinSpinEdit::LayoutEdit() {
    if (!FEdit) return;
    // The font height is measured on a screen DC, because the edit may have no handle yet.
    HDC dc = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, FEdit->Font().Handle());
    TEXTMETRICA tm{};
    ::GetTextMetricsA(dc, &tm);
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    int eh = tm.tmHeight;
    // Skinned: the edit sits in the skin's client area, stops at the up button's left edge, and is
    // no taller than that area. It is centred vertically.
    if (FSkin && FSkinPicture.Ready()) {
        RECT cl = SkinClientRect();
        eh = std::min<int>(eh, RectHeight(cl));
        cl.right = std::min(cl.right, ButtonRect(0).left);
        FEdit->SetBounds(cl.left, cl.top + (RectHeight(cl) - eh) / 2, std::max(0, RectWidth(cl)), eh);
        return;
    }
    // Unskinned: the edit starts at x 2, its width of Width() - 19 ends 2 pixels before the
    // buttons, and it is centred vertically. A height of 20 with a 16-pixel font gives a top of 2.
    FEdit->SetBounds(2, Height() / 2 - eh / 2, std::max(0, Width() - 19), eh);
}

void TbsSkinSpinEdit::DefaultFontChanged() {
    if (FEdit && !FSkin) FEdit->Font().Assign(FDefaultFont);
    // A skinned control takes its font from the skin, so ApplySkin chooses it rather than
    // FDefaultFont.
    if (FSkin) ApplySkin();
    LayoutEdit();
    Invalidate();
}

void TbsSkinSpinEdit::SetUseSkinSize(bool value) {
    if (value == FUseSkinSize) return;
    FUseSkinSize = value;
    if (SkinData()) ApplySkin();
}

void TbsSkinSpinEdit::LoadSkinItem() {
    TbsSkinCustomControl::LoadSkinItem();
    FSkin = bsCopySection<TbsDataSkinSpinEditControl>(SkinData(), FIndex);
    // A section whose picture is not ready is dropped, so every FSkin path below can assume
    // FSkinPicture is usable.
    if (!FSkinPicture.Ready()) FSkin.reset();
}

void TbsSkinSpinEdit::ForgetSkinItem() {
    TbsSkinCustomControl::ForgetSkinItem();
    FSkin.reset();
}

void TbsSkinSpinEdit::SizeForSkin(int& width, int& height) {
    TbsSkinCustomControl::SizeForSkin(width, height);
    // With FUseSkinSize, the height follows the skin picture; the width stays as the base class
    // set it.
    if (FUseSkinSize && FSkin) height = FSkinPicture.Geometry.SkinRect.Height();
}

void TbsSkinSpinEdit::ApplySkin() {
    TbsSkinCustomControl::ApplySkin();
    TFont font;
    if (FSkin) {
        AssignSkinFont(font, FSkin->Font);
        // The edit's background comes from the picture's client area, falling back to clWindow.
        FSkinBackColor = FSkinPicture.ClientColor(clWindow);
    } else {
        font.Assign(FDefaultFont);
        // The unskinned font keeps FDefaultFont but takes its charset from the skin data.
        font.SetCharset(bsSkinCharset(SkinData(), FDefaultFont.Charset()));
    }
    if (FEdit) {
        FEdit->Font().Assign(font);
        FEdit->Invalidate();
    }
    LayoutEdit();
}

// Active when the pointer is over the spin edit, or the inner edit is focused or hovered. This
// picks the active body art and font colour.
bool TbsSkinSpinEdit::Active() { return MouseInControl() || (FEdit && (FEdit->Focused() || FEdit->MouseInControl())); }

TColor TbsSkinSpinEdit::TextColor() {
    if (!FSkin) return Enabled() ? FDefaultFont.Color() : clGrayText;
    if (!Enabled()) return FSkin->DisabledFontColor;
    return Active() ? FSkin->ActiveFontColor : FSkin->Font.Color;
}

void TbsSkinSpinEdit::EnabledChanged() {
    if (FEdit) FEdit->SetEnabled(Enabled());
    TbsSkinCustomControl::EnabledChanged();
}

// Returns 0 for the up button, 1 for the down button, and -1 for neither.
int TbsSkinSpinEdit::ButtonAt(int x, int y) const {
    for (int i = 0; i < 2; ++i)
        if (PtInRectR(ButtonRect(i), x, y)) return i;
    return -1;
}

// SetTimer with the same id replaces a running timer, which is how the 500 ms wait becomes 100 ms
// steps.
void TbsSkinSpinEdit::StartTimer(UINT ms) {
    ::SetTimer(Handle(), kRepeatTimer, ms, nullptr);
    FTimerActive = true;
}

void TbsSkinSpinEdit::StopTimer() {
    // The timer is only killed while a handle exists; the flag is cleared either way.
    if (FTimerActive && HandleAllocated()) ::KillTimer(Handle(), kRepeatTimer);
    FTimerActive = false;
}

// Direction 2 steps up, 1 steps down, and 0 does nothing.
void TbsSkinSpinEdit::StepInDirection(int direction) {
    if (direction == 2) StepUp();
    else if (direction == 1) StepDown();
}

void TbsSkinSpinEdit::MouseMove(TShiftState shift, int x, int y) {
    int over = ButtonAt(x, y);
    // While a button is held, pointing at the other one counts as pointing at none.
    if (FPressedButton >= 0 && over != FPressedButton) over = -1;
    if (over != FMouseButton) {
        bool wasOnHeld = FPressedButton >= 0 && FMouseButton == FPressedButton;
        for (int i = 0; i < 2; ++i) FButtons[i].Hot = i == over;
        FMouseButton = over;
        // Moving off the held button pauses the repeat, and coming back restarts it at 50 ms. If
        // the first delay had not ended yet, that first tick only switches to 100 ms.
        if (FPressedButton >= 0) {
            if (wasOnHeld) StopTimer();
            else if (over == FPressedButton) StartTimer(50);
        }
        Invalidate();
    }
    TbsSkinCustomControl::MouseMove(shift, x, y);
}

void TbsSkinSpinEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == TMouseButton::mbLeft && Enabled()) {
        int b = ButtonAt(x, y);
        if (b >= 0) {
            FButtons[b].Hot = true;
            FButtons[b].Pressed = true;
            FMouseButton = b;
            FPressedButton = b;
            // Up repeats as direction 2 and down as 1. FFirstDelay makes the first tick, at 500
            // ms, only start the 100 ms repeat.
            FRepeatDirection = b == 0 ? 2 : 1;
            FFirstDelay = true;
            StartTimer(500);
            Invalidate();
        } else if (FEdit->CanFocus()) {
            FEdit->SetFocus();
        }
    }
    TbsSkinCustomControl::MouseDown(button, shift, x, y);
}

void TbsSkinSpinEdit::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == TMouseButton::mbLeft && FPressedButton >= 0) {
        int b = FPressedButton;
        FButtons[b].Pressed = false;
        FPressedButton = -1;
        StopTimer();
        int direction = FRepeatDirection;
        FRepeatDirection = 0;
        Invalidate();
        // Releasing over the pressed button steps once. That is the whole effect of a quick click,
        // and one extra step after a held repeat.
        if (ButtonAt(x, y) == b) StepInDirection(direction);
    }
    TbsSkinCustomControl::MouseUp(button, shift, x, y);
}

void TbsSkinSpinEdit::MouseEnter() {
    Invalidate();
    TbsSkinCustomControl::MouseEnter();
}

// Only hot flags are cleared; a held button stays pressed until the mouse is released or capture
// is lost.
void TbsSkinSpinEdit::MouseLeave() {
    for (Button& b : FButtons) b.Hot = false;
    FMouseButton = -1;
    Invalidate();
    TbsSkinCustomControl::MouseLeave();
}

void TbsSkinSpinEdit::WndProc(TMessage& m) {
    switch (m.Msg) {
    case WM_TIMER:
        if (m.WParam == kRepeatTimer) {
            // The first tick ends the 500 ms wait without stepping, so a hold steps at about 600,
            // 700 ms and so on.
            if (FFirstDelay) {
                FFirstDelay = false;
                StartTimer(100);
            } else {
                StepInDirection(FRepeatDirection);
            }
            return;
        }
        break;
    // Focus given to the spin edit is passed on to the inner edit and not to the base class.
    case WM_SETFOCUS:
        if (FEdit->CanFocus()) FEdit->SetFocus();
        return;
    case WM_CAPTURECHANGED:
        // Losing capture to another window cancels the press with no step.
        if (reinterpret_cast<HWND>(m.LParam) != Handle() && FPressedButton >= 0) {
            FButtons[FPressedButton].Pressed = false;
            FPressedButton = -1;
            FRepeatDirection = 0;
            StopTimer();
            Invalidate();
        }
        break;
    // Handled here without the base class. Text set during mirroring is skipped so it does not
    // loop back into the edit.
    case CM_TEXTCHANGED:
        // Text assigned to the spin edit itself goes into the inner edit.
        if (!FFromEdit && !FSettingEdit && FEdit) FEdit->SetText(TWinControl::Text());
        return;
    }
    TbsSkinCustomControl::WndProc(m);
}

void TbsSkinSpinEdit::DrawSkinned(TCanvas& c) {
    if (!FSkin) return DrawDefault(c);
    // The active body art is used only when Active and the skin provides it.
    const TSkinRect& body = Active() && !FSkin->ActiveSkinRect.IsEmpty() ? FSkin->ActiveSkinRect : FSkinPicture.Geometry.SkinRect;
    bsDrawPixels(c, 0, 0, FSkinPicture.Image(body, Width(), Height()));
    const TSkinRect* art[2][3] = {{&FSkin->UpButtonRect, &FSkin->ActiveUpButtonRect, &FSkin->DownUpButtonRect},
                                  {&FSkin->DownButtonRect, &FSkin->ActiveDownButtonRect, &FSkin->DownDownButtonRect}};
    for (int i = 0; i < 2; ++i) {
        // The state index is 0 normal, 1 hot, 2 hot and pressed. A pressed button with the pointer
        // off it draws as normal, and an empty state picture falls back to the normal one.
        int state = FButtons[i].Hot ? (FButtons[i].Pressed ? 2 : 1) : 0;
        const TSkinRect* part = art[i][state]->IsEmpty() ? art[i][0] : art[i][state];
        RECT b = ButtonRect(i);
        RECT inside = Rect(b.left, 1, b.right, Height() - 1);  // off the frame's top and bottom edges
        bsDrawPicturePart(c, b.left, b.top, *FSkinPicture.Picture, *part, &inside);
    }
}

void TbsSkinSpinEdit::DrawDefault(TCanvas& c) {
    RECT r = Rect(0, 0, Width(), Height());
    c.Brush().SetColor(clWindow);
    c.FillRect(r);
    // Two frames are drawn inside the window fill: the outer in shadow colour, the inner in face
    // colour.
    RECT f = r;
    c.Brush().SetColor(clBtnShadow);
    c.FrameRect(f);
    InflateRect(&f, -1, -1);
    c.Brush().SetColor(clBtnFace);
    c.FrameRect(f);
    for (int i = 0; i < 2; ++i) {
        RECT b = ButtonRect(i);
        const Button& s = FButtons[i];
        if (s.Hot || s.Pressed) {
            bsDraw::StateButton(c, b, s.Hot && !s.Pressed, s.Hot && s.Pressed);
        } else {
            c.Brush().SetColor(clBtnFace);
            c.FillRect(b);
        }
        bsDraw::Arrow(c, b, i == 0 ? bsDraw::TArrow::Up : bsDraw::TArrow::Down, Enabled() ? clBlack : clBtnShadow);
    }
}

}  // namespace corvelle
