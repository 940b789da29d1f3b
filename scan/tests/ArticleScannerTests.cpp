// The scan against the brute-force loop: every pair compared both ways by the engine, as the
// compare command does it one pair at a time.
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "ArticleScanner.h"
#include "ArticleSetGenerator.h"
#include "Segmenter.h"

namespace corvelle {
namespace {

using testgen::TArticleSetGenerator;
using testgen::TArticleSetShape;

// One direction of one pair as the compare command runs it: the words of article 2 painted.
int BruteForce(const std::string& text1, const std::string& text2, int minLength, int unit) {
    TComparisonEngine e;
    e.SetText1(text1);
    e.SetText2(text2);
    e.FMinLength = minLength;
    e.FUnitKind = unit;
    return e.RunComparison();
}

int WordsOf(const std::string& text) {
    TListWords words;
    TListSentences sentences;
    TListParagraphs paragraphs;
    ParseArticle(text, words, sentences, paragraphs);
    return words.Count();
}

struct TCase {
    const char* Name;
    uint32_t Seed;
    TArticleSetShape Shape;
    int MinLength;
    int Unit;
    double Threshold;
    unsigned Threads;
    bool NearCopies = false;  // families of near-copies instead of planted passages
};

void PrintTo(const TCase& c, std::ostream* os) { *os << c.Name; }

class ScanDifferential : public testing::TestWithParam<TCase> {};

// Checks a scan's rows against every pair compared both ways by the engine, one pair at a
// time; archive articles (when any) are never paired with each other.
void ExpectBruteForceRows(const std::vector<std::string>& texts, const std::vector<bool>& archive, const TScanSettings& settings) {
    TArticleScanner scanner(settings);
    for (size_t i = 0; i < texts.size(); ++i) scanner.Add(texts[i], archive.empty() ? false : archive[i]);
    const std::vector<TScanPair> rows = scanner.Run();

    std::map<std::pair<int, int>, TScanPair> byPair;
    for (size_t i = 0; i < rows.size(); ++i) {
        const TScanPair& r = rows[i];
        ASSERT_LT(r.First, r.Second);
        EXPECT_TRUE(byPair.emplace(std::make_pair(r.First, r.Second), r).second) << "row listed twice";
        if (i > 0) {
            // Larger percentages first: compare the larger fractions by cross-multiplying.
            auto larger = [](const TScanPair& p) {
                const bool second = int64_t{p.Found2} * std::max(p.Words1, 1) >= int64_t{p.Found1} * std::max(p.Words2, 1);
                return second ? std::make_pair(p.Found2, std::max(p.Words2, 1)) : std::make_pair(p.Found1, std::max(p.Words1, 1));
            };
            const auto [f0, w0] = larger(rows[i - 1]);
            const auto [f1, w1] = larger(r);
            EXPECT_GE(int64_t{f0} * w1, int64_t{f1} * w0) << "rows not sorted by the larger percentage";
        }
    }

    int expectedRows = 0, nonZeroPairs = 0, compared = 0;
    const int n = static_cast<int>(texts.size());
    for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b) {
            SCOPED_TRACE(testing::Message() << "pair " << a << "," << b);
            const auto row = byPair.find({a, b});
            if (!archive.empty() && archive[static_cast<size_t>(a)] && archive[static_cast<size_t>(b)]) {
                EXPECT_EQ(row, byPair.end()) << "two archive articles paired";
                continue;
            }
            const int found2 = BruteForce(texts[a], texts[b], settings.MinLength, settings.UnitKind);
            const int found1 = BruteForce(texts[b], texts[a], settings.MinLength, settings.UnitKind);
            const int words1 = WordsOf(texts[a]), words2 = WordsOf(texts[b]);
            // At or above the threshold, decided on the counts: found * 100 >= threshold * words.
            auto reaches = [&](int found, int words) {
                return words > 0 ? found * 100.0 >= settings.Threshold * words : settings.Threshold <= 0;
            };
            const bool listed = reaches(found1, words1) || reaches(found2, words2);
            nonZeroPairs += found1 + found2 > 0;
            if (listed) {
                ++expectedRows;
                ASSERT_NE(row, byPair.end()) << "pair missing from the scan";
                EXPECT_EQ(row->second.Found1, found1);
                EXPECT_EQ(row->second.Found2, found2);
                EXPECT_EQ(row->second.Words1, words1);
                EXPECT_EQ(row->second.Words2, words2);
                // Listed without a comparison: only right when nothing at all is painted.
                if (!row->second.Compared) {
                    EXPECT_EQ(found1 + found2, 0);
                }
                compared += row->second.Compared;
            } else {
                EXPECT_EQ(row, byPair.end()) << "pair below the threshold listed";
            }
        }
    EXPECT_EQ(static_cast<int>(rows.size()), expectedRows);
    // The generated sets are meant to exercise both outcomes.
    EXPECT_GT(nonZeroPairs, 0);
    EXPECT_LE(scanner.Progress().PairsToCompare, scanner.PairCount());
    if (settings.Threshold <= 0) {
        EXPECT_LT(compared, n * (n - 1) / 2) << "every pair was compared: the index selected nothing";
    }
}

TEST_P(ScanDifferential, EqualsComparingEveryPairBothWays) {
    const TCase& c = GetParam();
    TArticleSetGenerator gen(c.Seed);
    std::vector<std::string> texts;
    if (c.NearCopies)
        gen.GenerateNearCopies(c.Shape, [&](std::string&& raw) { texts.push_back(ArticleTextFromFile(raw)); });
    else
        for (const std::string& raw : gen.Generate(c.Shape)) texts.push_back(ArticleTextFromFile(raw));
    TScanSettings settings;
    settings.MinLength = c.MinLength;
    settings.UnitKind = c.Unit;
    settings.Threshold = c.Threshold;
    settings.Threads = c.Threads;
    ExpectBruteForceRows(texts, {}, settings);
    // The same set with a third of it as the archive, its keys read in many small slices.
    std::vector<bool> archive;
    for (size_t i = 0; i < texts.size(); ++i) archive.push_back(i % 3 == 1);
    settings.KeysPerPass = 97;
    ExpectBruteForceRows(texts, archive, settings);
}

TArticleSetShape Wild(int articles, int maxWords, int vocabulary) {
    TArticleSetShape s;
    s.Articles = articles;
    s.MaxWords = maxWords;
    s.Vocabulary = vocabulary;
    return s;
}

TArticleSetShape Natural(int articles, int minWords, int maxWords) {
    TArticleSetShape s;
    s.Articles = articles;
    s.MinWords = minWords;
    s.MaxWords = maxWords;
    s.Vocabulary = 3000;
    s.PairsSharing = 0.05;
    s.MinPassage = 8;
    s.MaxPassage = 40;
    s.Wild = false;
    return s;
}

// Small vocabularies make the shrinking end windows and short sentences match often; the
// natural sets are the benchmark's kind of folder in small.
const TCase kCases[] = {
    {"words_min3", 1, Wild(30, 40, 40), 3, ukWords, 1, 2},
    {"words_min1", 2, Wild(24, 30, 60), 1, ukWords, 1, 2},
    {"words_min5_all_pairs", 3, Wild(26, 50, 80), 5, ukWords, 0, 3},
    {"words_min2_threshold_10", 4, Wild(30, 40, 50), 2, ukWords, 10, 1},
    {"words_min20", 5, Wild(20, 60, 30), 20, ukWords, 1, 2},
    {"sentences_min1", 6, Wild(30, 40, 60), 1, ukSentences, 1, 2},
    {"sentences_min2_all_pairs", 7, Wild(24, 50, 200), 2, ukSentences, 0, 2},
    {"paragraphs_min1", 8, Wild(30, 40, 60), 1, ukParagraphs, 5, 2},
    {"paragraphs_min3", 9, Wild(24, 60, 30), 3, ukParagraphs, 0.5, 2},
    {"natural_words_min5", 10, Natural(40, 150, 400), 5, ukWords, 1, 2},
    {"natural_words_min5_threshold_0", 11, Natural(30, 100, 300), 5, ukWords, 0, 2},
    {"natural_sentences_min1", 12, Natural(30, 100, 300), 1, ukSentences, 1, 2},
    {"near_copies_words_min6", 13, Natural(40, 80, 200), 6, ukWords, 1, 2, true},
    {"near_copies_words_min6_threshold_30", 14, Natural(40, 80, 200), 6, ukWords, 30, 2, true},
    {"near_copies_sentences_min2", 15, Natural(30, 80, 200), 2, ukSentences, 5, 2, true},
    {"near_copies_wild_words_min3", 16, Wild(40, 60, 40), 3, ukWords, 1, 2, true},
    // Articles that repeat their sequences far more often than prose: compared by the engine's
    // own search instead of the sequence index.
    {"repetitive_words_min3", 17, Wild(10, 600, 3), 3, ukWords, 1, 2},
};

INSTANTIATE_TEST_SUITE_P(Sets, ScanDifferential, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<TCase>& info) { return std::string(info.param.Name); });

