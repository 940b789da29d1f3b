// Skin objects: the entries of "SKINOBJECTS" (caption, caption buttons, menu items) that the
// skinned frame and menus draw from. Each reads its keys from the section of its own name.
// Portable: no platform headers.
#pragma once

#include <memory>
#include <string>

#include "MemIniFile.h"
#include "SkinFieldIO.h"

namespace corvelle {

// Base of every skin object. Its keys, listed once in Fields, are read by LoadFromIni and written
// by SaveToIni in the section called Name. Subclasses either use CORVELLE_SKIN_KEYS, which handles
// the base keys before their own, or override both functions by hand.
class TbsDataSkinObject : public TObject {
public:
    explicit TbsDataSkinObject(std::string name) : Name(std::move(name)) {}
    // Every listed member is overwritten; a missing key sets the default given in Fields rather
    // than keeping the previous value.
    virtual void LoadFromIni(const TMemIniFile& ini) {
        TSkinFieldReader io(ini, Name);
        Fields(io);
    }
    // The const_cast is needed because the writer takes non-const references so that it can share
    // Fields with the reader; it only reads through them.
    virtual void SaveToIni(TMemIniFile& ini) const {
        TSkinFieldWriter io(ini, Name);
        const_cast<TbsDataSkinObject*>(this)->Fields(io);
    }
    // A non-virtual template, so the static type of the object decides which chain of keys is
    // visited.
    template <class IO>
    void VisitFields(IO& io) { Fields(io); }

    std::string Name;  // entry name, also its section
    std::string Hint;
    // -1 when the key is missing or is not an integer; the default passed in Fields is the same
    // value.
    int ActivePictureIndex = -1;
    bool SkinRectInAPicture = false;
    // Read from "l,t,r,b" text; a missing key gives all zeros.
    TSkinRect SkinRect, ActiveSkinRect, InActiveSkinRect;
    bool Morphing = false;
    TbsMorphKind MorphKind = TbsMorphKind::mkDefault;

