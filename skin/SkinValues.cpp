/*
 * Converts skin definition text to typed values and back, and gives the section reader and writer
 * their integer and list forms. Integers go through TryParseSkinInt, which rests on the bounded
 * digit parser ParseDigits. Rects and points split at commas and keep only their digits.
 * Enumerations match exact lower-case words by their position in a word table whose order equals
 * the enum's. The ToStr functions produce the same word and comma forms, and
 * TSkinIniReader::Integer falls back to its default on any text that does not parse.
 */
#include "SkinValues.h"

#include <cstdint>
#include <vector>

namespace corvelle {

namespace {

// Reads the text from pos to the end in base 10 or 16, allowing no sign and no spaces. It returns
// false when there is no digit at pos, on any other character, or once the value passes limit; for
// example "ff" in base 16 gives 255.
bool ParseDigits(const std::string& text, size_t pos, unsigned base, uint64_t limit, uint64_t& value) {
    if (pos >= text.size()) return false;
    value = 0;
    for (; pos < text.size(); ++pos) {
        char c = text[pos];
        unsigned d;
        if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f') d = static_cast<unsigned>(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F') d = static_cast<unsigned>(c - 'A' + 10);
        else return false;
        value = value * base + d;
        // Tested after every digit, so a long run of digits stops at the first one that passes
        // limit. With limit at most UINT32_MAX, value * base + d always fits in 64 bits before the
        // test.
        if (value > limit) return false;
    }
    return true;
}

// Splits at every comma; each field keeps its digits only.
std::vector<int> NumberFields(const std::string& text, size_t expected) {
    std::vector<int> out;
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        // Takes the text from start up to the next comma or the end; for example "10, 20" gives
        // the fields "10" and " 20", and the space is dropped below.
        std::string field = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        std::string digits;
        for (char c : field)
            if (c >= '0' && c <= '9') digits += c;
        uint64_t v = 0;
        // A field with no digits, such as one made by ",," or a trailing comma, raises here. For
        // example, "1,2,3,4," gives five fields and fails on the fifth, which is empty.
        if (!ParseDigits(digits, 0, 10, INT32_MAX, v))
            throw EConvertError(Format("'%s' is not a valid integer value", digits.c_str()));
        out.push_back(static_cast<int>(v));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // The count is checked only after every field has parsed; for example, "1,2,3" read as a rect
    // raises here.
    if (out.size() != expected)
        throw EConvertError(Format("'%s' does not have %u comma-separated numbers", text.c_str(),
                                   static_cast<unsigned>(expected)));
    return out;
}

// Returns the index of the first exact, case-sensitive match, cast to E. Each table's order must
// therefore equal its enum's order, and "MkPush" matches nothing.
template <typename E, size_t N>
E WordValue(const std::string& text, const char* const (&words)[N], E fallback) {
    for (size_t i = 0; i < N; ++i)
        if (text == words[i]) return static_cast<E>(i);
    return fallback;
}

const char* const kMorphWords[] = {"mkdefault", "mkgradient", "mkleftgradient", "mkrightgradient",
                                   "mkleftslide", "mkrightslide", "mkpush"};
const char* const kEffectWords[] = {"iebrightness", "iedarkness", "iegrayscale", "ienoise", "iesplitblur", "ieinvert"};
const char* const kCommandWords[] = {"cmclose",   "cmmaximize", "cmminimize",      "cmsysmenu",
                                     "cmdefault", "cmrollup",   "cmminimizetotray"};

}  // namespace

bool TryParseSkinInt(const std::string& text, int& value) {
    size_t pos = 0;
    bool negative = false;
    // Only one leading sign is taken; "--1" then fails in ParseDigits.
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) negative = text[pos++] == '-';
    uint64_t v = 0;
    if (pos < text.size() && text[pos] == '$') {
        // Hexadecimal may use all 32 bits, and a negative value wraps modulo 2^32: "$FFFFFFFF"
        // gives -1, "-$1" gives -1, and "$80000000" gives INT32_MIN.
        if (!ParseDigits(text, pos + 1, 16, UINT32_MAX, v)) return false;
        value = static_cast<int>(static_cast<uint32_t>(negative ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v)));
        return true;
    }
    // A lone "0" is decimal, and "0x" with no digits after it is false.
    if (pos + 1 < text.size() && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
        if (!ParseDigits(text, pos + 2, 16, UINT32_MAX, v)) return false;
        value = static_cast<int>(static_cast<uint32_t>(negative ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v)));
        return true;
    }
    // A negative value may be one greater in magnitude, so "-2147483648" reads as INT32_MIN while
    // "2147483648" fails.
    if (!ParseDigits(text, pos, 10, negative ? uint64_t(INT32_MAX) + 1 : uint64_t(INT32_MAX), v)) return false;
    value = negative ? static_cast<int>(-static_cast<int64_t>(v)) : static_cast<int>(v);
    return true;
}

