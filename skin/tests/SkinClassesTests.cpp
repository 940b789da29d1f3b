// Skin object and control skin classes: kinds, defaults, and write-then-read round trips.
#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <typeinfo>

#include "SkinControls.h"
#include "SkinObjects.h"

using namespace corvelle;

namespace {

// Gives every field a distinct value that differs from its default, whatever its form.
struct TFiller {
    // Value adds 7 before returning, so the values handed out are 10, 17, 24 and so on, each
    // distinct.
    int Next = 3;
    // Every key the visitor reported, in visiting order; the round trip checks that each one was
    // written.
    std::vector<std::string> Keys;
    int Value() { return Next += 7; }
    void Int(const char* k, int& v, int = 0) { Keys.push_back(k), v = Value(); }
    // Colors are the counted value times 4099, so the first color handed out is 40990, well away
    // from the zero default.
    void Color(const char* k, TColor& v, TColor = 0) { Keys.push_back(k), v = Value() * 4099; }
    void Flag(const char* k, bool& v) { Keys.push_back(k), v = true; }
    void Str(const char* k, std::string& v, const char* = "") { Keys.push_back(k), v = "text " + std::to_string(Value()); }
    void Rect(const char* k, TSkinRect& v) { Keys.push_back(k), v = {Value(), Value(), Value(), Value()}; }
    void Point(const char* k, TSkinPoint& v) { Keys.push_back(k), v = {Value(), Value()}; }
    // Enumerated fields each get one fixed value instead of a counted one.
    void Style(const char* k, TFontStyles& v) { Keys.push_back(k), v = fsItalic | fsStrikeOut; }
    void Align(const char* k, TAlignment& v) { Keys.push_back(k), v = TAlignment::taLeftJustify; }
    void Morph(const char* k, TbsMorphKind& v) { Keys.push_back(k), v = TbsMorphKind::mkPush; }
    void Command(const char* k, TbsStdCommand& v) { Keys.push_back(k), v = TbsStdCommand::cmRollUp; }
    // A font records only its fontname key under the prefix, while its other parts still take
    // counted values.
    void Font(TbsSkinFont& f, const std::string& prefix = "") {
        Keys.push_back(prefix + "fontname");
        f = {"Font " + std::to_string(Value()), Value(), fsBold, Value()};
    }
};

template <class T>
void CheckRoundTrip(const char* kind, bool isObject) {
    SCOPED_TRACE(kind);
    // The section name "entry" is shared by the filled original, the parsed file and the
    // factory-made copy.
    T original("entry");
    TFiller filler;
    original.VisitFields(filler);
    ASSERT_FALSE(filler.Keys.empty());
    TMemIniFile written;
    original.SaveToIni(written);
    // A visited key that is never saved would be lost on the way through a definition file.
    for (const auto& key : filler.Keys) EXPECT_TRUE(written.ValueExists("entry", key)) << key;

    // Through text, as a definition file would carry it, into a fresh entry of the same kind.
    TMemIniFile parsed;
    // Going through Text and SetText makes the check cover parsing, not only values held in
    // memory.
    parsed.SetText(written.Text());
    std::unique_ptr<TObject> created;
    TMemIniFile again;
    if (isObject) {
        auto o = CreateSkinObject(kind, "entry");
        // The factory must create exactly T for this kind name, not a base or a sibling type.
        ASSERT_TRUE(o && typeid(*o) == typeid(T));
        o->LoadFromIni(parsed);
        o->SaveToIni(again);
    } else {
        auto c = CreateSkinControl(kind, "entry");
        ASSERT_TRUE(c && typeid(*c) == typeid(T));
        c->LoadFromIni(parsed);
        c->SaveToIni(again);
    }
    std::string expected = written.Text();
    // The filler set Morphing to true, but reading an animation forces it to false, so the
    // expected text swaps those 10 characters, the whole of "morphing=1".
    if (typeid(T) == typeid(TbsDataSkinAnimate))  // animations never morph
        expected.replace(expected.find("morphing=1"), 10, "morphing=0");
    EXPECT_EQ(again.Text(), expected);
}

}  // namespace

