/*
 * Counts a phrase in a pane's text without regard to case and relates the count to the pane's word
 * count. The text is first brought to CR LF line breaks, then both it and the phrase are folded
 * through a byte table. Every match, overlapping ones included, is recorded by its offset.
 */
#include "KeywordDensity.h"

#include <algorithm>

#include "SysUtils.h"

namespace corvelle {

std::string LinesText(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 2);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            out += "\r\n";
            // CR LF, lone CR and lone LF each become one CR LF.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += c;
        }
    }
    const char lastChar = text.empty() ? '\n' : text.back();
    // A final line break is added unless the text ends in one; empty text stays empty.
    if (lastChar != '\r' && lastChar != '\n') out += "\r\n";
    return out;
}

const TCaseFold& Windows1252CaseFold() {
    static const TCaseFold fold = [] {
        TCaseFold f{};
        for (int i = 0; i < 256; ++i) f[size_t(i)] = static_cast<unsigned char>(i);
        for (int c = 'A'; c <= 'Z'; ++c) f[size_t(c)] = static_cast<unsigned char>(c + 0x20);
        // Upper-case letters from 0xC0 to 0xDE fold to the byte 0x20 higher, except 0xD7.
        for (int c = 0xC0; c <= 0xDE; ++c)
            if (c != 0xD7) f[size_t(c)] = static_cast<unsigned char>(c + 0x20);
        f[0x8A] = 0x9A;  // S caron
        f[0x8C] = 0x9C;  // OE
        f[0x8E] = 0x9E;  // Z caron
        f[0x9F] = 0xFF;  // Y diaeresis
        return f;
    }();
    return fold;
}

std::vector<int> FindKeywordOccurrences(const std::string& text, const std::string& phrase, const TCaseFold& fold) {
    std::vector<int> hits;
    if (phrase.empty()) return hits;
    auto folded = [&](std::string s) {
        for (char& c : s) c = static_cast<char>(fold[static_cast<unsigned char>(c)]);
        return s;
    };
    const std::string haystack = folded(text), needle = folded(phrase);
    // Searching again from pos + 1 counts overlaps: "aa" in "aaa" gives 0 and 1.
    for (size_t pos = haystack.find(needle); pos != std::string::npos; pos = haystack.find(needle, pos + 1))
        hits.push_back(static_cast<int>(pos));
    return hits;
}

TKeywordDensity CalculateKeywordDensity(const std::string& paneText, const std::string& phrase, int words,
                                        const TCaseFold& fold) {
    TKeywordDensity result;
    result.Phrase = Trim(phrase);
    // The positions are offsets into the text with normalised line breaks, not into paneText.
    result.Positions = FindKeywordOccurrences(LinesText(paneText), result.Phrase, fold);
    result.Occurrences = static_cast<int>(result.Positions.size());
    const bool onlyLineBreaks =
        std::all_of(paneText.begin(), paneText.end(), [](char c) { return c == '\r' || c == '\n'; });
    // A pane with characters but no words would divide by zero: show 0 there too.
    if (!onlyLineBreaks && words > 0) result.Percent = static_cast<double>(result.Occurrences) / words * 100;
    return result;
}

}  // namespace corvelle
