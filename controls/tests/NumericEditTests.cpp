// Numeric and spin edits driven by real key, mouse and timer messages.
#include <gtest/gtest.h>

#include "Clipbrd.h"
#include "GuiTestSupport.h"
#include "TbsSkinEdit.h"
#include "TbsSkinNumericEdit.h"
#include "TbsSkinSpinEdit.h"

using namespace corvelle;
using namespace corvelle::test;

namespace {

// Fixture with a 120 x 20 numeric edit on the test form whose OnChange counts into changes, so
// tests can check exactly when the event fires.
class NumericEdit : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        edit = new TbsSkinNumericEdit(form);
        edit->SetParent(form);
        edit->SetBounds(10, 10, 120, 20);
        edit->OnChange = [this](TObject*) { ++changes; };
    }
    TbsSkinNumericEdit* edit = nullptr;
    int changes = 0;
};

// The same setup for a spin edit, whose inner editor is reached through Edit().
class SpinEdit : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        spin = new TbsSkinSpinEdit(form);
        spin->SetParent(form);
        spin->SetBounds(10, 10, 120, 20);
        spin->OnChange = [this](TObject*) { ++changes; };
    }
    TbsSkinSpinEdit* spin = nullptr;
    int changes = 0;
};

// A parent whose picture is lime left of x = 100 and blue from there on.
class StripedPanel : public TCustomControl {
public:
    using TCustomControl::TCustomControl;

protected:
    // The colour edge at x = 100 lets the transparency tests see whether the edit shows the
    // parent's picture at the right offset.
    void Paint() override {
        Canvas().Brush().SetColor(clLime);
        Canvas().FillRect(Rect(0, 0, 100, Height()));
        Canvas().Brush().SetColor(clBlue);
        Canvas().FillRect(Rect(100, 0, Width(), Height()));
    }
};

// The panel spans 0..300 and the edit 50..170 in panel coordinates, so the edit straddles the
// stripe edge.
class TransparentEdit : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        panel = new StripedPanel(form);
        panel->SetParent(form);
        panel->SetBounds(0, 0, 300, 100);
        edit = new TbsSkinEdit(form);
        edit->SetParent(panel);
        edit->SetBounds(50, 20, 120, 24);
    }
    // RDW_UPDATENOW paints before returning, so pixels can be read right after Redraw.
    void Redraw() { ::RedrawWindow(edit->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW); }
    // Pixel the edit window shows on screen at a point given in the panel's coordinates.
    TColor At(int x, int y) {
        // The point goes from panel client through screen to edit client, and the pixel is read
        // from the edit's own DC, so it is what the edit window shows there.
        POINT p = edit->ScreenToClient(panel->ClientToScreen(POINT{x, y}));
        HDC dc = ::GetDC(edit->Handle());
        COLORREF px = ::GetPixel(dc, p.x, p.y);
        ::ReleaseDC(edit->Handle(), dc);
        return static_cast<TColor>(px);
    }
    StripedPanel* panel = nullptr;
    TbsSkinEdit* edit = nullptr;
};

}  // namespace

// Equal bounds of 0 and 0 mean no clamping, so -12345 is stored as given; with 1..10 the values 12
// and -3 become 10 and 1.
TEST_F(NumericEdit, AssignedValuesAreClampedFormattedAndKeptUnrounded) {
    EXPECT_EQ(edit->Text(), "0");
    EXPECT_EQ(edit->Width(), 120);
    struct Case {
        double min, max, value, stored;
        TbsValueType type;
        const char* text;
    } cases[] = {
        {0, 0, -12345, -12345, TbsValueType::vtInteger, "-12345"},
        {1, 10, 12, 10, TbsValueType::vtInteger, "10"},
        {1, 10, -3, 1, TbsValueType::vtInteger, "1"},
        {0, 0, 2.5, 2.5, TbsValueType::vtInteger, "2"},
        {0, 0, 3.5, 3.5, TbsValueType::vtInteger, "4"},
        {0, 0, 66.666, 66.666, TbsValueType::vtInteger, "67"},
    };
    // Value keeps the number unrounded while integer text rounds ties to the even digit: 2.5 shows
    // "2", 3.5 shows "4", and 66.666 shows "67".
    for (const Case& c : cases) {
        edit->SetMinValue(c.min);
        edit->SetMaxValue(c.max);
        edit->SetValueType(c.type);
        edit->SetValue(c.value);
        EXPECT_EQ(edit->Value(), c.stored);
        EXPECT_EQ(edit->Text(), c.text);
    }
    // Float text has two decimals after the locale's decimal separator, so 12.5 shows as "12", the
    // separator, then "50".
    edit->SetValueType(TbsValueType::vtFloat);
    edit->SetValue(12.5);
    EXPECT_EQ(edit->Text(), std::string("12") + bsDecimalSeparator() + "50");
}

