// Buttons, standard labels and link labels.
#include <gtest/gtest.h>

#include "BuiltinSkin.h"
#include "CompressedStoredSkin.h"
#include "GuiTestSupport.h"
#include "SkinData.h"
#include "TbsSkinButton.h"
#include "TbsSkinEdit.h"
#include "TbsSkinStdLabel.h"

using namespace corvelle;
using namespace corvelle::test;

namespace {

// Fixture whose Add places a 75 by 25 button at (x, 10) and records its caption in clicks on every
// OnClick, so tests compare click order by caption.
class Buttons : public GuiTest {
protected:
    TbsSkinButton* Add(const std::string& caption, int x) {
        auto* b = new TbsSkinButton(form);
        b->SetParent(form);
        b->SetBounds(x, 10, 75, 25);
        b->SetCaption(caption);
        // caption is captured by value, so each button logs its own text after Add returns.
        b->OnClick = [this, caption](TObject*) { clicks.push_back(caption); };
        return b;
    }
    std::vector<std::string> clicks;
};

}  // namespace

// A press alone clicks nothing, and dragging off clears Hot so releasing there gives no click; a
// full click over the button clicks once and leaves it focused.
TEST_F(Buttons, ClickFiresOnReleaseOverTheButtonOnly) {
    auto* b = Add("A", 10);
    Press(b, 10, 10);
    EXPECT_TRUE(b->Down());
    EXPECT_TRUE(clicks.empty());
    MoveTo(b, 200, 200);  // drag off
    EXPECT_FALSE(b->Hot());
    Release(b, 200, 200);
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(b->Down());
    Click(b, 10, 10);
    EXPECT_EQ(clicks, (std::vector<std::string>{"A"}));
    EXPECT_TRUE(b->Focused());
}

TEST_F(Buttons, NonFocusableButtonsIgnoreKeysButClickWithTheMouse) {
    auto* edit = new TbsSkinEdit(form);
    edit->SetParent(form);
    edit->SetBounds(10, 50, 100, 20);
    auto* b = Add("Top", 10);
    // Without CanFocused the button leaves the tab order; a mouse click keeps the focus on the
    // edit and still clicks, while Space and Return sent to the button add nothing, leaving one
    // click.
    b->SetCanFocused(false);
    EXPECT_FALSE(b->TabStop());
    edit->SetFocus();
    Click(b, 5, 5);
    EXPECT_TRUE(edit->Focused());
    KeyDown(b, VK_SPACE);
    KeyUp(b, VK_SPACE);
    KeyDown(b, VK_RETURN);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Top"}));
}

TEST_F(Buttons, EnterClicksTheFocusedButtonElseTheDefaultAndEscapeTheCancel) {
    auto* ok = Add("OK", 10);
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    auto* cancel = Add("Cancel", 100);
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    auto* other = Add("Other", 190);
    auto* edit = new TbsSkinEdit(form);
    edit->SetParent(form);
    edit->SetBounds(10, 50, 100, 20);

    // Return on the focused Other clicks it. With the edit focused, OK looks hot and Return clicks
    // it with mrOk, while Escape clicks Cancel with mrCancel. Focusing Other drops OK's hot look,
    // and once OK is disabled Return adds nothing, so clicks stays at 3.
    other->SetFocus();
    KeyDown(other, VK_RETURN);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Other"}));
    edit->SetFocus();
    EXPECT_TRUE(ok->Hot());  // the default looks active while a non-button has the focus
    KeyDown(edit, VK_RETURN);
    EXPECT_EQ(clicks.back(), "OK");
    EXPECT_EQ(form->ModalResult(), mrOk);
    KeyDown(edit, VK_ESCAPE);
    EXPECT_EQ(clicks.back(), "Cancel");
    EXPECT_EQ(form->ModalResult(), mrCancel);
    other->SetFocus();
    EXPECT_FALSE(ok->Hot());
    ok->SetEnabled(false);
    edit->SetFocus();
    KeyDown(edit, VK_RETURN);
    EXPECT_EQ(clicks.size(), 3u);
}

TEST_F(Buttons, SpaceAndAcceleratorsClick) {
    auto* b = Add("&Compare", 10);
    b->SetFocus();
    // Space presses the button on key down and clicks on key up.
    KeyDown(b, VK_SPACE);
    EXPECT_TRUE(b->Down());
    KeyUp(b, VK_SPACE);
    EXPECT_FALSE(b->Down());
    auto* edit = new TbsSkinEdit(form);
    edit->SetParent(form);
    edit->SetBounds(10, 50, 100, 20);
    edit->SetFocus();
    ::SendMessageA(edit->Handle(), WM_SYSCHAR, 'c', 0x20000000);
    EXPECT_EQ(clicks, (std::vector<std::string>{"&Compare", "&Compare"}));
    EXPECT_TRUE(b->Focused());
}

