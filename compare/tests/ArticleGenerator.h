// Random article texts for the differential tests and the benchmarks.
#pragma once

#include <cctype>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace corvelle::testgen {

// A pair of articles made of tokens (words) and separators, article 2 mixing passages copied
// from article 1 with tokens of its own.
struct TArticlePair {
    std::string Text1, Text2;
};

class TArticleGenerator {
public:
    explicit TArticleGenerator(uint32_t seed) : FRandom(seed) {}

    int Range(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(FRandom); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(FRandom); }
    std::mt19937& Engine() { return FRandom; }

    // Small-vocabulary pair with the awkward bytes the segmenter and the comparison must agree
    // on: mixed case, bytes 0x80..0xFF, tab and colon inside words, every delimiter, line breaks.
    TArticlePair SmallPair(int maxWords) {
        static const char* const pool[] = {"a", "b", "ab", "c", "d", "\xC9t\xE9", "\xE9t\xE9", "x:y", "q\tq", "\x92s", "\xFF"};
        std::vector<std::string> vocabulary;
        const int size = Range(1, 6);
        for (int i = 0; i < size; ++i) vocabulary.push_back(pool[Range(0, static_cast<int>(std::size(pool)) - 1)]);
        std::vector<std::string> words1;
        const int n1 = Range(0, maxWords);
        for (int i = 0; i < n1; ++i) words1.push_back(vocabulary[static_cast<size_t>(Range(0, size - 1))]);
        std::vector<std::string> words2;
        const int n2 = Range(0, maxWords);
        while (static_cast<int>(words2.size()) < n2) {
            if (!words1.empty() && Chance(0.5)) {
                int from = Range(0, static_cast<int>(words1.size()) - 1);
                int len = Range(1, 8);
                for (int k = from; k < from + len && k < static_cast<int>(words1.size()); ++k) words2.push_back(words1[static_cast<size_t>(k)]);
            } else {
                words2.push_back(vocabulary[static_cast<size_t>(Range(0, size - 1))]);
            }
        }
        return {Join(words1, true), Join(words2, true)};
    }

    // Natural-looking article of n words: Zipf-like vocabulary, sentences and paragraphs.
    std::vector<std::string> Words(int n, int vocabulary) {
        std::vector<std::string> out;
        out.reserve(static_cast<size_t>(n));
        // Rank r is drawn with weight 1/(r+1): a few very common words and a long tail.
        std::vector<double> weights(static_cast<size_t>(vocabulary));
        for (int r = 0; r < vocabulary; ++r) weights[static_cast<size_t>(r)] = 1.0 / (r + 1);
        std::discrete_distribution<int> pick(weights.begin(), weights.end());
        for (int i = 0; i < n; ++i) out.push_back(VocabularyWord(pick(FRandom)));
        return out;
    }

    // Article 2 of about n words, a fraction `copied` of them taken from article 1 in passages
    // of 3 to 60 words: most in article 1's order, one in five from anywhere (reordered); the
    // rest is fresh text. A small vocabulary makes long lists of occurrences of one pair.
    TArticlePair LargePair(int n, double copied, int vocabulary = 20000) {
        std::vector<std::string> w1 = Words(n, vocabulary);
        std::vector<std::string> fresh = Words(n, vocabulary);
        std::vector<std::string> w2;
        w2.reserve(static_cast<size_t>(n) + 64);
        size_t freshPos = 0;
        int cursor = 0;
        while (static_cast<int>(w2.size()) < n) {
            const int len = Range(3, 60);
            if (Chance(0.5)) {
                int from = Chance(0.2) ? Range(0, n - len) : cursor;
                if (from > n - len) from = Range(0, n - len);
                w2.insert(w2.end(), w1.begin() + from, w1.begin() + from + len);
                cursor = from + len + Range(0, 2 * len);
            } else {
                const int take = static_cast<int>(len * (1 - copied) / copied);
                for (int k = 0; k < take && static_cast<int>(w2.size()) < n; ++k) w2.push_back(fresh[freshPos++ % fresh.size()]);
            }
        }
        return {Join(w1, false), Join(w2, false)};
    }

    // Words joined by random separators; `wild` adds the rarer delimiters.
    std::string Join(const std::vector<std::string>& words, bool wild) {
        static const char* const tame[] = {" ", " ", " ", " ", " ", " ", " ", ", ", ". ", ".\r\n\r\n"};
        static const char* const rough[] = {" ", "  ", ",", ". ", "!", "?", ";", "\r\n", "\r\n\r\n", ".\r\n", "\n", "\r", " . "};
        std::string out;
        if (wild && Chance(0.2)) out += rough[Range(0, 12)];
        for (size_t i = 0; i < words.size(); ++i) {
            std::string w = words[i];
            if (Chance(0.15))
                for (char& c : w) c = Chance(0.5) ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
            out += w;
            if (i + 1 < words.size() || Chance(0.5))
                out += wild ? rough[Range(0, 12)] : tame[Range(0, 9)];
        }
        return out;
    }

private:
    static std::string VocabularyWord(int rank) {
        static const char* const syllables[] = {"ka", "lo", "mi", "ne", "ru", "sa", "ti", "vo", "ze", "bu", "de", "fi", "go", "ha", "ji", "pe"};
        std::string w;
        int r = rank + 1;
        while (r > 0) {
            w += syllables[r % 16];
            r /= 16;
        }
        return w;
    }

    std::mt19937 FRandom;
};

// Text with control characters and bytes >= 0x80 shown as \xNN, for failure messages.
inline std::string Escaped(const std::string& text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

}  // namespace corvelle::testgen
