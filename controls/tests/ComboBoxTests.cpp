// The combo box: selection model, keys, incremental search, the popup list and the mouse.
#include <gtest/gtest.h>

#include <algorithm>

#include "GuiTestSupport.h"
#include "TbsSkinComboBox.h"
#include "TbsSkinEdit.h"

using namespace corvelle;
using namespace corvelle::test;

namespace {

// Fixture for every combo test: a 145 x 20 combo on the test form with three items, whose OnClick
// and OnChange append "click <index>" and "change <text>" to log, so tests can check which events
// fired and in what order.
class Combo : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        combo = new TbsSkinComboBox(form);
        combo->SetParent(form);
        combo->SetBounds(10, 10, 145, 20);
        Fill({"Word(s)", "Sentence(s)", "Paragraph(s)"});
        // Both handlers read the combo when they run, so each entry shows the index or text that
        // the event saw.
        combo->OnClick = [this](TObject*) { log.push_back("click " + IntToStr(combo->ItemIndex())); };
        combo->OnChange = [this](TObject*) { log.push_back("change " + combo->Text()); };
        // Clock returns the fixture's now, not the real time, so a test makes a pause by adding to
        // now; the search and completion tests depend on this.
        combo->Clock = [this] { return now; };
    }
    void Fill(std::initializer_list<const char*> items) {
        TStringList list;
        for (const char* s : items) list.Add(s);
        combo->SetItems(list);
    }
    POINT ListPoint(int item) {
        // Client point of the combo over item of the open list.
        RECT r = combo->PopupList().ListBox().ItemRect(item);
        // The point is 5 pixels in from the row's left edge at its vertical middle, and it goes
        // from list-box client through screen to combo client because the mouse helpers take combo
        // coordinates.
        POINT p{r.left + 5, (r.top + r.bottom) / 2};
        return combo->ScreenToClient(combo->PopupList().ListBox().ClientToScreen(p));
    }
    TbsSkinComboBox* combo = nullptr;
    std::vector<std::string> log;
    DWORD now = 10000;
};

}  // namespace

// Index 1 copies that item into Text and fires OnChange before OnClick; -1 leaves Text alone and
// fires only OnClick; between BeginLoading and EndLoading the click is held back while the change
// still fires.
TEST_F(Combo, ItemIndexSetsTextAndFiresChangeThenClick) {
    EXPECT_EQ(combo->ItemIndex(), -1);
    combo->SetItemIndex(1);
    EXPECT_EQ(combo->Text(), "Sentence(s)");
    EXPECT_EQ(log, (std::vector<std::string>{"change Sentence(s)", "click 1"}));
    log.clear();
    combo->SetItemIndex(-1);  // text stays, OnClick still fires
    EXPECT_EQ(combo->Text(), "Sentence(s)");
    EXPECT_EQ(log, (std::vector<std::string>{"click -1"}));
    log.clear();
    combo->BeginLoading();
    combo->SetItemIndex(0);
    combo->EndLoading();
    EXPECT_EQ(combo->ItemIndex(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"change Word(s)"}));
}

// Up on the first item stays at 0 and does not wrap; Right also steps forward, as the following
// Down lands on 2.
TEST_F(Combo, ArrowKeysStepWithoutWrappingAndPagesStepUnevenly) {
    combo->SetItemIndex(0);
    combo->SetFocus();
    KeyDown(combo, VK_UP);
    EXPECT_EQ(combo->ItemIndex(), 0);
    KeyDown(combo, VK_DOWN);
    EXPECT_EQ(combo->ItemIndex(), 1);
    KeyDown(combo, VK_RIGHT);
    KeyDown(combo, VK_DOWN);
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_TRUE(combo->Focused());  // arrows never move the focus

    TStringList many;
    for (int i = 0; i < 30; ++i) many.Add(Format("item %02d", i));
    combo->SetItems(many);
    // From 20 in the 30-item list, Prior goes 9 up to 11 and Next goes 7 down to 18; further Nexts
    // give 25, then 32, which is clamped to the last index 29.
    combo->SetItemIndex(20);
    KeyDown(combo, VK_PRIOR);
    EXPECT_EQ(combo->ItemIndex(), 11);  // DropDownCount + 1 up
    KeyDown(combo, VK_NEXT);
    EXPECT_EQ(combo->ItemIndex(), 18);  // DropDownCount - 1 down
    KeyDown(combo, VK_NEXT);
    KeyDown(combo, VK_NEXT);
    KeyDown(combo, VK_NEXT);
    EXPECT_EQ(combo->ItemIndex(), 29);
}

