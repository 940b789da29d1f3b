/*
 * Table-driven checks of the numeric text helpers: formatting a double by value type, decimals and
 * separator, deciding whether text is a complete number of a type, parsing it into a double,
 * filtering keys typed into an edit, and clamping to bounds. Each row pairs its inputs with the
 * expected result, and the input is streamed after the expectation so a failing row names itself.
 */
#include <gtest/gtest.h>

#include "NumericText.h"

using namespace corvelle;

namespace {
// Short aliases keep each case row on one line.
constexpr auto I = TbsValueType::vtInteger;
constexpr auto F = TbsValueType::vtFloat;
}  // namespace

// Integers round halves to even, so 2.5 gives "2", 3.5 gives "4" and -2.5 gives "-2", and a result
// of zero carries no minus sign; floats print the given number of decimals with the given
// separator, so 12.5 with two and ',' gives "12,50", and -0.004 gives "0.00".
TEST(NumericFormat, IntegersRoundHalvesToEvenAndFloatsUseTheSeparator) {
    struct Case {
        double value;
        TbsValueType type;
        int decimals;
        char sep;
        const char* text;
    } cases[] = {
        {2.5, I, 2, '.', "2"},       {3.5, I, 2, '.', "4"},        {-2.5, I, 2, '.', "-2"},
        {-3.5, I, 2, '.', "-4"},     {0.4, I, 2, '.', "0"},        {-0.4, I, 2, '.', "0"},
        {66.666, I, 2, '.', "67"},   {1e12 + 0.5, I, 2, '.', "1000000000000"},
        {12.5, F, 2, '.', "12.50"},  {12.5, F, 2, ',', "12,50"},   {-0.004, F, 2, '.', "0.00"},
        {1.005, F, 0, '.', "1"},     {33.333333, F, 2, '.', "33.33"},
        {123456789012.3456, F, 4, '.', "123456789012.3460"},  // 15 significant digits
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatNumericValue(c.value, c.type, c.decimals, c.sep), c.text) << c.value;
}

// A sign counts only in front and only once; a float may end on the separator and may start with
// it after a sign ("-.5" passes, ".5" fails), and only the separator passed counts.
TEST(NumericText, CompleteNumbersByType) {
    struct Case {
        const char* text;
        TbsValueType type;
        bool number;
    } cases[] = {
        {"", I, false},     {"-", I, false},    {"0", I, true},     {"-7", I, true},   {"7-", I, false},
        {"--7", I, false},  {"1.5", I, false},  {"1 5", I, false},  {"1.5", F, true},  {".5", F, false},
        {"1.", F, true},    {"1.2.3", F, false}, {"-.5", F, true},   {"1,5", F, false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsNumberText(c.text, c.type, '.'), c.number) << c.text;
}

// v is set to 42 before the refusals so the final check shows no refused parse wrote to it.
TEST(NumericText, ParsingRefusesWhatNoNumberOfTheTypeHolds) {
    double v = 42;
    EXPECT_TRUE(ParseNumberText("-17", I, '.', v));
    EXPECT_EQ(v, -17);
    EXPECT_TRUE(ParseNumberText("2,25", F, ',', v));
    EXPECT_EQ(v, 2.25);
    v = 42;
    // Passes the text rules but holds no digit, or does not fit 64 bits: Value must stay.
    EXPECT_FALSE(ParseNumberText("-.", F, '.', v));
    EXPECT_FALSE(ParseNumberText("99999999999999999999999", I, '.', v));
    EXPECT_FALSE(ParseNumberText("abc", I, '.', v));
    EXPECT_EQ(v, 42);
}

// A minus is refused once the text already holds one, wherever it is; the separator only for
// floats and only once; backspace and code 3 pass, while Enter and space are refused.
TEST(NumericText, TypedKeysAreFilteredByTypeAndText) {
    struct Case {
        char key;
        const char* text;
        TbsValueType type;
        bool allowed;
    } cases[] = {
        {'5', "", I, true},    {'-', "", I, true},    {'-', "5", I, true},    {'-', "-5", I, false},
        {'-', "5-", I, false}, {'.', "1", I, false},  {'.', "1", F, true},    {'.', "1.2", F, false},
        {'a', "", F, false},   {'\r', "", I, false},  {'\b', "12", I, true},  {3, "", I, true},
        {' ', "", I, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsAllowedNumericKey(c.key, c.text, c.type, '.'), c.allowed) << int(c.key) << " in " << c.text;
}

TEST(NumericClamp, EachEditKeepsItsOwnNoBoundsRule) {
    EXPECT_EQ(ClampNumericEditValue(12, 1, 10), 10);
    EXPECT_EQ(ClampNumericEditValue(-5, 1, 10), 1);
    EXPECT_EQ(ClampNumericEditValue(-5, 3, 3), -5);  // equal bounds: no clamping
    EXPECT_EQ(ClampSpinEditValue(-5, 3, 3), 3);      // only 0/0 means none for the spin edit
    EXPECT_EQ(ClampSpinEditValue(-5, 0, 0), -5);
    EXPECT_EQ(ClampSpinEditValue(500, 1, 100), 100);
}