// The text goes from "0" to "5", which is one event; 5.2 also shows "5" under the integer type, so
// there is no second event though Value changes.
TEST_F(NumericEdit, OnChangeFiresOnlyWhenTheTextChanges) {
    edit->SetValue(5);
    EXPECT_EQ(changes, 1);
    edit->SetValue(5.2);  // still shows 5: no text change, no event
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(edit->Value(), 5.2);
}

// Each refused key beeps once, so "x." adds 2 beeps and the text stays "5".
TEST_F(NumericEdit, TypedTextUpdatesTheValueAndRefusedKeysBeep) {
    edit->SetMinValue(1);
    edit->SetMaxValue(100);
    edit->SetText("");
    edit->SetFocus();
    unsigned beeps = BeepCount();
    Type(edit, "5");
    EXPECT_EQ(edit->Value(), 5);
    Type(edit, "x.");  // neither allowed for integers
    EXPECT_EQ(BeepCount(), beeps + 2);
    EXPECT_EQ(edit->Text(), "5");
    // "5" then "0" then "0" reach "500", above the maximum 100, so the text is rewritten to "100".
    Type(edit, "00");  // 500 is above the bound: rewritten to 100
    EXPECT_EQ(edit->Value(), 100);
    EXPECT_EQ(edit->Text(), "100");
    edit->SetSelStart(3);
    Type(edit, "-");  // allowed anywhere, but "100-" is no number: Value stays
    EXPECT_EQ(edit->Text(), "100-");
    EXPECT_EQ(edit->Value(), 100);
    Type(edit, "-");  // a second minus is refused
    EXPECT_EQ(edit->Text(), "100-");
    // The long text is not taken as a number, so Value keeps its last good 100.
    edit->SetText("99999999999999999999999");  // too long for any integer: Value stays
    EXPECT_EQ(edit->Value(), 100);
}

// Without SupportUpDownKeys, Up does nothing; with increment 2 the steps are 3 + 2 + 2 - 2 = 5.
TEST_F(NumericEdit, UpDownKeysStepOnlyWhenSupported) {
    edit->SetValue(3);
    edit->SetFocus();
    KeyDown(edit, VK_UP);
    EXPECT_EQ(edit->Value(), 3);
    edit->SetSupportUpDownKeys(true);
    edit->SetIncrement(2);
    KeyDown(edit, VK_UP);
    KeyDown(edit, VK_UP);
    KeyDown(edit, VK_DOWN);
    EXPECT_EQ(edit->Value(), 5);
    EXPECT_EQ(edit->Text(), "5");
}

// Typing, Delete, WM_CUT and WM_CLEAR all leave the read-only text as it was.
TEST_F(NumericEdit, ReadOnlyRefusesEditingAndEnterStaysOutOfTheWindow) {
    edit->SetValue(42);
    edit->SetReadOnly(true);
    edit->SetFocus();
    edit->SelectAll();
    Type(edit, "7");
    KeyDown(edit, VK_DELETE);
    ::SendMessageA(edit->Handle(), WM_CUT, 0, 0);
    ::SendMessageA(edit->Handle(), WM_CLEAR, 0, 0);
    EXPECT_EQ(edit->Text(), "42");
    edit->SetReadOnly(false);
    char seen = 0;
    // Enter still reaches OnKeyPress as '\r', but it adds nothing to the text.
    edit->OnKeyPress = [&](TObject*, char& key) { seen = key; };
    edit->SetSelStart(2);
    Type(edit, "\r");
    EXPECT_EQ(seen, '\r');
    EXPECT_EQ(edit->Text(), "42");  // no line break in the text
}

// Setting the minimum to 1 lifts the value from 0; clearing the text fires nothing, and each of
// the three typed digits fires once, the last time for the rewritten "100".
TEST_F(SpinEdit, TypingUpdatesTheValueAndOnlyRealChangesFire) {
    spin->SetMaxValue(100);
    spin->SetMinValue(1);
    EXPECT_EQ(spin->Value(), 1);  // raised to the new minimum
    changes = 0;
    spin->Edit().SetText("");
    spin->Edit().SetFocus();
    Type(&spin->Edit(), "500");
    EXPECT_EQ(spin->Value(), 100);
    EXPECT_EQ(spin->Edit().Text(), "100");
    EXPECT_EQ(spin->Text(), "100");
    EXPECT_EQ(changes, 3);  // 5, 50, then 100 for the rewritten 500
}

