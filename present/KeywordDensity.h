// Counting a keyword phrase in an article pane: occurrences and density. Portable.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace corvelle {

// The pane's "Lines text": the text's lines (split at CR LF, CR or LF), each followed by
// CR LF, the last one included. An empty text has no lines.
std::string LinesText(const std::string& text);

// Case folding of an 8-bit code page: the lower-case form of every byte.
using TCaseFold = std::array<unsigned char, 256>;
// Windows-1252, as the rich edit control's search folds it: A..Z, the accented capitals
// 0xC0..0xDE (not the multiplication sign 0xD7), and 0x8A, 0x8C, 0x8E, 0x9F.
const TCaseFold& Windows1252CaseFold();

// 0-based positions in text of every occurrence of phrase, letter case ignored as fold says;
// the next search starts one character after the previous hit, so overlapping occurrences all
// count. An empty phrase has no occurrences.
std::vector<int> FindKeywordOccurrences(const std::string& text, const std::string& phrase,
                                        const TCaseFold& fold = Windows1252CaseFold());

struct TKeywordDensity {
    std::string Phrase;           // the phrase as searched (trimmed)
    std::vector<int> Positions;   // occurrences, as positions in the pane's Lines text
    int Occurrences = 0;
    double Percent = 0;           // Occurrences / words * 100
};

// The keyword-density command over a pane: paneText is the pane's content, words its word
// count. The phrase loses characters at or below the space at both ends. The percentage is
// 0 when the pane holds nothing but line breaks, and also when it holds no words at all.
// Letters are folded as fold says (the system's code page in the window).
TKeywordDensity CalculateKeywordDensity(const std::string& paneText, const std::string& phrase, int words,
                                        const TCaseFold& fold = Windows1252CaseFold());

}  // namespace corvelle
