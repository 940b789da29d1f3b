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
        {"\xC9T\xC9 \xE9t\xE9", "\xE9t\xE9", {4}},  // only A..Z fold
        {"abc", "", {}},
        {"ab", "abc", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(FindKeywordOccurrences(c.text, c.phrase), c.hits) << c.text;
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
