// A comparison kept as a web page: both articles side by side with every duplicated passage
// painted as the window paints it (the same six background colours, bold), the counts and the
// percentage. The page is self-contained (no external files, no scripts) and is written in
// UTF-8, every text and name converted from the code page it is held in. Portable: no
// platform headers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "UWords.h"

namespace corvelle {

// Converts 8-bit text to UTF-8; the caller knows the code page the text is in.
using TToUtf8 = std::string (*)(const std::string& text);

struct TReportArticle {
    std::string Name;              // shown as given (a file name), converted and escaped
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
    std::vector<std::string> Notes;  // further lines under the summary, UTF-8, escaped
    TToUtf8 TextToUtf8 = nullptr;    // the article texts' code page to UTF-8 (none: already UTF-8)
    TToUtf8 NameToUtf8 = nullptr;    // the names' code page to UTF-8 (none: already UTF-8)
    std::string IndexLink;           // when set, the page links back to this page (a relative address)
};

// Windows-1252 (the native build's article code page) to UTF-8; the five bytes the code page
// leaves undefined become U+FFFD.
std::string Cp1252ToUtf8(const std::string& text);

// "1 word", "2 words": a count with its noun, singular for exactly one.
std::string CountOf(int64_t count, const char* singular, const char* plural);

// Text with &, <, >, " and ' escaped; control characters other than tab, CR and LF, which no
// page may hold, become U+FFFD.
std::string HtmlEscape(const std::string& text);

// CSS colour "#RRGGBB" of a 0x00BBGGRR colour.
std::string CssColor(int32_t color);

std::string ComparisonReportHtml(const TComparisonReport& report);

// Shared page frame: UTF-8 head with title (UTF-8) and style sheet, and the closing tags.
std::string HtmlPageStart(const std::string& title);
std::string HtmlPageEnd();

}  // namespace corvelle
