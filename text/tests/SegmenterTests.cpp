#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <tuple>
#include <vector>

#include "Segmenter.h"
#include "SegmenterOracle.h"

using namespace corvelle;

namespace {

using Range = std::pair<int, int>;

struct Parsed {
    std::vector<Range> words, sentences, paragraphs;
};

Parsed Parse(const std::string& text) {
    TListWords w;
    TListSentences s;
    TListParagraphs p;
    ParseArticle(text, w, s, p);
    Parsed out;
    for (int i = 0; i < w.Count(); ++i) {
        out.words.emplace_back(w.Items(i)->StartPos, w.Items(i)->EndPos);
        EXPECT_EQ(w.Items(i)->Color, NoHighlight);
    }
    for (int i = 0; i < s.Count(); ++i) out.sentences.emplace_back(s.Items(i)->FirstWord, s.Items(i)->LastWord);
    for (int i = 0; i < p.Count(); ++i) out.paragraphs.emplace_back(p.Items(i)->FirstWord, p.Items(i)->LastWord);
    return out;
}

}  // namespace

TEST(Segmenter, SplitsWordsSentencesAndParagraphs) {
    struct Case {
        std::string text;
        std::vector<Range> words, sentences, paragraphs;
    } cases[] = {
        {"", {}, {}, {}},
        {"Hello.", {{1, 6}}, {{0, 0}}, {{0, 0}}},
        {"One two. Three!\r\n\r\nFour", {{1, 4}, {5, 8}, {10, 15}, {20, 24}}, {{0, 1}, {2, 2}, {3, 3}}, {{0, 2}, {3, 3}}},
        {"a\tb:c", {{1, 6}}, {{0, 0}}, {{0, 0}}},           // tab and colon are word characters
        {"  ,, ", {}, {}, {}},
        {"\r\n\r\n.!?", {}, {}, {}},
        {"x-y \"q\" (z) \xC9t\xE9", {{1, 4}, {5, 8}, {9, 12}, {13, 16}}, {{0, 3}}, {{0, 3}}},
        // A comma or semicolon ends words only; a line break ends the sentence and the paragraph.
        {"a, b; c\nd e", {{1, 2}, {4, 5}, {7, 8}, {9, 10}, {11, 12}}, {{0, 2}, {3, 4}}, {{0, 2}, {3, 4}}},
        // A lone CR ends the paragraph just as CR LF does.
        {"a\rb", {{1, 2}, {3, 4}}, {{0, 0}, {1, 1}}, {{0, 0}, {1, 1}}},
        // Sentence ends inside a line keep the paragraph open.
        {"A. B? C! D", {{1, 2}, {4, 5}, {7, 8}, {10, 11}}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, {{0, 3}}},
    };
    for (const Case& c : cases) {
        Parsed got = Parse(c.text);
        EXPECT_EQ(got.words, c.words) << c.text;
        EXPECT_EQ(got.sentences, c.sentences) << c.text;
        EXPECT_EQ(got.paragraphs, c.paragraphs) << c.text;
    }
}

// Random texts against the rules taken literally: words of every length around the eight
// bytes the segmenter passes over at once, every delimiter, and the word bytes next to them
// (below 0x40 like digits and quotes, 0x00, 0x80..0xFF).
TEST(Segmenter, RandomTextsSegmentAsTheRulesSay) {
    std::mt19937 random(20261212);
    const std::string delimiters = "\n\r !,.;?";
    const std::string awkward = std::string("09'\"#:\t-()@[`{~\x7F\x80\xA0\xC0\xFF", 20) + std::string(1, '\0');
    auto pick = [&](const std::string& from) { return from[random() % from.size()]; };
    for (int round = 0; round < 4000; ++round) {
        std::string text;
        const int pieces = static_cast<int>(random() % 40);
        for (int k = 0; k < pieces; ++k) {
            const int run = static_cast<int>(random() % (k % 5 == 0 ? 30 : 10));
            for (int i = 0; i < run; ++i) text += random() % 4 == 0 ? pick(awkward) : static_cast<char>('A' + random() % 58);
            for (int i = static_cast<int>(random() % 3); i >= 0; --i) text += pick(delimiters);
        }
        if (random() % 2) text.resize(text.size() - random() % (text.size() + 1));  // end inside a word or not
        const oracle::TSegments want = oracle::Segment(text);
        const Parsed got = Parse(text);
        ASSERT_EQ(got.words, want.Words) << round;
        ASSERT_EQ(got.sentences, want.Sentences) << round;
        ASSERT_EQ(got.paragraphs, want.Paragraphs) << round;
    }
}

TEST(Segmenter, ParsingAgainReplacesRecordsAndResetsColours) {
    TListWords w;
    TListSentences s;
    TListParagraphs p;
    ParseArticle("one two. three", w, s, p);
    for (int i = 0; i < w.Count(); ++i) w.Items(i)->Color = 0xFFFF00;
    ParseArticle("four five", w, s, p);
    ASSERT_EQ(w.Count(), 2);
    EXPECT_EQ(s.Count(), 1);
    EXPECT_EQ(p.Count(), 1);
    for (int i = 0; i < w.Count(); ++i) EXPECT_EQ(w.Items(i)->Color, NoHighlight);
    EXPECT_EQ(w.Strings(1), "6");
}

TEST(Segmenter, NormalizeArticleTextSubstitutesThreeCharactersOnly) {
    EXPECT_EQ(NormalizeArticleText("It\x92s a\xA0test \x96 ok\x93\x91"), "It's a test - ok\x93\x91");
    EXPECT_EQ(NormalizeArticleText(std::string("\0\xA0", 2)), std::string("\0 ", 2));
    EXPECT_EQ(Parse(NormalizeArticleText("It\x92s")).words, (std::vector<Range>{{1, 5}}));
    EXPECT_EQ(Parse(NormalizeArticleText("a\xA0" "b")).words, (std::vector<Range>{{1, 2}, {3, 4}}));
}

TEST(Segmenter, NormalizeLineBreaksMakesEveryBreakCrLf) {
    struct Case { std::string in, out; } cases[] = {
        {"", ""},
        {"a\nb", "a\r\nb"},
        {"a\rb", "a\r\nb"},
        {"a\r\nb", "a\r\nb"},
        {"a\n\rb", "a\r\n\r\nb"},   // LF then CR are two breaks
        {"\r\r\n\n", "\r\n\r\n\r\n"},
        {"\r", "\r\n"},
        {"\nab\n", "\r\nab\r\n"},
        {"ab\r", "ab\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(NormalizeLineBreaks(c.in), c.out);
}
