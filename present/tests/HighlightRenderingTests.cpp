/*
 * Checks that BuildHighlightRuns turns a text and its painted words into coloured runs whose texts
 * join back to the text byte for byte, and that BuildHighlightRtf turns runs into an RTF document.
 * Words are given as a 1-based start, a one-past-the-end position and a colour: in "a b. c" the
 * "c" at index 5 is {6, 7}. A run holds its text, its colour and a flag that is true for painted
 * runs, which the RTF test shows turning bold on.
 */
#include <gtest/gtest.h>

#include "HighlightRendering.h"
#include "Segmenter.h"

using namespace corvelle;

namespace {

// Colours are 0x00BBGGRR values, so 0xFFFF00 has blue and green at full and no red.
constexpr int32_t Aqua = 0xFFFF00;
constexpr int32_t Green = 0xC0DCC0;
constexpr int32_t Plain = NoHighlight;

// Concatenates the run texts, so a test can check that no character is lost or repeated.
std::string Joined(const std::vector<THighlightRun>& runs) {
    std::string s;
    for (const auto& r : runs) s += r.Text;
    return s;
}

}  // namespace

TEST(HighlightRuns, GapsTakeTheRunColourOnlyInsideARun) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<THighlightWord> words;
        std::vector<THighlightRun> runs;
    } cases[] = {
        {"all plain", "a b. c", {{1, 2, Plain}, {3, 4, Plain}, {6, 7, Plain}}, {{"a b. c", Plain, false}}},
        {"first word painted, gap after it plain",
         "a b c\r\n",
         {{1, 2, Aqua}, {3, 4, Plain}, {5, 6, Plain}},
         {{"a", Aqua, true}, {" b c\r\n", Plain, false}}},
        {"gap inside a run keeps the colour", "a b", {{1, 2, Aqua}, {3, 4, Aqua}}, {{"a b", Aqua, true}}},
        {"gap between two runs is plain",
         "a, b",
         {{1, 2, Aqua}, {4, 5, Green}},
         {{"a", Aqua, true}, {", ", Plain, false}, {"b", Green, true}}},
        {"leading delimiters are plain even before a painted word",
         "  a",
         {{3, 4, Aqua}},
         {{"  ", Plain, false}, {"a", Aqua, true}}},
        // The tail keeps every character, in the last word's colour.
        {"tail without line break is written whole",
         "one two.",
         {{1, 4, Plain}, {5, 8, Aqua}},
         {{"one ", Plain, false}, {"two.", Aqua, true}}},
        {"only delimiters", " ,\r\n", {}, {{" ,\r\n", Plain, false}}},
        {"empty text", "", {}, {}},
    };
    for (const Case& c : cases) {
        const auto runs = BuildHighlightRuns(c.text, c.words);
        EXPECT_EQ(runs, c.runs) << c.name;
        EXPECT_EQ(Joined(runs), c.text) << c.name;
    }
}

// Only the join is checked here, so clamping may give any colours as long as every character comes
// out exactly once.
TEST(HighlightRuns, PositionsOutsideTheTextAreClamped) {
    const std::string text = "abc def";
    // Overlapping, reversed and past-the-end words from a list that no longer fits the text.
    const std::vector<THighlightWord> words = {{1, 4, Aqua}, {2, 3, Aqua}, {6, 2, Green}, {5, 99, Green}, {200, 300, Aqua}};
    const auto runs = BuildHighlightRuns(text, words);
    EXPECT_EQ(Joined(runs), text);
}

TEST(HighlightRtf, EscapesTextAndMarksFormats) {
    const std::vector<THighlightRun> runs = {
        {"x{y}\\z", Aqua, true},
        {"\t\xE9\r\nq\nr\rs", Plain, false},
    };
    TRtfDocumentFormat format;
    format.FontName = "Arial";
    format.FontHalfPoints = 20;
    format.CodePage = 1251;
    // Code page 1251 shows up as \ansicpg1251 and 20 half-points as \fs20. The plain run's
    // highlight is entry 3 of the colour table, which is white.
    const std::string rtf = BuildHighlightRtf(runs, format);
    EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg1251", 0), 0u);
    EXPECT_NE(rtf.find("{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}"), std::string::npos);
    // Black text first, then the backgrounds in order of use; aqua is 0x00FFFF00 (BBGGRR).
    EXPECT_NE(rtf.find("{\\colortbl ;\\red0\\green0\\blue0;\\red0\\green255\\blue255;\\red255\\green255\\blue255;}"),
              std::string::npos);
    // Braces and backslashes are escaped and a tab becomes \tab. Byte 0xE9 becomes \'e9, and CR
    // LF, a lone LF and a lone CR each become one \par.
    EXPECT_NE(rtf.find("\\fs20\\cf1\\highlight2\\b x\\{y\\}\\\\z\\highlight3\\b0 \\tab \\'e9\\par\nq\\par\nr\\par\ns}"),
              std::string::npos)
        << rtf;
    EXPECT_EQ(rtf.back(), '}');

    // With the flag set, one more \par follows the last text, before the closing brace.
    format.ExtraFinalParagraph = true;
    const std::string extra = BuildHighlightRtf(runs, format);
    EXPECT_EQ(extra.substr(extra.size() - 7), "s\\par\n}");
}

TEST(HighlightRuns, ParsedArticlesRoundTrip) {
    // Lists made by the segmenter give back the text byte for byte.
    for (const std::string text : {"One two. Three!\r\n\r\nFour", "  lead, and trail;  \r\n", "x", "\xE9t\xE9\t:\r\n?"}) {
        TListWords words;
        TListSentences sentences;
        TListParagraphs paragraphs;
        ParseArticle(text, words, sentences, paragraphs);
        // Painting every other word forces a run boundary around each painted word.
        for (int i = 0; i < words.Count(); i += 2) words.Items(i)->Color = Aqua;
        EXPECT_EQ(Joined(BuildHighlightRuns(text, words)), text);
    }
}
