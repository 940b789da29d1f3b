/*
 * Drives in-process GUI tests by sending real window messages to one form that every test shares.
 * SetUp sizes, shows and focuses the form. TearDown deletes what the test added and resets the
 * form's key handling, modal result, active control and mouse capture, so the next test starts
 * from the same state. The mouse helpers send a windowless control's messages to its parent
 * window, with the coordinates shifted.
 */
#include "GuiTestSupport.h"

namespace corvelle::test {

namespace {
// Created on first use and never destroyed, so the window outlives every test.
TForm* SharedForm() {
    static TForm* form = nullptr;
    if (!form) form = new TForm(nullptr);
    return form;
}
}  // namespace

void GuiTest::SetUp() {
    form = SharedForm();
    form->SetBounds(100, 100, 640, 480);
    form->Show();
    ::SetFocus(form->Handle());
    Pump();
}

void GuiTest::TearDown() {
    // Everything the test made goes; the form's own settings return to their defaults.
    while (form->ComponentCount() > 0) delete form->Components(form->ComponentCount() - 1);
    while (form->ControlCount() > 0) delete form->Controls(form->ControlCount() - 1);
    form->KeyPreview = false;
    form->OnKeyDown = nullptr;
    form->OnKeyUp = nullptr;
    form->OnKeyPress = nullptr;
    form->SetModalResult(mrNone);
    form->SetActiveControl(nullptr);
    if (::GetCapture()) ::ReleaseCapture();
    Pump();
    form = nullptr;
}

namespace {
// The window that gets the messages of c, and c's origin inside it.
HWND Target(TControl* c, int& x, int& y) {
    // A windowed control receives its own messages at unchanged coordinates. A windowless one is
    // reached through its parent, so its offset there is added: a control at (20,20) clicked at
    // (5,5) becomes (25,25) in the parent.
    if (auto* w = dynamic_cast<TWinControl*>(c)) return w->Handle();
    x += c->Left();
    y += c->Top();
    return c->Parent()->Handle();
}

void Mouse(TControl* c, UINT msg, WPARAM keys, int x, int y) {
    HWND h = Target(c, x, y);
    ::SendMessageA(h, msg, keys, MAKELPARAM(x, y));
}
}  // namespace

void Press(TControl* c, int x, int y) {
    // The move comes first so hover tracking is updated at the press point before the button goes
    // down; a press after the pointer was elsewhere therefore logs an enter.
    Mouse(c, WM_MOUSEMOVE, 0, x, y);
    Mouse(c, WM_LBUTTONDOWN, MK_LBUTTON, x, y);
}

void MoveTo(TControl* c, int x, int y, bool buttonDown) { Mouse(c, WM_MOUSEMOVE, buttonDown ? MK_LBUTTON : 0, x, y); }

void Release(TControl* c, int x, int y) { Mouse(c, WM_LBUTTONUP, 0, x, y); }

void Click(TControl* c, int x, int y) {
    Press(c, x, y);
    Release(c, x, y);
}

void KeyDown(TWinControl* c, WORD vk) { ::SendMessageA(c->Handle(), WM_KEYDOWN, vk, 1); }
void KeyUp(TWinControl* c, WORD vk) { ::SendMessageA(c->Handle(), WM_KEYUP, vk, 0xC0000001); }

void Type(TWinControl* c, const std::string& text) {
    for (char ch : text) ::SendMessageA(c->Handle(), WM_CHAR, static_cast<unsigned char>(ch), 1);
}

void Timer(TWinControl* c, UINT_PTR id) { ::SendMessageA(c->Handle(), WM_TIMER, id, 0); }

void Pump() { Application->ProcessMessages(); }

// Paints the control into an off-screen bitmap and reads pixel x of scan line y, so the result
// does not depend on what is on screen.
TColor PixelOf(TControl* c, int x, int y) {
    TBitmap bmp;
    c->PaintToBitmap(bmp);
    return static_cast<TColor>(PixelToColor(bmp.ScanLine(y)[x]));
}

}  // namespace corvelle::test
