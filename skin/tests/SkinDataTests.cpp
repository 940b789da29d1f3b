// Skin data: definition sections, frame adjustments, entry lists, look-ups and messages.
#include <gtest/gtest.h>

#include <vector>

#include "SkinData.h"

using namespace corvelle;

namespace {

// Applies a definition inside a picture-less version 3 package.
void ApplyDefinition(TbsSkinData& skin, const std::string& text) {
    // The fixed head bytes go first and the raw definition text follows; the position is reset to
    // 0 so ApplyPackage reads from the start.
    TMemoryStream s;
    const uint8_t head[] = {3, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0};
    s.WriteBuffer(head, sizeof head);
    s.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
    s.SetPosition(0);
    skin.ApplyPackage(s);
}

// Records each broadcast with its sender, so tests can check both the order of messages and where
// they came from.
struct Recorder : TbsSkinBroadcastHook {
    std::vector<std::pair<TbsSkinData*, unsigned>> Messages;
    void Broadcast(TbsSkinData& sender, unsigned m) override { Messages.emplace_back(&sender, m); }
};

class HookedSkinData : public ::testing::Test {
protected:
    // Installs the recorder for each test and keeps the earlier hook, which TearDown restores so
    // other tests see no change.
    void SetUp() override { Old = SetSkinBroadcastHook(&Hook); }
    void TearDown() override { SetSkinBroadcastHook(Old); }
    Recorder Hook;
    TbsSkinBroadcastHook* Old = nullptr;
};

// Each entry line is name:kind; the lists hold an unknown object kind, an unknown control kind, a
// line with no colon, and two controls named button of different kinds, while [BUTTON] gives its
// color in hex.
const char* kEntries =
    "[SKINOBJECTS]\r\ncount=4\r\n0=menuitem:menuitem\r\n1=caption:caption\r\n2=odd:nokind\r\n3=closebutton:stdbutton\r\n"
    "[SKINCONTROLS]\r\ncount=6\r\n0=button:button\r\n1=fancy:nosuchkind\r\n2=no colon here\r\n"
    "3=panel:panel\r\n4=button:label\r\n5=stdlabel:stdlabel\r\n"
    "[BUTTON]\r\nfontcolor=$FF\r\nmorphkind=mkgradient\r\n"
    "[closebutton]\r\ncommand=cmClose\r\n";

}  // namespace

