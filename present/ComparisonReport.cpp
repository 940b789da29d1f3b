#include "ComparisonReport.h"

#include <cstdio>

#include "HighlightRendering.h"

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
    "table.pairs{border-collapse:collapse}"
    "table.pairs th,table.pairs td{border:1px solid #999;padding:2px 8px;text-align:right}"
    "table.pairs td.name{text-align:left}";

std::string RunsHtml(const TReportArticle& article) {
    std::string out;
    for (const THighlightRun& run : BuildHighlightRuns(*article.Text, *article.Words)) {
        if (!run.Bold) {
            out += HtmlEscape(run.Text);
            continue;
        }
        int index = 0;
        for (int i = 0; i < 6; ++i)
            if (kPalette[i] == run.Color) index = i + 1;
        out += index ? "<b class=\"c" + std::to_string(index) + "\">"
                     : "<b style=\"background:" + CssColor(run.Color) + "\">";
        out += HtmlEscape(run.Text) + "</b>";
    }
    return out;
}

std::string CountsRow(const char* label, const TReportArticle& a) {
    return std::string("<tr><td>") + label + ": " + HtmlEscape(a.Name) + "</td><td>" +
           std::to_string(a.Words ? a.Words->Count() : 0) + "</td><td>" + std::to_string(a.Sentences) + "</td><td>" +
           std::to_string(a.Paragraphs) + "</td></tr>";
}

std::string Pane(const char* label, const TReportArticle& a) {
    return std::string("<div class=\"pane\"><h2>") + label + ": " + HtmlEscape(a.Name) +
           "</h2><div class=\"text\">" + RunsHtml(a) + "</div></div>";
}

}  // namespace

std::string HtmlCharsetName(int codePage) {
    switch (codePage) {
        case 65001: return "utf-8";
        case 932: return "shift_jis";
        case 936: return "gbk";
        case 949: return "euc-kr";
        case 950: return "big5";
        case 874: return "windows-874";
        default:
            if (codePage >= 1250 && codePage <= 1258) return "windows-" + std::to_string(codePage);
            return "windows-1252";
    }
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
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    return buf;
}

std::string HtmlPageStart(const std::string& title, int codePage) {
    return "<!DOCTYPE html>\n<html><head><meta charset=\"" + HtmlCharsetName(codePage) +
           "\">\n<meta name=\"generator\" content=\"Corvelle\">\n<title>" + HtmlEscape(title) + "</title>\n<style>" +
           kStyle + "</style></head>\n<body>\n";
}

std::string HtmlPageEnd() { return "\n</body></html>\n"; }

std::string ComparisonReportHtml(const TComparisonReport& r) {
    std::string out = HtmlPageStart("Corvelle: " + r.Article1.Name + " and " + r.Article2.Name, r.CodePage);
    out += "<h1>Duplicate content</h1>\n<table class=\"counts\"><tr><th>Article</th><th>Words</th><th>Sentences</th>"
           "<th>Paragraphs</th></tr>";
    out += CountsRow("Article 1", r.Article1) + CountsRow("Article 2", r.Article2) + "</table>\n";
    out += "<p class=\"result\">Duplicate Content: <b>" + std::to_string(r.ShownPercent) + " %</b> (" +
           std::to_string(r.DuplicateWords) + " of the " + std::to_string(r.Article2.Words ? r.Article2.Words->Count() : 0) +
           " words of article 2 are found in article 1; minimum length of the matching parts " +
           std::to_string(r.MinLength) + " " + HtmlEscape(r.Unit) + ")</p>\n";
    for (const std::string& note : r.Notes) out += "<p class=\"note\">" + HtmlEscape(note) + "</p>\n";
    out += "<div class=\"panes\">" + Pane("Article 1", r.Article1) + "\n" + Pane("Article 2", r.Article2) + "</div>";
    return out + HtmlPageEnd();
}

}  // namespace corvelle
