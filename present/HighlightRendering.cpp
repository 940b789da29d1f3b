/*
 * Turns an article and its coloured words into formatted runs, and the runs into one RTF document.
 * BuildHighlightRuns walks the words in order and writes each gap and each word through AppendRun,
 * which merges neighbours of equal format. BuildHighlightRtf numbers the runs' colours in a colour
 * table, then writes each run as a highlight index, a bold switch and its escaped text.
 */
#include "HighlightRendering.h"

#include <algorithm>
#include <map>

namespace corvelle {

namespace {

void AppendRun(std::vector<THighlightRun>& runs, const std::string& text, size_t from, size_t count, int32_t color) {
    // Empty pieces are dropped, so clamped or zero-length words leave no empty runs.
    if (count == 0) {
        return;
    }
    const bool bold = color != NoHighlight;
    if (!runs.empty() && runs.back().Color == color && runs.back().Bold == bold) {
        runs.back().Text.append(text, from, count);
    } else {
        runs.push_back({text.substr(from, count), color, bold});
    }
}

}  // namespace

std::vector<THighlightRun> BuildHighlightRuns(const std::string& text, const std::vector<THighlightWord>& words) {
    std::vector<THighlightRun> runs;
    const size_t length = text.size();
    size_t prevEnd = 0;  // 0-based index of the first character not yet written
    int32_t prevColor = NoHighlight;
    for (const THighlightWord& w : words) {
        // Clamping to prevEnd keeps overlapping or out-of-order words from writing text twice;
        // clamping to length keeps every position inside the text.
        const size_t start = std::clamp<int64_t>(int64_t{w.StartPos} - 1, int64_t(prevEnd), int64_t(length));
        const size_t end = std::clamp<int64_t>(int64_t{w.EndPos} - 1, int64_t(start), int64_t(length));
        // For example, text "ab cd" with red words [1,3) and [4,6) gives the gap " " in red as
        // well, and the appends merge into one red run "ab cd".
        AppendRun(runs, text, prevEnd, start - prevEnd, w.Color == prevColor ? w.Color : NoHighlight);
        AppendRun(runs, text, start, end - start, w.Color);
        prevEnd = end;
        prevColor = w.Color;
    }
    // The whole tail, so the pane keeps its article byte for byte.
    AppendRun(runs, text, prevEnd, length - prevEnd, prevColor);
    return runs;
}

std::vector<THighlightRun> BuildHighlightRuns(const std::string& text, const TListWords& words) {
    std::vector<THighlightWord> plain(size_t(words.Count()));
    for (int i = 0; i < words.Count(); ++i) {
        const TWord* w = words.Items(i);
        plain[size_t(i)] = {w->StartPos, w->EndPos, w->Color};
    }
    return BuildHighlightRuns(text, plain);
}

std::string BuildHighlightRtf(const std::vector<THighlightRun>& runs, const TRtfDocumentFormat& format) {
    // Colour table: 1 is black (the text), then each background in order of first use.
    std::map<int32_t, int> index;
    std::string table = "{\\colortbl ;\\red0\\green0\\blue0;";
    for (const THighlightRun& r : runs) {
        const int32_t c = r.Color & 0xFFFFFF;
        // Index 0 is the empty default entry and 1 is black, so colours are numbered from 2 in
        // order of first use; the no-highlight colour gets an entry too.
        if (index.emplace(c, int(index.size()) + 2).second) {
            table += "\\red" + std::to_string(c & 0xFF) + "\\green" + std::to_string((c >> 8) & 0xFF) + "\\blue" +
                     std::to_string((c >> 16) & 0xFF) + ";";
        }
    }
    table += "}";

    std::string font;
    for (char ch : format.FontName) {
        // These characters would end or break the font table entry, so they are dropped from the
        // name.
        if (ch != ';' && ch != '{' && ch != '}' && ch != '\\') {
            font += ch;
        }
    }

    size_t textSize = 0;
    for (const THighlightRun& r : runs) {
        textSize += r.Text.size();
    }
    std::string out;
    out.reserve(textSize + textSize / 8 + 256 + runs.size() * 40);
    out += "{\\rtf1\\ansi\\ansicpg" + std::to_string(format.CodePage) + "\\deff0{\\fonttbl{\\f0\\fnil\\fcharset" +
           std::to_string(format.CharSet) + " " + font + ";}}" + table + "\n\\uc1\\pard\\plain\\f0\\fs" +
           std::to_string(format.FontHalfPoints) + "\\cf1";

    static const char hex[] = "0123456789abcdef";
    bool bold = false;
    for (const THighlightRun& r : runs) {
        // Every run's colour was entered in the table above, so this lookup never adds an entry.
        const std::string bg = std::to_string(index[r.Color & 0xFFFFFF]);
        // \highlight is the character background as the rich edit control reads it.
        out += "\\highlight" + bg;
        // Bold is switched only on change, since the state carries over from one run to the next.
        if (r.Bold != bold) {
            out += r.Bold ? "\\b" : "\\b0";
            bold = r.Bold;
        }
        // The space ends the control word and is not part of the text.
        out += ' ';
        const std::string& t = r.Text;
        for (size_t i = 0; i < t.size(); ++i) {
            const unsigned char ch = static_cast<unsigned char>(t[i]);
            if (ch == '\r' || ch == '\n') {
                if (ch == '\r' && i + 1 < t.size() && t[i + 1] == '\n') {
                    ++i;
                }
                out += "\\par\n";
            } else if (ch == '\t') {
                out += "\\tab ";
            } else if (ch == '\\' || ch == '{' || ch == '}') {
                out += '\\';
                out += char(ch);
            } else if (ch < 0x20 || ch >= 0x80) {
                out += "\\'";
                out += hex[ch >> 4];
                out += hex[ch & 15];
            } else {
                out += char(ch);
            }
        }
    }
    if (format.ExtraFinalParagraph) {
        out += "\\par\n";
    }
    out += "}";
    return out;
}

}  // namespace corvelle
