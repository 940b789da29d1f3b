#include <gtest/gtest.h>

#include "WindowIndex.h"

namespace corvelle {
namespace {

uint64_t Sequence(std::initializer_list<const char*> words) {
    uint64_t state = SequenceSeed;
    for (const char* w : words) state = ExtendSequence(state, WordKey(w));
    return FinishSequence(state, static_cast<int>(words.size()));
}

TEST(WindowIndex, KeysFollowTheComparisonsWordEquality) {
    EXPECT_EQ(WordKey("Hello"), WordKey("hELLO"));
    EXPECT_NE(WordKey("\xC9t\xE9"), WordKey("\xE9t\xE9"));  // only A..Z fold
    EXPECT_NE(WordKey("ab"), WordKey("ba"));
    EXPECT_EQ(Sequence({"One", "two"}), Sequence({"one", "TWO"}));
    EXPECT_NE(Sequence({"one", "two"}), Sequence({"two", "one"}));
    EXPECT_NE(Sequence({"a"}), Sequence({"a", "a"}));
    EXPECT_NE(Sequence({"ab"}), Sequence({"a", "b"}));
}

TEST(WindowIndex, GroupsArticlesByKeyAndDropsLoneLongKeys) {
    const uint64_t shared = Sequence({"x", "y"}), lone = Sequence({"p", "q"}), tail = Sequence({"z"});
    std::vector<TWindowSource> sources = {
        {shared, 2, true, 0}, {shared, 0, true, 0}, {shared, 2, true, 0},  // article 2 twice
        {lone, 1, true, 0},                                              // only article 1
        {tail, 1, false, 1}, {tail, 1, false, 1},                        // two short windows
    };
    TWindowIndex index;
    index.Build(std::move(sources), 2, true);
    EXPECT_EQ(index.KeyCount(), 2);
    EXPECT_EQ(index.Find(lone), -1);
    EXPECT_EQ(index.Find(Sequence({"nowhere"})), -1);

    const auto group = index.Sources(index.Find(shared));
    ASSERT_EQ(group.size(), 2u);
    EXPECT_EQ(group[0].Article, 0);
    EXPECT_EQ(group[1].Article, 2);
    const auto shortGroup = index.Sources(index.Find(tail));
    ASSERT_EQ(shortGroup.size(), 1u);
    EXPECT_FALSE(shortGroup[0].Long);
    EXPECT_EQ(shortGroup[0].Words, 2u);  // both windows can paint their word
}

}  // namespace
}  // namespace corvelle