// Object kinds go through CreateSkinObject; "button" appears here and among the controls, and each
// factory gives its own class for it.
TEST(SkinClasses, EveryObjectKindSurvivesWriteAndRead) {
    CheckRoundTrip<TbsDataSkinMenuItem>("menuitem", true);
    CheckRoundTrip<TbsDataSkinMainMenuBarItem>("mainmenubaritem", true);
    CheckRoundTrip<TbsDataSkinStdButton>("stdbutton", true);
    CheckRoundTrip<TbsDataSkinMainMenuBarButton>("mainmenubarbutton", true);
    CheckRoundTrip<TbsDataSkinButton>("button", true);
    CheckRoundTrip<TbsDataSkinCaption>("caption", true);
    CheckRoundTrip<TbsDataSkinAnimate>("animate", true);
    CheckRoundTrip<TbsDataUserObject>("userobject", true);
}

// Control kinds go through CreateSkinControl, each name mapped to one control class.
TEST(SkinClasses, EveryControlKindSurvivesWriteAndRead) {
    CheckRoundTrip<TbsDataSkinPanelControl>("panel", false);
    CheckRoundTrip<TbsDataSkinExPanelControl>("expanel", false);
    CheckRoundTrip<TbsDataSkinMenuButtonControl>("menubutton", false);
    CheckRoundTrip<TbsDataSkinButtonControl>("button", false);
    CheckRoundTrip<TbsDataSkinCheckRadioControl>("checkradio", false);
    CheckRoundTrip<TbsDataSkinGaugeControl>("gauge", false);
    CheckRoundTrip<TbsDataSkinSplitterControl>("splitter", false);
    CheckRoundTrip<TbsDataSkinTrackBarControl>("trackbar", false);
    CheckRoundTrip<TbsDataSkinLabelControl>("label", false);
    CheckRoundTrip<TbsDataSkinStdLabelControl>("stdlabel", false);
    CheckRoundTrip<TbsDataSkinUpDownControl>("updown", false);
    CheckRoundTrip<TbsDataSkinGridControl>("grid", false);
    CheckRoundTrip<TbsDataSkinTabControl>("tab", false);
    CheckRoundTrip<TbsDataSkinMainMenuBar>("mainmenubar", false);
    CheckRoundTrip<TbsDataSkinControlBar>("controlbar", false);
    CheckRoundTrip<TbsDataSkinMemoControl>("memo", false);
    CheckRoundTrip<TbsDataSkinEditControl>("edit", false);
    CheckRoundTrip<TbsDataSkinCheckListBox>("checklistbox", false);
    CheckRoundTrip<TbsDataSkinListBox>("listbox", false);
    CheckRoundTrip<TbsDataSkinComboBox>("combobox", false);
    CheckRoundTrip<TbsDataSkinScrollBarControl>("scrollbar", false);
    CheckRoundTrip<TbsDataSkinSpinEditControl>("spinedit", false);
    CheckRoundTrip<TbsDataSkinScrollBoxControl>("scrollbox", false);
    CheckRoundTrip<TbsDataSkinTreeView>("treeview", false);
    CheckRoundTrip<TbsDataSkinBevel>("bevel", false);
    CheckRoundTrip<TbsDataSkinSlider>("slider", false);
    CheckRoundTrip<TbsDataSkinListView>("listview", false);
    CheckRoundTrip<TbsDataSkinRichEdit>("richedit", false);
}

// Kind names must match exactly: other case, a trailing space, the empty string or a kind known
// only to the other factory all give null.
TEST(SkinClasses, UnknownKindsCreateNothing) {
    for (const char* kind : {"", "Button", "PANEL", "window", "stdbutton "}) {
        EXPECT_EQ(CreateSkinControl(kind, "x"), nullptr) << kind;
    }
    for (const char* kind : {"", "Caption", "panel", "menu"}) EXPECT_EQ(CreateSkinObject(kind, "x"), nullptr) << kind;
}

