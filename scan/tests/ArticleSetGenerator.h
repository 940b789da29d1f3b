// Random sets of articles for the scan's differential tests and benchmark: a Zipf-like
// vocabulary, sentences and paragraphs, and passages copied between some of the pairs.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace corvelle::testgen {

struct TArticleSetShape {
    int Articles = 20;
    int MinWords = 0, MaxWords = 60;  // words of each article before passages are planted
    int Vocabulary = 12;              // distinct words; rank r is drawn with weight 1/(r+1)
    double PairsSharing = 0.1;        // fraction of the pairs that get a passage planted
    int MinPassage = 1, MaxPassage = 12;
    bool Wild = true;  // every delimiter, lone CR and LF, mixed case, bytes >= 0x80
    // Near-copies mode (GenerateNearCopies): articles come in families of an original and 0 to
    // NearCopies copies of it, each copy with about EditRate of its words replaced, dropped or
    // added; similar pairs then grow linearly with the set, as in real collections.
    int NearCopies = 5;
    double EditRate = 0.1;
};

class TArticleSetGenerator {
public:
    explicit TArticleSetGenerator(uint32_t seed) : FRandom(seed) {}

    // The articles' texts, as they would be read from plain text files.
    std::vector<std::string> Generate(const TArticleSetShape& shape);
    // The articles of the near-copies mode, handed over one at a time (a family's members
    // together, the original first), so that sets of any size take little memory.
    void GenerateNearCopies(const TArticleSetShape& shape, const std::function<void(std::string&& text)>& article);

    int Range(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(FRandom); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(FRandom); }

private:
    static std::string VocabularyWord(int rank);
    std::string Join(const std::vector<std::string>& words, bool wild);

    std::mt19937 FRandom;
};

}  // namespace corvelle::testgen