TEST(ArticleScanner, PairsWithoutACommonWordAreNeverCompared) {
    TScanSettings settings;
    settings.MinLength = 1;
    settings.Threshold = 0;
    TArticleScanner scanner(settings);
    scanner.Add("alpha beta gamma");
    scanner.Add("delta epsilon");
    scanner.Add("Beta zeta");  // shares 'beta' with the first only
    const auto rows = scanner.Run();
    EXPECT_EQ(scanner.Progress().PairsToCompare, 1);
    ASSERT_EQ(rows.size(), 3u);  // threshold 0 lists every pair
    const auto first = std::make_tuple(rows[0].First, rows[0].Second, rows[0].Found1, rows[0].Found2);
    EXPECT_EQ(first, std::make_tuple(0, 2, 1, 1));
    for (size_t i = 1; i < rows.size(); ++i) {
        EXPECT_FALSE(rows[i].Compared);
        EXPECT_EQ(rows[i].Found1 + rows[i].Found2, 0);
    }
}

TEST(ArticleScanner, EmptySetsAndEmptyArticles) {
    TArticleScanner none({});
    EXPECT_TRUE(none.Run().empty());
    TScanSettings settings;
    settings.Threshold = 0;
    TArticleScanner blanks(settings);
    blanks.Add("");
    blanks.Add(" ,. \r\n");
    const auto rows = blanks.Run();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Words1 + rows[0].Words2, 0);
    EXPECT_EQ(rows[0].Found1 + rows[0].Found2, 0);
}

}  // namespace
}  // namespace corvelle
