// Controls drawn, sized and fitted from a small skin made for the tests, their reaction to
// the skin messages, and the default look without a skin.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "Clipbrd.h"
#include "CompressedStoredSkin.h"
#include "GuiTestSupport.h"
#include "SkinData.h"
#include "TbsSkinBevel.h"
#include "TbsSkinButton.h"
#include "TbsSkinComboBox.h"
#include "TbsSkinEdit.h"
#include "TbsSkinPanel.h"
#include "TbsSkinRichEdit.h"
#include "TbsSkinScrollBar.h"
#include "TbsSkinSpinEdit.h"

using namespace corvelle;
using namespace corvelle::test;

namespace {

// Picture colours (0x00RRGGBB in the pictures, compared as the canvas reads them).
constexpr uint32_t kEdge = 0xFF0000, kNormal = 0x00FF00, kActive = 0x0000FF, kDown = 0xFFFF00, kGray = 0x808080;
// Turns a picture value into the colour form PixelOf returns, so expectations can use the
// constants above.
TColor AsColor(uint32_t pixel) { return static_cast<TColor>(PixelToColor(pixel)); }

// controls.bmp: 20 x 10 button looks with a 2-pixel edge (normal, active, down, disabled)
// stacked from (0,0); a panel at (20,0) with a 2-pixel edge; an edit at (40,0) 20 x 12;
// scroll bar buttons 13 x 16 at (60,0) and (73,0); a list item 10 x 15 at (60,20).
TbsBitmap ControlsPicture() {
    // The grey background fills everything outside the boxes, and grey is also the inside of the
    // disabled look.
    TbsBitmap bmp(100, 60, 24);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x) bmp.SetPixel(x, y, kGray);
    // Draws a w x h box with a 2-pixel kEdge border around the given inside colour; box(0, 0, 20,
    // 10, kNormal) leaves columns 2..17 and rows 2..7 green.
    auto box = [&](int x0, int y0, int w, int h, uint32_t inside) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                bmp.SetPixel(x0 + x, y0 + y, x < 2 || y < 2 || x >= w - 2 || y >= h - 2 ? kEdge : inside);
    };
    box(0, 0, 20, 10, kNormal);
    box(0, 10, 20, 10, kActive);
    box(0, 20, 20, 10, kDown);
    box(0, 30, 20, 10, kGray);
    box(20, 0, 20, 20, kNormal);
    box(40, 0, 20, 12, kNormal);
    // The hscrollbar section names this box as its down button and thumb, and the next one at 73
    // as its up button.
    box(60, 0, 13, 16, kActive);
    box(73, 0, 13, 16, kDown);
    // The 15-pixel height is what the itemrect 60,20,70,35 gives the combo's popup list as its
    // item height.
    box(60, 20, 10, 15, kActive);
    return bmp;
}

// mask.bmp: white (cut away) in the top-left 3 x 3 corner of the "round" button.
TbsBitmap MaskPicture() {
    TbsBitmap bmp(100, 60, 24);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x) bmp.SetPixel(x, y, x < 3 && y < 3 ? 0xFFFFFF : 0);
    return bmp;
}