TEST_F(Buttons, RepeatModeClicksOnEveryTickAndOnRelease) {
    auto* b = Add("R", 10);
    b->SetRepeatMode(true);
    b->SetRepeatInterval(100);
    Press(b, 5, 5);
    EXPECT_TRUE(b->RepeatTimerActive());
    // Each tick of timer id 1 clicks once, giving 3, and the release adds a fourth.
    for (int i = 0; i < 3; ++i) Timer(b, 1);  // 350 ms of holding
    EXPECT_EQ(clicks.size(), 3u);
    Release(b, 5, 5);
    EXPECT_EQ(clicks.size(), 4u);
    EXPECT_FALSE(b->RepeatTimerActive());
    // Leaving the button stops the repeat.
    Press(b, 5, 5);
    MoveTo(b, 300, 300);
    EXPECT_FALSE(b->RepeatTimerActive());
    Release(b, 300, 300);
    EXPECT_EQ(clicks.size(), 4u);
}

TEST_F(Buttons, GroupButtonsStayDownAndReleaseEachOther) {
    auto* a = Add("a", 10);
    auto* b = Add("b", 100);
    a->SetGroupIndex(1);
    b->SetGroupIndex(1);
    // Buttons in a group are not focusable.
    EXPECT_FALSE(a->CanFocused());
    Click(a, 5, 5);
    EXPECT_TRUE(a->Down());
    Click(b, 5, 5);
    EXPECT_TRUE(b->Down());
    EXPECT_FALSE(a->Down());
    Click(b, 5, 5);  // no AllowAllUp: stays down, no click
    EXPECT_TRUE(b->Down());
    EXPECT_EQ(clicks, (std::vector<std::string>{"a", "b"}));
    // With AllowAllUp the down button can be raised, and that click is logged.
    b->SetAllowAllUp(true);
    Click(b, 5, 5);
    EXPECT_FALSE(b->Down());
    EXPECT_EQ(clicks.back(), "b");
}

TEST_F(Buttons, DefaultLookFollowsTheState) {
    auto* b = Add("Look", 10);
    auto* d = Add("Disabled", 100);
    d->SetEnabled(false);
    // (0, 0) samples the border and (3, 3) the fill: shadow and face at rest, navy and bsHotFill
    // under the pointer, bsPressedFill while held.
    EXPECT_EQ(PixelOf(b, 0, 0), ColorToRGB(clBtnShadow));
    EXPECT_EQ(PixelOf(b, 3, 3), ColorToRGB(clBtnFace));
    MoveTo(b, 5, 5, false);
    EXPECT_EQ(PixelOf(b, 0, 0), clNavy);
    EXPECT_EQ(PixelOf(b, 3, 3), bsHotFill);
    Press(b, 5, 5);
    EXPECT_EQ(PixelOf(b, 3, 3), bsPressedFill);
    Release(b, 5, 5);
    // Disabled text is drawn in the button-shadow colour.
    TBitmap bmp;
    d->PaintToBitmap(bmp);
    bool shadowText = false;
    // Scans x 10..64, y 5..19 for any pixel in the shadow colour.
    for (int y = 5; y < 20 && !shadowText; ++y)
        for (int x = 10; x < 65; ++x)
            if (PixelToColor(bmp.ScanLine(y)[x]) == ColorToRGB(clBtnShadow)) shadowText = true;
    EXPECT_TRUE(shadowText);
}

using Labels = GuiTest;

TEST_F(Labels, DisabledLabelIsEmbossed) {
    auto* l = new TbsSkinStdLabel(form);
    l->SetParent(form);
    l->SetBounds(10, 10, 0, 0);
    l->SetCaption("Duplicate Content");
    EXPECT_GT(l->Width(), 40);  // auto-sized to the text
    EXPECT_GT(l->Height(), 8);
    l->SetEnabled(false);
    TBitmap bmp;
    l->PaintToBitmap(bmp);
    // A disabled label is drawn in two colours, highlight and shadow, and each must cover more
    // than ten pixels.
    int light = 0, dark = 0;
    for (int y = 0; y < bmp.Height(); ++y)
        for (int x = 0; x < bmp.Width(); ++x) {
            TColor c = static_cast<TColor>(PixelToColor(bmp.ScanLine(y)[x]));
            light += c == static_cast<TColor>(ColorToRGB(clBtnHighlight));
            dark += c == static_cast<TColor>(ColorToRGB(clBtnShadow));
        }
    EXPECT_GT(light, 10);
    EXPECT_GT(dark, 10);
    // An empty caption still keeps a height.
    l->SetCaption("");
    EXPECT_GT(l->Height(), 8);
}

