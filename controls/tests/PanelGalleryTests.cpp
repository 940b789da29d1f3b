// Panels, group boxes, bevels, the message settings and the control gallery.
#include <gtest/gtest.h>

#include "ControlGallery.h"
#include "GuiTestSupport.h"
#include "TbsSkinBevel.h"
#include "TbsSkinButton.h"
#include "TbsSkinMessage.h"
#include "TbsSkinPanel.h"

using namespace corvelle;
using namespace corvelle::test;

using Panels = GuiTest;

// With no border style set, the top-left pixel is in the shadow colour. Raised puts the highlight
// at the top-left and the shadow at the bottom-right. An alClient child is inset by one pixel on
// every side, so the panel's 100 becomes 98, and it gets the full 100 back once the border is
// removed.
TEST_F(Panels, BorderStylesAndTheClientArea) {
    auto* p = new TbsSkinPanel(form);
    p->SetParent(form);
    p->SetBounds(10, 10, 100, 60);
    EXPECT_EQ(PixelOf(p, 0, 0), ColorToRGB(clBtnShadow));
    p->SetBorderStyle(TbsSkinBorderStyle::bvRaised);
    EXPECT_EQ(PixelOf(p, 0, 0), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(PixelOf(p, 99, 59), ColorToRGB(clBtnShadow));
    p->SetBorderStyle(TbsSkinBorderStyle::bvLowered);
    EXPECT_EQ(PixelOf(p, 0, 0), ColorToRGB(clBtnShadow));
    auto* child = new TbsSkinButton(form);
    child->SetParent(p);
    child->SetAlign(TAlign::alClient);
    EXPECT_EQ(child->BoundsRect().left, 1);
    EXPECT_EQ(child->Width(), 98);
    p->SetBorderStyle(TbsSkinBorderStyle::bvNone);
    EXPECT_EQ(child->Width(), 100);
    // With caption mode on and no border, the client area starts 22 pixels down, so the alClient
    // child's top moves to 22.
    p->SetCaptionMode(true);
    EXPECT_EQ(child->Top(), 22);
}

// Group boxes start in caption mode. A click at y 10 lies in the caption strip and toggles
// Checked, and an unchecked box disables its children. The click at y 80 changes nothing, so
// OnChecked counts only the two caption clicks.
TEST_F(Panels, CheckedCaptionClickTogglesAndDisablesChildren) {
    auto* g = new TbsSkinGroupBox(form);
    g->SetParent(form);
    g->SetBounds(10, 10, 200, 120);
    EXPECT_TRUE(g->CaptionMode());
    g->SetCheckedMode(true);
    g->SetChecked(true);
    auto* child = new TbsSkinButton(form);
    child->SetParent(g);
    child->SetBounds(10, 40, 60, 20);
    int checks = 0;
    g->OnChecked = [&](TObject*) { ++checks; };
    Click(g, 50, 10);
    EXPECT_FALSE(g->Checked());
    EXPECT_FALSE(child->Enabled());
    Click(g, 50, 80);  // below the caption: nothing
    EXPECT_FALSE(g->Checked());
    Click(g, 50, 10);
    EXPECT_TRUE(child->Enabled());
    EXPECT_EQ(checks, 2);
}

// In roll-up mode a caption click collapses the panel to a 23-pixel strip and hides its children.
// RealHeight keeps the 120 that the second click restores.
TEST_F(Panels, RollUpShrinksToTheCaptionAndBack) {
    auto* p = new TbsSkinPanel(form);
    p->SetParent(form);
    p->SetBounds(10, 10, 200, 120);
    p->SetCaptionMode(true);
    p->SetRollUpMode(true);
    auto* child = new TbsSkinButton(form);
    child->SetParent(p);
    Click(p, 100, 5);
    EXPECT_TRUE(p->RollUpState());
    EXPECT_EQ(p->Height(), 23);
    EXPECT_EQ(p->RealHeight(), 120);
    EXPECT_FALSE(child->Visible());
    Click(p, 100, 5);
    EXPECT_EQ(p->Height(), 120);
    EXPECT_TRUE(child->Visible());
}

TEST_F(Panels, BevelLinesUseDarkAboveLight) {
    // Each case names one pixel expected in the shadow colour and one expected in the highlight
    // colour, inside the 40 by 20 bevel. Lines are a dark row or column beside a light one at the
    // named edge. The box is dark on its left edge and light on its right, and divider mode moves
    // the top line to rows 9 and 10, the middle of the 20.
    struct Case {
        TBevelShape shape;
        bool divider;
        POINT dark, light;
    } cases[] = {
        {TBevelShape::bsTopLine, false, {5, 0}, {5, 1}},
        {TBevelShape::bsBottomLine, false, {5, 18}, {5, 19}},
        {TBevelShape::bsLeftLine, false, {0, 5}, {1, 5}},
        {TBevelShape::bsRightLine, false, {38, 5}, {39, 5}},
        {TBevelShape::bsBox, false, {0, 5}, {39, 5}},
        {TBevelShape::bsTopLine, true, {5, 9}, {5, 10}},
    };
    auto* b = new TbsSkinBevel(form);
    b->SetParent(form);
    b->SetBounds(10, 10, 40, 20);
    for (const Case& c : cases) {
        b->SetShape(c.shape);
        b->SetDividerMode(c.divider);
        // The shape's number is streamed into the failure message, so a failing case can be told
        // apart.
        EXPECT_EQ(PixelOf(b, c.dark.x, c.dark.y), ColorToRGB(clBtnShadow)) << static_cast<int>(c.shape);
        EXPECT_EQ(PixelOf(b, c.light.x, c.light.y), ColorToRGB(clBtnHighlight)) << static_cast<int>(c.shape);
    }
    b->SetShape(TBevelShape::bsTopLine);
    b->SetDividerMode(false);
    // The raised style swaps the pair, so the top line's first row becomes the highlight colour.
    b->SetStyle(TBevelStyle::bsRaised);
    EXPECT_EQ(PixelOf(b, 5, 0), ColorToRGB(clBtnHighlight));
}

TEST(SkinMessage, DefaultsAndCaptions) {
    // The message object is built without an owner, so only its defaults and the free caption
    // functions are exercised.
    TbsSkinMessage msg(nullptr);
    EXPECT_EQ(msg.ButtonSkinDataName, "button");
    EXPECT_EQ(msg.MessageLabelSkinDataName, "stdlabel");
    EXPECT_EQ(msg.AlphaBlendValue, 200);
    EXPECT_EQ(msg.DefaultFont().Name(), "Arial");
    EXPECT_EQ(msg.DefaultButtonFont().Height(), 14);
    TFont bold;
    bold.SetStyle(fsBold);
    // SetDefaultFont takes the given font's style, which the getter then reports.
    msg.SetDefaultFont(bold);
    EXPECT_EQ(msg.DefaultFont().Style(), fsBold);
    EXPECT_STREQ(bsMessageCaption(TbsMsgDlgType::mtConfirmation), "Confirm");
    EXPECT_STREQ(bsButtonCaption(8), "N&oToAll");
    // An index equal to bsButtonCaptionCount is one past the last caption, and the lookup answers
    // nullptr for it.
    EXPECT_EQ(bsButtonCaption(bsButtonCaptionCount), nullptr);
}

TEST(SkinData, ControlsForgetSkinDataThatGoesAway) {
    auto* fake = reinterpret_cast<TbsSkinData*>(0x1000);  // never dereferenced: no section lookup
    TbsSkinMessage msg(nullptr), other(nullptr);
    msg.SetSkinData(fake);
    msg.SetCtrlSkinData(fake);
    auto* kept = reinterpret_cast<TbsSkinData*>(0x2000);
    other.SetSkinData(kept);
    // bsForgetSkinData clears both the SkinData and CtrlSkinData pointers that equal the given
    // data. A control holding different skin data keeps it.
    bsForgetSkinData(fake);
    EXPECT_EQ(msg.SkinData(), nullptr);
    EXPECT_EQ(msg.CtrlSkinData(), nullptr);
    EXPECT_EQ(other.SkinData(), kept);
}

TEST(Gallery, EveryControlPaintsItsDefaultLook) {
    // The gallery has no owner, so the test deletes it at the end. It is shown and pumped first so
    // its windows exist before painting.
    TForm* gallery = CreateControlGallery(nullptr);
    gallery->Show();
    Pump();
    TBitmap shot;
    gallery->PaintToBitmap(shot);
    EXPECT_EQ(shot.Width(), 760);
    // Windowed controls each paint something other than the form colour.
    for (int i = 0; i < gallery->ControlCount(); ++i) {
        // Only windowed controls, those that cast to TCustomControl, are checked. Graphic controls
        // are skipped.
        auto* c = dynamic_cast<TCustomControl*>(gallery->Controls(i));
        if (!c) continue;
        TBitmap bmp;
        c->PaintToBitmap(bmp);
        bool drawn = false;
        // The scan stops at the first pixel that differs from clBtnFace: the inner break ends the
        // row, and the outer condition ends the rows.
        for (int y = 0; y < bmp.Height() && !drawn; ++y)
            for (int x = 0; x < bmp.Width(); ++x)
                if (PixelToColor(bmp.ScanLine(y)[x]) != ColorToRGB(clBtnFace)) {
                    drawn = true;
                    break;
                }
        EXPECT_TRUE(drawn) << c->Name();
    }
    delete gallery;
}