// The button, panel and list box sections give all four points and stretch both ways; "round"
// gives only a rect and keeps a fixed size, the edit gives only top points and keeps its 12-pixel
// height, and the combo box's client rect 2..5 leaves room for its button.
const char* kDefinition =
    "[VERSION]\r\nskinname=Looks\r\n"
    "[PICTURES]\r\npicture=frame.bmp\r\nmask=\r\nactivepicturescount=2\r\n0=controls.bmp\r\n1=mask.bmp\r\n"
    "[FORMINFO]\r\nclientrect=2,2,18,18\r\n"
    "[SKINOBJECTS]\r\ncount=0\r\n"
    "[SKINCONTROLS]\r\ncount=9\r\n0=button:button\r\n1=round:button\r\n2=panel:panel\r\n3=groupbox:panel\r\n"
    "4=edit:edit\r\n5=hscrollbar:scrollbar\r\n6=bevel:bevel\r\n7=combobox:combobox\r\n8=listbox:listbox\r\n"
    "[button]\r\npictureindex=0\r\nskinrect=0,0,20,10\r\nlefttoppoint=2,2\r\nrighttoppoint=18,2\r\n"
    "leftbottompoint=2,8\r\nrightbottompoint=18,8\r\nclientrect=2,2,18,8\r\nactiveskinrect=0,10,20,20\r\n"
    "downskinrect=0,20,20,30\r\ndisabledskinrect=0,30,20,40\r\nfontcolor=1\r\nactivefontcolor=2\r\n"
    "downfontcolor=3\r\ndisabledfontcolor=4\r\nmorphing=1\r\nmorphkind=mkdefault\r\n"
    "[round]\r\npictureindex=0\r\nmaskpictureindex=1\r\nskinrect=0,0,20,10\r\n"
    "[panel]\r\npictureindex=0\r\nskinrect=20,0,40,20\r\nlefttoppoint=2,2\r\nrighttoppoint=18,2\r\n"
    "leftbottompoint=2,18\r\nrightbottompoint=18,18\r\nclientrect=2,2,18,18\r\n"
    "[groupbox]\r\npictureindex=0\r\nskinrect=20,0,40,20\r\nlefttoppoint=2,8\r\nrighttoppoint=18,8\r\n"
    "leftbottompoint=2,18\r\nrightbottompoint=18,18\r\nclientrect=2,8,18,18\r\ncaptionrect=3,0,18,7\r\n"
    "[edit]\r\npictureindex=0\r\nskinrect=40,0,60,12\r\nlefttoppoint=2,0\r\nrighttoppoint=18,0\r\n"
    "clientrect=2,2,18,10\r\nactiveskinrect=40,0,60,12\r\nfontname=Arial\r\nfontheight=8\r\nfontcolor=255\r\n"
    "disabledfontcolor=65280\r\nactivefontcolor=16711680\r\n"
    "[hscrollbar]\r\npictureindex=0\r\nskinrect=20,0,40,16\r\nlefttoppoint=2,0\r\nrighttoppoint=18,0\r\n"
    "leftbottompoint=2,16\r\nrightbottompoint=18,16\r\nupbuttonrect=73,0,86,16\r\ndownbuttonrect=60,0,73,16\r\n"
    "thumbrect=60,0,73,16\r\n"
    "[bevel]\r\nlightcolor=255\r\ndarkcolor=65280\r\n"
    "[combobox]\r\npictureindex=0\r\nskinrect=20,0,40,20\r\nlefttoppoint=2,2\r\nrighttoppoint=18,2\r\n"
    "leftbottompoint=2,18\r\nrightbottompoint=18,18\r\nclientrect=2,2,5,18\r\nbuttonrect=60,0,73,16\r\n"
    "listboxname=listbox\r\n"
    "[listbox]\r\npictureindex=0\r\nskinrect=20,0,40,20\r\nlefttoppoint=2,2\r\nrighttoppoint=18,2\r\n"
    "leftbottompoint=2,18\r\nrightbottompoint=18,18\r\nclientrect=3,3,17,17\r\nitemrect=60,20,70,35\r\n";

// The skin above, built and applied once for all tests.
TbsSkinData& LooksSkin() {
    // Runs once on the first call: the definition and pictures go to a temporary directory with a
    // random suffix, the stored skin is built and applied, and only then is the directory removed.
    static TbsSkinData* data = [] {
        auto dir = std::filesystem::temp_directory_path() / ("corvelle-looks-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir);
        std::ofstream((dir / "looks.skn").string(), std::ios::binary) << kDefinition;
        // The frame picture named in [PICTURES] is written as a blank 8 x 8 bitmap.
        TbsBitmap(8, 8, 24).SaveToFile((dir / "frame.bmp").string());
        ControlsPicture().SaveToFile((dir / "controls.bmp").string());
        MaskPicture().SaveToFile((dir / "mask.bmp").string());
        TbsCompressedStoredSkin stored;
        stored.BuildFromDefinition((dir / "looks.skn").string());
        auto* skin = new TbsSkinData();
        skin->ApplyStoredSkin(stored);
        std::filesystem::remove_all(dir);
        return skin;
    }();
    return *data;
}

// Bounds are set before the skin, so the skin's size rules act on them; "round" turns 75 x 25 into
// 20 x 10.
template <class T>
T* Skinned(TForm* form, int x, int y, int w, int h) {
    T* c = new T(form);
    c->SetParent(form);
    c->SetBounds(x, y, w, h);
    c->SetSkinData(&LooksSkin());
    return c;
}

}  // namespace