TEST(SkinDataFormInfo, Adjustments) {
    struct Case {
        const char* name;
        std::string formInfo;
        bool mask;
        TSkinPoint lt, rt, lb, rb, hitLt, hitRb;
        TSkinRect maskArea;
    };
    const std::string corners = "lefttoppoint=10,27\r\nrighttoppoint=126,27\r\nleftbottompoint=11,81\r\nrightbottompoint=124,81\r\n";
    // Expected corners and areas per case. A mask area is grown to hold the client rect:
    // 9,3,120,90 with client 8,25,130,86 gives left min(9,8)=8, top min(3,25)=3, right
    // max(120,130)=130, bottom max(90,86)=90. With a mask, a missing hit-test right-bottom point
    // takes the right-bottom corner 124,81. Corner points are clamped into the client rect, so 2,3
    // becomes 8,25 and 250,310 becomes 130,86, except when right-bottom x equals left-top x, where
    // all four stay as read.
    const Case cases[] = {
        {"points inside the client rect and a mask area that holds it stay", corners +
             "clientrect=8,25,130,86\r\nmaskrectarea=5,5,134,87\r\nhittestrightbottompoint=130,90\r\n",
         true, {10, 27}, {126, 27}, {11, 81}, {124, 81}, {10, 27}, {130, 90}, {5, 5, 134, 87}},
        {"an empty mask area becomes the client rect", corners + "clientrect=8,25,130,86\r\n",
         true, {10, 27}, {126, 27}, {11, 81}, {124, 81}, {10, 27}, {124, 81}, {8, 25, 130, 86}},
        {"a mask area is widened to hold the client rect", corners + "clientrect=8,25,130,86\r\nmaskrectarea=9,3,120,90\r\n",
         true, {10, 27}, {126, 27}, {11, 81}, {124, 81}, {10, 27}, {124, 81}, {8, 3, 130, 90}},
        {"without a mask, unset hit-test points stay unset", corners + "clientrect=8,25,130,86\r\nhittestlefttoppoint=0,5\r\n",
         false, {10, 27}, {126, 27}, {11, 81}, {124, 81}, {0, 5}, {0, 0}, {0, 0, 0, 0}},
        {"a hit-test point with a zero coordinate takes the corner", corners + "clientrect=8,25,130,86\r\nhittestlefttoppoint=0,5\r\n",
         true, {10, 27}, {126, 27}, {11, 81}, {124, 81}, {10, 27}, {124, 81}, {8, 25, 130, 86}},
        {"corner points are pulled into the client rect",
         "lefttoppoint=2,3\r\nrighttoppoint=200,4\r\nleftbottompoint=1,300\r\nrightbottompoint=250,310\r\nclientrect=8,25,130,86\r\n",
         false, {8, 25}, {130, 25}, {8, 86}, {130, 86}, {0, 0}, {0, 0}, {0, 0, 0, 0}},
        {"no pulling when right-bottom x equals left-top x",
         "lefttoppoint=2,3\r\nrighttoppoint=200,4\r\nleftbottompoint=1,300\r\nrightbottompoint=2,310\r\nclientrect=8,25,130,86\r\n",
         false, {2, 3}, {200, 4}, {1, 300}, {2, 310}, {0, 0}, {0, 0}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TbsSkinData skin;
        // The mask key gets a file name or stays empty, which alone decides whether the mask rules
        // apply.
        ApplyDefinition(skin, std::string("[PICTURES]\r\nmask=") + (c.mask ? "mask.bmp" : "") + "\r\n[FORMINFO]\r\n" + c.formInfo);
        EXPECT_EQ(skin.LTPoint, c.lt);
        EXPECT_EQ(skin.RTPoint, c.rt);
        EXPECT_EQ(skin.LBPoint, c.lb);
        EXPECT_EQ(skin.RBPoint, c.rb);
        EXPECT_EQ(skin.HitTestLTPoint, c.hitLt);
        EXPECT_EQ(skin.HitTestRBPoint, c.hitRb);
        EXPECT_EQ(skin.MaskRectArea, c.maskArea);
    }
}

TEST(SkinDataFormInfo, DefaultsAndWindows) {
    TbsSkinData skin;
    ApplyDefinition(skin, "[FORMINFO]\r\nbuttonsoffset=2\r\ninactiveeffect=sepia\r\n"
                          "[POPUPWINDOW]\r\nwindowpictureindex=1\r\nitemsrect=3,3,20,20\r\ntopstretch=1\r\n"
                          "[HINTWINDOW]\r\nfontstyle=fsbold\r\n");
    EXPECT_EQ(skin.ButtonsOffset, 2);
    // An effect name that is not recognized reads as gray scale, while a missing key gives
    // brightness, as checked below.
    EXPECT_EQ(skin.InActiveEffect, TbsInactiveEffect::ieGrayScale);
    EXPECT_EQ(skin.BGPictureIndex, -1);
    EXPECT_EQ(skin.MDIBGPictureIndex, -1);
    EXPECT_EQ(skin.PopupWindow.WindowPictureIndex, 1);
    EXPECT_EQ(skin.PopupWindow.ItemsRect, (TSkinRect{3, 3, 20, 20}));
    EXPECT_TRUE(skin.PopupWindow.TopStretch);
    EXPECT_EQ(skin.HintWindow.WindowPictureIndex, -1);
    // The hint window's font name and height take their defaults where only a style was given.
    EXPECT_EQ(skin.HintWindow.Font.Name, "Arial");
    EXPECT_EQ(skin.HintWindow.Font.Height, 14);
    EXPECT_EQ(skin.HintWindow.Font.Style, fsBold);

    // A second apply replaces the whole previous state, so the popup window's picture index
    // returns to -1.
    ApplyDefinition(skin, "[FORMINFO]\r\n");
    EXPECT_EQ(skin.InActiveEffect, TbsInactiveEffect::ieBrightness);
    EXPECT_EQ(skin.PopupWindow.WindowPictureIndex, -1);
}

TEST_F(HookedSkinData, EntriesAndLookups) {
    TbsSkinData skin;
    ApplyDefinition(skin, kEntries);
    // Four object lines give three objects because odd:nokind is dropped.
    ASSERT_EQ(skin.ObjectCount(), 3);
    ASSERT_EQ(skin.ControlCount(), 4);  // the unknown kind and the entry without a colon add nothing
    EXPECT_EQ(skin.FindObjectIndex("caption"), 1);
    EXPECT_EQ(skin.FindObjectIndex("closebutton"), 2);
    // Look-up by name returns the first match, so the label entry also called button is found only
    // by index.
    EXPECT_EQ(skin.FindControlIndex("button"), 0);  // the first of two entries of that name
    EXPECT_EQ(skin.FindControlIndex("panel"), 1);
    EXPECT_EQ(skin.FindControlIndex("stdlabel"), 3);
    EXPECT_EQ(skin.FindControlIndex("Button"), -1);  // look-ups are case-sensitive ...
    auto* button = dynamic_cast<TbsDataSkinButtonControl*>(skin.Control(0));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Font.Color, 255);  // ... but the section "[BUTTON]" is found
    EXPECT_EQ(button->MorphKind, TbsMorphKind::mkGradient);
    // Index 2 is the second "button" entry, of kind label, so it reads the same section into a
    // label.
    EXPECT_NE(dynamic_cast<TbsDataSkinLabelControl*>(skin.Control(2)), nullptr);  // same section, other kind
    EXPECT_EQ(dynamic_cast<TbsDataSkinStdButton*>(skin.Object(2))->Command, TbsStdCommand::cmMinimizeToTray);

    // One apply sends exactly three messages.
    EXPECT_EQ(Hook.Messages.size(), 3u);
    // ClearSkin empties the entry lists and also resets the window settings.
    skin.ClearSkin();
    EXPECT_TRUE(skin.Empty());
    EXPECT_EQ(skin.FindControlIndex("button"), -1);
    EXPECT_EQ(skin.PopupWindow.WindowPictureIndex, -1);
}

