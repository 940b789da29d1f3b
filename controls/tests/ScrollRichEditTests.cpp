// The skinned scroll bar on its own and bound to the article pane.
#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "TbsSkinRichEdit.h"
#include "TbsSkinScrollBar.h"

using namespace corvelle;
using namespace corvelle::test;

namespace {

// Every test gets a 200 by 19 horizontal bar. Each OnChange is logged with the new position, and
// each OnLastChange as "last", so tests can check both the order and the values of events.
class ScrollBar : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        bar = new TbsSkinScrollBar(form);
        bar->SetParent(form);
        bar->SetBounds(10, 10, 200, 19);
        bar->OnChange = [this](TObject*) { log.push_back("change " + IntToStr(bar->Position())); };
        bar->OnLastChange = [this](TObject*) { log.push_back("last"); };
    }
    // Part 0 is the thumb, part 1 the up button and part 2 the down button, as the tests below use
    // them.
    POINT Centre(int part) {
        RECT r = bar->PartRect(part);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    TbsSkinScrollBar* bar = nullptr;
    std::vector<std::string> log;
};

// The vertical bar sits just right of the 300-wide rich edit, at x 310, and is bound to it through
// SetVScrollBar.
class Pane : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        bar = new TbsSkinScrollBar(form);
        bar->SetParent(form);
        bar->SetKind(TScrollBarKind::sbVertical);
        bar->SetBounds(310, 10, 19, 200);
        rich = new TbsSkinRichEdit(form);
        rich->SetParent(form);
        rich->SetBounds(10, 10, 300, 200);
        rich->SetVScrollBar(bar);
    }
    std::string Lines(int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += Format("line %d\r\n", i);
        return s;
    }
    // The first visible line is read from the edit control itself, independent of what the bar
    // reports.
    int FirstVisibleLine() { return static_cast<int>(::SendMessageA(rich->Handle(), EM_GETFIRSTVISIBLELINE, 0, 0)); }
    TbsSkinScrollBar* bar = nullptr;
    TbsSkinRichEdit* rich = nullptr;
};

}  // namespace

// With the default maximum of 100 and a page of 10, the highest position is 100 - 10 + 1 = 91, so
// 95 is clamped to 91 and logged once.
TEST_F(ScrollBar, PositionRulesAndRangeAssignment) {
    EXPECT_EQ(bar->Height(), 19);
    bar->SetPageSize(10);
    bar->SetPosition(95);
    EXPECT_EQ(bar->Position(), 91);
    EXPECT_EQ(log, (std::vector<std::string>{"change 91"}));
    bar->SetPageSize(200);  // larger than the range: ignored
    EXPECT_EQ(bar->PageSize(), 10);
    // Assigning the range moves the position to 20 without raising OnChange, so the log keeps its
    // single entry.
    bar->SetRange(0, 50, 5, 20);  // no OnChange
    EXPECT_EQ(bar->Position(), 20);
    EXPECT_EQ(log.size(), 1u);
}

// Pressing a button steps once at once. The first timer tick only changes the repeat rate, and
// each later tick steps again, so two more ticks give 3. Releasing the button resets RepeatState
// to 0.
TEST_F(ScrollBar, ButtonsStepAndRepeatAfterTheFirstTick) {
    Press(bar, Centre(1).x, Centre(1).y);  // the up button is at the right end
    EXPECT_EQ(bar->Position(), 1);
    Timer(bar, 1);  // switches to 50 ms only
    EXPECT_EQ(bar->Position(), 1);
    Timer(bar, 1);
    Timer(bar, 1);
    EXPECT_EQ(bar->Position(), 3);
    Release(bar, Centre(1).x, Centre(1).y);
    EXPECT_EQ(bar->RepeatState(), 0);
    Click(bar, Centre(2).x, Centre(2).y);
    EXPECT_EQ(bar->Position(), 2);
    int ups = 0;
    // Once OnUpButtonClick is assigned, a click on the up button calls it instead of stepping.
    bar->OnUpButtonClick = [&](TObject*) { ++ups; };
    Click(bar, Centre(1).x, Centre(1).y);
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(bar->Position(), 2);  // the handler replaces the step
}

// A press on the track beyond the thumb pages by LargeChange, 10, and fires OnPageDown once.
// Dragging the thumb far past either end clamps at 100 or 0. Releasing a drag sends OnLastChange.
TEST_F(ScrollBar, TrackPagesAndTheThumbDragsToTheEnd) {
    bar->SetLargeChange(10);
    int pagesDown = 0;
    bar->OnPageDown = [&](TObject*) { ++pagesDown; };
    RECT track = bar->TrackRect();
    Press(bar, track.right - 3, 9);
    EXPECT_EQ(bar->Position(), 10);
    EXPECT_EQ(pagesDown, 1);
    Release(bar, track.right - 3, 9);
    POINT t = Centre(0);
    Press(bar, t.x, t.y);
    EXPECT_TRUE(bar->Dragging());
    MoveTo(bar, t.x + 1000, t.y);
    Release(bar, t.x + 1000, t.y);
    EXPECT_EQ(bar->Position(), 100);
    EXPECT_EQ(log.back(), "last");
    t = Centre(0);
    Press(bar, t.x, t.y);
    MoveTo(bar, t.x - 1000, t.y);
    Release(bar, t.x - 1000, t.y);
    EXPECT_EQ(bar->Position(), 0);
}