using SkinLooks = GuiTest;

TEST_F(SkinLooks, ButtonPictureFollowsTheStateAndMorphsInSteps) {
    auto* b = Skinned<TbsSkinButton>(form, 10, 10, 60, 24);
    ASSERT_GE(b->SkinIndex(), 0);
    // Corners unchanged at any size, the middle tiled.
    EXPECT_EQ(PixelOf(b, 0, 0), AsColor(kEdge));
    EXPECT_EQ(PixelOf(b, 59, 23), AsColor(kEdge));
    EXPECT_EQ(PixelOf(b, 5, 12), AsColor(kNormal));
    // 1 is the section's fontcolor; 2, 3 and 4 below are the active, down and disabled font
    // colours.
    EXPECT_EQ(b->SkinTextColor(), 1);

    b->Perform(CM_MOUSEENTER);
    EXPECT_TRUE(b->MorphTimerActive());
    // Each tick adds 0.2, so five ticks reach the active look and stop the morph timer.
    const double steps[] = {0.2, 0.4, 0.6, 0.8, 1.0};
    for (double k : steps) {
        Timer(b, 2);
        EXPECT_NEAR(b->MorphFactor(), k, 1e-9);
    }
    EXPECT_FALSE(b->MorphTimerActive());
    EXPECT_EQ(PixelOf(b, 5, 12), AsColor(kActive));
    EXPECT_EQ(b->SkinTextColor(), 2);
    // Half way back the two looks are blended: 0.4 of the normal green, 0.6 of the active blue.
    b->Perform(CM_MOUSELEAVE);
    Timer(b, 2);
    Timer(b, 2);
    EXPECT_NEAR(b->MorphFactor(), 0.6, 1e-9);
    // Two ticks back from 1.0 give 0.6 active: green 255 x 0.4 = 102 and blue 255 x 0.6 = 153.
    EXPECT_EQ(PixelOf(b, 5, 12), RGBColor(0, 102, 153));

    Press(b, 30, 12);
    // A pressed button shows the section's downskinrect.
    EXPECT_EQ(b->SkinPictureRect(), (TSkinRect{0, 20, 20, 30}));
    EXPECT_EQ(b->SkinTextColor(), 3);
    Release(b, 30, 12);
    b->SetEnabled(false);
    // Disabling drops any morph and shows the disabled look with no blend.
    EXPECT_EQ(b->MorphFactor(), 0);
    EXPECT_EQ(PixelOf(b, 5, 12), AsColor(kGray));
    EXPECT_EQ(b->SkinTextColor(), 4);
}

TEST_F(SkinLooks, FixedSizeSectionSizesTheControlAndItsMaskCutsTheRegion) {
    auto* b = Skinned<TbsSkinButton>(form, 10, 10, 75, 25);
    b->SetSkinDataName("round");
    EXPECT_EQ(b->Width(), 20);
    EXPECT_EQ(b->Height(), 10);
    HRGN rgn = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(::GetWindowRgn(b->Handle(), rgn), ERROR);
    // (1, 1) lies in the mask's white 3 x 3 corner and is cut from the region.
    EXPECT_FALSE(::PtInRegion(rgn, 1, 1));
    EXPECT_TRUE(::PtInRegion(rgn, 5, 5));
    EXPECT_TRUE(::PtInRegion(rgn, 19, 9));
    ::DeleteObject(rgn);
    // Back to the default look: the default size stays, the region goes.
    b->SetSkinData(nullptr);
    HRGN none = ::CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(::GetWindowRgn(b->Handle(), none), ERROR);
    ::DeleteObject(none);
    // The default look draws the button shadow colour at the corner.
    EXPECT_EQ(PixelOf(b, 0, 0), ColorToRGB(clBtnShadow));
}

