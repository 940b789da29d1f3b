#include "Segmenter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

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

// The first delimiter in [p, end), or end. Every delimiter is below 0x40, so eight bytes at
// a time are passed over when none of them is; a byte below 0x40 that is no delimiter
// (a digit, a quote ...) is stepped over singly.
const unsigned char* EndOfWord(const unsigned char* p, const unsigned char* end) {
    if constexpr (std::endian::native == std::endian::little) {
        constexpr uint64_t ones = 0x0101010101010101u;
        while (end - p >= 8) {
            uint64_t x;
            std::memcpy(&x, p, 8);
            // Top bit of every byte below 0x40; a borrow can mark a byte above a marked one
            // too, but the lowest mark is always a byte below 0x40.
            const uint64_t below = (x - 0x40 * ones) & ~x & (0x80 * ones);
            if (below == 0) {
                p += 8;
                continue;
            }
            p += std::countr_zero(below) / 8;
            if (kClasses[*p]) return p;
            ++p;
        }
    }
    while (p != end && kClasses[*p] == 0) ++p;
    return p;
}

}  // namespace

void ParseArticle(const std::string& text, TListWords& words, TListSentences& sentences,
                  TListParagraphs& paragraphs) {
    words.ClearAll();
    sentences.ClearAll();
    paragraphs.ClearAll();

    // Positions are 1-based and the lists are indexed with 32-bit integers.
    if (text.size() >= static_cast<size_t>(INT32_MAX))
        throw EOutOfResources("Article text is too long");
    const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = begin + text.size();
    int32_t count = 0, sentenceStart = -1, paragraphStart = -1;
    // Each turn handles one delimiter, or one whole word together with the first delimiter
    // after it: a word is added before its delimiter closes a sentence or paragraph, so the
    // unit ends at the word just added.
    for (const unsigned char* p = begin; p != end;) {
        if (const uint8_t cls = kClasses[*p]) {
            if ((cls & kSentenceEnd) && sentenceStart != -1) {
                sentences.AddSentence(sentenceStart, count - 1);
                sentenceStart = -1;
            }
            if ((cls & kParagraphEnd) && paragraphStart != -1) {
                paragraphs.AddParagraph(paragraphStart, count - 1);
                paragraphStart = -1;
            }
            ++p;
            continue;
        }
        const unsigned char* const wordStart = p;
        if (sentenceStart == -1) sentenceStart = count;
        if (paragraphStart == -1) paragraphStart = count;
        p = EndOfWord(p + 1, end);
        words.AddWord(static_cast<int32_t>(wordStart - begin) + 1, static_cast<int32_t>(p - begin) + 1, NoHighlight);
        ++count;
    }
    if (sentenceStart != -1) sentences.AddSentence(sentenceStart, count - 1);
    if (paragraphStart != -1) paragraphs.AddParagraph(paragraphStart, count - 1);
}

namespace {

// First byte of [from, size) that NormalizeArticleText changes, or npos.
size_t FirstSubstituted(const std::string& text, size_t from) {
    size_t first = std::string::npos;
    for (char c : {'\xA0', '\x92', '\x96'}) first = std::min(first, text.find(c, from));
    return first;
}

}  // namespace

std::string NormalizeArticleText(std::string&& text) {
    // Most texts hold none of the three characters: three fast searches and no copy.
    for (size_t i = FirstSubstituted(text, 0); i < text.size(); ++i) {
        switch (static_cast<unsigned char>(text[i])) {
            case 0xA0: text[i] = ' '; break;
            case 0x92: text[i] = '\''; break;
            case 0x96: text[i] = '-'; break;
            default: break;
        }
    }
    return std::move(text);
}

std::string NormalizeArticleText(const std::string& text) { return NormalizeArticleText(std::string(text)); }

std::string NormalizeLineBreaks(const std::string& text) {
    // Lone CRs and LFs each grow by one byte; CR LF pairs and the text between breaks are
    // copied in blocks.
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    auto next = [end](const char* from, char c) {
        const void* hit = std::memchr(from, c, static_cast<size_t>(end - from));
        return hit ? static_cast<const char*>(hit) : end;
    };
    size_t grow = 0;
    for (const char* p = next(begin, '\r'); p != end; p = next(p + 1, '\r')) grow += p + 1 == end || p[1] != '\n';
    for (const char* p = next(begin, '\n'); p != end; p = next(p + 1, '\n')) grow += p == begin || p[-1] != '\r';
    if (grow == 0) return text;

    std::string out(text.size() + grow, '\0');
    char* o = out.data();
    const char* cr = next(begin, '\r');
    const char* lf = next(begin, '\n');
    for (const char* p = begin;;) {
        const char* brk = std::min(cr, lf);
        std::memcpy(o, p, static_cast<size_t>(brk - p));
        o += brk - p;
        if (brk == end) break;
        *o++ = '\r';
        *o++ = '\n';
        p = brk + 1;
        if (*brk == '\r' && p != end && *p == '\n') ++p;
        if (cr < p) cr = next(p, '\r');
        if (lf < p) lf = next(p, '\n');
    }
    return out;
}

std::string ArticleTextFromFile(const std::string& bytes) { return NormalizeArticleText(NormalizeLineBreaks(bytes)); }

}  // namespace corvelle
