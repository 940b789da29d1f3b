// The value forms of skin definitions and the in-memory INI rules.
#include <gtest/gtest.h>

#include "MemIniFile.h"
#include "SkinValues.h"

using namespace corvelle;

// Each case gives the text, whether TryParseSkinInt must accept it, and the value it must yield.
// Accepted forms are an optional sign, decimal, or hex after "$" or "0x"/"0X", and only values
// that fit in 32 bits: "$FFFFFFFF" reads back as -1, while decimal "2147483648" is rejected, as is
// any trailing or embedded character.
TEST(SkinValues, IntegerForms) {
    struct Case { const char* text; bool ok; int value; };
    const Case cases[] = {
        {"12", true, 12},         {"-5", true, -5},          {"+7", true, 7},
        {"$FF", true, 255},       {"0x1F", true, 31},        {"0X10", true, 16},
        {"$FFFFFFFF", true, -1},  {"2147483647", true, 2147483647}, {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0}, {"$1FFFFFFFF", false, 0},  {"", false, 0},
        {"12a", false, 0},        {"0x", false, 0},          {"$", false, 0},
        {"1 2", false, 0},        {"abc", false, 0},
    };
    for (const auto& c : cases) {
        // A sentinel start; the value is checked only for accepted cases, so what a rejected parse
        // leaves in v is not pinned down.
        int v = 12345;
        EXPECT_EQ(TryParseSkinInt(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

// The four-number form keeps only the digits of each comma-separated part, so signs, units, spaces
// and hex prefixes vanish: "-2" becomes 2, "$10" becomes 10 and "0x2" becomes "02", that is 2.
TEST(SkinValues, RectAndPointKeepOnlyDigits) {
    struct Case { const char* text; TSkinRect rect; };
    const Case cases[] = {
        {"-2,3,4,5", {2, 3, 4, 5}},
        {" 8, 25 ,130,86", {8, 25, 130, 86}},
        {"1px,2px,3px,4px", {1, 2, 3, 4}},
        {"$10,0x2,3,4", {10, 2, 3, 4}},  // "0x2" keeps "02"
    };
    for (const auto& c : cases) EXPECT_EQ(ParseSkinRect(c.text), c.rect) << c.text;
    // Points follow the same digit rule: "y-27" gives 27.
    EXPECT_EQ(ParseSkinPoint("x10,y-27"), (TSkinPoint{10, 27}));

    // Rejected: fewer or more than four parts, an empty part, a part with no digits at all, and a
    // number too big for an int.
    for (const char* bad : {"0,0", "", "1,2,3,", "a,b,c,d", "1,2,3,4,5", "99999999999,0,0,0"})
        EXPECT_THROW(ParseSkinRect(bad), EConvertError) << bad;
    for (const char* bad : {"", "5", "1,2,3", ",1"}) EXPECT_THROW(ParseSkinPoint(bad), EConvertError) << bad;
}

// A rectangle is empty when its width or height is zero or negative, as in {5,9,8,4}, whose bottom
// lies above its top; a point counts as unset when either coordinate is zero.
TEST(SkinValues, EmptyRectAndUnsetPoint) {
    EXPECT_TRUE((TSkinRect{5, 5, 5, 9}).IsEmpty());
    EXPECT_TRUE((TSkinRect{5, 9, 8, 4}).IsEmpty());
    EXPECT_FALSE((TSkinRect{5, 5, 6, 6}).IsEmpty());
    EXPECT_TRUE((TSkinPoint{0, 4}).IsUnset());
    EXPECT_TRUE((TSkinPoint{4, 0}).IsUnset());
    EXPECT_FALSE((TSkinPoint{1, 1}).IsUnset());
}

// Words are matched case-sensitively in lower case. An unknown word gives a fallback that differs
// per kind: no styles, taRightJustify, mkDefault, ieGrayScale or cmMinimizeToTray.
TEST(SkinValues, WordForms) {
    EXPECT_EQ(ParseFontStyle("fsbold,fsitalic"), fsBold | fsItalic);
    EXPECT_EQ(ParseFontStyle("FSBOLD"), 0);
    // Brackets and spaces separate style words just as commas do.
    EXPECT_EQ(ParseFontStyle("[fsunderline fsstrikeout]"), fsUnderline | fsStrikeOut);
    EXPECT_EQ(ParseFontStyle(""), 0);

    EXPECT_EQ(ParseAlignment("tacenter"), TAlignment::taCenter);
    EXPECT_EQ(ParseAlignment("taleftjustify"), TAlignment::taLeftJustify);
    EXPECT_EQ(ParseAlignment("tarightjustify"), TAlignment::taRightJustify);
    EXPECT_EQ(ParseAlignment("TACENTER"), TAlignment::taRightJustify);
    EXPECT_EQ(ParseAlignment(""), TAlignment::taRightJustify);

    EXPECT_EQ(ParseMorphKind("mkpush"), TbsMorphKind::mkPush);
    EXPECT_EQ(ParseMorphKind("mkleftslide"), TbsMorphKind::mkLeftSlide);
    EXPECT_EQ(ParseMorphKind("MKPUSH"), TbsMorphKind::mkDefault);

    EXPECT_EQ(ParseInactiveEffect("ieinvert"), TbsInactiveEffect::ieInvert);
    EXPECT_EQ(ParseInactiveEffect("iebrightness"), TbsInactiveEffect::ieBrightness);
    EXPECT_EQ(ParseInactiveEffect("sepia"), TbsInactiveEffect::ieGrayScale);

    EXPECT_EQ(ParseCommand("cmclose"), TbsStdCommand::cmClose);
    EXPECT_EQ(ParseCommand("cmrollup"), TbsStdCommand::cmRollUp);
    EXPECT_EQ(ParseCommand("cmClose"), TbsStdCommand::cmMinimizeToTray);
    EXPECT_EQ(ParseCommand("cmminimizetotray"), TbsStdCommand::cmMinimizeToTray);
    EXPECT_EQ(ParseCommand(""), TbsStdCommand::cmMinimizeToTray);
}

// Every value written by the ...ToStr functions must parse back to itself: all 16 combinations of
// the four style flags, and each value tried of the other kinds.
TEST(SkinValues, WrittenFormsReadBack) {
    for (int s = 0; s < 16; ++s) EXPECT_EQ(ParseFontStyle(FontStyleToStr(static_cast<TFontStyles>(s))), s);
    for (int v = 0; v < 3; ++v) EXPECT_EQ(ParseAlignment(AlignmentToStr(TAlignment(v))), TAlignment(v));
    for (int v = 0; v < 7; ++v) EXPECT_EQ(ParseMorphKind(MorphKindToStr(TbsMorphKind(v))), TbsMorphKind(v));
    for (int v = 0; v < 6; ++v)
        EXPECT_EQ(ParseInactiveEffect(InactiveEffectToStr(TbsInactiveEffect(v))), TbsInactiveEffect(v));
    for (int v = 0; v < 7; ++v) EXPECT_EQ(ParseCommand(CommandToStr(TbsStdCommand(v))), TbsStdCommand(v));
    EXPECT_EQ(SkinRectToStr({1, 22, 68, 42}), "1,22,68,42");
}

// The reader's defaults for absent keys are not always the parse fallbacks. A missing alignment is
// taCenter while an unknown word parses to taRightJustify, and a missing effect is ieBrightness
// while "bogus" gives ieGrayScale.
TEST(SkinValues, ReaderDefaults) {
    TMemIniFile ini;
    ini.SetText("[s]\r\nnum=abc\r\nflag=2\r\nflag1=1\r\neffect=bogus\r\nlistcount=3\r\n0=a\r\n2=c\r\n");
    TSkinIniReader r(ini, "s");
    EXPECT_EQ(r.Integer("num", 7), 7);        // not a number: the default
    EXPECT_EQ(r.Integer("missing", -1), -1);
    EXPECT_FALSE(r.Flag("flag"));             // only exactly 1 is true
    EXPECT_TRUE(r.Flag("flag1"));
    EXPECT_EQ(r.InactiveEffect("effect"), TbsInactiveEffect::ieGrayScale);
    EXPECT_EQ(r.InactiveEffect("missing"), TbsInactiveEffect::ieBrightness);
    EXPECT_EQ(r.Alignment("missing"), TAlignment::taCenter);
    EXPECT_EQ(r.Command("missing"), TbsStdCommand::cmDefault);
    EXPECT_EQ(r.Rect("missing"), TSkinRect{});
    // List reads listcount and then the keys "0", "1" and so on; a missing index yields an empty
    // string rather than shortening the list.
    TStringList list;
    r.List("list", list);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Strings(0), "a");
    EXPECT_EQ(list.Strings(1), "");
    EXPECT_EQ(list.Strings(2), "c");
    // A count far beyond the keys stops instead of filling memory.
    ini.SetText("[s]\r\nlistcount=2000000000\r\n0=a\r\n");
    TSkinIniReader(ini, "s").List("list", list);
    // The reader caps the entries at 4096 whatever listcount claims.
    EXPECT_LE(list.Count(), 4096);
    EXPECT_EQ(list.Strings(0), "a");
}

// Section and key names are trimmed and matched without regard to case. Values are trimmed and
// split only at the first "=", and the last duplicate key wins. Comment lines and lines without
// "=" are skipped, and "\n", "\r\n" and a lone "\r" all end a line.
TEST(MemIniFile, LookupRules) {
    TMemIniFile ini;
    ini.SetText("orphan=1\n"
                "  [ First ]  \n"
                "; comment=1\n"
                "\n"
                "  Key  =  spaced value  \n"
                "eq=a=b\n"
                "dup=1\n"
                "dup=2\n"
                "no equals sign\n"
                "[second]\r\n"
                "x=1\r\n"
                "[FIRST]\r"
                "other=3\r");
    struct Case { const char* section; const char* key; const char* expected; };
    const Case cases[] = {
        {"first", "other", "3"},         // the later section of the name wins ...
        {"first", "key", "<none>"},      // ... and is not merged with the earlier one
        {"SECOND", "X", "1"},
        {"", "orphan", "<none>"},        // lines before the first section are ignored
        {"second", "no equals sign", "<none>"},
    };
    for (const auto& c : cases) EXPECT_EQ(ini.ReadString(c.section, c.key, "<none>"), c.expected) << c.section << "/" << c.key;
    // Two sections remain, "First" having been replaced by "[FIRST]".
    EXPECT_EQ(ini.SectionCount(), 2);

    // The same rules, checked again in a single section where no later section replaces the keys.
    ini.SetText("[s]\nKey  =  spaced value  \neq=a=b\ndup=1\ndup=2\n;c=1\n");
    EXPECT_EQ(ini.ReadString("S", "key", ""), "spaced value");
    EXPECT_EQ(ini.ReadString("s", "eq", ""), "a=b");
    EXPECT_EQ(ini.ReadString("s", "dup", ""), "2");
    EXPECT_FALSE(ini.ValueExists("s", ";c"));
    EXPECT_FALSE(ini.SectionExists("t"));
}

// Text() must be a form that SetText reads back identically. WriteString matches section and key
// case-insensitively, and a value holding "=" survives the trip.
TEST(MemIniFile, WrittenTextParsesBack) {
    TMemIniFile ini;
    ini.WriteString("A", "k", "1");
    ini.WriteString("b", "x", "y=z");
    ini.WriteString("a", "K", "2");  // replaces, whatever the case
    TMemIniFile copy;
    copy.SetText(ini.Text());
    EXPECT_EQ(copy.Text(), ini.Text());
    EXPECT_EQ(copy.ReadString("a", "k", ""), "2");
    EXPECT_EQ(copy.ReadString("B", "x", ""), "y=z");
}