TEST_F(SkinLooks, PanelsLayChildrenInTheSkinClientAreaAndGroupBoxesShowTheirCaption) {
    auto* p = Skinned<TbsSkinPanel>(form, 10, 10, 100, 60);
    auto* child = new TbsSkinButton(form);
    child->SetParent(p);
    child->SetAlign(TAlign::alClient);
    // The alClient child fills the skin client rect 2,2,18,18 stretched to 100 x 60: it starts at
    // 2 and is 100 - 2 - 2 = 96 wide.
    EXPECT_EQ(child->BoundsRect().left, 2);
    EXPECT_EQ(child->Width(), 96);
    EXPECT_EQ(PixelOf(p, 99, 59), AsColor(kEdge));
    EXPECT_EQ(PixelOf(p, 50, 30), AsColor(kNormal));

    auto* g = Skinned<TbsSkinGroupBox>(form, 120, 10, 100, 60);
    g->SetCaption("Group");
    RECT caption = g->CaptionRect();
    EXPECT_EQ(caption.left, 3);
    // The captionrect ends at 18 in the 20-wide picture, 2 from its right edge, so at 100 wide it
    // ends at 98.
    EXPECT_EQ(caption.right, 98);  // the caption's right end follows the width
    EXPECT_EQ(g->PanelClientRect().top, 8);
}

TEST_F(SkinLooks, EditTakesTheSkinHeightFontAndColours) {
    auto* e = Skinned<TbsSkinEdit>(form, 10, 10, 120, 20);
    // The edit gives only top points, so it keeps the 12-pixel height of its skinrect 40,0,60,12.
    EXPECT_EQ(e->Height(), 12);
    EXPECT_EQ(e->Font().Name(), "Arial");
    EXPECT_EQ(e->Font().Height(), 8);
    RECT client;
    ::GetClientRect(e->Handle(), &client);
    // The client rect 2..18 of a 20-wide picture leaves 2 pixels each side: 116 x 8.
    EXPECT_EQ(client.right, 120 - 2 - 2);
    EXPECT_EQ(client.bottom, 12 - 2 - 2);
    // Without the section: the default font and the 2-pixel frame.
    e->SetSkinDataName("nosuchsection");
    // ApplySkin is called after the name changes, and the missing section falls back to the
    // default font height of 14.
    e->ApplySkin();
    EXPECT_EQ(e->Font().Height(), 14);
    EXPECT_EQ(e->SkinIndex(), -1);
}

TEST_F(SkinLooks, ScrollBarPartsTakeTheSkinLengths) {
    auto* s = Skinned<TbsSkinScrollBar>(form, 10, 10, 200, 16);
    // The 13-wide button rects give both buttons their length; part 2 sits at the left and part 1
    // ends at the right edge, 187..200.
    EXPECT_EQ(s->ButtonLength(1), 13);
    EXPECT_EQ(s->PartRect(2).right, 13);
    EXPECT_EQ(s->PartRect(1).left, 200 - 13);
    EXPECT_EQ(s->StandardThumbLength(), 13);
    s->SetSkinData(nullptr);
    // Without a skin the default button length of 17 returns.
    EXPECT_EQ(s->ButtonLength(1), 17);
}

TEST_F(SkinLooks, BevelColoursComeFromTheSection) {
    auto* b = new TbsSkinBevel(form);
    b->SetParent(form);
    b->SetSkinData(&LooksSkin());
    // 255 and 65280 are the [bevel] section's lightcolor and darkcolor.
    EXPECT_EQ(b->LightColor(), 255);
    EXPECT_EQ(b->DarkColor(), 65280);
    b->SetSkinData(nullptr);
    EXPECT_EQ(b->LightColor(), clBtnHighlight);
}

TEST_F(SkinLooks, ComboListTakesItsSectionItemHeightAndFrame) {
    auto* c = Skinned<TbsSkinComboBox>(form, 10, 10, 150, 20);
    TStringList items;
    for (const char* s : {"one", "two", "three"}) items.Add(s);
    c->SetItems(items);
    RECT b = c->ButtonRect();
    EXPECT_EQ(RectWidth(b), 13);
    // The button ends 2 pixels inside the right edge, as the section's points leave a 2-pixel edge
    // on a 20-wide picture.
    EXPECT_EQ(b.right, 150 - 2);  // inside the picture's edge beyond the client area
    c->DropDown();
    ASSERT_TRUE(c->DroppedDown());
    // The popup list takes the section named by listboxname.
    EXPECT_EQ(c->PopupList().SkinIndex(), bsFindControlIndex(&LooksSkin(), "listbox"));
    EXPECT_EQ(c->PopupList().ItemHeight(), 15);
    // Three 15-pixel items plus the list box's client rect 3,3,17,17, which leaves 3 pixels above
    // and 3 below.
    EXPECT_EQ(c->PopupList().Height(), 3 * 15 + 6);
    c->CloseUp(false);
}