TSkinRect ParseSkinRect(const std::string& text) {
    auto f = NumberFields(text, 4);
    return TSkinRect{f[0], f[1], f[2], f[3]};
}

TSkinPoint ParseSkinPoint(const std::string& text) {
    auto f = NumberFields(text, 2);
    return TSkinPoint{f[0], f[1]};
}

// The words are found in any order and with any separator, so "fsbold,fsitalic" and
// "fsboldfsitalic" both set two styles. Upper-case words are not found, and empty text gives no
// style.
TFontStyles ParseFontStyle(const std::string& text) {
    TFontStyles s = 0;
    if (text.find("fsbold") != std::string::npos) s |= fsBold;
    if (text.find("fsitalic") != std::string::npos) s |= fsItalic;
    if (text.find("fsunderline") != std::string::npos) s |= fsUnderline;
    if (text.find("fsstrikeout") != std::string::npos) s |= fsStrikeOut;
    return s;
}

// Only the two exact words are recognised, and "tarightjustify" falls through to the last line
// like any unknown text. The reader passes "tacenter" when the key is missing.
TAlignment ParseAlignment(const std::string& text) {
    if (text == "tacenter") return TAlignment::taCenter;
    if (text == "taleftjustify") return TAlignment::taLeftJustify;
    return TAlignment::taRightJustify;
}

TbsMorphKind ParseMorphKind(const std::string& text) { return WordValue(text, kMorphWords, TbsMorphKind::mkDefault); }

// This fallback differs from the reader's default word "iebrightness": a missing key gives
// brightness, while an unknown word gives grey scale.
TbsInactiveEffect ParseInactiveEffect(const std::string& text) {
    return WordValue(text, kEffectWords, TbsInactiveEffect::ieGrayScale);
}

TbsStdCommand ParseCommand(const std::string& text) {
    // Only the first six words are matched; everything else, "cmminimizetotray" included, is the tray command.
    for (size_t i = 0; i < 6; ++i)
        if (text == kCommandWords[i]) return static_cast<TbsStdCommand>(i);
    return TbsStdCommand::cmMinimizeToTray;
}

std::string SkinRectToStr(const TSkinRect& r) { return Format("%d,%d,%d,%d", r.Left, r.Top, r.Right, r.Bottom); }
std::string SkinPointToStr(const TSkinPoint& p) { return Format("%d,%d", p.X, p.Y); }

// Writes one word for each of the low four bits, bit 0 as "fsbold", joined by commas. Style 0
// gives "", which ParseFontStyle reads back as no style.
std::string FontStyleToStr(TFontStyles style) {
    static const char* const words[] = {"fsbold", "fsitalic", "fsunderline", "fsstrikeout"};
    std::string out;
    for (int i = 0; i < 4; ++i)
        if (style & (1 << i)) out += (out.empty() ? "" : ",") + std::string(words[i]);
    return out;
}

std::string AlignmentToStr(TAlignment value) {
    switch (value) {
        case TAlignment::taLeftJustify: return "taleftjustify";
        case TAlignment::taRightJustify: return "tarightjustify";
        default: return "tacenter";
    }
}

// The modulo keeps the index inside each table (seven, six and seven words), so a value outside
// the enum maps to some word instead of reading past the table.
std::string MorphKindToStr(TbsMorphKind value) { return kMorphWords[static_cast<size_t>(value) % 7]; }
std::string InactiveEffectToStr(TbsInactiveEffect value) { return kEffectWords[static_cast<size_t>(value) % 6]; }
std::string CommandToStr(TbsStdCommand value) { return kCommandWords[static_cast<size_t>(value) % 7]; }

// A missing key reads as "", which does not parse, so a missing key and malformed text both give
// the fallback; for example "12px" gives the fallback.
int TSkinIniReader::Integer(const std::string& key, int fallback) const {
    int v;
    return TryParseSkinInt(FIni.ReadString(FSection, key, ""), v) ? v : fallback;
}

std::string TSkinIniReader::String(const std::string& key, const std::string& fallback) const {
    return FIni.ReadString(FSection, key, fallback);
}

void TSkinIniReader::List(const std::string& name, TStringList& out) const {
    out.Clear();
    // A count of zero, a negative count or a missing count key gives an empty list.
    int count = Integer(name + "count", 0);
    for (int i = 0; i < count; ++i) {
        // A count far beyond the keys present would only add empty names.
        if (!FIni.ValueExists(FSection, IntToStr(i)) && i >= 4096) break;
        out.Add(String(IntToStr(i)));
    }
}

// Writes "<name>count" and then the keys "0" to count-1, the same layout that List above reads.
void TSkinIniWriter::List(const std::string& name, const TStringList& items) {
    Integer(name + "count", items.Count());
    for (int i = 0; i < items.Count(); ++i) String(IntToStr(i), items.Strings(i));
}

}  // namespace corvelle
