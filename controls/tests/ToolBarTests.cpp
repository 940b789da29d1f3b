// The open dialog's tool bar: speed buttons, the menu button, the bar's layout, hints, the
// file-type combo and the glyphs.
#include <gtest/gtest.h>

#include "BuiltinSkin.h"
#include "CompressedStoredSkin.h"
#include "DialogGlyphs.h"
#include "GuiTestSupport.h"
#include "SkinData.h"
#include "TbsSkinBevel.h"
#include "TbsSkinFilterComboBox.h"
#include "TbsSkinHintWindow.h"
#include "TbsSkinMenuSpeedButton.h"
#include "TbsSkinPopupWindow.h"
#include "TbsSkinToolBar.h"

using namespace corvelle;
using namespace corvelle::test;

namespace {

// SquareGlyph fills glyphs with this colour, and loaded glyphs must report it as their transparent
// colour. A drawn button shows none of it.
constexpr TColor kKey = 0xFF00FF;  // glyph background (magenta)

// Adds a skin and its stored source to the GuiTest form, plus a click counter that every button
// from AddButton increments.
class ToolBar : public GuiTest {
protected:
    // The shared hint window outlives each test, so it is hidden and cut loose from this fixture's
    // skin before the form goes. Only then is the skin forgotten.
    void TearDown() override {
        if (TbsSkinHintWindow* hint = TbsSkinHintWindow::Current()) {
            hint->HideHint();
            hint->SetSkinData(nullptr);
        }
        GuiTest::TearDown();
        bsForgetSkinData(&skin);
    }
    // 27 x 25 is the tool bar button size; the layout test depends on the 27-pixel width.
    TbsSkinSpeedButton* AddButton(int x, int y = 10) {
        auto* b = new TbsSkinSpeedButton(form);
        b->SetParent(form);
        b->SetBounds(x, y, 27, 25);
        b->OnClick = [this](TObject*) { ++clicks; };
        return b;
    }
    void UseBuiltinSkin() { ApplyBuiltinSkin(skin, stored); }
    // A 16 x 16 glyph: magenta with a black 8 x 8 square in the middle.
    static void SquareGlyph(TBitmap& g) {
        // The black square is 8 x 8 = 64 pixels, the count the drawing tests expect.
        g.SetSize(16, 16);
        g.Canvas().Brush().SetColor(kKey);
        g.Canvas().FillRect(Rect(0, 0, 16, 16));
        g.Canvas().Brush().SetColor(clBlack);
        g.Canvas().FillRect(Rect(4, 4, 12, 12));
    }
    // Counts exact matches after painting the control into a bitmap, so any blended or dithered
    // pixel is left out.
    static int Count(TControl* c, TColor color) {
        TBitmap bmp;
        c->PaintToBitmap(bmp);
        int n = 0;
        for (int y = 0; y < bmp.Height(); ++y)
            for (int x = 0; x < bmp.Width(); ++x) n += static_cast<TColor>(PixelToColor(bmp.ScanLine(y)[x])) == color;
        return n;
    }
    // Fires the morph timer until the fade finishes. The limit of ten ticks stops a morph that
    // never ends from hanging the test.
    static void SettleMorph(TbsSkinButton* b) {
        for (int i = 0; i < 10 && b->MorphTimerActive(); ++i) Timer(b, 2);
    }

    TbsSkinData skin;
    TbsCompressedStoredSkin stored;
    int clicks = 0;
};

// The colour of the skin picture of a section at (x, y) of one of its state rectangles.
TColor SkinPixel(TbsSkinData& data, const TbsDataSkinButtonControl& s, const TSkinRect& r, int x, int y) {
    // The state rectangle locates a state inside the shared skin picture, so (x, y) is offset by
    // its top-left corner.
    const TbsBitmap* pic = bsSkinPicture(&data, s.PictureIndex);
    return static_cast<TColor>(PixelToColor(pic->Pixel(r.Left + x, r.Top + y)));
}

}  // namespace

// A release counts as a click only over the button. Pressing, dragging away and releasing gives
// none, and a disabled button ignores clicks. Click() from code still counts.
TEST_F(ToolBar, SpeedButtonClicksOnReleaseOverItOnly) {
    auto* b = AddButton(10);
    EXPECT_FALSE(b->TabStop());
    Click(b, 5, 5);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(b->Focused());
    Press(b, 5, 5);
    EXPECT_TRUE(b->Down());
    MoveTo(b, 100, 100);
    Release(b, 100, 100);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(b->Down());
    b->Click();
    EXPECT_EQ(clicks, 2);
    b->SetEnabled(false);
    Click(b, 5, 5);
    EXPECT_EQ(clicks, 2);
}

