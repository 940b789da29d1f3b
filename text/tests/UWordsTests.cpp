/*
 * Tests the word, sentence and paragraph lists. Each record keeps the fields it was added with and
 * is labelled by its start position or first word as decimal text. An index outside the list
 * raises EStringListError naming that index. Records keep their order and addresses across
 * thousands of additions and a clear.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "UWords.h"

using namespace corvelle;

TEST(UWords, AddWordStoresFieldsAndLabelsByStartPos) {
    TListWords words;
    words.ClearAll();  // empty list: nothing to free, nothing raised
    EXPECT_EQ(words.Count(), 0);

    words.AddWord(5, 9, NoHighlight);
    words.AddWord(12, 14, 0x00FFFF);
    ASSERT_EQ(words.Count(), 2);
    EXPECT_EQ(words.Strings(0), "5");
    EXPECT_EQ(words.Items(0)->StartPos, 5);
    EXPECT_EQ(words.Items(0)->EndPos, 9);
    // NoHighlight must read back as 0xFFFFFF.
    EXPECT_EQ(words.Items(0)->Color, 0xFFFFFF);
    EXPECT_EQ(words.Strings(1), "12");
    EXPECT_EQ(words.Items(1)->Color, 0x00FFFF);

    words.ClearAll();
    EXPECT_EQ(words.Count(), 0);
}

TEST(UWords, SentenceAndParagraphListsLabelByFirstWord) {
    TListSentences sentences;
    TListParagraphs paragraphs;
    sentences.AddSentence(3, 7);
    paragraphs.AddParagraph(0, 7);
    EXPECT_EQ(sentences.Strings(0), "3");
    EXPECT_EQ(sentences.Items(0)->LastWord, 7);
    EXPECT_EQ(paragraphs.Strings(0), "0");
    EXPECT_EQ(paragraphs.Items(0)->FirstWord, 0);
}

TEST(UWords, IndexOutsideTheListRaisesWithTheIndex) {
    TListWords words;
    TListSentences sentences;
    TListParagraphs paragraphs;
    words.AddWord(1, 2, NoHighlight);
    // Each case reads one out-of-range index, including a negative one, and the message must carry
    // the index exactly as passed.
    struct Case { const char* what; std::function<void()> read; const char* message; } cases[] = {
        {"word -1", [&] { words.Items(-1); }, "List index out of bounds (-1)"},
        {"word 1", [&] { words.Items(1); }, "List index out of bounds (1)"},
        {"sentence 0", [&] { sentences.Items(0); }, "List index out of bounds (0)"},
        {"paragraph 4", [&] { paragraphs.Items(4); }, "List index out of bounds (4)"},
    };
    for (const Case& c : cases) {
        try {
            c.read();
            // Reached only when the read returned normally instead of raising.
            ADD_FAILURE() << c.what << ": no exception";
        } catch (const EStringListError& e) {
            EXPECT_EQ(e.Message(), c.message) << c.what;
        }
    }
}

// Records live in blocks of growing size: across many blocks every record keeps its place,
// its address and its label, and a list emptied and refilled holds only the new records.
TEST(UWords, ManyRecordsKeepOrderAddressesAndLabels) {
    TListWords words;
    std::vector<TWord*> added;
    for (int i = 0; i < 5000; ++i) added.push_back(words.AddWord(2 * i + 1, 2 * i + 2, i));
    ASSERT_EQ(words.Count(), 5000);
    int visited = 0;
    words.ForEach([&](const TWord& w) {
        EXPECT_EQ(&w, added[static_cast<size_t>(visited)]);
        EXPECT_EQ(w.Color, visited);
        ++visited;
    });
    EXPECT_EQ(visited, 5000);
    // The sampled indices cover both ends of the list and the neighbouring pairs 63/64 and
    // 191/192.
    for (int i : {0, 63, 64, 191, 192, 4999}) {
        EXPECT_EQ(words.Items(i), added[static_cast<size_t>(i)]) << i;
        EXPECT_EQ(words.Items(i)->StartPos, 2 * i + 1) << i;
        EXPECT_EQ(words.Strings(i), std::to_string(2 * i + 1)) << i;
    }

    words.ClearAll();
    for (int i = 0; i < 100; ++i) words.AddWord(i + 1, i + 2, NoHighlight);
    ASSERT_EQ(words.Count(), 100);
    EXPECT_EQ(words.Items(99)->StartPos, 100);
    // Before the clear, the record at place 64 had colour 64. NoHighlight here shows that
    // refilling holds only the new records.
    EXPECT_EQ(words.Items(64)->Color, NoHighlight);
    EXPECT_THROW(words.Items(100), EStringListError);
}
