#include <gtest/gtest.h>

#include "KeywordDensity.h"

using namespace corvelle;

TEST(KeywordDensity, LinesTextEndsEveryLineWithCrLf) {
    struct Case { std::string in, out; } cases[] = {
        {"", ""}, {"a", "a\r\n"}, {"a\r\n", "a\r\n"}, {"a\rb", "a\r\nb\r\n"},
        {"a\nb\n", "a\r\nb\r\n"}, {"\r\n\r\n", "\r\n\r\n"}, {"\n\r", "\r\n\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(LinesText(c.in), c.out) << c.in;
}

TEST(KeywordDensity, FindsOverlappingCaseInsensitiveSubstrings) {
    struct Case { std::string text, phrase; std::vector<int> hits; } cases[] = {
        {"The cat sat. CAT!\r\n", "cat", {4, 13}},
        {"aaa\r\n", "aa", {0, 1}},
        {"concatenate", "cat", {3}},
        {"one\r\ntwo", "e\r\nt", {2}},            // a phrase may span a line break
        {"\xC9T\xC9 \xE9t\xE9", "\xE9t\xE9", {0, 4}},  // accented capitals fold too
        {"CAF\xC9, caf\xE9", "caf\xC9", {0, 6}},
        {"\x8A\x8C\x8E\x9F \x9A\x9C\x9E\xFF", "\x9A\x9C\x9E\xFF", {0, 5}},  // S caron, OE, Z caron, Y diaeresis
        {"2\xD7" "3 2\xF7" "3", "2\xF7" "3", {4}},  // the multiplication sign is no capital of the division sign
        {"\xDF \xB5", "SS", {}},  // sharp s and micro sign have no capitals here
        {"abc", "", {}},
        {"ab", "abc", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(FindKeywordOccurrences(c.text, c.phrase), c.hits) << c.text;
}

TEST(KeywordDensity, FoldsTheCodePageTheCallerGives) {
    // A code page where only 'Q' folds, to 'z': the table decides, not the library.
    TCaseFold odd{};
    for (int i = 0; i < 256; ++i) odd[size_t(i)] = static_cast<unsigned char>(i);
    odd['Q'] = 'z';
    EXPECT_EQ(FindKeywordOccurrences("Qa za qa", "za", odd), (std::vector<int>{0, 3}));
    EXPECT_EQ(CalculateKeywordDensity("CAF\xC9 caf\xE9", "caf\xE9", 2, odd).Occurrences, 1);
}

TEST(KeywordDensity, PercentageOfTheWordCount) {
    struct Case { std::string text, phrase; int words, count; double percent; } cases[] = {
        {"The cat sat. CAT!", " cat ", 4, 2, 50},
        {"The cat sat.", "\t cat\r\n", 3, 1, 100.0 / 3},
        {"", "cat", 0, 0, 0},
        {"\r\n\r\n", "\r\n", 0, 0, 0},        // the phrase trims to nothing
        {"... !!", ".", 0, 3, 0},              // characters but no words: 0, not a division by zero
        {"cat", "   ", 1, 0, 0},               // blank phrase: nothing found
    };
    for (const Case& c : cases) {
        TKeywordDensity d = CalculateKeywordDensity(c.text, c.phrase, c.words);
        EXPECT_EQ(d.Occurrences, c.count) << c.text;
        EXPECT_DOUBLE_EQ(d.Percent, c.percent) << c.text;
    }
    // Positions refer to the Lines text, where the lone CR became CR LF.
    EXPECT_EQ(CalculateKeywordDensity("x\ry", "Y", 2).Positions, (std::vector<int>{3}));
}
