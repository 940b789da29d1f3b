// The value forms of a skin definition: how each text reads and how it is written back.
// Portable: no platform headers.
#pragma once

#include <string>

#include "MemIniFile.h"
#include "SkinTypes.h"

namespace corvelle {

// Decimal, or hexadecimal after "$" or "0x"/"0X", with an optional sign; false when the text
// is not a 32-bit integer (hexadecimal may use all 32 bits).
bool TryParseSkinInt(const std::string& text, int& value);

// Rect and point fields: every non-digit is dropped from each comma-separated field (so "-5"
// reads as 5); an empty field, a field too large or a wrong field count raise EConvertError.
TSkinRect ParseSkinRect(const std::string& text);
TSkinPoint ParseSkinPoint(const std::string& text);

TFontStyles ParseFontStyle(const std::string& text);      // case-sensitive substring tests
TAlignment ParseAlignment(const std::string& text);       // anything unknown is right-justified
TbsMorphKind ParseMorphKind(const std::string& text);     // unknown: mkDefault
TbsInactiveEffect ParseInactiveEffect(const std::string& text);  // unknown: grey scale
TbsStdCommand ParseCommand(const std::string& text);      // unknown: minimize to tray

std::string SkinRectToStr(const TSkinRect& r);
std::string SkinPointToStr(const TSkinPoint& p);
std::string FontStyleToStr(TFontStyles style);
std::string AlignmentToStr(TAlignment value);
std::string MorphKindToStr(TbsMorphKind value);
std::string InactiveEffectToStr(TbsInactiveEffect value);
std::string CommandToStr(TbsStdCommand value);

// Typed reads and writes of one key of one section.
class TSkinIniReader {
public:
    TSkinIniReader(const TMemIniFile& ini, std::string section) : FIni(ini), FSection(std::move(section)) {}
    int Integer(const std::string& key, int fallback) const;
    bool Flag(const std::string& key) const { return Integer(key, 0) == 1; }
    std::string String(const std::string& key, const std::string& fallback = "") const;
    TSkinRect Rect(const std::string& key) const { return ParseSkinRect(String(key, "0,0,0,0")); }
    TSkinPoint Point(const std::string& key) const { return ParseSkinPoint(String(key, "0,0")); }
    TFontStyles FontStyle(const std::string& key) const { return ParseFontStyle(String(key)); }
    TAlignment Alignment(const std::string& key) const { return ParseAlignment(String(key, "tacenter")); }
    TbsMorphKind MorphKind(const std::string& key) const { return ParseMorphKind(String(key, "mkdefault")); }
    TbsInactiveEffect InactiveEffect(const std::string& key) const { return ParseInactiveEffect(String(key, "iebrightness")); }
    TbsStdCommand Command(const std::string& key) const { return ParseCommand(String(key, "cmdefault")); }
    // "<name>count" then keys "0" .. count-1.
    void List(const std::string& name, TStringList& out) const;

private:
    const TMemIniFile& FIni;
    std::string FSection;
};

class TSkinIniWriter {
public:
    TSkinIniWriter(TMemIniFile& ini, std::string section) : FIni(ini), FSection(std::move(section)) {}
    void String(const std::string& key, const std::string& value) { FIni.WriteString(FSection, key, value); }
    void Integer(const std::string& key, int value) { String(key, IntToStr(value)); }
    void Flag(const std::string& key, bool value) { String(key, value ? "1" : "0"); }
    void List(const std::string& name, const TStringList& items);

private:
    TMemIniFile& FIni;
    std::string FSection;
};

}  // namespace corvelle