// A key is appended to the search prefix only if the pause since the last key is short: 100 ms
// keeps "p" + "a", while 500 ms starts over.
TEST_F(Combo, TypedCharactersSearchIncrementally) {
    Fill({"apple", "pear", "peach", "plum", "Papaya"});
    combo->SetItemIndex(1);  // pear
    combo->SetFocus();
    // With pear (1) current, the search for "p" starts at the item after it, so peach (2) wins
    // over plum.
    Type(combo, "p");
    EXPECT_EQ(combo->Text(), "peach");  // first p after the current item
    now += 100;
    // "pa" is matched from the top, ignoring case: apple, pear, peach and plum fail and Papaya
    // passes.
    Type(combo, "a");
    EXPECT_EQ(combo->Text(), "Papaya");  // "pa" from the top, any case
    now += 500;
    Type(combo, "a");
    EXPECT_EQ(combo->Text(), "apple");  // pause: a new prefix
    now += 10;
    Type(combo, "x");
    EXPECT_EQ(combo->Text(), "apple");  // "ax": no match, nothing changes
    // With AutoComplete off each key replaces the prefix, so after "p" and "l" only "l" is kept.
    combo->SetAutoComplete(false);
    Type(combo, "p");
    Type(combo, "l");
    EXPECT_EQ(combo->SearchPrefix(), "l");
}

// The system-key Down message opens the list, and LB_SETCURSEL only moves its highlight; Escape
// drops the highlight, keeps item 0 and fires nothing, while Enter commits item 2 with the same
// change-then-click order as SetItemIndex.
TEST_F(Combo, EscapeRestoresTheSelectionAndEnterAccepts) {
    combo->SetItemIndex(0);
    combo->SetFocus();
    log.clear();
    ::SendMessageA(combo->Handle(), WM_SYSKEYDOWN, VK_DOWN, 0x20000001);
    ASSERT_TRUE(combo->DroppedDown());
    ::SendMessageA(combo->PopupList().ListBox().Handle(), LB_SETCURSEL, 2, 0);
    KeyDown(combo, VK_ESCAPE);
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->ItemIndex(), 0);
    EXPECT_TRUE(log.empty());
    ::SendMessageA(combo->Handle(), WM_SYSKEYDOWN, VK_DOWN, 0x20000001);
    ::SendMessageA(combo->PopupList().ListBox().Handle(), LB_SETCURSEL, 2, 0);
    KeyDown(combo, VK_RETURN);
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->Text(), "Paragraph(s)");
    EXPECT_EQ(log, (std::vector<std::string>{"change Paragraph(s)", "click 2"}));
}

// A press on the face opens the list at once; moving with the button held tracks the item under
// the pointer, and releasing over it accepts that item and closes the list.
TEST_F(Combo, ClickOpensBelowAndAPressDragReleaseAcceptsTheItem) {
    combo->SetItemIndex(0);
    Press(combo, 20, 10);
    ASSERT_TRUE(combo->DroppedDown());
    // In screen coordinates the list starts at the combo's bottom edge, is as wide as the combo,
    // and for three items is 3 * 20 + 4 = 64 pixels high.
    RECT list = combo->PopupList().BoundsRect();
    POINT below = combo->ClientToScreen(POINT{0, combo->Height()});
    EXPECT_EQ(list.top, below.y);
    EXPECT_EQ(RectHeight(list), 3 * 20 + 4);
    EXPECT_EQ(RectWidth(list), combo->Width());
    POINT p = ListPoint(1);
    MoveTo(combo, p.x, p.y);
    EXPECT_EQ(combo->PopupList().ItemIndex(), 1);
    Release(combo, p.x, p.y);
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->Text(), "Sentence(s)");
}

// A full click that never enters the list leaves it open; the list closes only when focus moves to
// another control, and the earlier selection is kept.
TEST_F(Combo, ReleaseWithoutEnteringTheListKeepsItOpenUntilFocusLeaves) {
    auto* other = new TbsSkinEdit(form);
    other->SetParent(form);
    other->SetBounds(10, 200, 100, 20);
    combo->SetItemIndex(2);
    Click(combo, 20, 10);
    EXPECT_TRUE(combo->DroppedDown());
    other->SetFocus();
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->ItemIndex(), 2);
}

