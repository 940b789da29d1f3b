#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ComparisonEngine.h"

using namespace corvelle;

namespace {

// Palette index of each word colour (0 for NoHighlight), as a string like "1 1 0 2".
std::string Indices(const TListWords& words) {
    std::string out;
    for (int i = 0; i < words.Count(); ++i) {
        const int32_t c = words.Items(i)->Color;
        int index = -1;
        for (int k = 0; k <= 6; ++k)
            if (TComparisonEngine::HighlightColor(k) == c) index = k;
        if (!out.empty()) out += ' ';
        out += std::to_string(index);
    }
    return out;
}

struct Outcome {
    std::string colors1, colors2;
    int count;
};

Outcome Compare(const std::string& text1, const std::string& text2, int minLength, int unit) {
    TComparisonEngine e;
    e.SetText1(text1);
    e.SetText2(text2);
    e.FMinLength = minLength;
    e.FUnitKind = unit;
    int count = e.RunComparison();
    return {Indices(e.FWords1), Indices(e.FWords2), count};
}

}  // namespace

TEST(ComparisonEngine, PaintsRunsAsTheStepOrderDecides) {
    struct Case {
        const char* what;
        std::string text1, text2;
        int minLength, unit;
        Outcome want;
    } cases[] = {
        {"identical", "a b c d", "a b c d", 2, ukWords, {"1 1 1 1", "1 1 1 1", 4}},
        {"nothing shared", "x y", "a b c d", 1, ukWords, {"0 0", "0 0 0 0", 0}},
        {"prefix only", "a b c", "a b z", 2, ukWords, {"1 1 0", "1 1 0", 2}},
        // 'b c' and 'c d' search forward from where 'a b' began and fail; the last window 'd'
        // fails at once, wraps and matches at the start in a new colour.
        {"forward search and wrap", "a b c d", "c d x a b", 2, ukWords, {"1 1 0 2", "0 2 0 1 1", 3}},
        {"tail window continues run", "c a b", "a b c", 2, ukWords, {"0 1 1", "1 1 0", 2}},
        {"overlapping windows extend one run", "a b c", "x a b c", 2, ukWords, {"1 1 1", "0 1 1 1", 3}},
        {"no words in article 1", " ,. ", "a b", 1, ukWords, {"", "0 0", 0}},
        {"no words in article 2", "a b", "\r\n", 1, ukWords, {"0 0", "", 0}},
        {"ASCII case folds", "Hello WORLD", "hELLO world", 2, ukWords, {"1 1", "1 1", 2}},
        {"high bytes do not fold", "\xC9t\xE9", "\xE9t\xE9", 1, ukWords, {"0", "0", 0}},
        // Seven separate runs: the palette cycles back to colour 1.
        {"palette cycles", "p q r s t u v", "p z q z r z s z t z u z v", 1, ukWords,
         {"1 2 3 4 5 6 1", "1 0 2 0 3 0 4 0 5 0 6 0 1", 7}},
        // Punctuation and line breaks between the words play no part in a match.
        {"sentence windows", "A b. C d.", "x a b\r\nc, d", 1, ukSentences, {"1 1 1 1", "0 1 1 1 1", 4}},
        {"paragraph windows", "a b\r\nc d\r\ne", "a b c d", 2, ukParagraphs, {"1 1 1 1 0", "1 1 1 1", 4}},
        // A word repainted by a later run keeps the later colour; 'a b' is not found again
        // because the search goes on from where the first match began.
        {"repaint by later run", "a b x a b", "a b", 2, ukWords, {"1 1 0 0 2", "1 2", 2}},
        {"unknown unit kind", "a b", "a b", 1, 3, {"0 0", "0 0", 0}},
    };
    for (const Case& c : cases) {
        Outcome got = Compare(c.text1, c.text2, c.minLength, c.unit);
        EXPECT_EQ(got.colors1, c.want.colors1) << c.what;
        EXPECT_EQ(got.colors2, c.want.colors2) << c.what;
        EXPECT_EQ(got.count, c.want.count) << c.what;
    }
}