// With no bounds set, a lone "-" is no number and changes nothing, while "-7" fires once.
TEST_F(SpinEdit, MinusThenDigitGivesANegativeValueWithoutBounds) {
    spin->Edit().SetText("");
    changes = 0;
    spin->Edit().SetFocus();
    Type(&spin->Edit(), "-");
    EXPECT_EQ(changes, 0);
    Type(&spin->Edit(), "7");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(spin->Value(), -7);
}

// SetValue(0) equals the current value yet still fires; the nested SetValue(1) inside OnChange
// sets the value and text but fires no second event, so changes reaches 2.
TEST_F(SpinEdit, AssigningFiresEvenWithoutChangeButNotFromInsideOnChange) {
    spin->SetValue(0);
    EXPECT_EQ(changes, 1);
    spin->OnChange = [this](TObject*) {
        ++changes;
        spin->SetValue(1);
    };
    spin->SetValue(5);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(spin->Value(), 1);
    EXPECT_EQ(spin->Edit().Text(), "1");
}

// With the editor disabled, the digit and the backspace each beep and the value stays 0; Up keys
// still step to 2, a wheel delta of -120 steps up to 3, and +120 steps back to 2.
TEST_F(SpinEdit, EditorDisabledRefusesTypingButKeysAndWheelStep) {
    spin->SetEditorEnabled(false);
    spin->Edit().SetFocus();
    unsigned beeps = BeepCount();
    Type(&spin->Edit(), "5\b");
    EXPECT_EQ(BeepCount(), beeps + 2);
    EXPECT_EQ(spin->Value(), 0);
    KeyDown(&spin->Edit(), VK_UP);
    KeyDown(&spin->Edit(), VK_UP);
    EXPECT_EQ(spin->Value(), 2);
    ::SendMessageA(spin->Edit().Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
    EXPECT_EQ(spin->Value(), 3);  // a delta <= 0 steps up
    ::SendMessageA(spin->Edit().Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    EXPECT_EQ(spin->Value(), 2);
}

// Switching to the integer type rounds the increment: 0.4 becomes 1 rather than 0, and 2.6 becomes
// 3.
TEST_F(SpinEdit, IntegerTypeRoundsTheIncrement) {
    spin->SetIncrement(0.4);
    spin->SetValueType(TbsValueType::vtInteger);
    EXPECT_EQ(spin->Increment(), 1.0);
    spin->SetIncrement(2.6);
    spin->SetValueType(TbsValueType::vtInteger);
    EXPECT_EQ(spin->Increment(), 3.0);
}

// The clicks hit the centres of the up (0) and down (1) buttons; each case places the caret,
// steps, and checks that the caret stays put with nothing selected.
TEST_F(SpinEdit, AStepKeepsTheCaretWhereTheUserHadIt) {
    spin->Edit().SetText("");
    spin->Edit().SetFocus();
    Type(&spin->Edit(), "12");
    const RECT up = spin->ButtonRect(0), down = spin->ButtonRect(1);
    auto step = [&](const RECT& b) { Click(spin, (b.left + b.right) / 2, (b.top + b.bottom) / 2); };
    struct Case {
        const RECT* button;
        int caretBefore;
        const char* text;
        int caretAfter;
    } cases[] = {
        {&up, 2, "13", 2},      // at the end, it stays at the end
        {&up, 1, "14", 1},      // inside the number, it keeps its place
        {&down, 0, "13", 0},
    };
    for (const Case& c : cases) {
        spin->Edit().SetSelStart(c.caretBefore);
        spin->Edit().SetSelLength(0);
        step(*c.button);
        EXPECT_EQ(spin->Edit().Text(), c.text);
        EXPECT_EQ(spin->Edit().SelStart(), c.caretAfter) << c.text;
        EXPECT_EQ(spin->Edit().SelLength(), 0) << c.text;
    }
    // From 100 with the caret at 3, one step down gives "99" and the caret moves to 2, the end of
    // the shorter text.
    spin->SetValue(100);
    spin->Edit().SetSelStart(3);
    step(down);
    EXPECT_EQ(spin->Edit().Text(), "99");
    EXPECT_EQ(spin->Edit().SelStart(), 2);  // at the end of the shorter number
}

// A pointer that enters the frame and leaves without crossing the text is noticed: the frame
// does not stay drawn active.
TEST_F(NumericEdit, LeavingThroughTheFrameEndsTheActiveLook) {
    // The cursor is put on the frame and WM_NCMOUSEMOVE with HTBORDER is sent; the cursor is then
    // moved far away, and messages are pumped for up to 1 s until the control notices.
    RECT wr;
    ::GetWindowRect(edit->Handle(), &wr);
    ::SetCursorPos(wr.left + 1, wr.top + 1);
    ::SendMessageA(edit->Handle(), WM_NCMOUSEMOVE, HTBORDER, MAKELPARAM(wr.left + 1, wr.top + 1));
    EXPECT_TRUE(edit->MouseInControl());
    ::SetCursorPos(wr.right + 200, wr.bottom + 200);
    for (DWORD end = ::GetTickCount() + 1000; edit->MouseInControl() && ::GetTickCount() < end;) {
        Pump();
        ::Sleep(10);
    }
    EXPECT_FALSE(edit->MouseInControl());
}

// Timer 1 drives the repeat: the first tick only switches to the repeat interval, each later tick
// steps once, and the release adds one more step, so the value goes 0, 2, 3.
TEST_F(SpinEdit, HeldButtonRepeatsAfterTheFirstDelayAndStepsOnceOnRelease) {
    RECT up = spin->ButtonRect(0);
    int x = (up.left + up.right) / 2, y = (up.top + up.bottom) / 2;
    Press(spin, x, y);
    EXPECT_TRUE(spin->ButtonPressed(0));
    EXPECT_EQ(spin->Value(), 0);  // no step at the press
    Timer(spin, 1);               // 500 ms: only switches to 100 ms
    EXPECT_EQ(spin->Value(), 0);
    Timer(spin, 1);
    Timer(spin, 1);
    EXPECT_EQ(spin->Value(), 2);
    Release(spin, x, y);
    EXPECT_EQ(spin->Value(), 3);
    EXPECT_FALSE(spin->RepeatTimerActive());
    // A short click steps exactly once; down button steps down.
    RECT down = spin->ButtonRect(1);
    // A click on the down button steps once, from 3 to 2.
    Click(spin, (down.left + down.right) / 2, (down.top + down.bottom) / 2);
    EXPECT_EQ(spin->Value(), 2);
    // Pressing, moving off and releasing elsewhere does not step.
    Press(spin, x, y);
    MoveTo(spin, 5, 5);
    EXPECT_FALSE(spin->ButtonHot(0));
    Release(spin, 5, 5);
    EXPECT_EQ(spin->Value(), 2);
}

// At rest the button edge at (left, top + 1) is button face; hovering turns it navy and fills the
// inside with bsHotFill, and pressing switches that fill to bsPressedFill.
TEST_F(SpinEdit, DefaultLookShowsHotAndPressedButtons) {
    RECT up = spin->ButtonRect(0);
    int x = (up.left + up.right) / 2;
    EXPECT_EQ(PixelOf(spin, up.left, up.top + 1), ColorToRGB(clBtnFace));
    MoveTo(spin, x, up.top + 2, false);
    EXPECT_TRUE(spin->ButtonHot(0));
    EXPECT_EQ(PixelOf(spin, up.left, up.top + 1), clNavy);
    EXPECT_EQ(PixelOf(spin, up.left + 2, up.top + 2), bsHotFill);
    Press(spin, x, up.top + 2);
    EXPECT_EQ(PixelOf(spin, up.left + 2, up.top + 2), bsPressedFill);
    Release(spin, x, up.top + 2);
}

using EditMenu = NumericEdit;

// The clipboard holds text, so Paste is enabled unless the edit is read-only; with no selection
// only Paste and Select All are on, a partial selection enables all five, selecting all 7
// characters turns off only Select All, and read-only leaves just Copy and Select All.
TEST_F(EditMenu, CommandsAreEnabledBySelectionClipboardAndReadOnly) {
    auto* e = new TbsSkinEdit(form);
    e->SetParent(form);
    e->SetBounds(10, 40, 120, 20);
    e->SetText("keyword");
    e->SetFocus();
    ASSERT_TRUE(SetClipboardText("pasted"));
    using C = TbsCustomEdit;
    struct Case {
        int selStart, selLength;
        bool readOnly;
        bool cut, copy, paste, del, selectAll;
    } cases[] = {
        {0, 0, false, false, false, true, false, true},
        {0, 3, false, true, true, true, true, true},
        {0, 7, false, true, true, true, true, false},
        {0, 3, true, false, true, false, false, true},
    };
    for (const Case& c : cases) {
        e->SetReadOnly(c.readOnly);
        e->SetSelStart(c.selStart);
        e->SetSelLength(c.selLength);
        EXPECT_EQ(e->EditCommandEnabled(C::cmCut), c.cut);
        EXPECT_EQ(e->EditCommandEnabled(C::cmCopy), c.copy);
        EXPECT_EQ(e->EditCommandEnabled(C::cmPaste), c.paste);
        EXPECT_EQ(e->EditCommandEnabled(C::cmDelete), c.del);
        EXPECT_EQ(e->EditCommandEnabled(C::cmSelectAll), c.selectAll);
    }
    e->SetReadOnly(false);
    e->SetSelStart(0);
    e->SetSelLength(3);
    // Cutting the first 3 characters of "keyword" leaves "word" and puts "key" on the clipboard;
    // Undo restores the whole word.
    e->EditCommand(C::cmCut);
    EXPECT_EQ(e->Text(), "word");
    EXPECT_EQ(ClipboardText(), "key");
    e->EditCommand(C::cmUndo);
    EXPECT_EQ(e->Text(), "keyword");
}

TEST_F(EditMenu, EllipsisButtonFocusesAndFiresOnButtonClick) {
    auto* e = new TbsSkinEdit(form);
    e->SetParent(form);
    e->SetBounds(10, 40, 120, 20);
    e->SetButtonMode(true);
    // The client width works out to 120 - 4 - 20 = 96 pixels.
    EXPECT_EQ(RectWidth(e->ClientRect()), 120 - 4 - 20);  // frame and a square button
    int clicks = 0;
    e->OnButtonClick = [&](TObject*) { ++clicks; };
    RECT b = e->ButtonRect();
    POINT p = e->ClientToScreen(POINT{0, 0});
    RECT wr;
    ::GetWindowRect(e->Handle(), &wr);
    // ButtonRect is added to the window's screen origin, so the test treats it as relative to the
    // window, not to the client area.
    POINT screen{wr.left + (b.left + b.right) / 2, wr.top + (b.top + b.bottom) / 2};
    (void)p;
    ::SendMessageA(e->Handle(), WM_NCLBUTTONDOWN, HTBORDER, MAKELPARAM(screen.x, screen.y));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(e->Focused());
    ::SendMessageA(e->Handle(), WM_NCLBUTTONDOWN, HTBORDER, MAKELPARAM(wr.left + 1, wr.top + 1));
    EXPECT_EQ(clicks, 1);  // the frame is no button
}

TEST_F(TransparentEdit, ShowsTheParentsPictureAlignedBehindTheTextAndAfterTyping) {
    POINT c = panel->ScreenToClient(edit->ClientToScreen(POINT{0, 0}));
    // y is 2 pixels above the client bottom, under the text; x = 90 lies in the lime part and x =
    // 100 is the first blue column, both inside the edit.
    int y = c.y + edit->ClientHeight() - 2;  // below the text
    Redraw();
    EXPECT_EQ(At(90, y), ColorToRGB(clWindow));
    edit->SetTransparent(true);
    Redraw();
    EXPECT_EQ(At(90, y), clLime);
    EXPECT_EQ(At(99, y), clLime);
    EXPECT_EQ(At(100, y), clBlue);  // the stripe edge stays where the parent has it
    EXPECT_EQ(At(c.x + edit->ClientWidth() - 1, y), clBlue);

    edit->SetFocus();
    // 24 M's are wider than the client area, so the edit scrolls its text.
    Type(edit, "MMMMMMMMMMMMMMMMMMMMMMMM");  // past the width: the text scrolls
    Pump();  // what typing painted, without a forced full repaint
    EXPECT_EQ(At(90, y), clLime);
    EXPECT_EQ(At(100, y), clBlue);
    bool textDrawn = false;
    // Any pixel above y that is neither stripe colour counts as drawn text.
    for (int x = c.x; x < c.x + edit->ClientWidth() && !textDrawn; ++x)
        for (int yy = c.y; yy < y && !textDrawn; ++yy) {
            TColor px = At(x, yy);
            textDrawn = px != clLime && px != clBlue;
        }
    EXPECT_TRUE(textDrawn);

    // Moving the edit takes the picture of its new place.
    edit->SetLeft(150);
    // At left 150 the whole client area lies right of x = 100, so its first column shows blue.
    c = panel->ScreenToClient(edit->ClientToScreen(POINT{0, 0}));
    Pump();
    EXPECT_EQ(At(c.x, y), clBlue);
    edit->SetTransparent(false);
    Redraw();
    EXPECT_EQ(At(c.x, y), ColorToRGB(clWindow));
}
