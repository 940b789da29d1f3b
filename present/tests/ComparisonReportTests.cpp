#include <gtest/gtest.h>

#include "ComparisonReport.h"
#include "Segmenter.h"

namespace corvelle {
namespace {

// The words of a text, its first word painted in a colour.
void ParseFirstWordPainted(const std::string& text, int32_t color, TListWords& words) {
    TListSentences s;
    TListParagraphs p;
    ParseArticle(text, words, s, p);
    words.Items(0)->Color = color;
}

TEST(ComparisonReport, EscapesTextAndDropsControlCharacters) {
    EXPECT_EQ(HtmlEscape("<a href=\"x\">Tom & Jerry's</a>"), "&lt;a href=&quot;x&quot;&gt;Tom &amp; Jerry&#39;s&lt;/a&gt;");
    EXPECT_EQ(HtmlEscape(std::string("a\tb\r\nc\x01\x7F\xE9", 9)), "a\tb\r\nc&#xFFFD;&#xFFFD;\xE9");
}

TEST(ComparisonReport, PagesAreUtf8WithTextAndNamesConverted) {
    EXPECT_NE(HtmlPageStart("t").find("<meta charset=\"utf-8\">"), std::string::npos);
    // Windows-1252: Latin-1 above 0xA0, its own letters in 0x80..0x9F, U+FFFD where it has none.
    EXPECT_EQ(Cp1252ToUtf8("caf\xE9 \x80\x9C\x81 \xFF"), "caf\u00E9 \u20AC\u0153\uFFFD \u00FF");
    EXPECT_EQ(Cp1252ToUtf8("plain"), "plain");

    const std::string text = "caf\xE9 cr\xE8me";
    TListWords words;
    ParseFirstWordPainted(text, 0xFFFF00, words);
    TComparisonReport r;
    r.Article1 = {"na\xEFve.txt", &text, &words, 1, 1};
    r.Article2 = {"\xC3\xA9t\xC3\xA9.txt", &text, &words, 1, 1};
    r.TextToUtf8 = &Cp1252ToUtf8;
    r.IndexLink = "index.html";
    r.MinLength = 1;
    r.Unit = "words";
    const std::string page = ComparisonReportHtml(r);
    EXPECT_NE(page.find("<b class=\"c1\">caf\u00E9</b> cr\u00E8me"), std::string::npos) << page;
    // Names are UTF-8 already here: as given.
    EXPECT_NE(page.find("Article 2: \u00E9t\u00E9.txt"), std::string::npos);
    EXPECT_NE(page.find("<a href=\"index.html\">"), std::string::npos);
    EXPECT_NE(page.find("of 2 words of article 2"), std::string::npos);
    EXPECT_NE(page.find("matching parts 1 word)"), std::string::npos);
    r.NameToUtf8 = &Cp1252ToUtf8;
    EXPECT_NE(ComparisonReportHtml(r).find("Article 1: na\u00EFve.txt"), std::string::npos);
}

TEST(ComparisonReport, CountsTakeTheirNounInTheRightNumber) {
    EXPECT_EQ(CountOf(0, "word", "words"), "0 words");
    EXPECT_EQ(CountOf(1, "word", "words"), "1 word");
    EXPECT_EQ(CountOf(2, "word", "words"), "2 words");
}

TEST(ComparisonReport, PaintsRunsInThePaletteAndKeepsEveryCharacter) {
    const std::string text1 = "x <y> & z\r\n", text2 = "<y> & z. w";
    TListWords words1, words2;
    TListSentences s1, s2;
    TListParagraphs p1, p2;
    ParseArticle(text1, words1, s1, p1);
    ParseArticle(text2, words2, s2, p2);
    // As a comparison leaves them: '<y> & z' aqua in both, 'w' in money green, 'x' plain.
    for (int i = 1; i <= 3; ++i) words1.Items(i)->Color = 0xFFFF00;
    for (int i = 0; i <= 2; ++i) words2.Items(i)->Color = 0xFFFF00;
    words2.Items(3)->Color = 0xC0DCC0;

    TComparisonReport r;
    r.Article1 = {"first <1>.txt", &text1, &words1, s1.Count(), p1.Count()};
    r.Article2 = {"second.txt", &text2, &words2, s2.Count(), p2.Count()};
    r.MinLength = 2;
    r.Unit = "words";
    r.DuplicateWords = 4;
    r.ShownPercent = 100;
    r.Notes = {"note & more"};
    const std::string page = ComparisonReportHtml(r);

    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_EQ(page.find("href="), std::string::npos);  // no link unless one back to an index is asked for
    EXPECT_EQ(page.find("src="), std::string::npos);
    EXPECT_NE(page.find("first &lt;1&gt;.txt"), std::string::npos);
    EXPECT_NE(page.find("note &amp; more"), std::string::npos);
    // The gap inside a run keeps the run's colour; the tail takes the last word's colour.
    EXPECT_NE(page.find("x <b class=\"c1\">&lt;y&gt; &amp; z\r\n</b></div>"), std::string::npos) << page;
    EXPECT_NE(page.find("<b class=\"c1\">&lt;y&gt; &amp; z</b>. <b class=\"c2\">w</b></div>"), std::string::npos) << page;
    // The window's palette: aqua and money green backgrounds, bold.
    EXPECT_NE(page.find("b.c1{background:#00ffff}"), std::string::npos);
    EXPECT_NE(page.find("b.c2{background:#c0dcc0}"), std::string::npos);
    EXPECT_NE(page.find("b.c4{background:#ff0000}"), std::string::npos);
    EXPECT_NE(page.find("Duplicate Content: <b>100 %</b>"), std::string::npos);
}

TEST(ComparisonReport, ColoursOutsideThePaletteAreWrittenInline) {
    const std::string text = "a";
    TListWords words;
    ParseFirstWordPainted(text, 0x123456, words);
    TComparisonReport r;
    r.Article1 = r.Article2 = {"a", &text, &words, 1, 1};
    EXPECT_NE(ComparisonReportHtml(r).find("<b style=\"background:#563412\">a</b>"), std::string::npos);
    EXPECT_EQ(CssColor(0x00FFFF), "#ffff00");  // yellow: 0x00BBGGRR
}

}  // namespace
}  // namespace corvelle
