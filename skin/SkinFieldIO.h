// Reads or writes the keys of one definition section through a single field list, so that
// every skin class names each key once and a write followed by a read gives the same values.
// Portable: no platform headers.
#pragma once

#include <string>

#include "SkinValues.h"

namespace corvelle {

// Font keys shared by many classes: "<prefix>fontname", "fontheight", "fontstyle", "fontcolor".
struct TbsSkinFont {
    // These initializers equal the reader's Font defaults, so a section without font keys reads
    // back as a default TbsSkinFont.
    std::string Name = "Arial";
    int Height = 14;
    TFontStyles Style = 0;
    TColor Color = 0;
    // Compares all four members, so two fonts are equal only when name, height, style and color
    // all match.
    friend bool operator==(const TbsSkinFont&, const TbsSkinFont&) = default;
};

// Each method overwrites the referenced member with the key's value, or with its default when the
// key is missing or does not parse. A malformed rect or point raises EConvertError and leaves the
// keys read earlier already assigned.
class TSkinFieldReader {
public:
    TSkinFieldReader(const TMemIniFile& ini, const std::string& section) : R(ini, section) {}
    void Int(const char* key, int& v, int def = 0) { v = R.Integer(key, def); }
    // Colors are read as integers, so decimal, "$" and "0x" forms are all accepted.
    void Color(const char* key, TColor& v, TColor def = 0) { v = R.Integer(key, def); }
    // Only the exact value 1 is true; "2", "yes" or a missing key give false.
    void Flag(const char* key, bool& v) { v = R.Flag(key); }
    void Str(const char* key, std::string& v, const char* def = "") { v = R.String(key, def); }
    // A missing key gives a zero rect (0,0,0,0), which IsEmpty reports as empty.
    void Rect(const char* key, TSkinRect& v) { v = R.Rect(key); }
    void Point(const char* key, TSkinPoint& v) { v = R.Point(key); }
    void Style(const char* key, TFontStyles& v) { v = R.FontStyle(key); }
    void Align(const char* key, TAlignment& v) { v = R.Alignment(key); }
    void Morph(const char* key, TbsMorphKind& v) { v = R.MorphKind(key); }
    void Command(const char* key, TbsStdCommand& v) { v = R.Command(key); }
    // The prefix goes in front of each key name; for example, prefix "item" reads "itemfontname"
    // and "itemfontheight". With no prefix the keys are "fontname", "fontheight", "fontstyle" and
    // "fontcolor".
    void Font(TbsSkinFont& f, const std::string& prefix = "") {
        f.Name = R.String(prefix + "fontname", "Arial");
        f.Height = R.Integer(prefix + "fontheight", 14);
        f.Style = R.FontStyle(prefix + "fontstyle");
        f.Color = R.Integer(prefix + "fontcolor", 0);
    }

private:
    TSkinIniReader R;
};

// Has the same method names and parameter lists as the reader, so one Fields template compiles
// with either. The trailing default parameters are unnamed and unused, and the references are
// non-const only to match the reader; nothing is modified.
class TSkinFieldWriter {
public:
    TSkinFieldWriter(TMemIniFile& ini, const std::string& section) : W(ini, section) {}
    // Integers and colors are written in decimal through IntToStr, a form the reader's integer
    // parser accepts.
    void Int(const char* key, int& v, int = 0) { W.Integer(key, v); }
    void Color(const char* key, TColor& v, TColor = 0) { W.Integer(key, v); }
    void Flag(const char* key, bool& v) { W.Flag(key, v); }
    void Str(const char* key, std::string& v, const char* = "") { W.String(key, v); }
    // Written as "left,top,right,bottom".
    void Rect(const char* key, TSkinRect& v) { W.String(key, SkinRectToStr(v)); }
    void Point(const char* key, TSkinPoint& v) { W.String(key, SkinPointToStr(v)); }
    // Written as comma-joined style words; a style of 0 writes an empty value.
    void Style(const char* key, TFontStyles& v) { W.String(key, FontStyleToStr(v)); }
    void Align(const char* key, TAlignment& v) { W.String(key, AlignmentToStr(v)); }
    void Morph(const char* key, TbsMorphKind& v) { W.String(key, MorphKindToStr(v)); }
    void Command(const char* key, TbsStdCommand& v) { W.String(key, CommandToStr(v)); }
    // Uses the same four prefixed key names as the reader's Font.
    void Font(TbsSkinFont& f, const std::string& prefix = "") {
        W.String(prefix + "fontname", f.Name);
        W.Integer(prefix + "fontheight", f.Height);
        W.String(prefix + "fontstyle", FontStyleToStr(f.Style));
        W.Integer(prefix + "fontcolor", f.Color);
    }

private:
    TSkinIniWriter W;
};

// Declares LoadFromIni and SaveToIni for a class whose own keys are listed by Fields(io),
// and VisitFields, which walks the keys of the class and its bases in reading order.
#define CORVELLE_SKIN_KEYS(Class, Base)                                          \
public:                                                                          \
    using Base::Base;                                                            \
    void LoadFromIni(const TMemIniFile& ini) override {                          \
        Base::LoadFromIni(ini);                                                  \
        TSkinFieldReader io(ini, Name);                                          \
        Fields(io);                                                              \
    }                                                                            \
    void SaveToIni(TMemIniFile& ini) const override {                            \
        Base::SaveToIni(ini);                                                    \
        TSkinFieldWriter io(ini, Name);                                          \
        const_cast<Class*>(this)->Fields(io);                                    \
    }                                                                            \
    template <class IO>                                                          \
    void VisitFields(IO& io) {                                                   \
        Base::VisitFields(io);                                                   \
        Fields(io);                                                              \
    }

}  // namespace corvelle
