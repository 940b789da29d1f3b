/*
 * Builds the comparison page as one string: the page head with the embedded style sheet, an
 * optional back link, a counts table, the percentage summary, notes, and two panes whose text is
 * rebuilt from highlight runs. Each article name and text is first converted to UTF-8 by the
 * report's converter when one is set, and then HTML-escaped. The palette below ties each highlight
 * colour to a style class of the sheet.
 */
#include "ComparisonReport.h"

#include <cstdio>

#include "HighlightRendering.h"
#include "Windows1252.h"

namespace corvelle {

namespace {

// The window's palette, in order; a colour outside it is written inline.
constexpr int32_t kPalette[] = {0xFFFF00, 0xC0DCC0, 0x00FFFF, 0x0000FF, 0x008080, 0xC0C0C0};

const char* const kStyle =
    "body{font-family:Arial,Helvetica,sans-serif;font-size:10pt;margin:12px;color:#000;background:#fff}"
    "h1{font-size:14pt;margin:0 0 8px}"
    "table.counts{border-collapse:collapse;margin:0 0 6px}"
    "table.counts th,table.counts td{border:1px solid #999;padding:2px 8px;text-align:right}"
    "table.counts th:first-child,table.counts td:first-child{text-align:left}"
    "p.result{font-size:12pt;margin:6px 0}"
    "p.note{margin:2px 0;color:#333}"
    "div.panes{display:flex;gap:10px;align-items:flex-start;margin-top:8px}"
    "div.pane{flex:1 1 0;min-width:0;border:1px solid #7f9db9}"
    "div.pane h2{font-size:10pt;margin:0;padding:3px 6px;background:#e4e4e4;border-bottom:1px solid #7f9db9;"
    "overflow-wrap:anywhere}"
    "div.text{padding:6px;white-space:pre-wrap;overflow-wrap:break-word;"
    "font-family:'MS Sans Serif','Microsoft Sans Serif',Arial,sans-serif;font-size:10pt;line-height:1.35}"
    "div.text b{font-weight:bold;color:#000}"
    "b.c1{background:#00ffff}b.c2{background:#c0dcc0}b.c3{background:#ffff00}"
    "b.c4{background:#ff0000}b.c5{background:#808000}b.c6{background:#c0c0c0}"
    "@media (max-width:600px){div.panes{flex-direction:column;align-items:stretch}}"
    "p.back{margin:0 0 8px}"
    "div.scroll{overflow-x:auto;max-width:100%}"
    "table.pairs{border-collapse:collapse}"
    "table.pairs th,table.pairs td{border:1px solid #999;padding:2px 8px;text-align:right;white-space:nowrap}"
    "table.pairs th{white-space:normal;vertical-align:bottom}"
    "table.pairs th.name,table.pairs td.name{text-align:left}"
    "table.pairs td.file{white-space:normal;overflow-wrap:anywhere;min-width:7em}"
    "@media (max-width:600px){body{margin:6px}table.pairs th,table.pairs td{padding:2px 3px}"
    "table.pairs .words{display:none}}";

std::string Utf8(const std::string& text, TToUtf8 convert) { return convert ? convert(text) : text; }

std::string RunsHtml(const TReportArticle& article, TToUtf8 convert) {
    std::string out;
    for (const THighlightRun& run : BuildHighlightRuns(*article.Text, *article.Words)) {
        if (!run.Bold) {
            // Conversion runs before escaping, and HtmlEscape copies bytes of 0x80 and above
            // unchanged, so the UTF-8 sequences survive.
            out += HtmlEscape(Utf8(run.Text, convert));
            continue;
        }
        // Index 0 means the colour is not in the palette; it then gets an inline background, so
        // any colour the comparison left still shows.
        int index = 0;
        for (int i = 0; i < 6; ++i)
            if (kPalette[i] == run.Color) index = i + 1;
        out += index ? "<b class=\"c" + std::to_string(index) + "\">"
                     : "<b style=\"background:" + CssColor(run.Color) + "\">";
        out += HtmlEscape(Utf8(run.Text, convert)) + "</b>";
    }
    return out;
}

std::string CountsRow(const char* label, const TReportArticle& a, TToUtf8 name) {
    // A missing word list counts as 0 words.
    return std::string("<tr><td>") + label + ": " + HtmlEscape(Utf8(a.Name, name)) + "</td><td>" +
           std::to_string(a.Words ? a.Words->Count() : 0) + "</td><td>" + std::to_string(a.Sentences) + "</td><td>" +
           std::to_string(a.Paragraphs) + "</td></tr>";
}

std::string Pane(const char* label, const TReportArticle& a, const TComparisonReport& r) {
    return std::string("<div class=\"pane\"><h2>") + label + ": " + HtmlEscape(Utf8(a.Name, r.NameToUtf8)) +
           "</h2><div class=\"text\">" + RunsHtml(a, r.TextToUtf8) + "</div></div>";
}

}  // namespace

std::string Cp1252ToUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
            continue;
        }
        const char32_t known = Windows1252Char(c);
        // Bytes that the table leaves undefined get U+FFFD, written as EF BF BD.
        const uint32_t cp = known ? known : 0xFFFD;
        // Only two- and three-byte forms are written, covering code points up to 0xFFFF; the low
        // six bits always go in the final byte, which is appended after this branch.
        if (cp < 0x800) {
            out += static_cast<char>(0xC0 | cp >> 6);
        } else {
            out += static_cast<char>(0xE0 | cp >> 12);
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        }
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