TEST_F(SkinLooks, SkinChangingDropsEveryEntryAndSkinChangedTakesThemBack) {
    std::vector<TbsSkinControl*> controls = {Skinned<TbsSkinButton>(form, 0, 0, 60, 24), Skinned<TbsSkinPanel>(form, 0, 30, 60, 40),
                                             Skinned<TbsSkinScrollBar>(form, 0, 80, 100, 16),
                                             Skinned<TbsSkinSpinEdit>(form, 0, 100, 80, 20)};
    auto* edit = Skinned<TbsSkinEdit>(form, 100, 0, 80, 20);
    // Messages are sent straight to each control, not broadcast.
    for (TbsSkinControl* c : controls) c->Perform(SkinChanging);
    edit->Perform(SkinChanging);
    for (TbsSkinControl* c : controls) {
        EXPECT_EQ(c->SkinIndex(), -1);
        EXPECT_EQ(dynamic_cast<TbsSkinCustomControl*>(c)->SkinPicture().Picture, nullptr);
    }
    EXPECT_EQ(edit->SkinIndex(), -1);
    EXPECT_EQ(edit->SkinPicture().Picture, nullptr);
    for (TbsSkinControl* c : controls) c->Perform(SkinChanged);
    edit->Perform(SkinChanged);
    // After SkinChanged only the first three controls and the edit are checked for finding their
    // sections again.
    for (TbsSkinControl* c : {controls[0], controls[1], controls[2]}) EXPECT_GE(c->SkinIndex(), 0);
    EXPECT_GE(edit->SkinIndex(), 0);
    // The 12-pixel height returning shows the edit's section was applied again, not just looked
    // up.
    EXPECT_EQ(edit->Height(), 12);
}

TEST_F(SkinLooks, PaneContextMenuOffersTheEditCommandsWithTheSkinsCaptions) {
    TbsResourceStrData strings;
    TStringList lines;
    for (const char* line : {"EDIT_UNDO=Annuler", "EDIT_CUT=Couper", "EDIT_COPY=Copier", "EDIT_PASTE=Coller",
                             "EDIT_DELETE=Supprimer", "EDIT_SELECTALL=Tout sélectionner"})
        lines.Add(line);
    strings.SetResStrings(lines);
    // The skin's resource strings supply the menu captions; they are cleared at the end because
    // the skin is shared and the strings are local.
    LooksSkin().SetResourceStrData(&strings);
    auto* pane = new TbsSkinRichEdit(form);
    pane->SetParent(form);
    pane->SetBounds(10, 10, 200, 100);
    pane->SetSkinData(&LooksSkin());
    pane->SetText("one two three");
    pane->SetSelStart(4);
    pane->SetSelLength(3);
    // Clipboard text makes Paste available, as the expected list requires.
    ASSERT_TRUE(SetClipboardText("pasted"));
    pane->Perform(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(pane->Handle()), -1);  // the menu key
    TbsEditMenu& menu = pane->EditMenu();
    ASSERT_TRUE(menu.Menu().Visible());
    struct Item {
        const char* caption;
        bool enabled;
    } expected[] = {{"Annuler", false}, {"-", true},        {"Couper", true},   {"Copier", true},
                    {"Coller", true},   {"Supprimer", true}, {"-", true}, {"Tout sélectionner", true}};
    ASSERT_EQ(menu.Items().Count(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(menu.Items().Items(i)->Caption, expected[i].caption);
        if (!menu.Items().Items(i)->IsLine()) {
            EXPECT_EQ(menu.Items().Items(i)->Enabled, expected[i].enabled) << i;
        }
    }
    // Delete removes the selection as the key would; Select All then takes the rest.
    menu.Menu().ChooseItem(menu.Menu().Level(0), 5);
    Pump();
    EXPECT_FALSE(menu.Menu().Visible());
    // "two" at 4..7 is removed and both spaces around it stay.
    EXPECT_EQ(pane->Text(), "one  three");
    pane->EditCommand(ecSelectAll);
    EXPECT_GE(pane->SelLength(), pane->TextLength());  // the pane counts its closing paragraph mark too
    // With everything already selected, Select All is no longer available.
    EXPECT_FALSE(pane->EditCommandEnabled(ecSelectAll));
    LooksSkin().SetResourceStrData(nullptr);
}
