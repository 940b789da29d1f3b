// Corvelle's built-in skin: the geometry the skinned frame and menus rely on, complete
// entries, real pictures for every control the program draws, and the example skin.
#include <gtest/gtest.h>

#include <set>

#include "BuiltinSkin.h"
#include "SkinPackage.h"
#include "SkinTestSupport.h"

using namespace corvelle;

namespace {

class BuiltinSkin : public ::testing::Test {
protected:
    // Every test gets a freshly applied built-in skin in both its stored and its applied form.
    void SetUp() override { ApplyBuiltinSkin(Skin, Stored); }
    TbsCompressedStoredSkin Stored;
    TbsSkinData Skin;
};

// The rectangle lies inside the picture and shows more than one colour.
::testing::AssertionResult Drawn(const TbsBitmap* picture, const TSkinRect& r, bool mayBeFlat = false) {
    // A null picture, such as one for an out-of-range picture index, fails rather than crashing.
    if (!picture) return ::testing::AssertionFailure() << "no picture";
    // The rectangle is half-open: Right and Bottom may equal the picture's width and height but
    // not exceed them.
    if (r.IsEmpty() || r.Left < 0 || r.Top < 0 || r.Right > picture->Width() || r.Bottom > picture->Height())
        return ::testing::AssertionFailure() << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom << " outside "
                                             << picture->Width() << "x" << picture->Height();
    std::set<uint32_t> colours;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) colours.insert(picture->Pixel(x, y));
    // A single colour usually means the rectangle points at empty canvas; mayBeFlat exempts plain
    // areas such as the panel face.
    if (colours.size() < 2 && !mayBeFlat) return ::testing::AssertionFailure() << "a single colour";
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST_F(BuiltinSkin, PackageAndPictures) {
    EXPECT_FALSE(Skin.Empty());
    EXPECT_EQ(Skin.SkinName, "Corvelle");
    EXPECT_EQ(Stored.FileName, "Corvelle.skn");
    EXPECT_EQ(Skin.Picture().Width(), 138);
    EXPECT_EQ(Skin.Picture().Height(), 92);
    EXPECT_EQ(Skin.Picture().BitCount(), 8);
    EXPECT_EQ(Skin.MaskPicture().Width(), 138);
    EXPECT_EQ(Skin.MaskPicture().Height(), 92);
    EXPECT_TRUE(Skin.InActivePicture().Empty());
    // The active pictures are separate bitmaps, addressed by the picture indexes stored in the
    // entries.
    EXPECT_EQ(Skin.ActivePictureCount(), 5);

    TMemoryStream package;
    Stored.InflateTo(package);
    // Offset 4 follows the four version bytes; the frame picture's bitmap data begins at offset 5.
    EXPECT_EQ(package.Memory()[4], 0);  // frame picture block
    EXPECT_EQ(package.Memory()[5], 'B');
    // The definition text is the last part of the package; it has 79 sections.
    std::string all(reinterpret_cast<const char*>(package.Memory()), static_cast<size_t>(package.Size()));
    // The definition text is found by its opening comment and parsed from there to the end of the
    // package.
    size_t start = all.find("; Corvelle skin.");
    ASSERT_NE(start, std::string::npos);
    TMemIniFile ini;
    ini.SetText(all.substr(start));
    EXPECT_EQ(ini.SectionCount(), 79);
}

TEST_F(BuiltinSkin, EntriesInTheirOrder) {
    EXPECT_EQ(Skin.ObjectCount(), 13);
    EXPECT_EQ(Skin.ControlCount(), 59);
    EXPECT_EQ(Skin.FindControlIndex("button"), 0);
    EXPECT_EQ(Skin.FindControlIndex("panel"), 7);
    EXPECT_EQ(Skin.FindControlIndex("stdlabel"), 22);
    EXPECT_EQ(Skin.FindControlIndex("toolbuttonedit"), 58);
    EXPECT_EQ(Skin.FindObjectIndex("caption"), 1);
    EXPECT_EQ(Skin.FindObjectIndex("menubarminbutton"), 12);
    // Every name is unique, so each entry has a section of its own.
    std::set<std::string> names;
    for (int i = 0; i < Skin.ControlCount(); ++i) names.insert(Skin.Control(i)->Name);
    for (int i = 0; i < Skin.ObjectCount(); ++i) names.insert(Skin.Object(i)->Name);
    // 13 objects plus 59 controls give 72, so a single duplicate name would show up as 71.
    EXPECT_EQ(names.size(), 72u);
}

TEST_F(BuiltinSkin, FrameGeometry) {
    EXPECT_EQ(Skin.ClRect, (TSkinRect{8, 25, 130, 86}));
    EXPECT_EQ(Skin.LTPoint, (TSkinPoint{10, 27}));
    EXPECT_EQ(Skin.RTPoint, (TSkinPoint{126, 27}));
    EXPECT_EQ(Skin.LBPoint, (TSkinPoint{11, 81}));
    EXPECT_EQ(Skin.RBPoint, (TSkinPoint{124, 81}));
    EXPECT_EQ(Skin.MaskRectArea, (TSkinRect{5, 5, 134, 87}));
    EXPECT_TRUE(Skin.ButtonsRect.IsEmpty());
    EXPECT_EQ(Skin.CaptionRect.Right, 130);
    EXPECT_EQ(Skin.ButtonsOffset, 2);
    // Minimum track height: picture height less the client height.
    EXPECT_EQ(Skin.Picture().Height() - Skin.ClRect.Height(), 31);
    // FindObjectIndex result is used directly; the dynamic_cast checks the entry has the menu item
    // type.
    auto* menuItem = dynamic_cast<TbsDataSkinMenuItem*>(Skin.Object(Skin.FindObjectIndex("menuitem")));
    ASSERT_NE(menuItem, nullptr);
    EXPECT_EQ(menuItem->SkinRect, (TSkinRect{1, 22, 68, 42}));
    EXPECT_TRUE(Drawn(Skin.ActivePicture(menuItem->ActivePictureIndex), menuItem->ActiveSkinRect));

    // The mask keeps the window solid inside the mask area and rounds the corners.
    const TbsBitmap& mask = Skin.MaskPicture();
    // The mask's corner pixels are white, and the edge midpoints at the top and the left are
    // black.
    EXPECT_EQ(mask.Pixel(0, 0), 0xFFFFFFu);
    EXPECT_EQ(mask.Pixel(137, 91), 0xFFFFFFu);
    EXPECT_EQ(mask.Pixel(69, 0), 0u);
    EXPECT_EQ(mask.Pixel(0, 46), 0u);
    // The client part of the frame is one colour, as it is tiled under the controls.
    std::set<uint32_t> client;
    // These bounds are ClRect (8, 25, 130, 86) written out.
    for (int y = 25; y < 86; ++y)
        for (int x = 8; x < 130; ++x) client.insert(Skin.Picture().Pixel(x, y));
    EXPECT_EQ(client.size(), 1u);
}

TEST_F(BuiltinSkin, CaptionButtonsLayOutAsTheFrameNeedsThem) {
    // A 753-wide window: buttons from the caption rect's right edge leftwards, offset 2 apart.
    const int dw = 753 - Skin.Picture().Width();
    int x = Skin.CaptionRect.Right + dw;
    struct Expect { const char* name; int left, right; };
    // Each button is 15 wide: close 730..745, then x drops by 15 + 2 to 728 for maximize, then to
    // 711 for minimize.
    for (const Expect e : {Expect{"closebutton", 730, 745}, {"maximizebutton", 713, 728}, {"minimizebutton", 696, 711}}) {
        auto* b = dynamic_cast<TbsDataSkinStdButton*>(Skin.Object(Skin.FindObjectIndex(e.name)));
        ASSERT_NE(b, nullptr) << e.name;
        EXPECT_TRUE(b->SkinRectInAPicture);
        int w = b->SkinRect.Width();
        EXPECT_EQ(x - w, e.left) << e.name;
        EXPECT_EQ(x, e.right) << e.name;
        EXPECT_EQ(Skin.CaptionRect.Top, 8);
        // Buttons are 11 high and sit at caption top 8, so they end at 19.
        EXPECT_EQ(Skin.CaptionRect.Top + b->SkinRect.Height(), 19);
        EXPECT_TRUE(Drawn(Skin.ActivePicture(b->ActivePictureIndex), b->SkinRect)) << e.name;
        EXPECT_TRUE(Drawn(Skin.ActivePicture(b->ActivePictureIndex), b->ActiveSkinRect)) << e.name;
        EXPECT_TRUE(Drawn(Skin.ActivePicture(b->ActivePictureIndex), b->DownRect)) << e.name;
        // After minimize, x is 711 - 17 = 694; adding back the gap gives 696, its left edge.
        x -= w + Skin.ButtonsOffset;
    }
    EXPECT_EQ(x + Skin.ButtonsOffset, 696);  // the caption's right edge
    auto* sys = Skin.Object(Skin.FindObjectIndex("sysmenubutton"));
    EXPECT_EQ(Skin.CaptionRect.Left, 8);
    // The system menu button is 15 wide, from the caption's left edge 8 to 23.
    EXPECT_EQ(Skin.CaptionRect.Left + sys->SkinRect.Width(), 23);
    // The caption object maps from the top-left to the top-right corner region: 8 to 744.
    auto* caption = Skin.Object(1);
    EXPECT_EQ(caption->SkinRect.Left, 8);
    // The stored Right is 129; stretched by 615 it ends at 744.
    EXPECT_EQ(caption->SkinRect.Right + dw, 744);
    EXPECT_LT(caption->SkinRect.Left, Skin.LTPoint.X);
    // The caption rectangle spans both top corner points horizontally and lies above them.
    EXPECT_GE(caption->SkinRect.Right, Skin.RTPoint.X);
    EXPECT_LT(caption->SkinRect.Bottom, Skin.LTPoint.Y);
}

TEST_F(BuiltinSkin, ControlsTheProgramDrawsHaveRealPictures) {
    // Helpers look controls up by name and resolve their picture index into the active picture
    // list.
    auto control = [&](const char* name) { return Skin.Control(Skin.FindControlIndex(name)); };
    auto picture = [&](const TbsDataSkinControl* c) { return Skin.ActivePicture(c->PictureIndex); };

    auto* button = dynamic_cast<TbsDataSkinButtonControl*>(control("button"));
    for (auto r : {button->SkinRect, button->ActiveSkinRect, button->DownSkinRect, button->DisabledSkinRect})
        EXPECT_TRUE(Drawn(picture(button), r));
    auto* panel = dynamic_cast<TbsDataSkinPanelControl*>(control("panel"));
    EXPECT_TRUE(Drawn(picture(panel), panel->SkinRect, true));
    auto* group = dynamic_cast<TbsDataSkinPanelControl*>(control("groupbox"));
    EXPECT_TRUE(Drawn(picture(group), group->SkinRect));
    EXPECT_FALSE(group->CaptionRect.IsEmpty());
    auto* edit = dynamic_cast<TbsDataSkinEditControl*>(control("edit"));
    EXPECT_TRUE(Drawn(picture(edit), edit->SkinRect));
    EXPECT_TRUE(Drawn(picture(edit), edit->ActiveSkinRect));
    auto* spin = dynamic_cast<TbsDataSkinSpinEditControl*>(control("spinedit"));
    for (auto r : {spin->SkinRect, spin->UpButtonRect, spin->ActiveUpButtonRect, spin->DownUpButtonRect, spin->DownButtonRect,
                   spin->ActiveDownButtonRect, spin->DownDownButtonRect})
        EXPECT_TRUE(Drawn(picture(spin), r));
    auto* combo = dynamic_cast<TbsDataSkinComboBox*>(control("combobox"));
    for (auto r : {combo->SkinRect, combo->ButtonRect, combo->ActiveButtonRect, combo->DownButtonRect, combo->UnEnabledButtonRect})
        EXPECT_TRUE(Drawn(picture(combo), r));
    // The combo box names its drop-down list by a control name that must exist in this skin.
    EXPECT_GE(Skin.FindControlIndex(combo->ListBoxName), 0);
    auto* list = dynamic_cast<TbsDataSkinListBox*>(control("listbox"));
    EXPECT_TRUE(Drawn(picture(list), list->SkinRect));
    EXPECT_TRUE(Drawn(picture(list), list->FocusItemRect));
    // All three scroll bar variants must draw every part in each of their states.
    for (const char* name : {"vscrollbar", "hscrollbar", "bothhscrollbar"}) {
        auto* bar = dynamic_cast<TbsDataSkinScrollBarControl*>(control(name));
        for (auto r : {bar->SkinRect, bar->UpButtonRect, bar->ActiveUpButtonRect, bar->DownUpButtonRect, bar->DownButtonRect,
                       bar->ActiveDownButtonRect, bar->DownDownButtonRect, bar->ThumbRect, bar->ActiveThumbRect, bar->DownThumbRect})
            EXPECT_TRUE(Drawn(picture(bar), r)) << name;
    }
    auto* bevel = dynamic_cast<TbsDataSkinBevel*>(control("bevel"));
    // These colour checks cover controls drawn from colours rather than from picture areas.
    EXPECT_NE(bevel->LightColor, bevel->DarkColor);
    auto* rich = dynamic_cast<TbsDataSkinRichEdit*>(control("richedit"));
    EXPECT_NE(rich->BGColor, rich->Font.Color);
    auto* link = dynamic_cast<TbsDataSkinStdLabelControl*>(control("stdlabel"));
    EXPECT_NE(link->ActiveFontColor, link->Font.Color);
}

TEST(ExampleSkin, IsAVisiblyDifferentPackageFile) {
    TbsSkinData example, builtin;
    // The example skin is loaded from its package file, not built in.
    example.LoadPackageFile(CORVELLE_EXAMPLE_SKIN);
    TbsCompressedStoredSkin stored;
    ApplyBuiltinSkin(builtin, stored);
    EXPECT_EQ(example.SkinName, "Slate");
    EXPECT_EQ(example.ControlCount(), 59);
    EXPECT_EQ(example.ClRect, builtin.ClRect);
    // Same geometry, other colours: the client colour of the frame differs.
    EXPECT_NE(example.Picture().Pixel(60, 50), builtin.Picture().Pixel(60, 50));
}

namespace {

// The whole inflated package as a byte string, so packages compare exactly.
std::string Inflated(TbsCompressedStoredSkin& stored) {
    TMemoryStream s;
    stored.InflateTo(s);
    return std::string(reinterpret_cast<const char*>(s.Memory()), static_cast<size_t>(s.Size()));
}

}  // namespace

// A distributor starts a skin from an extracted package: building the extracted definition
// must give back the very package, for the built-in and the example skin.
TEST(SkinExtract, BuildingTheExtractedFilesGivesBackThePackage) {
    TbsCompressedStoredSkin builtin, example;
    LoadBuiltinSkin(builtin);
    example.ReadPackageFile(CORVELLE_EXAMPLE_SKIN);
    // The built-in and the example packages are each extracted under their own definition name.
    for (auto [stored, name] : {std::pair{&builtin, "Corvelle.skn"}, std::pair{&example, "dbskin.skn"}}) {
        SCOPED_TRACE(name);
        test::TScratchDir dir;
        const std::vector<std::string> written = ExtractSkinPackage(InflateSkinPackage(*stored), dir.File("out"), name);
        ASSERT_FALSE(written.empty());
        // The definition file is listed first, ahead of the pictures.
        EXPECT_EQ(written.front(), name);
        TbsCompressedStoredSkin rebuilt;
        rebuilt.BuildFromDefinition(dir.File("out") + "/" + name);
        ASSERT_FALSE(rebuilt.IsEmpty());
        // Rebuilding from the extracted definition must reproduce the package byte for byte.
        EXPECT_EQ(Inflated(rebuilt), Inflated(*stored));
        // Extracting again over the same files is refused and changes nothing.
        const std::string before = Inflated(rebuilt);
        EXPECT_THROW(ExtractSkinPackage(InflateSkinPackage(*stored), dir.File("out"), name), EInvalidGraphicOperation);
        rebuilt.BuildFromDefinition(dir.File("out") + "/" + name);
        // The refused extraction left the files as they were, so a rebuild still matches.
        EXPECT_EQ(Inflated(rebuilt), before);
    }
}

TEST(SkinExtract, RefusesPackagesItCannotWriteBackFaithfully) {
    // Builds a version-3 package with a 4x3 palette frame picture, `active` 2x2 RGB pictures and a
    // definition whose PICTURES section is `pictures`.
    auto package = [](const std::string& pictures, int active) {
        TbsSkinPackage p;
        p.Version = 3;
        p.Picture = test::PalettePicture(4, 3, 8);
        for (int i = 0; i < active; ++i) p.ActivePictures.push_back(std::make_unique<TbsBitmap>(test::RgbPicture(2, 2, i)));
        p.Definition = "[VERSION]\r\n[PICTURES]\r\n" + pictures + "[FORMINFO]\r\n[SKINOBJECTS]\r\n[SKINCONTROLS]\r\n";
        return p;
    };
    struct Case { const char* name; std::string pictures; int active; } cases[] = {
        {"directory in a name", "picture=..\\frame.bmp\r\n", 0},
        {"absolute name", "picture=/tmp/frame.bmp\r\n", 0},
        {"picture without a name", "", 0},
        {"name without a picture", "picture=frame.bmp\r\nmask=mask.bmp\r\n", 0},
        {"fewer names than pictures", "picture=frame.bmp\r\nactivepicturescount=1\r\n0=a.bmp\r\n", 2},
        {"one name for two pictures", "picture=frame.bmp\r\nactivepicturescount=2\r\n0=a.bmp\r\n1=A.BMP\r\n", 2},
        {"picture named as the definition", "picture=skin.skn\r\n", 0},
    };
    for (const Case& c : cases) {
        test::TScratchDir dir;
        EXPECT_THROW(ExtractSkinPackage(package(c.pictures, c.active), dir.File("out"), "skin.skn"), EInvalidGraphicOperation)
            << c.name;
        // Every refusal must happen before anything is written, so not even the definition file
        // exists.
        EXPECT_FALSE(FileExists(dir.File("out") + "/skin.skn")) << c.name << ": wrote before refusing";
    }
    // The same picture under one name twice is one file.
    test::TScratchDir dir;
    // Two pictures built with the same arguments share a.bmp, and the result lists three files,
    // not four.
    TbsSkinPackage twice = package("picture=frame.bmp\r\nactivepicturescount=2\r\n0=a.bmp\r\n1=a.bmp\r\n", 1);
    twice.ActivePictures.push_back(std::make_unique<TbsBitmap>(test::RgbPicture(2, 2, 0)));
    EXPECT_EQ(ExtractSkinPackage(twice, dir.File("out"), "skin.skn"), (std::vector<std::string>{"skin.skn", "frame.bmp", "a.bmp"}));
}