std::string CountOf(int64_t count, const char* singular, const char* plural) {
    return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

std::string HtmlEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default:
                // Bytes of 0x80 and above fall through to the copy, so UTF-8 input stays intact.
                if ((c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7F)
                    out += "&#xFFFD;";
                else
                    out += ch;
        }
    }
    return out;
}

std::string CssColor(int32_t color) {
    char buf[8];
    // The low byte is red, so 0x0000FF gives #ff0000; the buffer holds the seven characters and
    // the terminator.
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    return buf;
}

std::string HtmlPageStart(const std::string& title) {
    // Only the title is escaped here; the caller passes it already in UTF-8, which matches the
    // declared charset.
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           "<meta name=\"generator\" content=\"Corvelle\">\n<title>" + HtmlEscape(title) + "</title>\n<style>" +
           kStyle + "</style></head>\n<body>\n";
}

std::string HtmlPageEnd() { return "\n</body></html>\n"; }

std::string ComparisonReportHtml(const TComparisonReport& r) {
    std::string out =
        HtmlPageStart("Corvelle: " + Utf8(r.Article1.Name, r.NameToUtf8) + " and " + Utf8(r.Article2.Name, r.NameToUtf8));
    // The link is escaped because it sits inside an attribute value.
    if (!r.IndexLink.empty()) out += "<p class=\"back\"><a href=\"" + HtmlEscape(r.IndexLink) + "\">Back to the list of pairs</a></p>\n";
    out += "<h1>Duplicate content</h1>\n<table class=\"counts\"><tr><th>Article</th><th>Words</th><th>Sentences</th>"
           "<th>Paragraphs</th></tr>";
    out += CountsRow("Article 1", r.Article1, r.NameToUtf8) + CountsRow("Article 2", r.Article2, r.NameToUtf8) + "</table>\n";
    // An empty Unit counts as words, and the singular drops the last letter, so "sentences" gives
    // "sentence" for a minimum length of 1.
    const std::string unit = r.Unit.empty() ? "words" : r.Unit;
    // The percentage is the caller's ShownPercent and is not recomputed from DuplicateWords and
    // the word count.
    out += "<p class=\"result\">Duplicate Content: <b>" + std::to_string(r.ShownPercent) + " %</b> (" +
           std::to_string(r.DuplicateWords) + " of " + CountOf(r.Article2.Words ? r.Article2.Words->Count() : 0, "word", "words") +
           " of article 2 found in article 1; minimum length of the matching parts " +
           HtmlEscape(CountOf(r.MinLength, unit.substr(0, unit.size() - 1).c_str(), unit.c_str())) + ")</p>\n";
    for (const std::string& note : r.Notes) out += "<p class=\"note\">" + HtmlEscape(note) + "</p>\n";
    // Article 1 is the left pane of the flex row; the style sheet turns the row into a column on
    // narrow screens.
    out += "<div class=\"panes\">" + Pane("Article 1", r.Article1, r) + "\n" + Pane("Article 2", r.Article2, r) + "</div>";
    return out + HtmlPageEnd();
}

}  // namespace corvelle
