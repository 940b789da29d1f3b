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
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += c;
        }
    }
    const char lastChar = text.empty() ? '\n' : text.back();
    if (lastChar != '\r' && lastChar != '\n') out += "\r\n";
    return out;
}

std::vector<int> FindKeywordOccurrences(const std::string& text, const std::string& phrase) {
    std::vector<int> hits;
    if (phrase.empty()) return hits;
    const std::string haystack = LowerCase(text), needle = LowerCase(phrase);
    for (size_t pos = haystack.find(needle); pos != std::string::npos; pos = haystack.find(needle, pos + 1))
        hits.push_back(static_cast<int>(pos));
    return hits;
}

TKeywordDensity CalculateKeywordDensity(const std::string& paneText, const std::string& phrase, int words) {
    TKeywordDensity result;
    result.Phrase = Trim(phrase);
    result.Positions = FindKeywordOccurrences(LinesText(paneText), result.Phrase);
    result.Occurrences = static_cast<int>(result.Positions.size());
    const bool onlyLineBreaks =
        std::all_of(paneText.begin(), paneText.end(), [](char c) { return c == '\r' || c == '\n'; });
    // A pane with characters but no words would divide by zero: show 0 there too.
    if (!onlyLineBreaks && words > 0) result.Percent = static_cast<double>(result.Occurrences) / words * 100;
    return result;
}

}  // namespace corvelle
