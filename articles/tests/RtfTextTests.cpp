/*
 * Checks the plain text taken from RTF against what the article pane's rich-text control would
 * hold, one named case per RTF feature. It also checks the header test that decides whether bytes
 * are RTF, and that article files are read by their content rather than their extension. The cases
 * run as a parameterized suite, with each instance named after its case so a failure points at the
 * feature.
 */
#include <gtest/gtest.h>

#include "ArticleFile.h"
#include "RtfText.h"

namespace corvelle {
namespace {

// One RTF document and the text it must yield. Name also becomes the test instance name, so it
// must be unique and use only letters, digits and underscores, as gtest requires.
struct TRtfCase {
    const char* Name;
    std::string Rtf;
    std::string Text;
};

// Lets gtest print a failing parameter as its name instead of a byte dump of the struct.
void PrintTo(const TRtfCase& c, std::ostream* os) { *os << c.Name; }

class RtfText : public testing::TestWithParam<TRtfCase> {};

TEST_P(RtfText, HoldsWhatTheControlWouldHold) { EXPECT_EQ(RtfPlainText(GetParam().Rtf), GetParam().Text); }

// In the expected texts, \par and \line become CR LF, the final paragraph mark is dropped, and raw
// line breaks in the file vanish. Truncated input, unclosed groups and overflowing numbers still
// yield text rather than an error.
const TRtfCase kCases[] = {
    {"paragraphs_and_final_mark_dropped",
     "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl ;\\red255\\green0\\blue0;}\n"
     "\\pard\\f0\\fs20 One two.\\par\r\nThree \\b bold\\b0  four\\par\n}",
     "One two.\r\nThree bold four"},
    {"line_breaks_of_the_file_are_not_text", "{\\rtf1 one\r\ntwo\nthree}", "onetwothree"},
    {"tab_line_and_escaped_symbols", "{\\rtf1 a\\tab b\\line c \\{d\\} e\\\\f}", "a\tb\r\nc {d} e\\f"},
    {"hex_bytes_in_the_code_page", "{\\rtf1\\ansi\\ansicpg1252 caf\\'e9 \\'92s}", "caf\xE9 \x92s"},
    // \uN is the character in the code page, its \ucN fallback skipped; a character the code
    // page lacks is '?' (the article code page is Windows-1252 here).
    {"unicode_character_in_the_code_page", "{\\rtf1 \\u8216\\'93hi\\u8217\\'94}", "\x91hi\x92"},
    {"unicode_uc2_skips_two_fallback_bytes", "{\\rtf1{\\uc2\\u228\\'E8a}}", "\xE4"},
    {"unicode_uc_is_scoped_to_its_group", "{\\rtf1{\\uc2\\u8364 EU}\\u8364 Ex}", "\x80\x80x"},
    {"unicode_negative_and_missing", "{\\rtf1 \\u-3913 ?z\\u-10179\\u-8704 ??\\u20013 ?}", "?z??"},
    {"unicode_ascii_skips_the_fallback", "{\\rtf1 \\u65?B}", "AB"},
    {"unicode_uc0_has_no_fallback", "{\\rtf1\\uc0\\u233 t\\u233}", "\xE9t\xE9"},
    {"ignorable_destinations_skipped", "{\\rtf1{\\*\\generator Writer 1.0;}{\\info{\\title T}{\\author A}}Body}", "Body"},
    {"field_result_kept_instruction_skipped",
     "{\\rtf1 see {\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt here}} now}", "see here now"},
    {"typographic_symbols", "{\\rtf1 \\ldblquote a\\rdblquote\\emdash b\\endash c\\~d}", "\x93" "a\x94\x97" "b\x96" "c\xA0" "d"},
    {"binary_data_skipped", "{\\rtf1 a{\\pict\\bin4 \x01}{}}b}", "ab"},
    {"backslash_line_break_is_a_paragraph", "{\\rtf1 a\\\nb}", "a\r\nb"},
    {"table_cells_and_rows", "{\\rtf1 a\\cell b\\cell\\row c}", "a\tb\t\r\nc"},
    {"nested_cells_are_cells_and_the_fallback_is_skipped",
     "{\\rtf1\\intbl A\\cell\\itap2 Deep\\nestcell Er\\nestcell{\\*\\nesttableprops\\nestrow}"
     "{\\nonesttables\\par NESTED FALLBACK\\par}\\cell\\row after}",
     "A\tDeep\tEr\t\r\n\t\r\nafter"},
    {"missing_closing_brace_tolerated", "{\\rtf1 open {\\b bold", "open bold"},
    {"text_after_the_document_ignored", "{\\rtf1 in}out", "in"},
    {"empty_document", "{\\rtf1}", ""},
    {"only_paragraph_marks", "{\\rtf1\\par\\par}", "\r\n"},
    {"control_word_number_overflow", "{\\rtf1\\fs99999999999999 a\\uc99999999999 b}", "ab"},
    {"truncated_hex_escape", "{\\rtf1 a\\'9", "a"},
};

// The name generator makes each instance appear as
// Documents/RtfText.HoldsWhatTheControlWouldHold/<Name>.
INSTANTIATE_TEST_SUITE_P(Documents, RtfText, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<TRtfCase>& info) { return std::string(info.param.Name); });

// The header must start at the very first byte: a leading space, or empty input, is not RTF.
TEST(RtfTextDetection, NeedsTheRtfHeader) {
    EXPECT_TRUE(LooksLikeRtf("{\\rtf1\\ansi x}"));
    EXPECT_FALSE(LooksLikeRtf("plain text"));
    EXPECT_FALSE(LooksLikeRtf(" {\\rtf1}"));
    EXPECT_FALSE(LooksLikeRtf(""));
}

}  // namespace
}  // namespace corvelle

namespace corvelle {
namespace {

// ArticleFileText chooses between RTF and plain reading by the header in the content. Plain lines
// ending in a lone LF come out with CR LF.
TEST(RtfArticleFile, ArticleFilesInRichTextReadAsThePaneHoldsThem) {
    // Paragraph marks become the pane's CR LF and the stored-text substitutions apply (0x92 -> ').
    EXPECT_EQ(ArticleFileText("a.rtf", "{\\rtf1{\\fonttbl{\\f0 Arial;}}It\\'92s\\par two\\par}"), "It's\r\ntwo");
    // The content decides, as in the pane: a .txt holding RTF is rich text ...
    EXPECT_EQ(ArticleFileText("a.txt", "{\\rtf1 x\\par}"), "x");
    // ... and a .rtf that is no RTF is plain text.
    EXPECT_EQ(ArticleFileText("a.rtf", "plain\nlines"), "plain\r\nlines");
}

}  // namespace
}  // namespace corvelle