TEST(ComparisonEngine, MinimumBelowOneCountsAsOne) {
    const char* text1 = "a b c d e. f a b";
    const char* text2 = "b c d x a b f";
    for (int unit : {ukWords, ukSentences, ukParagraphs}) {
        Outcome one = Compare(text1, text2, 1, unit);
        for (int minLength : {0, -1, -2147483647 - 1}) {
            Outcome got = Compare(text1, text2, minLength, unit);
            EXPECT_EQ(got.colors1, one.colors1) << minLength;
            EXPECT_EQ(got.colors2, one.colors2) << minLength;
            EXPECT_EQ(got.count, one.count) << minLength;
        }
    }
    // A huge minimum makes every window run to the end of article 1.
    EXPECT_EQ(Compare(text1, text2, 2147483647, ukWords).colors2, Compare(text1, text2, 8, ukWords).colors2);
}

TEST(ComparisonEngine, NextWindowShrinksAtTheEndOfArticleOne) {
    TComparisonEngine e;
    e.SetText1("One two. Three four five.");
    e.FMinLength = 3;
    e.FUnitKind = ukSentences;
    int pos = -1, first = 0, last = 0;
    ASSERT_TRUE(e.NextWindow(pos, first, last));
    EXPECT_EQ(pos, 0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 4);  // both sentences
    ASSERT_TRUE(e.NextWindow(pos, first, last));
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 4);  // the last sentence alone
    EXPECT_FALSE(e.NextWindow(pos, first, last));
    EXPECT_EQ(first, -1);
    EXPECT_EQ(last, -1);

    e.FUnitKind = 7;
    pos = -1;
    EXPECT_FALSE(e.NextWindow(pos, first, last));
    EXPECT_EQ(pos, -1);  // unknown kinds leave Pos alone
}

TEST(ComparisonEngine, ReusedEngineKeepsNothingFromTheLastRun) {
    TComparisonEngine e;
    e.SetText1("a b c d e f g h");
    e.SetText2("h g f e d c b a a b c d");
    e.FMinLength = 2;
    e.RunComparison();
    e.SetText1("q p");
    e.SetText2("p q p");
    e.FMinLength = 1;
    EXPECT_EQ(e.RunComparison(), 2);
    EXPECT_EQ(Indices(e.FWords1), "1 1");
    EXPECT_EQ(Indices(e.FWords2), "0 1 1");
    EXPECT_EQ(e.FColorIndex, 1);
}

TEST(ComparisonEngine, UnitsPointingOutsideTheWordListAreRefused) {
    TComparisonEngine e;
    e.SetText1("a b");
    e.SetText2("a b");
    e.FSentences1.AddSentence(1, 5);
    e.FUnitKind = ukSentences;
    try {
        e.RunComparison();
        FAIL() << "no exception";
    } catch (const EStringListError& err) {
        EXPECT_EQ(err.Message(), "List index out of bounds (5)");
    }
}

TEST(ComparisonEngine, PaletteAndPercentages) {
    const int32_t palette[] = {0xFFFFFF, 0xFFFF00, 0xC0DCC0, 0x00FFFF, 0x0000FF, 0x008080, 0xC0C0C0, 0xFFFFFF};
    for (int i = 0; i <= 7; ++i) EXPECT_EQ(TComparisonEngine::HighlightColor(i), palette[i]) << i;
    EXPECT_EQ(TComparisonEngine::HighlightColor(-1), NoHighlight);

    struct Case { int count, words; double percent; int shown; } cases[] = {
        {2, 3, 200.0 / 3, 67}, {3, 5, 60, 60}, {0, 0, 0, 0}, {5, 0, 0, 0},
        {1, 8, 12.5, 12}, {3, 8, 37.5, 38}, {7, 40, 17.5, 18}, {1, 200, 0.5, 0}, {3, 200, 1.5, 2},
        {4, 4, 100, 100}, {1, 3, 100.0 / 3, 33},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(TComparisonEngine::DuplicatePercent(c.count, c.words), c.percent, 1e-9) << c.count << "/" << c.words;
        EXPECT_EQ(TComparisonEngine::ShownPercent(c.count, c.words), c.shown) << c.count << "/" << c.words;
    }
}