    // The order of the calls here is the order in which keys are read and written; all key names
    // are lower case.
    template <class IO>
    void Fields(IO& io) {
        io.Str("hint", Hint);
        io.Int("activepictureindex", ActivePictureIndex, -1);
        io.Flag("skinrectinapicture", SkinRectInAPicture);
        io.Rect("skinrect", SkinRect);
        io.Rect("activeskinrect", ActiveSkinRect);
        io.Rect("inactiveskinrect", InActiveSkinRect);
        io.Flag("morphing", Morphing);
        io.Morph("morphkind", MorphKind);
    }
};

class TbsDataSkinButton : public TbsDataSkinObject {
    // The macro begins with public:, so the members after it are public and the base constructor
    // is inherited. This class's keys come after the base keys, in the same section.
    CORVELLE_SKIN_KEYS(TbsDataSkinButton, TbsDataSkinObject)
    TSkinRect DownRect, DisableSkinRect;
    template <class IO>
    void Fields(IO& io) {
        io.Rect("downrect", DownRect);
        io.Rect("disableskinrsect", DisableSkinRect);  // the key's spelling is part of the format
    }
};

class TbsDataSkinStdButton : public TbsDataSkinButton {
    // Reads the base keys, then the button keys, then these.
    CORVELLE_SKIN_KEYS(TbsDataSkinStdButton, TbsDataSkinButton)
    TbsStdCommand Command = TbsStdCommand::cmDefault;
    TSkinRect RestoreRect, RestoreActiveRect, RestoreDownRect, RestoreInActiveRect;
    template <class IO>
    void Fields(IO& io) {
        io.Command("command", Command);
        io.Rect("restorerect", RestoreRect);
        io.Rect("restoreactiverect", RestoreActiveRect);
        io.Rect("restoredownrect", RestoreDownRect);
        io.Rect("restoreinactiverect", RestoreInActiveRect);
    }
};

// Adds no keys, so it reads and writes exactly the keys of TbsDataSkinStdButton.
class TbsDataSkinMainMenuBarButton : public TbsDataSkinStdButton {
public:
    using TbsDataSkinStdButton::TbsDataSkinStdButton;
};

class TbsDataSkinCaption : public TbsDataSkinObject {
    CORVELLE_SKIN_KEYS(TbsDataSkinCaption, TbsDataSkinObject)
    TSkinRect TextRect;
    // Passed with no prefix, so it uses the keys "fontname", "fontheight", "fontstyle" and
    // "fontcolor".
    TbsSkinFont Font;
    TColor ActiveFontColor = 0;
    // A missing key gives taCenter; an unknown word gives taRightJustify.
    TAlignment Alignment = TAlignment::taCenter;
    bool Shadow = false;
    TColor ShadowColor = 0, ActiveShadowColor = 0;
    TSkinRect FrameRect, ActiveFrameRect, FrameTextRect;
    int FrameLeftOffset = 0, FrameRightOffset = 0;
    template <class IO>
    void Fields(IO& io) {
        io.Rect("textrect", TextRect);
        io.Font(Font);
        io.Color("activefontcolor", ActiveFontColor);
        io.Align("alignment", Alignment);
        io.Flag("shadow", Shadow);
        io.Color("shadowcolor", ShadowColor);
        io.Color("activeshadowcolor", ActiveShadowColor);
        io.Rect("framerect", FrameRect);
        io.Rect("activeframerect", ActiveFrameRect);
        io.Rect("frametextrect", FrameTextRect);
        io.Int("frameleftoffset", FrameLeftOffset);
        io.Int("framerightoffset", FrameRightOffset);
    }
};

// Menu item entries: item and divider offsets, text rect, font and state colors, after the base
// keys.
class TbsDataSkinMenuItem : public TbsDataSkinObject {
    CORVELLE_SKIN_KEYS(TbsDataSkinMenuItem, TbsDataSkinObject)
    int ItemLeftOffset = 0, ItemRightOffset = 0;
    TSkinRect DividerRect;
    int DividerLeftOffset = 0, DividerRightOffset = 0;
    TSkinRect TextRect;
    TbsSkinFont Font;
    TColor ActiveFontColor = 0, UnEnabledFontColor = 0;
    template <class IO>
    void Fields(IO& io) {
        io.Int("itemleftoffset", ItemLeftOffset);
        io.Int("itemrightoffset", ItemRightOffset);
        io.Rect("dividerrect", DividerRect);
        io.Int("dividerleftoffset", DividerLeftOffset);
        io.Int("dividerrightoffset", DividerRightOffset);
        io.Rect("textrect", TextRect);
        io.Font(Font);
        io.Color("activefontcolor", ActiveFontColor);
        io.Color("unenabledfontcolor", UnEnabledFontColor);
    }
};

// Main menu item entries: like the menu item, but with a down rect and down font color and no
// divider keys.
class TbsDataSkinMainMenuItem : public TbsDataSkinObject {
    CORVELLE_SKIN_KEYS(TbsDataSkinMainMenuItem, TbsDataSkinObject)
    int ItemLeftOffset = 0, ItemRightOffset = 0;
    TSkinRect DownRect, TextRect;
    TbsSkinFont Font;
    TColor ActiveFontColor = 0, DownFontColor = 0, UnEnabledFontColor = 0;
    template <class IO>
    void Fields(IO& io) {
        io.Int("itemleftoffset", ItemLeftOffset);
        io.Int("itemrightoffset", ItemRightOffset);
        io.Rect("downrect", DownRect);
        io.Rect("textrect", TextRect);
        io.Font(Font);
        io.Color("activefontcolor", ActiveFontColor);
        io.Color("downfontcolor", DownFontColor);
        io.Color("unenabledfontcolor", UnEnabledFontColor);
    }
};

// Adds no keys, so it reads and writes exactly the keys of TbsDataSkinMainMenuItem.
class TbsDataSkinMainMenuBarItem : public TbsDataSkinMainMenuItem {
public:
    using TbsDataSkinMainMenuItem::TbsDataSkinMainMenuItem;
};

// Chains its keys by hand instead of using the macro, so that it can reset Morphing between the
// base read and its own keys.
class TbsDataSkinAnimate : public TbsDataSkinObject {
public:
    using TbsDataSkinObject::TbsDataSkinObject;
    // Animations never morph, whatever the section says.
    void LoadFromIni(const TMemIniFile& ini) override {
        TbsDataSkinObject::LoadFromIni(ini);
        // The base read has already set Morphing from the section, so this overrides it; SaveToIni
        // then writes whatever Morphing holds.
        Morphing = false;
        TSkinFieldReader io(ini, Name);
        Fields(io);
    }
    void SaveToIni(TMemIniFile& ini) const override {
        TbsDataSkinObject::SaveToIni(ini);
        TSkinFieldWriter io(ini, Name);
        const_cast<TbsDataSkinAnimate*>(this)->Fields(io);
    }
    template <class IO>
    void VisitFields(IO& io) {
        TbsDataSkinObject::VisitFields(io);
        Fields(io);
    }

    // The defaults in Fields (1 frame, interval 50) equal these initializers, so a missing key
    // leaves the constructor values.
    int CountFrames = 1;
    bool Cycle = false, ButtonStyle = false;
    int TimerInterval = 50;
    TbsStdCommand Command = TbsStdCommand::cmDefault;
    template <class IO>
    void Fields(IO& io) {
        io.Int("countframes", CountFrames, 1);
        io.Flag("cycle", Cycle);
        io.Flag("buttonstyle", ButtonStyle);
        io.Int("timerinterval", TimerInterval, 50);
        io.Command("command", Command);
    }
};

// A user object has a rectangle and nothing else; none of the base keys are read.
class TbsDataUserObject : public TbsDataSkinObject {
public:
    using TbsDataSkinObject::TbsDataSkinObject;
    // Does not call the base, so Hint, the morph keys and the other rects keep their constructor
    // defaults and are never written.
    void LoadFromIni(const TMemIniFile& ini) override {
        TSkinFieldReader io(ini, Name);
        Fields(io);
    }
    void SaveToIni(TMemIniFile& ini) const override {
        TSkinFieldWriter io(ini, Name);
        const_cast<TbsDataUserObject*>(this)->Fields(io);
    }
    // Visits only "skinrect", matching what LoadFromIni and SaveToIni touch.
    template <class IO>
    void VisitFields(IO& io) { Fields(io); }
    template <class IO>
    void Fields(IO& io) { io.Rect("skinrect", SkinRect); }
};

// The object of a "SKINOBJECTS" kind, or null for a kind outside the table.
std::unique_ptr<TbsDataSkinObject> CreateSkinObject(const std::string& kind, const std::string& name);

}  // namespace corvelle