// With no items neither a click nor the keyboard opens the list.
TEST_F(Combo, EmptyListNeverOpens) {
    combo->SetItems(TStringList());
    Click(combo, 20, 10);
    EXPECT_FALSE(combo->DroppedDown());
    ::SendMessageA(combo->Handle(), WM_SYSKEYDOWN, VK_DOWN, 0x20000001);
    EXPECT_FALSE(combo->DroppedDown());
}

// The pointer first enters the list over item 3 and then goes 30 pixels below it, which arms
// auto-scroll downward.
TEST_F(Combo, HoldingBelowTheListAutoScrollsToTheLastItem) {
    TStringList many;
    for (int i = 0; i < 12; ++i) many.Add(Format("item %02d", i));
    combo->SetItems(many);
    combo->SetItemIndex(0);
    Press(combo, 20, 10);
    ASSERT_TRUE(combo->DroppedDown());
    POINT p = ListPoint(3);
    MoveTo(combo, p.x, p.y);  // inside first
    RECT list = combo->PopupList().BoundsRect();
    POINT under = combo->ScreenToClient(POINT{list.left + 5, list.bottom + 30});
    MoveTo(combo, under.x, under.y);
    EXPECT_EQ(combo->AutoScrollDirection(), 2);
    // Each tick moves one item, so from 3 the highlight reaches the last index 11 after 8 of the
    // 20 ticks and stays there.
    for (int i = 0; i < 20; ++i) Timer(combo, 1);  // one item per 25 ms tick
    EXPECT_EQ(combo->PopupList().ItemIndex(), 11);
    // Releasing outside the list cancels, so ItemIndex stays 0 even though the highlight reached
    // 11.
    Release(combo, under.x, under.y);
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->ItemIndex(), 0);  // released outside the list: cancelled
}

// The form sits 80 pixels above the bottom of the monitor's work area, too little room below, so
// the list must open upward with its bottom on the combo's top edge.
TEST_F(Combo, NearTheBottomOfTheScreenTheListOpensAbove) {
    HMONITOR mon = ::MonitorFromWindow(form->Handle(), MONITOR_DEFAULTTONEAREST);
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    ::GetMonitorInfoA(mon, &mi);
    form->SetBounds(100, mi.rcWork.bottom - 80, 300, 80);
    // Pump lets the move take effect before the click.
    Pump();
    combo->SetItemIndex(0);
    Click(combo, 20, 10);
    ASSERT_TRUE(combo->DroppedDown());
    RECT list = combo->PopupList().BoundsRect();
    EXPECT_EQ(list.bottom, combo->ClientToScreen(POINT{0, 0}).y);
}

