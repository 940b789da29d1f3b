#include "Segmenter.h"

#include <array>
#include <cstdint>

namespace corvelle {

namespace {

enum : uint8_t { kDelimiter = 1, kSentenceEnd = 2, kParagraphEnd = 4 };

constexpr std::array<uint8_t, 256> MakeClasses() {
    std::array<uint8_t, 256> t{};
    for (unsigned char c : {' ', ',', ';'}) t[c] = kDelimiter;
    for (unsigned char c : {'!', '.', '?'}) t[c] = kDelimiter | kSentenceEnd;
    for (unsigned char c : {'\n', '\r'}) t[c] = kDelimiter | kSentenceEnd | kParagraphEnd;
    return t;
}
constexpr std::array<uint8_t, 256> kClasses = MakeClasses();

}  // namespace

void ParseArticle(const std::string& text, TListWords& words, TListSentences& sentences,
                  TListParagraphs& paragraphs) {
    words.ClearAll();
    sentences.ClearAll();
    paragraphs.ClearAll();

    // Positions are 1-based and the lists are indexed with 32-bit integers.
    if (text.size() >= static_cast<size_t>(INT32_MAX))
        throw EOutOfResources("Article text is too long");
    const int32_t length = static_cast<int32_t>(text.size());
    int32_t wordStart = -1, sentenceStart = -1, paragraphStart = -1;
    for (int32_t i = 1; i <= length; ++i) {
        const uint8_t cls = kClasses[static_cast<unsigned char>(text[static_cast<size_t>(i - 1)])];
        if (cls & kDelimiter) {
            if (wordStart != -1) {
                words.AddWord(wordStart, i, NoHighlight);
                wordStart = -1;
            }
            if (sentenceStart != -1 && (cls & kSentenceEnd)) {
                sentences.AddSentence(sentenceStart, words.Count() - 1);
                sentenceStart = -1;
            }
            if (paragraphStart != -1 && (cls & kParagraphEnd)) {
                paragraphs.AddParagraph(paragraphStart, words.Count() - 1);
                paragraphStart = -1;
            }
        } else if (wordStart == -1) {
            wordStart = i;
            if (sentenceStart == -1) sentenceStart = words.Count();
            if (paragraphStart == -1) paragraphStart = words.Count();
        }
    }
    if (wordStart != -1) words.AddWord(wordStart, length + 1, NoHighlight);
    if (sentenceStart != -1) sentences.AddSentence(sentenceStart, words.Count() - 1);
    if (paragraphStart != -1) paragraphs.AddParagraph(paragraphStart, words.Count() - 1);
}

std::string NormalizeArticleText(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        switch (static_cast<unsigned char>(c)) {
            case 0xA0: c = ' '; break;
            case 0x92: c = '\''; break;
            case 0x96: c = '-'; break;
            default: break;
        }
    }
    return out;
}

std::string NormalizeLineBreaks(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            out += "\r\n";
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += c;
        }
    }
    return out;
}

std::string ArticleTextFromFile(const std::string& bytes) { return NormalizeArticleText(NormalizeLineBreaks(bytes)); }

}  // namespace corvelle