TEST(SkinClasses, MissingKeysTakeTheirDefaults) {
    TMemIniFile ini;
    // Section e exists but holds none of the keys these kinds read, so every field comes back as
    // its default.
    ini.SetText("[e]\r\nunrelated=1\r\n");
    auto label = CreateSkinControl("stdlabel", "e");
    label->LoadFromIni(ini);
    auto* std = dynamic_cast<TbsDataSkinStdLabelControl*>(label.get());
    EXPECT_EQ(std->ActiveFontColor, 16711680);
    EXPECT_EQ(std->Font, (TbsSkinFont{"Arial", 14, 0, 0}));
    EXPECT_EQ(std->PictureIndex, -1);
    EXPECT_EQ(std->MaskPictureIndex, -1);

    // A check list box is checked through the list box type, and the later checks need this cast
    // to succeed.
    auto list = CreateSkinControl("checklistbox", "e");
    list->LoadFromIni(ini);
    auto* lb = dynamic_cast<TbsDataSkinListBox*>(list.get());
    EXPECT_EQ(lb->VScrollBarName, "vscrollbar");
    EXPECT_EQ(lb->HScrollBarName, "hscrollbar");
    EXPECT_EQ(lb->BothScrollBarName, "bothhscrollbar");
    EXPECT_EQ(lb->CaptionFont.Name, "Arial");

    auto button = CreateSkinControl("button", "e");
    // The constructed button has font height 12, and reading with the key absent sets 14, so the
    // constructor's value and the read default differ.
    EXPECT_EQ(dynamic_cast<TbsDataSkinButtonControl*>(button.get())->Font.Height, 12);  // until read
    button->LoadFromIni(ini);
    EXPECT_EQ(dynamic_cast<TbsDataSkinButtonControl*>(button.get())->Font.Height, 14);

    auto animate = CreateSkinObject("animate", "e");
    // The same ini is refilled; morphing=1 is present, yet the animation still reads it as false.
    ini.SetText("[e]\r\nmorphing=1\r\nhint=tip\r\n");
    animate->LoadFromIni(ini);
    auto* a = dynamic_cast<TbsDataSkinAnimate*>(animate.get());
    EXPECT_FALSE(a->Morphing);
    EXPECT_EQ(a->Hint, "tip");
    EXPECT_EQ(a->CountFrames, 1);
    EXPECT_EQ(a->TimerInterval, 50);
    EXPECT_EQ(a->Command, TbsStdCommand::cmDefault);
    EXPECT_EQ(a->ActivePictureIndex, -1);

    // A user object reads its rectangle and none of the other object keys.
    auto user = CreateSkinObject("userobject", "e");
    // hint and activepictureindex are present but ignored by a user object; only skinrect is
    // taken.
    ini.SetText("[e]\r\nhint=tip\r\nactivepictureindex=4\r\nskinrect=1,2,3,4\r\n");
    user->LoadFromIni(ini);
    EXPECT_EQ(user->Hint, "");
    EXPECT_EQ(user->ActivePictureIndex, -1);
    EXPECT_EQ(user->SkinRect, (TSkinRect{1, 2, 3, 4}));

    auto caption = CreateSkinObject("caption", "e");
    // The section is written [E] for an entry named e, and keys and values are in mixed case, yet
    // all are read; fontstyle takes a comma list.
    ini.SetText("[E]\r\nfontstyle=fsbold,fsitalic\r\nalignment=taleftjustify\r\nunenabledfontColor=5\r\n");
    caption->LoadFromIni(ini);
    auto* c = dynamic_cast<TbsDataSkinCaption*>(caption.get());
    EXPECT_EQ(c->Font.Style, fsBold | fsItalic);
    EXPECT_EQ(c->Alignment, TAlignment::taLeftJustify);
    // The font name is absent and keeps Arial.
    EXPECT_EQ(c->Font.Name, "Arial");
}