TEST_F(HookedSkinData, MessagesAroundAnApply) {
    TbsSkinData skin;
    ApplyDefinition(skin, kEntries);
    using M = std::vector<std::pair<TbsSkinData*, unsigned>>;
    // Each message comes from this skin, in the order changing, changed, changed final.
    EXPECT_EQ(Hook.Messages, (M{{&skin, SkinChanging}, {&skin, SkinChanged}, {&skin, SkinChangedFinal}}));

    Hook.Messages.clear();
    TbsResourceStrData strings;
    // Attaching a strings object sends only StringsChanged.
    skin.SetResourceStrData(&strings);
    EXPECT_EQ(Hook.Messages, (M{{&skin, StringsChanged}}));
    // A notification naming the attached strings object detaches it, leaving a null pointer
    // behind.
    skin.Notification(&strings);
    EXPECT_EQ(skin.ResourceStrData(), nullptr);
}

TEST_F(HookedSkinData, ARectWithoutDigitsLeavesTheSkinClearedWithoutChangedMessages) {
    TbsSkinData skin;
    ApplyDefinition(skin, kEntries);
    Hook.Messages.clear();
    // The rect with no digits throws EConvertError partway through; the skin is left empty and
    // only SkinChanging was sent.
    EXPECT_THROW(ApplyDefinition(skin, std::string(kEntries) + "[panel]\r\nskinrect=a,b,c,d\r\n"), EConvertError);
    EXPECT_TRUE(skin.Empty());
    EXPECT_EQ(skin.ObjectCount(), 0);
    EXPECT_EQ(skin.ControlCount(), 0);
    ASSERT_EQ(Hook.Messages.size(), 1u);
    EXPECT_EQ(Hook.Messages[0].second, SkinChanging);
}

TEST(ResourceStrData, DefaultTable) {
    TbsResourceStrData strings;
    // The default table holds 115 entries, indexed 0 through 114.
    ASSERT_EQ(strings.ResStrings().Count(), 115);
    const char* first[] = {"MI_MINCAPTION=Mi&nimize", "MI_MAXCAPTION=Ma&ximize", "MI_CLOSECAPTION=&Close",
                           "MI_RESTORECAPTION=&Restore", "MI_MINTOTRAYCAPTION=Minimize to &Tray",
                           "MI_ROLLUPCAPTION=Ro&llUp", "MINBUTTON_HINT=Minimize", "MAXBUTTON_HINT=Maximize",
                           "CLOSEBUTTON_HINT=Close", "TRAYBUTTON_HINT=Minimize to Tray", "ROLLUPBUTTON_HINT=Roll Up",
                           "MENUBUTTON_HINT=System menu"};
    // The first twelve lines, in order, as name=text pairs.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(strings.ResStrings().Strings(i), first[i]);
    EXPECT_EQ(strings.ResStrings().Names(114), "FIND_REPLACE_CLOSE");
    EXPECT_EQ(strings.ResStrings().Names(51), "ERROR");
    // Every line is name=text with a name of its own.
    for (int i = 0; i < 115; ++i) {
        EXPECT_FALSE(strings.ResStrings().ValueFromIndex(i).empty()) << i;
        // IndexOfName returning i for every name means no name appears twice in the table.
        EXPECT_EQ(strings.ResStrings().IndexOfName(strings.ResStrings().Names(i)), i);
    }
    // GetResStr matches names without regard to case and returns only the text.
    EXPECT_EQ(strings.GetResStr("mi_closecaption"), "&Close");
    EXPECT_EQ(strings.GetResStr("NO_SUCH"), "");
    TStringList mine;
    // Only the first '=' splits the name from the text, so the text keeps any later '='.
    mine.Add("X=a=b");
    // SetResStrings replaces the whole table with this one-line list.
    strings.SetResStrings(mine);
    EXPECT_EQ(strings.GetResStr("x"), "a=b");
}
