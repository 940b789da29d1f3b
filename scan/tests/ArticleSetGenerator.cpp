/*
 * Generates synthetic article text for the scan tests and benchmark. Words come from a rank turned
 * into syllables and are drawn with weight 1/(rank + 1), so low ranks dominate. Join turns a word
 * list into text, either tidy sentences and paragraphs or, in wild mode, random separators, case
 * changes and extra bytes. Generate draws every article first and then copies passages between
 * random pairs. GenerateNearCopies hands each fresh article, then its edited copies, straight to a
 * callback.
 */
#include "ArticleSetGenerator.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace corvelle::testgen {

std::string TArticleSetGenerator::VocabularyWord(int rank) {
    static const char* const syllables[] = {"ka", "lo", "mi", "ne", "ru", "sa", "ti", "vo",
                                            "ze", "bu", "de", "fi", "go", "ha", "ji", "pe"};
    std::string w;
    // rank + 1 written in base 16, lowest digit first, one syllable per digit: rank 0 gives "lo",
    // rank 16 gives 17, so "lolo". The top digit is never zero, so distinct ranks give distinct
    // words.
    for (int r = rank + 1; r > 0; r /= 16) w += syllables[r % 16];
    return w;
}

std::string TArticleSetGenerator::Join(const std::vector<std::string>& words, bool wild) {
    // Tame text: sentences of a few to twenty-odd words, paragraphs of a few sentences.
    static const char* const rough[] = {" ", "  ", ",", ". ", "!", "?", ";", "\r\n", "\r\n\r\n", ".\r\n", "\n", "\r", " . ", "\t"};
    std::string out;
    int sentenceLeft = Range(4, 24), paragraphLeft = Range(2, 6);
    for (size_t i = 0; i < words.size(); ++i) {
        std::string w = words[i];
        if (wild) {
            if (Chance(0.15))
                for (char& c : w) c = Chance(0.5) ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
            // Appends a single byte outside ASCII, which the key's lower-casing leaves as it is.
            if (Chance(0.05)) w += Chance(0.5) ? "\xC9" : "\xE9";
        } else if (sentenceLeft == 0 || i == 0) {
            w[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(w[0])));
        }
        out += w;
        // No separator follows the last word; half the time it gets a closing mark instead.
        if (i + 1 == words.size()) {
            if (Chance(0.5)) out += wild ? rough[Range(0, static_cast<int>(std::size(rough)) - 1)] : ".\n";
            break;
        }
        if (wild) {
            out += rough[Range(0, static_cast<int>(std::size(rough)) - 1)];
        } else if (--sentenceLeft > 0) {
            out += Chance(0.08) ? ", " : " ";
        } else {
            sentenceLeft = Range(4, 24);
            if (--paragraphLeft > 0) {
                out += ". ";
            } else {
                paragraphLeft = Range(2, 6);
                out += ".\n\n";
            }
        }
    }
    return out;
}

std::vector<std::string> TArticleSetGenerator::Generate(const TArticleSetShape& shape) {
    std::vector<double> weights(static_cast<size_t>(shape.Vocabulary));
    // Weight 1/(rank + 1): rank 0 is twice as likely as rank 1 and three times as likely as rank
    // 2.
    for (size_t r = 0; r < weights.size(); ++r) weights[r] = 1.0 / static_cast<double>(r + 1);
    std::discrete_distribution<int> pick(weights.begin(), weights.end());

    std::vector<std::vector<std::string>> words(static_cast<size_t>(shape.Articles));
    for (auto& article : words) {
        const int n = Range(shape.MinWords, shape.MaxWords);
        for (int i = 0; i < n; ++i) article.push_back(VocabularyWord(pick(FRandom)));
    }
    // Passages come from the articles as first drawn, so a planted passage is never itself
    // made of planted words.
    const std::vector<std::vector<std::string>> original = words;
    const int64_t pairs = int64_t{shape.Articles} * (shape.Articles - 1) / 2;
    // Rounded to the nearest passage: 30 articles give 435 pairs, and a rate of 0.05 gives 21.75,
    // so 22 passages.
    const int64_t planted = static_cast<int64_t>(static_cast<double>(pairs) * shape.PairsSharing + 0.5);
    for (int64_t k = 0; k < planted && shape.Articles > 1; ++k) {
        const int from = Range(0, shape.Articles - 1);
        // Drawing from Articles - 1 values and stepping past from makes to differ from from.
        int to = Range(0, shape.Articles - 2);
        if (to >= from) ++to;
        const auto& source = original[static_cast<size_t>(from)];
        // An empty source still uses up one of the planted passages.
        if (source.empty()) continue;
        // The length is capped at the source's size, so the start range below is never empty.
        const int length = std::min(Range(shape.MinPassage, shape.MaxPassage), static_cast<int>(source.size()));
        const int start = Range(0, static_cast<int>(source.size()) - length);
        auto& target = words[static_cast<size_t>(to)];
        // at may equal the target's size, which appends the passage at the end.
        const int at = Range(0, static_cast<int>(target.size()));
        target.insert(target.begin() + at, source.begin() + start, source.begin() + start + length);
    }
    std::vector<std::string> texts;
    texts.reserve(words.size());
    for (const auto& article : words) texts.push_back(Join(article, shape.Wild));
    return texts;
}

void TArticleSetGenerator::GenerateNearCopies(const TArticleSetShape& shape,
                                              const std::function<void(std::string&& text)>& article) {
    std::vector<double> weights(static_cast<size_t>(shape.Vocabulary));
    for (size_t r = 0; r < weights.size(); ++r) weights[r] = 1.0 / static_cast<double>(r + 1);
    std::discrete_distribution<int> pick(weights.begin(), weights.end());
    std::vector<std::string> original, copy;
    // made counts originals and copies alike, so the copies of the last family stop once Articles
    // texts are out.
    for (int made = 0; made < shape.Articles;) {
        original.clear();
        const int n = Range(shape.MinWords, shape.MaxWords);
        for (int i = 0; i < n; ++i) original.push_back(VocabularyWord(pick(FRandom)));
        article(Join(original, shape.Wild));
        ++made;
        for (int copies = Range(0, shape.NearCopies); copies > 0 && made < shape.Articles; --copies, ++made) {
            copy.clear();
            for (const std::string& w : original) {
                if (!Chance(shape.EditRate)) {
                    copy.push_back(w);
                    continue;
                }
                // 0 replaces the word, 1 drops it, 2 inserts a new word before it.
                const int edit = Range(0, 2);  // replace, drop or add a word
                if (edit != 1) copy.push_back(VocabularyWord(pick(FRandom)));
                if (edit == 2) copy.push_back(w);
            }
            article(Join(copy, shape.Wild));
        }
    }
}

}  // namespace corvelle::testgen
