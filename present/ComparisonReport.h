// A comparison kept as a web page: both articles side by side with every duplicated passage
// painted as the window paints it (the same six background colours, bold), the counts and the
// percentage. The page is self-contained (no external files, no scripts) and states its
// character set. Portable: no platform headers.
#pragma once

#include <string>
#include <vector>

#include "UWords.h"

namespace corvelle {

struct TReportArticle {
    std::string Name;              // shown as given (a file name), escaped
    const std::string* Text = nullptr;  // the stored article text the words point into
    const TListWords* Words = nullptr;  // with the colours the comparison left
    int Sentences = 0;
    int Paragraphs = 0;
};

struct TComparisonReport {
    TReportArticle Article1, Article2;
    int MinLength = 1;
    std::string Unit;        // "words", "sentences" or "paragraphs"
    int DuplicateWords = 0;  // words of article 2 found in article 1
    int ShownPercent = 0;    // as the window shows it
    std::vector<std::string> Notes;  // further lines under the summary, escaped
    int CodePage = 1252;     // code page of the article texts (the page is written in it)
};

// The character set name a page in this Windows code page declares ("windows-1252", ...).
std::string HtmlCharsetName(int codePage);

// Text with &, <, >, " and ' escaped; control characters other than tab, CR and LF, which no
// page may hold, become U+FFFD.
std::string HtmlEscape(const std::string& text);

// CSS colour "#RRGGBB" of a 0x00BBGGRR colour.
std::string CssColor(int32_t color);

std::string ComparisonReportHtml(const TComparisonReport& report);

// Shared page frame: head with title and style sheet, and the closing tags.
std::string HtmlPageStart(const std::string& title, int codePage);
std::string HtmlPageEnd();

}  // namespace corvelle