TEST_F(Labels, LinkLabelOpensItsAddressAfterOnClickAndNothingWhenEmpty) {
    std::vector<std::string> log;
    // The hook captures log by reference, so it is cleared again before log goes out of scope.
    TbsSkinLinkLabel::SetShellOpen([&](const std::string& url) { log.push_back("open " + url); });
    auto* l = new TbsSkinLinkLabel(form);
    l->SetParent(form);
    l->SetBounds(10, 10, 0, 0);
    l->SetCaption("Search");
    l->OnClick = [&](TObject*) { log.push_back("click"); };
    // With no URL the click only runs OnClick.
    Click(l, 2, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"click"}));
    l->SetURL("http://example.com/");
    Click(l, 2, 2);
    TbsSkinLinkLabel::SetShellOpen(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"click", "click", "open http://example.com/"}));
}

TEST_F(Labels, LinkLabelIsUnderlinedAndTurnsBlueUnderThePointer) {
    auto* l = new TbsSkinLinkLabel(form);
    l->SetParent(form);
    l->SetBounds(10, 10, 0, 0);
    l->SetCaption("Link");
    // Counts the pixels exactly equal to color in a fresh paint of the label.
    auto count = [&](TColor color) {
        TBitmap bmp;
        l->PaintToBitmap(bmp);
        int n = 0;
        for (int y = 0; y < bmp.Height(); ++y)
            for (int x = 0; x < bmp.Width(); ++x) n += static_cast<TColor>(PixelToColor(bmp.ScanLine(y)[x])) == color;
        return n;
    };
    EXPECT_EQ(count(clBlue), 0);
    MoveTo(l, 2, 2, false);
    EXPECT_TRUE(l->MouseInControl());
    // More than Width - 2 blue pixels means the underline crosses nearly the whole label in the
    // default active colour.
    EXPECT_GT(count(clBlue), l->Width() - 2);  // text plus a full underline
    MoveTo(form, 400, 400, false);
    EXPECT_EQ(count(clBlue), 0);
}

TEST_F(Labels, WithASkinSectionTheSkinGivesColourAndWithUseSkinFontTheFace) {
    TbsSkinData data;
    TbsCompressedStoredSkin stored;
    ApplyBuiltinSkin(data, stored);
    const int index = data.FindControlIndex("stdlabel");
    TbsLabelSkinFont skin;
    ASSERT_TRUE(bsReadLabelSkinFont(&data, index, skin));
    // The built-in skin must give different normal and active colours, or the hover check below
    // could not tell them apart.
    ASSERT_NE(skin.FontColor, skin.ActiveFontColor);

    auto* l = new TbsSkinLinkLabel(form);
    l->SetParent(form);
    l->SetBounds(10, 10, 0, 0);
    l->SetCaption("Corvelle");
    const int unskinnedWidth = l->Width();
    l->SetSkinData(&data);
    auto count = [&](TColor color) {
        TBitmap bmp;
        l->PaintToBitmap(bmp);
        int n = 0;
        for (int y = 0; y < bmp.Height(); ++y)
            for (int x = 0; x < bmp.Width(); ++x) n += static_cast<TColor>(PixelToColor(bmp.ScanLine(y)[x])) == color;
        return n;
    };
    // The skin's FontColor draws the text and underline, and under the pointer its ActiveFontColor
    // replaces the default blue.
    EXPECT_GT(count(skin.FontColor), l->Width() - 2);  // text plus underline in the skin's colour
    MoveTo(l, 2, 2, false);
    EXPECT_GT(count(skin.ActiveFontColor), l->Width() - 2);
    EXPECT_EQ(count(clBlue), 0);
    MoveTo(form, 400, 400, false);

    // The skin's face and height size the label; without UseSkinFont the label's own font does.
    TFont chosen;
    chosen.SetName(skin.Name);
    chosen.SetHeight(skin.Height);
    // A 1 by 1 bitmap gives a canvas for measuring the caption in the skin's face and height.
    TBitmap probe;
    probe.SetSize(1, 1);
    probe.Canvas().Font().Assign(chosen);
    // The auto-size uses the skin face, so the label is exactly as wide as that measure.
    EXPECT_EQ(l->Width(), probe.Canvas().TextWidth("Corvelle"));
    l->SetUseSkinFont(false);
    EXPECT_GT(count(skin.FontColor), 0);  // the colour stays the skin's
    l->SetUseSkinFont(true);
    // Dropping the skin data returns the width to the one measured without a skin.
    l->SetSkinData(nullptr);
    EXPECT_EQ(l->Width(), unskinnedWidth);
}
