// Control skins: the entries of "SKINCONTROLS" that skinned controls find by name and draw
// from. Each reads its keys from the section of its own name. Portable: no platform headers.
#pragma once

#include <memory>
#include <string>

#include "MemIniFile.h"
#include "SkinFieldIO.h"

namespace corvelle {

// Base of every control skin: a name that doubles as its INI section, plus the picture indexes and
// source rectangle all kinds share. Keys are listed once in a Fields template that reader, writer
// and visitor all walk, so loading and saving use the same names.
class TbsDataSkinControl : public TObject {
public:
    // Name is moved in and selects the section for every later load and save.
    explicit TbsDataSkinControl(std::string name) : Name(std::move(name)) {}
    // Fields is a template, not virtual, so this call always runs TbsDataSkinControl's own list; a
    // subclass's keys are loaded only if it overrides LoadFromIni, as TbsDataSkinButtonControl
    // does.
    virtual void LoadFromIni(const TMemIniFile& ini) {
        TSkinFieldReader io(ini, Name);
        Fields(io);
    }
    virtual void SaveToIni(TMemIniFile& ini) const {
        TSkinFieldWriter io(ini, Name);
        // Fields is non-const because the reader assigns through it; the cast lets the writer walk
        // the same list from a const method.
        const_cast<TbsDataSkinControl*>(this)->Fields(io);
    }
    // Hands this class's keys to any visitor with the calls Fields makes;
    // TbsDataSkinButtonControl's version visits its bases' keys before its own.
    template <class IO>
    void VisitFields(IO& io) { Fields(io); }

    std::string Name;  // entry name, also its section
    // -1 is both the initial value and the value passed to io.Int below; keep the two the same
    // when changing either.
    int PictureIndex = -1, MaskPictureIndex = -1;
    TSkinRect SkinRect;
    // Every reader, writer and visitor receives the keys in this order.
    template <class IO>
    void Fields(IO& io) {
        io.Int("pictureindex", PictureIndex, -1);
        io.Int("maskpictureindex", MaskPictureIndex, -1);
        io.Rect("skinrect", SkinRect);
    }
};

// Controls drawn from nine pieces: corners, edges and centre.
class TbsDataSkinCustomControl : public TbsDataSkinControl {
    // The macro is given this class and its base, the same pair TbsDataSkinButtonControl names in
    // its hand-written overrides, which chain to the base and then run the class's own Fields.
    CORVELLE_SKIN_KEYS(TbsDataSkinCustomControl, TbsDataSkinControl)
    TSkinPoint LTPoint, RTPoint, LBPoint, RBPoint;
    // Kept under "clientrect", the key TbsDataSkinTabControl also uses for its own ClRect.
    TSkinRect ClRect;
    template <class IO>
    void Fields(IO& io) {
        // The four corner points and the client rectangle; TbsDataSkinTabControl, which does not
        // derive from this class, lists the same five keys itself.
        io.Point("lefttoppoint", LTPoint);
        io.Point("righttoppoint", RTPoint);
        io.Point("leftbottompoint", LBPoint);
        io.Point("rightbottompoint", RBPoint);
        io.Rect("clientrect", ClRect);
    }
};

// Button skin with its overrides written out: each runs the base's step first and this class's
// Fields second, so a section's keys are read, written and visited base first.
class TbsDataSkinButtonControl : public TbsDataSkinCustomControl {
public:
    // Set in the constructor, so a button skin has Font.Height 12 even before any load.
    explicit TbsDataSkinButtonControl(std::string name) : TbsDataSkinCustomControl(std::move(name)) { Font.Height = 12; }
    void LoadFromIni(const TMemIniFile& ini) override {
        // The base's load runs with its own reader; this reader then takes the button's keys from
        // the same section.
        TbsDataSkinCustomControl::LoadFromIni(ini);
        TSkinFieldReader io(ini, Name);
        Fields(io);
    }
    void SaveToIni(TMemIniFile& ini) const override {
        TbsDataSkinCustomControl::SaveToIni(ini);
        TSkinFieldWriter io(ini, Name);
        const_cast<TbsDataSkinButtonControl*>(this)->Fields(io);
    }
    template <class IO>
    void VisitFields(IO& io) {
        // Base keys first, then the button's, the same order LoadFromIni uses.
        TbsDataSkinCustomControl::VisitFields(io);
        Fields(io);
    }