TEST_F(ToolBar, SpeedButtonHoverShowsTheSkinsActivePicture) {
    UseBuiltinSkin();
    auto* b = AddButton(10);
    b->SetSkinData(&skin);
    auto s = bsCopySection<TbsDataSkinButtonControl>(&skin, bsFindControlIndex(&skin, "toolbutton"));
    ASSERT_TRUE(s);
    // (4, 4): past the corner, where the picture's middle starts repeating.
    const TColor normal = SkinPixel(skin, *s, s->SkinRect, 4, 4), active = SkinPixel(skin, *s, s->ActiveSkinRect, 4, 4);
    const TColor down = SkinPixel(skin, *s, s->DownSkinRect, 4, 4);
    // If the two pictures matched, the hover check below would prove nothing.
    ASSERT_NE(normal, active);
    EXPECT_EQ(PixelOf(b, 4, 4), normal);
    MoveTo(b, 5, 5, false);
    ASSERT_TRUE(b->Hot());
    SettleMorph(b);
    EXPECT_EQ(PixelOf(b, 4, 4), active);
    Press(b, 5, 5);
    EXPECT_EQ(PixelOf(b, 4, 4), down);
    Release(b, 5, 5);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ToolBar, FlatWithoutSkinAndGlyphGreyedWhenDisabled) {
    auto* b = AddButton(10);
    SquareGlyph(b->Glyph());
    // Flat at rest: no frame; the pointer over it frames it.
    EXPECT_EQ(PixelOf(b, 0, 0), static_cast<TColor>(ColorToRGB(clBtnFace)));
    EXPECT_EQ(Count(b, kKey), 0);  // the glyph's background is transparent
    // The whole 8 x 8 square of the glyph is drawn in black.
    EXPECT_EQ(Count(b, clBlack), 64);
    MoveTo(b, 5, 5, false);
    // On hover the flat button gets a navy frame, seen at its corner pixel.
    EXPECT_EQ(PixelOf(b, 0, 0), clNavy);
    b->SetEnabled(false);
    // Disabled, the glyph is drawn embossed: the 64 square pixels in the shadow colour, with some
    // highlight beside them.
    EXPECT_EQ(Count(b, clBlack), 0);
    EXPECT_EQ(Count(b, static_cast<TColor>(ColorToRGB(clBtnShadow))), 64);
    EXPECT_GT(Count(b, static_cast<TColor>(ColorToRGB(clBtnHighlight))), 0);
}

