// The engine against the literal transcription of the rules, colour by colour.
#include <gtest/gtest.h>

#include "ArticleGenerator.h"
#include "ComparisonEngine.h"
#include "ComparisonOracle.h"

using namespace corvelle;

namespace {

// Runs both on the same pair; returns a description of the first difference, "" if none.
std::string Difference(const testgen::TArticlePair& pair, int minLength, int unit, int* painted = nullptr) {
    TComparisonEngine fast, slow;
    for (TComparisonEngine* e : {&fast, &slow}) {
        e->SetText1(pair.Text1);
        e->SetText2(pair.Text2);
        e->FMinLength = minLength;
        e->FUnitKind = unit;
    }
    const int fastCount = fast.RunComparison();
    const int slowCount = oracle::RunComparison(slow);
    if (painted) *painted = slowCount;
    std::string where;
    if (fastCount != slowCount) where = "count " + std::to_string(fastCount) + " != " + std::to_string(slowCount);
    for (int i = 0; where.empty() && i < fast.FWords1.Count(); ++i)
        if (fast.FWords1.Items(i)->Color != slow.FWords1.Items(i)->Color) where = "article 1 word " + std::to_string(i);
    for (int i = 0; where.empty() && i < fast.FWords2.Count(); ++i)
        if (fast.FWords2.Items(i)->Color != slow.FWords2.Items(i)->Color) where = "article 2 word " + std::to_string(i);
    if (where.empty() && fast.FColorIndex != slow.FColorIndex) where = "colour index";
    if (where.empty()) return "";
    return where + " with min " + std::to_string(minLength) + " unit " + std::to_string(unit) + "\ntext1 " +
           testgen::Escaped(pair.Text1) + "\ntext2 " + testgen::Escaped(pair.Text2);
}

}  // namespace

TEST(ComparisonDifferential, SmallVocabularyPairsMatchTheRulesExactly) {
    testgen::TArticleGenerator gen(20261212);
    int withMatches = 0, failures = 0;
    for (int round = 0; round < 6000 && failures < 3; ++round) {
        testgen::TArticlePair pair = gen.SmallPair(round % 10 == 0 ? 90 : 30);
        const int minLength = gen.Range(1, 6);
        const int unit = gen.Range(0, 2);
        int painted = 0;
        std::string diff = Difference(pair, minLength, unit, &painted);
        if (!diff.empty()) {
            ++failures;
            ADD_FAILURE() << diff;
        }
        withMatches += painted > 0;
    }
    EXPECT_EQ(failures, 0);
    // The generator must keep producing pairs that exercise painting, not just misses.
    EXPECT_GT(withMatches, 3000);
}

TEST(ComparisonDifferential, NaturalPairsWithCopiedPassagesMatchTheRules) {
    testgen::TArticleGenerator gen(7);
    for (int round = 0; round < 12; ++round) {
        testgen::TArticlePair pair = gen.LargePair(gen.Range(100, 600), 0.3);
        for (int minLength : {1, 2, 3, 5})
            for (int unit : {ukWords, ukSentences, ukParagraphs}) {
                std::string diff = Difference(pair, minLength, unit);
                ASSERT_EQ(diff, "");
            }
    }
}

// A handful of distinct words: every pair recurs dozens of times, so the search runs through
// long occurrence lists, entering them anywhere along their length.
TEST(ComparisonDifferential, LongOccurrenceListsMatchTheRules) {
    testgen::TArticleGenerator gen(11);
    for (int round = 0; round < 20; ++round) {
        testgen::TArticlePair pair = gen.LargePair(gen.Range(200, 800), 0.3, gen.Range(2, 8));
        for (int minLength : {1, 2, 3, 5}) {
            std::string diff = Difference(pair, minLength, ukWords);
            ASSERT_EQ(diff, "");
        }
    }
}