// With Both on, the 200-wide bar keeps a 19-pixel marker from 181 to 200, the up button ends at
// 181 and the track at 164. The marker is painted in the face colour and has a shadow edge at 180.
// Clicks and timer ticks on it neither move the position nor log anything.
TEST_F(ScrollBar, BothLeavesAFlatMarkerAfterTheUpButtonThatTakesNoClicks) {
    EXPECT_EQ(PixelOf(bar, 199, 9), ColorToRGB(clBtnShadow));  // the up button's frame
    bar->SetBoth(true);
    EXPECT_EQ(bar->MarkerRect().left, 181);
    EXPECT_EQ(bar->MarkerRect().right, 200);
    EXPECT_EQ(bar->PartRect(1).right, 181);
    EXPECT_EQ(bar->TrackRect().right, 164);
    for (int x : {181, 190, 199}) EXPECT_EQ(PixelOf(bar, x, 9), ColorToRGB(clBtnFace)) << x;
    EXPECT_EQ(PixelOf(bar, 180, 9), ColorToRGB(clBtnShadow));
    bar->SetPosition(100);
    EXPECT_EQ(bar->PartRect(0).right, 164);  // the thumb's end stops at the shortened track
    log.clear();
    Click(bar, 190, 9);
    Timer(bar, 1);
    EXPECT_EQ(bar->Position(), 100);
    EXPECT_TRUE(log.empty());
    // A vertical bar keeps its full track.
    bar->SetKind(TScrollBarKind::sbVertical);
    // A vertical bar gets no marker, so its up button still reaches the bottom edge at 200.
    bar->SetBounds(10, 10, 19, 200);
    RECT marker = bar->MarkerRect();
    EXPECT_TRUE(IsRectEmpty(&marker));
    EXPECT_EQ(bar->PartRect(1).bottom, 200);
}

TEST_F(ScrollBar, FocusableBarTakesArrowKeys) {
    // CanFocused also turns on TabStop, and a click on the thumb takes the focus. Right and down
    // each add one and left takes one off, leaving 1.
    bar->SetCanFocused(true);
    EXPECT_TRUE(bar->TabStop());
    Click(bar, Centre(0).x, Centre(0).y);
    EXPECT_TRUE(bar->Focused());
    KeyDown(bar, VK_RIGHT);
    KeyDown(bar, VK_DOWN);
    KeyDown(bar, VK_LEFT);
    EXPECT_EQ(bar->Position(), 1);
}

// Text that fits disables the bar. Two hundred lines enable it, with Max taken from the edit's own
// vertical scroll range and a page equal to the client height. Clearing disables it again.
TEST_F(Pane, ShortTextDisablesTheBarAndLongTextEnablesItWithThePlatformRange) {
    rich->SetText("short");
    EXPECT_FALSE(bar->Enabled());
    rich->SetText(Lines(200));
    EXPECT_TRUE(bar->Enabled());
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE;
    ::GetScrollInfo(rich->Handle(), SB_VERT, &si);
    EXPECT_EQ(bar->Max(), si.nMax);
    EXPECT_EQ(bar->PageSize(), rich->ClientHeight());
    rich->Clear();
    EXPECT_FALSE(bar->Enabled());
}

// At the maximum, the last character's top falls inside the client area and the first visible line
// is past 150 of 200. The up button then leaves the view where it is, while the down button, part
// 2, scrolls back one line.
TEST_F(Pane, DraggingTheThumbToTheEndShowsTheLastPageAndUpAtTheEndDoesNothing) {
    rich->SetText(Lines(200));
    bar->SetPosition(bar->Max());  // what a drag to the end does
    int last = FirstVisibleLine();
    // The last line is in view.
    POINTL end{};
    ::SendMessageA(rich->Handle(), EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&end), rich->TextLength() - 1);
    EXPECT_GE(end.y, 0);
    EXPECT_LT(end.y, rich->ClientHeight());
    EXPECT_GT(last, 150);
    RECT up = bar->PartRect(1);
    Click(bar, (up.left + up.right) / 2, (up.top + up.bottom) / 2);
    EXPECT_EQ(FirstVisibleLine(), last);
    RECT down = bar->PartRect(2);
    Click(bar, (down.left + down.right) / 2, (down.top + down.bottom) / 2);
    EXPECT_EQ(FirstVisibleLine(), last - 1);
    // The pane's own scrolling (wheel) moves the bar.
    int pos = bar->Position();
    ::SendMessageA(rich->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    EXPECT_LT(bar->Position(), pos);
}

TEST_F(Pane, TheEditShowsNoBorderOrScrollBarsOfItsOwn) {
    // The client rectangle matches the full size, so no border or built-in scroll bars take any
    // room.
    RECT client = rich->ClientRect();
    EXPECT_EQ(RectWidth(client), rich->Width());
    EXPECT_EQ(RectHeight(client), rich->Height());
}