    // Kept through io.Font, which is given no key name; TbsDataSkinMenuButtonControl inherits it.
    TbsSkinFont Font;
    TColor ActiveFontColor = 0, DownFontColor = 0, DisabledFontColor = 0;
    TSkinRect ActiveSkinRect, DownSkinRect, DisabledSkinRect;
    // Kept under "morphing" and "morphkind"; TbsDataSkinCheckRadioControl lists the same pair.
    bool Morphing = false;
    TbsMorphKind MorphKind = TbsMorphKind::mkDefault;
    template <class IO>
    void Fields(IO& io) {
        io.Font(Font);
        io.Color("activefontcolor", ActiveFontColor);
        io.Color("downfontcolor", DownFontColor);
        io.Color("disabledfontcolor", DisabledFontColor);
        io.Rect("activeskinrect", ActiveSkinRect);
        io.Rect("downskinrect", DownSkinRect);
        io.Rect("disabledskinrect", DisabledSkinRect);
        io.Flag("morphing", Morphing);
        io.Morph("morphkind", MorphKind);
    }
};

// Adds one key, "trackbuttonrect", to everything a button skin holds.
class TbsDataSkinMenuButtonControl : public TbsDataSkinButtonControl {
    CORVELLE_SKIN_KEYS(TbsDataSkinMenuButtonControl, TbsDataSkinButtonControl)
    TSkinRect TrackButtonRect;
    template <class IO>
    void Fields(IO& io) { io.Rect("trackbuttonrect", TrackButtonRect); }
};

// Panel skin on the nine-piece base, adding a background picture index, a caption rectangle,
// alignment, a font and two check image rectangles.
class TbsDataSkinPanelControl : public TbsDataSkinCustomControl {
    CORVELLE_SKIN_KEYS(TbsDataSkinPanelControl, TbsDataSkinCustomControl)
    int BGPictureIndex = -1;
    TSkinRect CaptionRect;
    // Starts centred; io.Align keeps it under "alignment".
    TAlignment Alignment = TAlignment::taCenter;
    TbsSkinFont Font;
    TSkinRect CheckImageRect, UnCheckImageRect;
    template <class IO>
    void Fields(IO& io) {
        io.Int("bgpictureindex", BGPictureIndex, -1);
        io.Rect("captionrect", CaptionRect);
        io.Align("alignment", Alignment);
        io.Font(Font);
        io.Rect("checkimagerect", CheckImageRect);
        io.Rect("uncheckimagerect", UnCheckImageRect);
    }
};

// Extended panel skin; each of its members is kept under its own name in lower case, except Font,
// which goes through io.Font.
class TbsDataSkinExPanelControl : public TbsDataSkinCustomControl {
    CORVELLE_SKIN_KEYS(TbsDataSkinExPanelControl, TbsDataSkinCustomControl)
    TSkinRect RollHSkinRect, RollVSkinRect;
    int RollLeftOffset = 0, RollRightOffset = 0, RollTopOffset = 0, RollBottomOffset = 0;
    TSkinRect RollVCaptionRect, RollHCaptionRect;
    TSkinRect CloseButtonRect, CloseButtonActiveRect, CloseButtonDownRect;
    TSkinRect HRollButtonRect, HRollButtonActiveRect, HRollButtonDownRect;
    TSkinRect HRestoreButtonRect, HRestoreButtonActiveRect, HRestoreButtonDownRect;
    TSkinRect VRollButtonRect, VRollButtonActiveRect, VRollButtonDownRect;
    TSkinRect VRestoreButtonRect, VRestoreButtonActiveRect, VRestoreButtonDownRect;
    TSkinRect CaptionRect;
    TbsSkinFont Font;
    template <class IO>
    void Fields(IO& io) {
        io.Rect("rollhskinrect", RollHSkinRect);
        io.Rect("rollvskinrect", RollVSkinRect);
        io.Int("rollleftoffset", RollLeftOffset);
        io.Int("rollrightoffset", RollRightOffset);
        io.Int("rolltopoffset", RollTopOffset);
        io.Int("rollbottomoffset", RollBottomOffset);
        io.Rect("rollvcaptionrect", RollVCaptionRect);
        io.Rect("rollhcaptionrect", RollHCaptionRect);
        io.Rect("closebuttonrect", CloseButtonRect);
        io.Rect("closebuttonactiverect", CloseButtonActiveRect);
        io.Rect("closebuttondownrect", CloseButtonDownRect);
        io.Rect("hrollbuttonrect", HRollButtonRect);
        io.Rect("hrollbuttonactiverect", HRollButtonActiveRect);
        io.Rect("hrollbuttondownrect", HRollButtonDownRect);
        io.Rect("hrestorebuttonrect", HRestoreButtonRect);
        io.Rect("hrestorebuttonactiverect", HRestoreButtonActiveRect);
        io.Rect("hrestorebuttondownrect", HRestoreButtonDownRect);
        io.Rect("vrollbuttonrect", VRollButtonRect);
        io.Rect("vrollbuttonactiverect", VRollButtonActiveRect);
        io.Rect("vrollbuttondownrect", VRollButtonDownRect);
        io.Rect("vrestorebuttonrect", VRestoreButtonRect);
        io.Rect("vrestorebuttonactiverect", VRestoreButtonActiveRect);
        io.Rect("vrestorebuttondownrect", VRestoreButtonDownRect);
        io.Rect("captionrect", CaptionRect);
        io.Font(Font);
    }
};

// Check and radio box skin; here too each member's key is its name in lower case, apart from Font.
class TbsDataSkinCheckRadioControl : public TbsDataSkinCustomControl {
    CORVELLE_SKIN_KEYS(TbsDataSkinCheckRadioControl, TbsDataSkinCustomControl)
    TbsSkinFont Font;
    TColor ActiveFontColor = 0, UnEnabledFontColor = 0, FrameFontColor = 0;
    TSkinRect ActiveSkinRect, CheckImageArea, TextArea, CheckImageRect, UnCheckImageRect;
    TSkinRect ActiveCheckImageRect, ActiveUnCheckImageRect, UnEnabledCheckImageRect, UnEnabledUnCheckImageRect;
    bool Morphing = false;
    TbsMorphKind MorphKind = TbsMorphKind::mkDefault;
    template <class IO>
    void Fields(IO& io) {
        io.Font(Font);
        io.Color("activefontcolor", ActiveFontColor);
        io.Color("unenabledfontcolor", UnEnabledFontColor);
        io.Color("framefontcolor", FrameFontColor);
        io.Rect("activeskinrect", ActiveSkinRect);
        io.Rect("checkimagearea", CheckImageArea);
        io.Rect("textarea", TextArea);
        io.Rect("checkimagerect", CheckImageRect);
        io.Rect("uncheckimagerect", UnCheckImageRect);
        io.Rect("activecheckimagerect", ActiveCheckImageRect);
        io.Rect("activeuncheckimagerect", ActiveUnCheckImageRect);
        io.Rect("unenabledcheckimagerect", UnEnabledCheckImageRect);
        io.Rect("unenableduncheckimagerect", UnEnabledUnCheckImageRect);
        io.Flag("morphing", Morphing);
        io.Morph("morphkind", MorphKind);
    }
};

// Gauge skin: two progress rectangles, begin and end offsets, a vertical flag, a font and a
// transparency flag with its colour.
class TbsDataSkinGaugeControl : public TbsDataSkinCustomControl {
    CORVELLE_SKIN_KEYS(TbsDataSkinGaugeControl, TbsDataSkinCustomControl)
    TSkinRect ProgressArea, ProgressRect;
    int BeginOffset = 0, EndOffset = 0;
    bool Vertical = false;
    TbsSkinFont Font;
    bool ProgressTransparent = false;
    TColor ProgressTransparentColor = 0;
    template <class IO>
    void Fields(IO& io) {
        io.Rect("progressarea", ProgressArea);
        io.Rect("progressrect", ProgressRect);
        io.Int("beginoffset", BeginOffset);
        io.Int("endoffset", EndOffset);
        io.Flag("vertical", Vertical);
        io.Font(Font);
        io.Flag("progresstransparent", ProgressTransparent);
        io.Color("progresstransparentcolor", ProgressTransparentColor);
    }
};

// Declares no Fields of its own; it takes its constructor and all its members from
// TbsDataSkinCustomControl.
class TbsDataSkinSplitterControl : public TbsDataSkinCustomControl {
public:
    using TbsDataSkinCustomControl::TbsDataSkinCustomControl;
};

// Track bar skin: a track area, a button rectangle in two looks, a vertical flag and a button
// transparency flag with its colour.
class TbsDataSkinTrackBarControl : public TbsDataSkinCustomControl {
    CORVELLE_SKIN_KEYS(TbsDataSkinTrackBarControl, TbsDataSkinCustomControl)
    TSkinRect TrackArea, ButtonRect, ActiveButtonRect;
    bool Vertical = false, ButtonTransparent = false;
    TColor ButtonTransparentColor = 0;
    template <class IO>
    void Fields(IO& io) {
        io.Rect("trackarea", TrackArea);
        io.Rect("buttonrect", ButtonRect);
        io.Rect("activebuttonrect", ActiveButtonRect);
        io.Flag("vertical", Vertical);
        io.Flag("buttontransparent", ButtonTransparent);
        io.Color("buttontransparentcolor", ButtonTransparentColor);
    }
};

// Label on the nine-piece base, adding only a font.
class TbsDataSkinLabelControl : public TbsDataSkinCustomControl {
    CORVELLE_SKIN_KEYS(TbsDataSkinLabelControl, TbsDataSkinCustomControl)
    TbsSkinFont Font;
    template <class IO>
    void Fields(IO& io) { io.Font(Font); }
};

// Unlike TbsDataSkinLabelControl this derives straight from TbsDataSkinControl, so it has no
// corner points or client rectangle.
class TbsDataSkinStdLabelControl : public TbsDataSkinControl {
    CORVELLE_SKIN_KEYS(TbsDataSkinStdLabelControl, TbsDataSkinControl)
    TbsSkinFont Font;
    // 16711680 is both the initial value and the value passed to io.Color below; keep the two
    // together.
    TColor ActiveFontColor = 16711680;
    template <class IO>
    void Fields(IO& io) {
        io.Font(Font);
        io.Color("activefontcolor", ActiveFontColor, 16711680);
    }
};

// Up-down skin: six rectangles, three under "up…" keys and three under "down…" keys.
class TbsDataSkinUpDownControl : public TbsDataSkinCustomControl {
    CORVELLE_SKIN_KEYS(TbsDataSkinUpDownControl, TbsDataSkinCustomControl)
    TSkinRect UpButtonRect, ActiveUpButtonRect, DownUpButtonRect;
    TSkinRect DownButtonRect, ActiveDownButtonRect, DownDownButtonRect;
    template <class IO>
    void Fields(IO& io) {
        io.Rect("upbuttonrect", UpButtonRect);
        io.Rect("activeupbuttonrect", ActiveUpButtonRect);
        io.Rect("downupbuttonrect", DownUpButtonRect);
        io.Rect("downbuttonrect", DownButtonRect);
        io.Rect("activedownbuttonrect", ActiveDownButtonRect);
        io.Rect("downdownbuttonrect", DownDownButtonRect);
    }
};

// Grid skin on the plain base: rectangles, offsets and text rectangles for fixed and ordinary
// cells, two colours, two font colours and two fonts.
class TbsDataSkinGridControl : public TbsDataSkinControl {
    CORVELLE_SKIN_KEYS(TbsDataSkinGridControl, TbsDataSkinControl)
    TSkinRect FixedCellRect, SelectCellRect, FocusCellRect;
    int FixedCellLeftOffset = 0, FixedCellRightOffset = 0;
    TSkinRect FixedCellTextRect;
    int CellLeftOffset = 0, CellRightOffset = 0;
    TSkinRect CellTextRect;
    TColor LinesColor = 0, BGColor = 0;
    TbsSkinFont Font;
    TColor SelectFontColor = 0, FocusFontColor = 0;
    TbsSkinFont FixedFont;
    template <class IO>
    void Fields(IO& io) {
        io.Rect("fixedcellrect", FixedCellRect);
        io.Rect("selectcellrect", SelectCellRect);
        io.Rect("focuscellrect", FocusCellRect);
        io.Int("fixedcellleftoffset", FixedCellLeftOffset);
        io.Int("fixedcellrightoffset", FixedCellRightOffset);
        io.Rect("fixedcelltextrect", FixedCellTextRect);
        io.Int("cellleftoffset", CellLeftOffset);
        io.Int("cellrightoffset", CellRightOffset);
        io.Rect("celltextrect", CellTextRect);
        io.Color("linescolor", LinesColor);
        io.Color("bgcolor", BGColor);
        io.Font(Font);
        io.Color("selectfontcolor", SelectFontColor);
        io.Color("focusfontcolor", FocusFontColor);
        // The second argument tells FixedFont apart from Font, which is passed without one.
        io.Font(FixedFont, "fixed");
    }
};

// Tab skin on the plain base; it repeats the nine-piece keys itself instead of deriving from
// TbsDataSkinCustomControl.
class TbsDataSkinTabControl : public TbsDataSkinControl {
    CORVELLE_SKIN_KEYS(TbsDataSkinTabControl, TbsDataSkinControl)
    TSkinRect TabRect, ActiveTabRect, FocusTabRect, MouseInTabRect, ClRect;
    int BGPictureIndex = -1;
    TSkinPoint LTPoint, RTPoint, LBPoint, RBPoint;
    int TabLeftOffset = 0, TabRightOffset = 0;
    TSkinRect TabsBGRect;
    TbsSkinFont Font;
    TColor ActiveFontColor = 0, FocusFontColor = 0, MouseInFontColor = 0;
    // Kept as text under "updown" through io.Str.
    std::string UpDown;
    template <class IO>
    void Fields(IO& io) {
        io.Rect("tabrect", TabRect);
        io.Rect("activetabrect", ActiveTabRect);
        io.Rect("focustabrect", FocusTabRect);
        io.Rect("mouseintabrect", MouseInTabRect);
        io.Rect("clientrect", ClRect);
        io.Int("bgpictureindex", BGPictureIndex, -1);
        io.Point("lefttoppoint", LTPoint);
        io.Point("righttoppoint", RTPoint);
        io.Point("leftbottompoint", LBPoint);
        io.Point("rightbottompoint", RBPoint);
        io.Int("tableftoffset", TabLeftOffset);
        io.Int("tabrightoffset", TabRightOffset);
        io.Rect("tabsbgrect", TabsBGRect);
        io.Font(Font);
        io.Color("activefontcolor", ActiveFontColor);
        io.Color("focusfontcolor", FocusFontColor);
        io.Color("mouseinfontcolor", MouseInFontColor);
        io.Str("updown", UpDown);
    }
};

// Main menu bar skin: an items rectangle, five strings kept through io.Str and two colours.
class TbsDataSkinMainMenuBar : public TbsDataSkinControl {
    CORVELLE_SKIN_KEYS(TbsDataSkinMainMenuBar, TbsDataSkinControl)
    TSkinRect ItemsRect;
    std::string MenuBarItem, CloseButton, MinButton, MaxButton, SysMenuButton;
    TColor TrackMarkColor = 0, TrackMarkActiveColor = 0;
    template <class IO>
    void Fields(IO& io) {
        io.Rect("itemsrect", ItemsRect);
        io.Str("menubaritem", MenuBarItem);
        io.Str("closebutton", CloseButton);
        io.Str("minbutton", MinButton);
        io.Str("maxbutton", MaxButton);
        io.Str("sysmenubutton", SysMenuButton);
        io.Color("trackmarkcolor", TrackMarkColor);
        io.Color("trackmarkactivecolor", TrackMarkActiveColor);
    }
};

// Control bar skin adding an item rectangle and a background picture index that also starts at -1.
class TbsDataSkinControlBar : public TbsDataSkinCustomControl {
    CORVELLE_SKIN_KEYS(TbsDataSkinControlBar, TbsDataSkinCustomControl)
    TSkinRect ItemRect;
    int BGPictureIndex = -1;
    template <class IO>
    void Fields(IO& io) {
        io.Rect("itemrect", ItemRect);
        io.Int("bgpictureindex", BGPictureIndex, -1);
    }
};

// Edit skin: an active look, a font, two font colours and a button rectangle in four looks.
class TbsDataSkinEditControl : public TbsDataSkinCustomControl {
    CORVELLE_SKIN_KEYS(TbsDataSkinEditControl, TbsDataSkinCustomControl)
    TSkinRect ActiveSkinRect;
    TbsSkinFont Font;
    TColor DisabledFontColor = 0, ActiveFontColor = 0;
    TSkinRect ButtonRect, ActiveButtonRect, DownButtonRect, UnEnabledButtonRect;
    template <class IO>
    void Fields(IO& io) {
        io.Rect("activeskinrect", ActiveSkinRect);
        io.Font(Font);
        io.Color("disabledfontcolor", DisabledFontColor);
        io.Color("activefontcolor", ActiveFontColor);
        io.Rect("buttonrect", ButtonRect);
        io.Rect("activebuttonrect", ActiveButtonRect);
        io.Rect("downbuttonrect", DownButtonRect);
        io.Rect("unenabledbuttonrect", UnEnabledButtonRect);
    }
};

// Memo skin: everything an edit skin holds plus two background colours.
class TbsDataSkinMemoControl : public TbsDataSkinEditControl {
    CORVELLE_SKIN_KEYS(TbsDataSkinMemoControl, TbsDataSkinEditControl)
    TColor BGColor = 0, ActiveBGColor = 0;
    template <class IO>
    void Fields(IO& io) {
        io.Color("bgcolor", BGColor);
        io.Color("activebgcolor", ActiveBGColor);
    }
};

// List box skin: item rectangles, offsets, a font and colours, a caption with its own font, button
// rectangles, and three scroll bar names with non-empty initial values.
class TbsDataSkinListBox : public TbsDataSkinCustomControl {
    CORVELLE_SKIN_KEYS(TbsDataSkinListBox, TbsDataSkinCustomControl)
    TSkinRect ItemRect, ActiveItemRect, FocusItemRect;
    int ItemLeftOffset = 0, ItemRightOffset = 0;
    TSkinRect ItemTextRect;
    TbsSkinFont Font;
    TColor ActiveFontColor = 0, FocusFontColor = 0;
    TSkinRect CaptionRect;
    TbsSkinFont CaptionFont;
    TSkinRect UpButtonRect, ActiveUpButtonRect, DownUpButtonRect;
    TSkinRect DownButtonRect, ActiveDownButtonRect, DownDownButtonRect;
    TSkinRect CheckButtonRect, ActiveCheckButtonRect, DownCheckButtonRect;
    // Each initial string equals the value passed to io.Str below; keep each pair the same. The
    // third key is spelt "bothhscrollbarname", and sections already written with it rely on that
    // spelling.
    std::string VScrollBarName = "vscrollbar", HScrollBarName = "hscrollbar", BothScrollBarName = "bothhscrollbar";
    template <class IO>
    void Fields(IO& io) {
        io.Rect("itemrect", ItemRect);
        io.Rect("activeitemrect", ActiveItemRect);
        io.Rect("focusitemrect", FocusItemRect);
        io.Int("itemleftoffset", ItemLeftOffset);
        io.Int("itemrightoffset", ItemRightOffset);
        io.Rect("itemtextrect", ItemTextRect);
        io.Font(Font);
        io.Color("activefontcolor", ActiveFontColor);
        io.Color("focusfontcolor", FocusFontColor);
        io.Rect("captionrect", CaptionRect);
        // The "caption" argument sets CaptionFont apart from Font.
        io.Font(CaptionFont, "caption");
        io.Rect("upbuttonrect", UpButtonRect);
        io.Rect("activeupbuttonrect", ActiveUpButtonRect);
        io.Rect("downupbuttonrect", DownUpButtonRect);
        io.Rect("downbuttonrect", DownButtonRect);
        io.Rect("activedownbuttonrect", ActiveDownButtonRect);
        io.Rect("downdownbuttonrect", DownDownButtonRect);
        io.Rect("checkbuttonrect", CheckButtonRect);
        io.Rect("activecheckbuttonrect", ActiveCheckButtonRect);
        io.Rect("downcheckbuttonrect", DownCheckButtonRect);
        io.Str("vscrollbarname", VScrollBarName, "vscrollbar");
        io.Str("hscrollbarname", HScrollBarName, "hscrollbar");
        io.Str("bothhscrollbarname", BothScrollBarName, "bothhscrollbar");
    }
};

// Check list box skin: a list box plus item-check and check image rectangles.
class TbsDataSkinCheckListBox : public TbsDataSkinListBox {
    CORVELLE_SKIN_KEYS(TbsDataSkinCheckListBox, TbsDataSkinListBox)
    TSkinRect ItemCheckRect, CheckImageRect, UnCheckImageRect;
    template <class IO>
    void Fields(IO& io) {
        io.Rect("itemcheckrect", ItemCheckRect);
        io.Rect("checkimagerect", CheckImageRect);
        io.Rect("uncheckimagerect", UnCheckImageRect);
    }
};

// Combo box skin: item rectangles and offsets, a font, a focus colour, a ListBoxName string and a
// button rectangle in four looks.
class TbsDataSkinComboBox : public TbsDataSkinCustomControl {
    CORVELLE_SKIN_KEYS(TbsDataSkinComboBox, TbsDataSkinCustomControl)
    TSkinRect ItemRect, FocusItemRect;
    int ItemLeftOffset = 0, ItemRightOffset = 0;
    TSkinRect ItemTextRect;
    TbsSkinFont Font;
    TColor FocusFontColor = 0;
    std::string ListBoxName;
    TSkinRect ButtonRect, ActiveButtonRect, DownButtonRect, UnEnabledButtonRect;
    template <class IO>
    void Fields(IO& io) {
        io.Rect("itemrect", ItemRect);
        io.Rect("focusitemrect", FocusItemRect);
        io.Int("itemleftoffset", ItemLeftOffset);
        io.Int("itemrightoffset", ItemRightOffset);
        io.Rect("itemtextrect", ItemTextRect);
        io.Font(Font);
        io.Color("focusfontcolor", FocusFontColor);
        io.Str("listboxname", ListBoxName);
        io.Rect("buttonrect", ButtonRect);
        io.Rect("activebuttonrect", ActiveButtonRect);
        io.Rect("downbuttonrect", DownButtonRect);
        io.Rect("unenabledbuttonrect", UnEnabledButtonRect);
    }
};

// Scroll bar skin: a track area, button, thumb and glyph rectangles, two thumb offsets, and a
// thumb transparency flag with its colour.
class TbsDataSkinScrollBarControl : public TbsDataSkinCustomControl {
    CORVELLE_SKIN_KEYS(TbsDataSkinScrollBarControl, TbsDataSkinCustomControl)
    TSkinRect TrackArea, UpButtonRect, ActiveUpButtonRect, DownUpButtonRect;
    TSkinRect DownButtonRect, ActiveDownButtonRect, DownDownButtonRect;
    TSkinRect ThumbRect, ActiveThumbRect, DownThumbRect;
    int ThumbOffset1 = 0, ThumbOffset2 = 0;
    bool ThumbTransparent = false;
    TColor ThumbTransparentColor = 0;
    TSkinRect GlyphRect, ActiveGlyphRect, DownGlyphRect;
    template <class IO>
    void Fields(IO& io) {
        io.Rect("trackarea", TrackArea);
        io.Rect("upbuttonrect", UpButtonRect);
        io.Rect("activeupbuttonrect", ActiveUpButtonRect);
        io.Rect("downupbuttonrect", DownUpButtonRect);
        io.Rect("downbuttonrect", DownButtonRect);
        io.Rect("activedownbuttonrect", ActiveDownButtonRect);
        io.Rect("downdownbuttonrect", DownDownButtonRect);
        io.Rect("thumbrect", ThumbRect);
        io.Rect("activethumbrect", ActiveThumbRect);
        io.Rect("downthumbrect", DownThumbRect);
        io.Int("thumboffset1", ThumbOffset1);
        io.Int("thumboffset2", ThumbOffset2);
        io.Flag("thumbtransparent", ThumbTransparent);
        io.Color("thumbtransparentcolor", ThumbTransparentColor);
        io.Rect("glyphrect", GlyphRect);
        io.Rect("activeglyphrect", ActiveGlyphRect);
        io.Rect("downglyphrect", DownGlyphRect);
    }
};

// Spin edit skin: an active look, a font, two font colours and six button rectangles.
class TbsDataSkinSpinEditControl : public TbsDataSkinCustomControl {
    CORVELLE_SKIN_KEYS(TbsDataSkinSpinEditControl, TbsDataSkinCustomControl)
    TSkinRect ActiveSkinRect;
    TbsSkinFont Font;
    TColor ActiveFontColor = 0, DisabledFontColor = 0;
    TSkinRect UpButtonRect, ActiveUpButtonRect, DownUpButtonRect;
    TSkinRect DownButtonRect, ActiveDownButtonRect, DownDownButtonRect;
    template <class IO>
    void Fields(IO& io) {
        io.Rect("activeskinrect", ActiveSkinRect);
        io.Font(Font);
        io.Color("activefontcolor", ActiveFontColor);
        io.Color("disabledfontcolor", DisabledFontColor);
        io.Rect("upbuttonrect", UpButtonRect);
        io.Rect("activeupbuttonrect", ActiveUpButtonRect);
        io.Rect("downupbuttonrect", DownUpButtonRect);
        io.Rect("downbuttonrect", DownButtonRect);
        io.Rect("activedownbuttonrect", ActiveDownButtonRect);
        io.Rect("downdownbuttonrect", DownDownButtonRect);
    }
};

// Scroll box skin adding only a background picture index, starting at -1.
class TbsDataSkinScrollBoxControl : public TbsDataSkinCustomControl {
    CORVELLE_SKIN_KEYS(TbsDataSkinScrollBoxControl, TbsDataSkinCustomControl)
    int BGPictureIndex = -1;
    template <class IO>
    void Fields(IO& io) { io.Int("bgpictureindex", BGPictureIndex, -1); }
};

// Tree view, list view and rich edit share one look: a font and a background colour.
class TbsDataSkinFontBGControl : public TbsDataSkinControl {
    CORVELLE_SKIN_KEYS(TbsDataSkinFontBGControl, TbsDataSkinControl)
    TbsSkinFont Font;
    TColor BGColor = 0;
    template <class IO>
    void Fields(IO& io) {
        io.Font(Font);
        io.Color("bgcolor", BGColor);
    }
};

// Declares nothing; as a separate type it gives the "treeview" kind its own class in
// CreateSkinControl.
class TbsDataSkinTreeView : public TbsDataSkinFontBGControl {
public:
    using TbsDataSkinFontBGControl::TbsDataSkinFontBGControl;
};

// Declares nothing; a separate type for the "listview" kind.
class TbsDataSkinListView : public TbsDataSkinFontBGControl {
public:
    using TbsDataSkinFontBGControl::TbsDataSkinFontBGControl;
};

// Declares nothing; a separate type for the "richedit" kind.
class TbsDataSkinRichEdit : public TbsDataSkinFontBGControl {
public:
    using TbsDataSkinFontBGControl::TbsDataSkinFontBGControl;
};

// Bevel skin on the plain base: two colours and nothing else.
class TbsDataSkinBevel : public TbsDataSkinControl {
    CORVELLE_SKIN_KEYS(TbsDataSkinBevel, TbsDataSkinControl)
    TColor LightColor = 0, DarkColor = 0;
    template <class IO>
    void Fields(IO& io) {
        io.Color("lightcolor", LightColor);
        io.Color("darkcolor", DarkColor);
    }
};

// Slider skin on the plain base: background and points colours, horizontal and vertical ruler and
// thumb rectangles, and an edge size.
class TbsDataSkinSlider : public TbsDataSkinControl {
    CORVELLE_SKIN_KEYS(TbsDataSkinSlider, TbsDataSkinControl)
    TColor BGColor = 0;
    TSkinRect HRulerRect, HThumbRect, VRulerRect, VThumbRect;
    int EdgeSize = 0;
    TColor PointsColor = 0;
    template <class IO>
    void Fields(IO& io) {
        io.Color("bgcolor", BGColor);
        io.Rect("hrulerrect", HRulerRect);
        io.Rect("hthumbrect", HThumbRect);
        io.Rect("vrulerrect", VRulerRect);
        io.Rect("vthumbrect", VThumbRect);
        io.Int("edgesize", EdgeSize);
        io.Color("pointscolor", PointsColor);
    }
};

// The control skin of a "SKINCONTROLS" kind, or null for a kind outside the table.
std::unique_ptr<TbsDataSkinControl> CreateSkinControl(const std::string& kind, const std::string& name);

}  // namespace corvelle