// A negative wheel delta steps to the next item and a positive one to the previous; on the last
// item a further step down keeps 2.
TEST_F(Combo, WheelStepsTheSelection) {
    combo->SetItemIndex(1);
    ::SendMessageA(combo->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
    EXPECT_EQ(combo->ItemIndex(), 2);
    ::SendMessageA(combo->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
    EXPECT_EQ(combo->ItemIndex(), 2);
    ::SendMessageA(combo->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(combo->Text(), "Sentence(s)");
}

// Without a handler the face at (5, 10) is window colour; once OnComboBoxDrawItem is assigned it
// paints the face and is called with the selected index 1.
TEST_F(Combo, DrawItemHandlersReplaceTheFaceAndListDrawing) {
    combo->SetItemIndex(1);
    EXPECT_EQ(PixelOf(combo, 5, 10), ColorToRGB(clWindow));
    int drawnIndex = -2;
    combo->OnComboBoxDrawItem = [&](TObject*, int index, const RECT& r, UINT, TCanvas& c) {
        drawnIndex = index;
        c.Brush().SetColor(clRed);
        c.FillRect(r);
    };
    EXPECT_EQ(PixelOf(combo, 5, 10), clRed);
    EXPECT_EQ(drawnIndex, 1);
    int listDraws = 0;
    // The list handler is counted only after the list opens; UpdateWindow forces the pending
    // paint, so each of the three rows is drawn at least once.
    combo->SetOnListBoxDrawItem([&](TObject*, int, const RECT&, UINT, TCanvas&) { ++listDraws; });
    ::SendMessageA(combo->Handle(), WM_SYSKEYDOWN, VK_DOWN, 0x20000001);
    ASSERT_TRUE(combo->DroppedDown());
    ::UpdateWindow(combo->PopupList().ListBox().Handle());
    EXPECT_GE(listDraws, 3);
    KeyDown(combo, VK_ESCAPE);
}

// The first completion happens at now = 10000; a key-up 199 ms later is ignored and one at 200 ms
// completes, so completions are at least 200 ms apart.
TEST_F(Combo, EditStyleKeyUpCompletesTheTypedPrefixAtMostEvery200ms) {
    combo->SetStyle(TbsSkinCustomComboBoxStyle::bscbEditStyle);
    TbsCustomEdit* edit = combo->InnerEdit();
    ASSERT_NE(edit, nullptr);
    edit->SetFocus();
    log.clear();
    Type(edit, "s");
    KeyUp(edit, 'S');
    // "s" completes to the first item with that prefix, ignoring case, and the combo's Text and
    // ItemIndex follow the edit.
    EXPECT_EQ(edit->Text(), "Sentence(s)");
    EXPECT_EQ(combo->Text(), "Sentence(s)");
    EXPECT_EQ(combo->ItemIndex(), 1);
    // The 1 typed character stays unselected and the other 10 characters of "Sentence(s)" are
    // selected.
    EXPECT_EQ(edit->SelStart(), 1);  // the completed part is selected, so typing replaces it
    EXPECT_EQ(edit->SelLength(), 10);
    EXPECT_NE(std::find(log.begin(), log.end(), "click 1"), log.end());

    now += 199;
    edit->SetText("p");
    KeyUp(edit, 'P');
    EXPECT_EQ(edit->Text(), "p");
    now += 1;
    KeyUp(edit, 'P');
    EXPECT_EQ(edit->Text(), "Paragraph(s)");

    // Keys below '0', the double-byte character sets and AutoComplete off never complete.
    now += 1000;
    edit->SetText("w");
    // VK_BACK (8) and VK_DELETE (46) lie below '0' (48), so neither completes.
    KeyUp(edit, VK_BACK);
    KeyUp(edit, VK_DELETE);
    EXPECT_EQ(edit->Text(), "w");
    // Each of the three double-byte character sets blocks completion, even for a letter key.
    for (BYTE cs : {BYTE(SHIFTJIS_CHARSET), BYTE(GB2312_CHARSET), BYTE(CHINESEBIG5_CHARSET)}) {
        edit->Font().SetCharset(cs);
        KeyUp(edit, 'W');
        EXPECT_EQ(edit->Text(), "w") << int(cs);
    }
    edit->Font().SetCharset(DEFAULT_CHARSET);
    combo->SetAutoComplete(false);
    KeyUp(edit, 'W');
    EXPECT_EQ(edit->Text(), "w");
    combo->SetAutoComplete(true);
    KeyUp(edit, 'W');
    EXPECT_EQ(edit->Text(), "Word(s)");
    EXPECT_EQ(combo->ItemIndex(), 0);
    // Text that matches no item stays as typed.
    now += 1000;
    edit->SetText("zz");
    KeyUp(edit, 'Z');
    EXPECT_EQ(edit->Text(), "zz");
}

// Without AlphaBlend the list is not layered; with it the list opens at AlphaBlendValue at once,
// and with AlphaBlendAnimation it starts at 0 and rises by 2 per timer tick.
TEST_F(Combo, AlphaBlendMakesTheListLayeredAndTheAnimationFadesInByTimer) {
    // Opacity of the open list, -1 when it is not a layered window.
    auto opacity = [&]() -> int {
        HWND h = combo->PopupList().Handle();
        if (!(::GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_LAYERED)) return -1;
        BYTE alpha = 0;
        DWORD flags = 0;
        COLORREF key = 0;
        // -2 means a layered window without an alpha attribute, which no expectation below
        // accepts.
        if (!::GetLayeredWindowAttributes(h, &key, &alpha, &flags) || !(flags & LWA_ALPHA)) return -2;
        return alpha;
    };
    combo->SetItemIndex(0);
    combo->DropDown();
    EXPECT_EQ(opacity(), -1);
    combo->CloseUp(false);

    combo->AlphaBlend = true;
    combo->AlphaBlendValue = 181;
    combo->DropDown();
    ASSERT_TRUE(combo->DroppedDown());
    EXPECT_EQ(opacity(), 181);
    EXPECT_FALSE(combo->Fading());
    combo->CloseUp(false);

    combo->AlphaBlendAnimation = true;
    combo->DropDown();
    EXPECT_EQ(opacity(), 0);
    EXPECT_TRUE(combo->Fading());
    Timer(combo, 2);
    EXPECT_EQ(opacity(), 2);
    // After 1 + 89 = 90 ticks of 2 the opacity is 180, one short of 181, so the fade is still
    // running.
    for (int i = 0; i < 89; ++i) Timer(combo, 2);
    EXPECT_EQ(opacity(), 180);
    EXPECT_TRUE(combo->Fading());
    Timer(combo, 2);
    EXPECT_EQ(opacity(), 181);  // the last step stops at the value
    EXPECT_FALSE(combo->Fading());
    Timer(combo, 2);
    EXPECT_EQ(opacity(), 181);
    // Closing mid-fade stops it; turning AlphaBlend off makes the list opaque again.
    combo->CloseUp(false);
    combo->DropDown();
    Timer(combo, 2);
    combo->CloseUp(false);
    EXPECT_FALSE(combo->Fading());
    combo->AlphaBlend = false;
    combo->DropDown();
    EXPECT_EQ(opacity(), -1);
    combo->CloseUp(false);
}

// The face draws the image at its left edge, with the top-left corner at (4, 2) judged by the
// masked pixel, and text then starts at 22 or later.
TEST_F(Combo, ImagesDrawBeforeTheFaceTextMaskedAndByItemOrFixedIndex) {
    // Two 16 x 16 images: 0 red, 1 blue, each with a magenta (masked) top-left pixel.
    TBitmap strip;
    strip.SetSize(32, 16);
    strip.Canvas().Brush().SetColor(clRed);
    strip.Canvas().FillRect(Rect(0, 0, 16, 16));
    strip.Canvas().Brush().SetColor(clBlue);
    strip.Canvas().FillRect(Rect(16, 0, 32, 16));
    strip.Canvas().Brush().SetColor(clFuchsia);
    strip.Canvas().FillRect(Rect(0, 0, 1, 1));
    strip.Canvas().FillRect(Rect(16, 0, 17, 1));
    // AddMasked cuts the 32-pixel-wide strip into two 16 x 16 images and returns the index of the
    // first one added, 0.
    auto* images = new TbsImageList(form);
    EXPECT_EQ(images->AddMasked(strip, clFuchsia), 0);
    EXPECT_EQ(images->Count(), 2);
    // A bitmap 8 wide, narrower than one image, throws and leaves the count at 2.
    TBitmap tooSmall;
    tooSmall.SetSize(8, 16);
    EXPECT_THROW(images->AddMasked(tooSmall, clFuchsia), EInvalidGraphicOperation);
    EXPECT_EQ(images->Count(), 2);

    // Leftmost face column holding text (a pixel neither window colour nor image colour).
    auto textStart = [&] {
        // The scan runs over x from 4 to 99 and y from 4 to 15, column by column, so the first hit
        // is the leftmost column that holds text.
        for (int x = 4; x < 100; ++x)
            for (int y = 4; y < 16; ++y) {
                TColor p = PixelOf(combo, x, y);
                if (p != static_cast<TColor>(ColorToRGB(clWindow)) && p != clRed && p != clBlue) return x;
            }
        return -1;
    };
    combo->SetItemIndex(1);
    int plainStart = textStart();
    ASSERT_GE(plainStart, 4);
    // Plain text must start before 22, the column that text pushed past an image is expected to
    // reach.
    ASSERT_LT(plainStart, 22);

    combo->SetImages(images);  // ImageIndex -1: the item's own image
    // ImageIndex -1 takes the image of the item shown, so item 1 shows blue.
    EXPECT_EQ(PixelOf(combo, 12, 10), clBlue);
    EXPECT_EQ(PixelOf(combo, 4, 2), ColorToRGB(clWindow));  // masked corner
    EXPECT_EQ(PixelOf(combo, 5, 2), clBlue);
    EXPECT_GE(textStart(), 22);  // text moves past the image
    combo->SetImageIndex(0);
    EXPECT_EQ(PixelOf(combo, 12, 10), clRed);
    // Index 5 is beyond the two images, so none is drawn and the text returns to plainStart.
    combo->SetImageIndex(5);  // no such image: the text takes its place again
    EXPECT_EQ(textStart(), plainStart);

    combo->SetImageIndex(-1);
    // After the delete, Images() reads nullptr and the face draws as it did before images were
    // set.
    delete images;  // the combo forgets a destroyed list
    EXPECT_EQ(combo->Images(), nullptr);
    EXPECT_EQ(textStart(), plainStart);
}
