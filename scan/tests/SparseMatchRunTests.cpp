// Runs through the sequence index against the Compare command's engine on the same texts: tiny
// vocabularies make windows recur, wrap and meet painted words in every way.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ComparisonEngine.h"
#include "SparseMatchRun.h"

namespace corvelle {
namespace {

std::string TextOf(const std::vector<uint32_t>& ids) {
    std::string text;
    for (uint32_t id : ids) text += (text.empty() ? "w" : " w") + std::to_string(id);
    return text;
}

int EngineFound(const std::vector<uint32_t>& ids1, const std::vector<uint32_t>& ids2, int minLength) {
    TComparisonEngine e;
    e.SetText1(TextOf(ids1));
    e.SetText2(TextOf(ids2));
    e.FMinLength = minLength;
    e.FUnitKind = ukWords;
    return e.RunComparison();
}

TEST(SparseMatchRun, PaintsWhatTheEngineDoesInEveryDirection) {
    std::mt19937 random(20261213);
    // Word keys as a scan makes them: any well-mixed value per word number.
    std::vector<uint64_t> wordKeys(8);
    for (size_t i = 0; i < wordKeys.size(); ++i) wordKeys[i] = MixKey(i + 1);
    int painted = 0, runs = 0;
    for (int minLength : {2, 3, 4, 6}) {
        for (int vocabulary : {2, 3, 5, 8}) {
            for (int trial = 0; trial < 250; ++trial) {
                auto article = [&](int most) {
                    std::vector<uint32_t> ids(std::uniform_int_distribution<size_t>(0, static_cast<size_t>(most))(random));
                    for (uint32_t& id : ids) id = std::uniform_int_distribution<uint32_t>(0, static_cast<uint32_t>(vocabulary) - 1)(random);
                    return ids;
                };
                const std::vector<uint32_t> one = article(40), two = article(40);
                TSparseMatchRun run;
                run.SetArticle2(two, wordKeys, minLength);
                const int found = run.CountFound(one);
                SCOPED_TRACE(testing::Message() << "min " << minLength << ": \"" << TextOf(one) << "\" in \"" << TextOf(two) << '"');
                ASSERT_EQ(found, EngineFound(one, two, minLength));
                // The same run again: nothing of the first one is left over.
                ASSERT_EQ(run.CountFound(one), found);
                painted += found > 0;
                ++runs;
            }
        }
    }
    // The sets are meant to paint most of the time and not always.
    EXPECT_GT(painted, runs / 2);
    EXPECT_LT(painted, runs);
}

TEST(SparseMatchRun, OneIndexServesManyArticlesAndSaysWhenItRepeatsTooOften) {
    std::vector<uint64_t> wordKeys(4);
    for (size_t i = 0; i < wordKeys.size(); ++i) wordKeys[i] = MixKey(i + 100);
    const std::vector<uint32_t> two = {0, 1, 2, 3, 0, 1, 2, 0, 1};
    TSparseMatchRun run;
    EXPECT_TRUE(run.SetArticle2(two, wordKeys, 3));
    const std::vector<std::vector<uint32_t>> ones = {{0, 1, 2}, {3, 3, 3}, {1, 2, 0, 1}, {}, {0, 1, 2, 3, 0, 1, 2, 0, 1}};
    for (const std::vector<uint32_t>& one : ones) EXPECT_EQ(run.CountFound(one), EngineFound(one, two, 3)) << TextOf(one);

    std::vector<uint32_t> repetitive;
    for (size_t i = 0; i <= TSparseMatchRun::kMostPositions; ++i) repetitive.insert(repetitive.end(), {0, 1});
    EXPECT_FALSE(run.SetArticle2(repetitive, wordKeys, 3));
    EXPECT_FALSE(run.SetArticle2(repetitive, wordKeys, 2));
}

}  // namespace
}  // namespace corvelle
