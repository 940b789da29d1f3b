// Under Wine: the skinned popup menu's layout with and without the built-in skin, its
// keyboard (arrows wrapping past dividers, accelerators, Enter, Escape, Left/Right), the mouse,
// submenus and scrolling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuiltinSkin.h"
#include "GuiTestSupport.h"
#include "SkinData.h"
#include "TbsSkinMenu.h"
#include "TbsSkinPopupWindow.h"

using namespace corvelle;
using namespace corvelle::test;

namespace {

class SkinMenu : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        ApplyBuiltinSkin(Skin, Stored);
        // The system menu of a window in its normal state.
        Items.Add("Mi&nimize", [this](TObject*) { Chosen.push_back("minimize"); })->Name = "BSF_MINITEM";
        Items.Add("Ma&ximize", [this](TObject*) { Chosen.push_back("maximize"); })->Name = "BSF_MAXITEM";
        Items.AddDivider();
        Items.Add("&Close", [this](TObject*) { Chosen.push_back("close"); }, "Alt+F4")->Name = "BSF_CLOSE";
    }
    void TearDown() override {
        Menu.Hide();
        Pump();
        GuiTest::TearDown();
    }
    TbsSkinPopupWindow* Level(int i) { return Menu.Level(i); }
    // Client point in the middle of item i of level 0.
    POINT Middle(int i, int level = 0) {
        const RECT& r = Menu.Level(level)->Item(i)->Rect;
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    void Send(TbsSkinPopupWindow* w, UINT msg, POINT p) { ::SendMessageA(w->Handle(), msg, 0, MAKELPARAM(p.x, p.y)); }

    TbsCompressedStoredSkin Stored;
    TbsSkinData Skin;
    TMenuItem Items;
    TbsSkinMenu Menu;
    std::vector<std::string> Chosen;
};

}  // namespace

TEST_F(SkinMenu, SkinnedLayoutUsesTheMenuItemObject) {
    Menu.UseSkinFont = false;
    Menu.Popup(form, &Skin, Items, 200, 150);
    ASSERT_TRUE(Menu.Visible());
    TbsSkinPopupWindow* w = Level(0);
    ASSERT_TRUE(w->Skinned());
    ASSERT_EQ(w->ItemCount(), 4);
    // Items are as high as the menu item's skinrect (1,22,68,42), the divider as its dividerrect.
    EXPECT_EQ(RectHeight(w->Item(0)->Rect), 20);
    EXPECT_EQ(RectHeight(w->Item(2)->Rect), 5);
    const TbsBitmap* popup = Skin.ActivePicture(Skin.PopupWindow.WindowPictureIndex);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(w->Height(), 20 * 3 + 5 + popup->Height() - Skin.PopupWindow.ItemsRect.Height());
    EXPECT_EQ(w->Left(), 200);
    EXPECT_EQ(w->Top(), 150);
    // The first enabled item is active; its look is the active skin rect, not the normal one.
    EXPECT_EQ(w->ActiveIndex(), 0);
    const POINT a = Middle(0), n = Middle(1);
    EXPECT_NE(PixelOf(w, 3, a.y), PixelOf(w, 3, n.y));
}

TEST_F(SkinMenu, PlainLookWithoutSkin) {
    Menu.Popup(form, nullptr, Items, 200, 150);
    TbsSkinPopupWindow* w = Level(0);
    EXPECT_FALSE(w->Skinned());
    EXPECT_EQ(RectHeight(w->Item(0)->Rect), 20);
    EXPECT_EQ(RectHeight(w->Item(2)->Rect), 4);
    EXPECT_EQ(w->Height(), 20 * 3 + 4 + 4);
    // The active item: light blue-grey inside a navy frame; the others on the window colour.
    const RECT r = w->Item(0)->Rect;
    EXPECT_EQ(PixelOf(w, r.left, r.top), TColor(8388608));
    EXPECT_EQ(PixelOf(w, r.right - 3, r.top + 2), TColor(13811126));
    EXPECT_EQ(PixelOf(w, w->Item(1)->Rect.right - 3, w->Item(1)->Rect.top + 2), TColor(ColorToRGB(clWindow)));
}

TEST_F(SkinMenu, ArrowsWrapPastDividersAndEnterChooses) {
    Items.Items(1)->Enabled = false;
    Menu.Popup(form, &Skin, Items, 200, 150);
    TbsSkinPopupWindow* w = Level(0);
    EXPECT_EQ(w->ActiveIndex(), 0);
    struct Step {
        WORD key;
        int active;
    } steps[] = {{VK_DOWN, 3}, {VK_DOWN, 0}, {VK_UP, 3}, {VK_UP, 0}};  // disabled item and divider skipped
    for (const Step& s : steps) {
        EXPECT_TRUE(Menu.KeyDown(s.key));
        EXPECT_EQ(w->ActiveIndex(), s.active) << s.key;
    }
    bool closedFirst = false;
    Menu.OnMenuClose = [&](TObject*) { closedFirst = Chosen.empty(); };
    Menu.KeyDown(VK_RETURN);
    EXPECT_FALSE(Menu.Visible());
    EXPECT_TRUE(closedFirst);  // the menu is gone before the item's command runs
    EXPECT_EQ(Chosen, std::vector<std::string>{"minimize"});
}

