// The scan against the brute-force loop: every pair compared both ways by the engine, as the
// compare command does it one pair at a time.
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <tuple>

#include "ArticleScanner.h"
#include "ArticleSetGenerator.h"
#include "Segmenter.h"

namespace corvelle {
namespace {

using testgen::TArticleSetGenerator;
using testgen::TArticleSetShape;

std::vector<int32_t> Colors(const TListWords& words) {
    std::vector<int32_t> out;
    for (int i = 0; i < words.Count(); ++i) out.push_back(words.Items(i)->Color);
    return out;
}

// One direction of one pair: counts and every word's colour in both articles.
struct TRun {
    int Found = 0;
    std::vector<int32_t> Colors1, Colors2;
    bool operator==(const TRun&) const = default;
};

TRun Capture(const TComparisonEngine& e, int found) { return {found, Colors(e.FWords1), Colors(e.FWords2)}; }

TRun BruteForce(const std::string& text1, const std::string& text2, int minLength, int unit) {
    TComparisonEngine e;
    e.SetText1(text1);
    e.SetText2(text2);
    e.FMinLength = minLength;
    e.FUnitKind = unit;
    const int found = e.RunComparison();
    return Capture(e, found);
}

struct TCase {
    const char* Name;
    uint32_t Seed;
    TArticleSetShape Shape;
    int MinLength;
    int Unit;
    double Threshold;
    unsigned Threads;
};

void PrintTo(const TCase& c, std::ostream* os) { *os << c.Name; }

class ScanDifferential : public testing::TestWithParam<TCase> {};

TEST_P(ScanDifferential, EqualsComparingEveryPairBothWays) {
    const TCase& c = GetParam();
    TArticleSetGenerator gen(c.Seed);
    std::vector<std::string> texts;
    for (const std::string& raw : gen.Generate(c.Shape)) texts.push_back(ArticleTextFromFile(raw));

    TScanSettings settings;
    settings.MinLength = c.MinLength;
    settings.UnitKind = c.Unit;
    settings.Threshold = c.Threshold;
    settings.Threads = c.Threads;
    TArticleScanner scanner(settings);
    for (const std::string& t : texts) scanner.Add(t);

    std::mutex lock;
    std::map<std::pair<int, int>, std::pair<TRun, TRun>> observed;
    std::map<std::pair<int, int>, bool> observedListed;
    const std::vector<TScanPair> rows =
        scanner.Run([&](const TScanPair& p, bool listed, const TComparisonEngine& ofSecond, const TComparisonEngine& ofFirst) {
            std::lock_guard<std::mutex> guard(lock);
            auto [it, added] = observed.try_emplace({p.First, p.Second}, Capture(ofSecond, p.Found2), Capture(ofFirst, p.Found1));
            EXPECT_TRUE(added) << "pair compared twice: " << p.First << "," << p.Second;
            observedListed[{p.First, p.Second}] = listed;
        });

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

    int expectedRows = 0, nonZeroPairs = 0;
    const int n = static_cast<int>(texts.size());
    for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b) {
            SCOPED_TRACE(testing::Message() << "pair " << a << "," << b);
            const TRun ofSecond = BruteForce(texts[a], texts[b], c.MinLength, c.Unit);
            const TRun ofFirst = BruteForce(texts[b], texts[a], c.MinLength, c.Unit);
            const int words1 = static_cast<int>(ofFirst.Colors2.size()), words2 = static_cast<int>(ofSecond.Colors2.size());
            // At or above the threshold, decided on the counts: found * 100 >= threshold * words.
            auto reaches = [&](int found, int words) { return words > 0 ? found * 100.0 >= c.Threshold * words : c.Threshold <= 0; };
            const bool listed = reaches(ofFirst.Found, words1) || reaches(ofSecond.Found, words2);
            nonZeroPairs += ofFirst.Found + ofSecond.Found > 0;
            const auto row = byPair.find({a, b});
            if (listed) {
                ++expectedRows;
                ASSERT_NE(row, byPair.end()) << "pair missing from the scan";
                EXPECT_EQ(row->second.Found1, ofFirst.Found);
                EXPECT_EQ(row->second.Found2, ofSecond.Found);
                EXPECT_EQ(row->second.Words1, words1);
                EXPECT_EQ(row->second.Words2, words2);
            } else {
                EXPECT_EQ(row, byPair.end()) << "pair below the threshold listed";
            }
            const auto seen = observed.find({a, b});
            if (seen != observed.end()) {
                EXPECT_EQ(seen->second.first, ofSecond) << "colours of the run with " << a << " as article 1";
                EXPECT_EQ(seen->second.second, ofFirst) << "colours of the run with " << b << " as article 1";
                EXPECT_EQ(observedListed[std::make_pair(a, b)], listed);
            } else if (row != byPair.end()) {
                // Listed without a comparison: only right when nothing at all is painted.
                EXPECT_FALSE(row->second.Compared);
                EXPECT_EQ(ofFirst.Found + ofSecond.Found, 0);
                for (const auto* colors : {&ofFirst.Colors1, &ofFirst.Colors2, &ofSecond.Colors1, &ofSecond.Colors2})
                    for (int32_t color : *colors) EXPECT_EQ(color, NoHighlight);
            }
        }
    EXPECT_EQ(static_cast<int>(rows.size()), expectedRows);
    // The generated sets are meant to exercise both outcomes.
    EXPECT_GT(nonZeroPairs, 0);
    EXPECT_LT(static_cast<int>(observed.size()), n * (n - 1) / 2) << "every pair was compared: the index selected nothing";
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
    int comparisons = 0;
    const auto rows = scanner.Run([&](const TScanPair& p, bool, const TComparisonEngine&, const TComparisonEngine&) {
        ++comparisons;
        EXPECT_EQ(std::make_pair(p.First, p.Second), std::make_pair(0, 2));
    });
    EXPECT_EQ(comparisons, 1);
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
