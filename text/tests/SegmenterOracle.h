// A literal transcription of the segmenter's rules, one character at a time with the three
// markers, into plain vectors: the reference ParseArticle's lists are checked against.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace corvelle::oracle {

struct TSegments {
    // StartPos is the 1-based position of the word's first character. EndPos is the 1-based
    // position of the delimiter that ended it, or length + 1 at the end of the text.
    std::vector<std::pair<int, int>> Words;  // StartPos, EndPos
    std::vector<std::pair<int, int>> Sentences, Paragraphs;  // FirstWord, LastWord
};

// A sentence or paragraph opens only when a word starts, storing that word's index. It closes on
// its end character with the index of the last word added. For "a\rb": the CR closes word (1,2),
// sentence (0,0) and paragraph (0,0), and "b" then yields (3,4), (1,1), (1,1).
inline TSegments Segment(const std::string& text) {
    auto delimiter = [](char c) { return c == '\n' || c == '\r' || c == ' ' || c == '!' || c == ',' || c == '.' || c == ';' || c == '?'; };
    auto sentenceEnd = [](char c) { return c == '\n' || c == '\r' || c == '!' || c == '.' || c == '?'; };
    auto paragraphEnd = [](char c) { return c == '\n' || c == '\r'; };
    TSegments out;
    const int length = static_cast<int>(text.size());
    // -1 means nothing of that kind is open.
    int wordStart = -1, sentenceStart = -1, paragraphStart = -1;
    for (int i = 1; i <= length; ++i) {
        const char c = text[static_cast<size_t>(i - 1)];
        if (delimiter(c)) {
            if (wordStart != -1) {
                out.Words.emplace_back(wordStart, i);
                wordStart = -1;
            }
            // The open check means a run of delimiters such as "\r\n." closes nothing and records
            // no empty range.
            if (sentenceStart != -1 && sentenceEnd(c)) {
                out.Sentences.emplace_back(sentenceStart, static_cast<int>(out.Words.size()) - 1);
                sentenceStart = -1;
            }
            if (paragraphStart != -1 && paragraphEnd(c)) {
                out.Paragraphs.emplace_back(paragraphStart, static_cast<int>(out.Words.size()) - 1);
                paragraphStart = -1;
            }
        } else if (wordStart == -1) {
            wordStart = i;
            if (sentenceStart == -1) sentenceStart = static_cast<int>(out.Words.size());
            if (paragraphStart == -1) paragraphStart = static_cast<int>(out.Words.size());
        }
    }
    // Whatever is still open at the end of the text closes here, with the word ending at length +
    // 1.
    if (wordStart != -1) out.Words.emplace_back(wordStart, length + 1);
    if (sentenceStart != -1) out.Sentences.emplace_back(sentenceStart, static_cast<int>(out.Words.size()) - 1);
    if (paragraphStart != -1) out.Paragraphs.emplace_back(paragraphStart, static_cast<int>(out.Words.size()) - 1);
    return out;
}

}  // namespace corvelle::oracle