TEST_F(SkinMenu, AcceleratorsAndEscape) {
    Menu.Popup(form, &Skin, Items, 200, 150);
    EXPECT_FALSE(Menu.KeyChar('q'));
    EXPECT_TRUE(Menu.Visible());
    EXPECT_TRUE(Menu.KeyChar('C'));
    EXPECT_EQ(Chosen, std::vector<std::string>{"close"});
    Menu.Popup(form, &Skin, Items, 200, 150);
    Menu.KeyDown(VK_ESCAPE);
    EXPECT_FALSE(Menu.Visible());
    EXPECT_EQ(Chosen.size(), 1u);
}

TEST_F(SkinMenu, KeysOfTheMessageLoopGoToTheOpenMenu) {
    int formKeys = 0;
    form->OnKeyDown = [&](TObject*, WORD&, TShiftState) { ++formKeys; };
    Menu.Popup(form, &Skin, Items, 200, 150);
    ::SetFocus(form->Handle());
    ::PostMessageA(form->Handle(), WM_KEYDOWN, VK_DOWN, 1);
    Pump();
    EXPECT_EQ(Level(0)->ActiveIndex(), 1);
    ::PostMessageA(form->Handle(), WM_KEYDOWN, 'X', 1);  // Ma&ximize
    Pump();
    EXPECT_EQ(Chosen, std::vector<std::string>{"maximize"});
    EXPECT_EQ(formKeys, 0);
    // Closed, the menu leaves the keys alone again.
    ::PostMessageA(form->Handle(), WM_KEYDOWN, VK_DOWN, 1);
    Pump();
    EXPECT_EQ(formKeys, 1);
}

TEST_F(SkinMenu, MouseHoverAndRelease) {
    Menu.Popup(form, &Skin, Items, 200, 150);
    TbsSkinPopupWindow* w = Level(0);
    Send(w, WM_MOUSEMOVE, Middle(3));
    EXPECT_EQ(w->ActiveIndex(), 3);
    Send(w, WM_MOUSEMOVE, Middle(2));  // dividers are never active
    EXPECT_EQ(w->ActiveIndex(), 3);
    Send(w, WM_LBUTTONUP, Middle(2));  // releasing over a divider does nothing
    EXPECT_TRUE(Menu.Visible());
    Send(w, WM_LBUTTONUP, Middle(1));
    EXPECT_FALSE(Menu.Visible());
    EXPECT_EQ(Chosen, std::vector<std::string>{"maximize"});
}

TEST_F(SkinMenu, PressingOutsideCloses) {
    Menu.Popup(form, &Skin, Items, 200, 150);
    ::PostMessageA(form->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    Pump();
    EXPECT_FALSE(Menu.Visible());
    EXPECT_TRUE(Chosen.empty());
}

TEST_F(SkinMenu, SubmenusOpenAfterTheWaitAndWithTheKeys) {
    TMenuItem* more = Items.Add("&More");
    more->Add("&First", [this](TObject*) { Chosen.push_back("first"); });
    more->Add("&Second", [this](TObject*) { Chosen.push_back("second"); });
    Menu.Popup(form, &Skin, Items, 200, 150);
    TbsSkinPopupWindow* w = Level(0);
    Send(w, WM_MOUSEMOVE, Middle(4));
    EXPECT_EQ(Menu.LevelCount(), 1);  // not before the wait
    Timer(w, 3);
    ASSERT_EQ(Menu.LevelCount(), 2);
    EXPECT_GE(Level(1)->Left(), w->Left() + w->Width() - 3);
    Menu.KeyDown(VK_LEFT);
    EXPECT_EQ(Menu.LevelCount(), 1);
    Menu.KeyDown(VK_RIGHT);
    ASSERT_EQ(Menu.LevelCount(), 2);
    EXPECT_EQ(Level(1)->ActiveIndex(), 0);
    Menu.KeyDown(VK_DOWN);
    Menu.KeyDown(VK_RETURN);
    EXPECT_FALSE(Menu.Visible());
    EXPECT_EQ(Chosen, std::vector<std::string>{"second"});
}

TEST_F(SkinMenu, ScrollsWhenTheItemsDoNotFit) {
    TMenuItem many;
    for (int i = 0; i < 8; ++i) many.Add("Item " + std::to_string(i));
    Menu.MaxMenuItemsInWindow = 3;
    Menu.Popup(form, &Skin, many, 200, 150);
    TbsSkinPopupWindow* w = Level(0);
    ASSERT_TRUE(w->Scrolling());
    EXPECT_EQ(w->VisibleCount(), 3);
    for (int i = 0; i < 4; ++i) Menu.KeyDown(VK_DOWN);
    EXPECT_EQ(w->ActiveIndex(), 4);
    EXPECT_EQ(w->FirstVisible(), 2);  // the active item scrolled into view
    EXPECT_TRUE(w->Item(4)->Visible);
    EXPECT_FALSE(w->Item(1)->Visible);
    Menu.KeyDown(VK_UP);
    Menu.KeyDown(VK_UP);
    Menu.KeyDown(VK_UP);
    EXPECT_EQ(w->FirstVisible(), 1);
}

TEST_F(SkinMenu, StaysInsideTheWorkArea) {
    RECT wa;
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &wa, 0);
    Menu.Popup(form, &Skin, Items, wa.right - 5, wa.bottom - 5);
    TbsSkinPopupWindow* w = Level(0);
    EXPECT_LE(w->Left() + w->Width(), wa.right);
    EXPECT_LE(w->Top() + w->Height(), wa.bottom);
    // Under an anchor near the bottom, the menu goes above it.
    RECT anchor{300, wa.bottom - 20, 315, wa.bottom - 9};
    Menu.PopupUnder(form, &Skin, Items, anchor);
    w = Level(0);
    EXPECT_EQ(w->Top() + w->Height(), anchor.top);
}