TEST_F(ToolBar, MenuButtonDropsItsMenuAndRunsTheChosenItem) {
    UseBuiltinSkin();
    auto* b = new TbsSkinMenuSpeedButton(form);
    b->SetParent(form);
    b->SetBounds(50, 30, 37, 25);
    b->SetSkinData(&skin);
    std::vector<std::string> chosen;
    TMenuItem items;
    for (const char* caption : {"Large icons", "Small icons", "List", "Details"}) {
        // The handler checks the chosen item and unchecks its siblings, so exactly one radio item
        // stays checked. It also records the caption.
        TMenuItem* item = items.Add(caption, [&chosen](TObject* sender) {
            auto* m = static_cast<TMenuItem*>(sender);
            for (int i = 0; i < m->Parent()->Count(); ++i) m->Parent()->Items(i)->Checked = m->Parent()->Items(i) == m;
            chosen.push_back(m->Caption);
        });
        item->RadioItem = true;
    }
    items.Items(2)->Checked = true;
    b->SetSkinPopupMenu(&items);

    // Dropped from code, away from the pointer, it still looks pressed while the menu is open.
    b->DropDown();
    ASSERT_TRUE(b->DroppedDown());
    auto s = bsCopySection<TbsDataSkinButtonControl>(&skin, bsFindControlIndex(&skin, "toolmenubutton"));
    ASSERT_TRUE(s);
    EXPECT_EQ(PixelOf(b, 4, 4), SkinPixel(skin, *s, s->DownSkinRect, 4, 4));
    b->CloseUp();
    EXPECT_FALSE(b->Down());
    SettleMorph(b);  // it fades back
    EXPECT_EQ(PixelOf(b, 4, 4), SkinPixel(skin, *s, s->SkinRect, 4, 4));

    // A click drops the menu and keeps the button pressed while the menu is open.
    Click(b, 5, 5);
    ASSERT_TRUE(b->DroppedDown());
    EXPECT_TRUE(b->Down());
    TbsSkinPopupWindow* level = b->Menu().Level(0);
    ASSERT_EQ(level->ItemCount(), 4);
    // Under the button.
    RECT wr;
    ::GetWindowRect(level->Handle(), &wr);
    // The menu's top-left corner must meet the button's bottom-left corner on screen.
    POINT under = b->ClientToScreen(POINT{0, b->Height()});
    EXPECT_EQ(wr.left, under.x);
    EXPECT_EQ(wr.top, under.y);
    const RECT& r = level->Item(3)->Rect;
    // Clicking the middle of the fourth item runs its handler and closes the menu, releasing the
    // button.
    Click(level, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    EXPECT_EQ(chosen, (std::vector<std::string>{"Details"}));
    EXPECT_TRUE(items.Items(3)->Checked);
    EXPECT_FALSE(items.Items(2)->Checked);
    EXPECT_FALSE(b->DroppedDown());
    EXPECT_FALSE(b->Down());

    // Without items or disabled the button drops nothing.
    b->SetSkinPopupMenu(nullptr);
    b->DropDown();
    EXPECT_FALSE(b->DroppedDown());
    b->SetSkinPopupMenu(&items);
    b->SetEnabled(false);
    b->DropDown();
    EXPECT_FALSE(b->DroppedDown());
}

TEST_F(ToolBar, InTrackButtonModeOnlyTheArrowPartDropsTheMenu) {
    UseBuiltinSkin();
    auto* b = new TbsSkinMenuSpeedButton(form);
    b->SetParent(form);
    b->SetBounds(50, 30, 45, 25);
    b->OnClick = [this](TObject*) { ++clicks; };
    TMenuItem items;
    items.Add("List");
    b->SetSkinPopupMenu(&items);
    // The arrow part exists only in track mode.
    EXPECT_TRUE(IsRectEmptyR(b->TrackButtonRect()));
    b->SetTrackButtonMode(true);
    for (bool skinned : {false, true}) {
        SCOPED_TRACE(skinned ? "skin" : "no skin");
        b->SetSkinData(skinned ? &skin : nullptr);
        RECT track = b->TrackButtonRect();
        ASSERT_FALSE(IsRectEmptyR(track));
        // Skinned or not, the arrow part starts at least 8 pixels before the button's right edge.
        EXPECT_LT(track.left, b->Width() - 8);
        if (skinned) {
            // The section's arrow part, at its own size.
            auto s = bsCopySection<TbsDataSkinMenuButtonControl>(&skin, bsFindControlIndex(&skin, "toolmenubutton"));
            ASSERT_TRUE(s);
            ASSERT_EQ(RectWidth(track), s->TrackButtonRect.Width());
            const TbsBitmap* pic = bsSkinPicture(&skin, s->PictureIndex);
            // Three sample points of the arrow part must match the section's own arrow picture
            // pixel for pixel.
            for (POINT p : {POINT{2, 2}, POINT{8, 10}, POINT{12, 15}})
                EXPECT_EQ(PixelOf(b, track.left + p.x, track.top + p.y),
                          static_cast<TColor>(PixelToColor(pic->Pixel(s->TrackButtonRect.Left + p.x, s->TrackButtonRect.Top + p.y))));
        }
        clicks = 0;
        Click(b, 4, 12);  // the button part: an ordinary click
        EXPECT_EQ(clicks, 1);
        EXPECT_FALSE(b->DroppedDown());
        Press(b, track.left + 3, 12);  // the arrow part: the menu at the press, no click
        EXPECT_TRUE(b->DroppedDown());
        Release(b, track.left + 3, 12);
        // Releasing over the arrow part neither closes the menu nor clicks.
        EXPECT_TRUE(b->DroppedDown());
        EXPECT_EQ(clicks, 1);
        b->CloseUp();
    }
}

TEST_F(ToolBar, MenuButtonsMenuIsTranslucentAndFadesInOnRequest) {
    auto* b = new TbsSkinMenuSpeedButton(form);
    b->SetParent(form);
    b->SetBounds(50, 30, 37, 25);
    TMenuItem items;
    items.Add("List");
    items.Add("Details");
    b->SetSkinPopupMenu(&items);
    // Reports the menu window's constant alpha, or -1 when the window is not layered with an alpha
    // value.
    auto alpha = [&] {
        HWND h = b->Menu().Level(0)->Handle();
        BYTE a = 0;
        DWORD flags = 0;
        bool layered = (::GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_LAYERED) && ::GetLayeredWindowAttributes(h, nullptr, &a, &flags);
        return layered && (flags & LWA_ALPHA) ? int(a) : -1;
    };
    b->DropDown();
    EXPECT_EQ(alpha(), -1);  // opaque by default
    b->CloseUp();
    b->Menu().AlphaBlend = true;
    b->Menu().AlphaBlendValue = 150;
    b->DropDown();
    EXPECT_EQ(alpha(), 150);
    b->CloseUp();
    b->Menu().AlphaBlendAnimation = true;
    b->DropDown();
    TbsSkinPopupWindow* level = b->Menu().Level(0);
    // With the fade on, the menu opens fully transparent. Three fade ticks raise it to 6.
    EXPECT_EQ(alpha(), 0);
    for (int i = 0; i < 3; ++i) Timer(level, TbsSkinPopupWindow::kFadeTimer);
    EXPECT_EQ(alpha(), 6);
    // Ticks are bounded at 100 so a fade that never ends fails instead of hanging. It must stop at
    // AlphaBlendValue.
    for (int i = 0; i < 100 && level->Fading(); ++i) Timer(level, TbsSkinPopupWindow::kFadeTimer);
    EXPECT_EQ(alpha(), 150);
    b->CloseUp();
}

// Runs once without and once with the skin, deleting the bar after each pass so the next one
// starts empty.
TEST_F(ToolBar, LaysOutLeftFromTheLeftRightFromTheRightAndTheFillerBetween) {
    for (bool skinned : {false, true}) {
        SCOPED_TRACE(skinned ? "skin" : "no skin");
        if (skinned) UseBuiltinSkin();
        auto* bar = new TbsSkinToolBar(form);
        bar->SetParent(form);
        if (skinned) bar->SetSkinData(&skin);
        EXPECT_EQ(bar->Height(), 25);
        EXPECT_EQ(bar->Width(), form->ClientWidth());
        EXPECT_EQ(bar->Align(), TAlign::alTop);
        auto* spacer = new TbsSkinBevel(form);
        spacer->SetParent(bar);
        spacer->SetWidth(10);
        spacer->SetAlign(TAlign::alLeft);
        auto* filler = new TbsSkinPanel(form);
        filler->SetParent(bar);
        filler->SetAlign(TAlign::alClient);
        std::vector<TbsSkinSpeedButton*> right;
        for (int i = 0; i < 3; ++i) {
            right.push_back(AddButton(0));
            right.back()->SetParent(bar);
            right.back()->SetAlign(TAlign::alRight);
        }
        // The area is measured inside the bar's panel. Only without a skin is it known to span the
        // full width; a skin may add borders.
        RECT area = bar->PanelClientRect();
        if (!skinned) {
            EXPECT_EQ(RectWidth(area), bar->Width());
        }
        EXPECT_EQ(spacer->Left(), area.left);
        // Right-aligned buttons stack leftward from the area's right edge in the order they were
        // added: 27, 54 and 81 pixels in.
        EXPECT_EQ(right[0]->Left(), area.right - 27);
        EXPECT_EQ(right[1]->Left(), area.right - 54);
        EXPECT_EQ(right[2]->Left(), area.right - 81);
        EXPECT_EQ(right[2]->Height(), RectHeight(area));
        // The client filler takes what is left between the 10-pixel spacer and the last right
        // button.
        EXPECT_EQ(filler->Left(), area.left + 10);
        EXPECT_EQ(filler->Left() + filler->Width(), right[2]->Left());
        delete bar;
    }
}

TEST_F(ToolBar, HintAppearsAfterTheRestAndGoesOnLeaveAndClick) {
    auto* b = AddButton(10);
    b->SetHint("Up One Level");
    b->SetShowHint(true);
    TbsSkinHintWindow& hint = TbsSkinHintWindow::Shared();
    MoveTo(b, 5, 5, false);
    // Hovering with ShowHint starts the rest wait; only the rest timer shows the hint.
    EXPECT_EQ(hint.HintControl(), b);
    EXPECT_TRUE(hint.Waiting());
    EXPECT_FALSE(hint.Shown());
    Timer(&hint, TbsSkinHintWindow::kRestTimer);
    ASSERT_TRUE(hint.Shown());
    EXPECT_EQ(hint.HintText(), "Up One Level");
    EXPECT_TRUE(::IsWindowVisible(hint.Handle()));
    // Under the pointer.
    POINT p = b->ClientToScreen(POINT{5, 5});
    EXPECT_EQ(hint.Left(), p.x);
    // The hint sits below the pointer by kCursorOffset, at the same x.
    EXPECT_EQ(hint.Top(), p.y + TbsSkinHintWindow::kCursorOffset);
    // The plain look: the text in info colours inside a frame.
    EXPECT_EQ(PixelOf(&hint, 0, 0), static_cast<TColor>(ColorToRGB(clInfoText)));
    EXPECT_EQ(PixelOf(&hint, 2, 2), static_cast<TColor>(ColorToRGB(clInfoBk)));
    // More info-text pixels than the frame's perimeter, 2 * (width + height), means the frame and
    // the text are both drawn.
    EXPECT_GT(Count(&hint, static_cast<TColor>(ColorToRGB(clInfoText))), 2 * (hint.Width() + hint.Height()));

    ::SendMessageA(b->Handle(), WM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(hint.Shown());
    EXPECT_FALSE(::IsWindowVisible(hint.Handle()));

    // A click hides the hint, and resting on does not bring it back.
    MoveTo(b, 6, 6, false);
    Timer(&hint, TbsSkinHintWindow::kRestTimer);
    EXPECT_TRUE(hint.Shown());
    // A real click has the pointer over the button (a button whose click took the pointer
    // elsewhere makes good the leave it missed).
    const POINT at = b->ClientToScreen(POINT{6, 6});
    ::SetCursorPos(at.x, at.y);
    Click(b, 6, 6);
    EXPECT_FALSE(hint.Shown());
    MoveTo(b, 7, 7, false);
    // After a click the hint is not rearmed while the pointer stays on the button.
    EXPECT_FALSE(hint.Waiting());

    // No hint without ShowHint.
    ::SendMessageA(b->Handle(), WM_MOUSELEAVE, 0, 0);
    // A leave is sent first so the pointer counts as newly arriving when it moves in again.
    b->SetShowHint(false);
    MoveTo(b, 5, 5, false);
    EXPECT_FALSE(hint.Waiting());
}

TEST_F(ToolBar, HintTakesTheSkinsPictureAndFontAndStaysOnScreen) {
    UseBuiltinSkin();
    TbsSkinHintWindow& hint = TbsSkinHintWindow::Shared();
    hint.SetSkinData(&skin);
    const TbsBitmap* pic = skin.ActivePicture(skin.HintWindow.WindowPictureIndex);
    ASSERT_NE(pic, nullptr);
    const std::string text = "Create New Folder";
    hint.ActivateHint(POINT{300, 300}, text);
    ASSERT_TRUE(hint.Shown());
    // The corner comes from the picture; the text is in the skin's font colour.
    EXPECT_EQ(PixelOf(&hint, 1, 1), static_cast<TColor>(PixelToColor(pic->Pixel(1, 1))));
    // More than 20 pixels in the skin's font colour show that the text is drawn in that colour.
    EXPECT_GT(Count(&hint, skin.HintWindow.Font.Color), 20);
    // Sized to the text: the skin's font measures it.
    TBitmap scratch(1, 1);
    TFont font;
    font.SetName(skin.HintWindow.Font.Name);
    font.SetHeight(skin.HintWindow.Font.Height);
    scratch.Canvas().Font().Assign(font);
    const int textWidth = scratch.Canvas().TextWidth(text);
    const TSkinRect& cr = skin.HintWindow.ClRect;
    // The width covers the text plus the picture's left margin (cr.Left) and right margin (picture
    // width minus cr.Right). Up to 4 extra pixels are allowed.
    EXPECT_GE(hint.Width(), textWidth + cr.Left + pic->Width() - cr.Right);
    EXPECT_LE(hint.Width(), textWidth + cr.Left + pic->Width() - cr.Right + 4);

    // Near the work area's bottom-right corner it moves inside, above the point.
    RECT wa;
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &wa, 0);
    hint.ActivateHint(POINT{wa.right - 2, wa.bottom - 2}, text);
    RECT wr;
    ::GetWindowRect(hint.Handle(), &wr);
    EXPECT_EQ(wr.right, wa.right);
    // The hint moves left to the work area's right edge and above the point instead of below it.
    EXPECT_LE(wr.bottom, wa.bottom - 2);
    EXPECT_GE(wr.top, wa.top);
    // A very long hint wraps instead of running off the screen.
    hint.ActivateHint(POINT{wa.left, wa.top}, std::string(2000, 'W'));
    ::GetWindowRect(hint.Handle(), &wr);
    EXPECT_LE(RectWidth(wr), RectWidth(wa));
    hint.HideHint();
}

TEST_F(ToolBar, FilterComboItemsMasksAndCurrentMask) {
    auto* c = new TbsSkinFilterComboBox(form);
    c->SetParent(form);
    // Without a filter, the combo holds the single all-files entry.
    EXPECT_EQ(c->Filter(), "All files (*.*)|*.*");
    ASSERT_EQ(c->Items().Count(), 1);
    EXPECT_EQ(c->Items().Strings(0), "All files (*.*)");
    EXPECT_EQ(c->Mask(), "*.*");

    // Pairs are read as description|mask. The trailing "Orphan" has no mask and is dropped,
    // leaving 2 items from 5 parts.
    c->SetFilter("Text|*.txt;*.doc|All|*.*|Orphan");
    ASSERT_EQ(c->Items().Count(), 2);
    EXPECT_EQ(c->Items().Strings(1), "All");
    EXPECT_EQ(c->Masks(), (std::vector<std::string>{"*.txt;*.doc", "*.*"}));
    EXPECT_EQ(c->ItemIndex(), 0);
    EXPECT_EQ(c->Text(), "Text");
    EXPECT_EQ(c->Mask(), "*.txt;*.doc");

    c->SetItemIndex(1);
    // The filters are compared without regard to case, so the items keep their old text and the
    // selection stays at 1.
    c->SetFilter("TEXT|*.TXT;*.DOC|ALL|*.*|ORPHAN");  // the same filter: nothing changes
    EXPECT_EQ(c->ItemIndex(), 1);
    EXPECT_EQ(c->Items().Strings(0), "Text");

    // No selection: the last entry is taken.
    c->SetItemIndex(0);
    // Clearing the selection falls back to the last entry, "All", and selects it.
    c->SetItemIndex(-1);
    EXPECT_EQ(c->Mask(), "*.*");
    EXPECT_EQ(c->ItemIndex(), 1);

    // An empty filter leaves no items, no selection and the all-files mask.
    c->SetFilter("");
    EXPECT_EQ(c->Items().Count(), 0);
    EXPECT_EQ(c->Mask(), "*.*");
    EXPECT_EQ(c->ItemIndex(), -1);
}

TEST_F(ToolBar, FilterComboKeepsASelectionMadeBeforeItsWindowExists) {
    auto* c = new TbsSkinFilterComboBox(form);
    c->SetFilter("Text|*.txt|Rich text|*.rtf|All|*.*");
    c->SetItemIndex(2);
    c->SetParent(form);
    // Creating the window must not reset an index set while the combo had no parent.
    c->HandleNeeded();
    EXPECT_EQ(c->ItemIndex(), 2);
    EXPECT_EQ(c->Mask(), "*.*");
}

TEST_F(ToolBar, GlyphsLoadFromTheProgramsResources) {
    struct Case {
        const char* name;
        bool wide;
    } cases[] = {{"BS_BACK", false}, {"BS_UP", false}, {"BS_NEWFOLDER", false}, {"BS_LVSTYLE", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBitmap g;
        ASSERT_TRUE(LoadDialogGlyph(g, c.name));
        EXPECT_EQ(g.Height(), 16);
        // The view-style glyph is wider than 16 pixels; the others are 16 x 16.
        if (c.wide) EXPECT_GT(g.Width(), 16);
        else EXPECT_EQ(g.Width(), 16);
        EXPECT_EQ(g.TransparentColor(), kKey);
        int drawn = 0;
        for (int y = 0; y < g.Height(); ++y)
            for (int x = 0; x < g.Width(); ++x) drawn += static_cast<TColor>(PixelToColor(g.ScanLine(y)[x])) != kKey;
        // More than 30 pixels outside the key colour show that the glyph holds a real picture, not
        // just background.
        EXPECT_GT(drawn, 30);
    }
    TBitmap kept(3, 3);
    // An unknown name fails and leaves the bitmap as it was, still 3 pixels wide.
    EXPECT_FALSE(LoadDialogGlyph(kept, "BS_NOSUCHGLYPH"));
    EXPECT_EQ(kept.Width(), 3);
}
