#include <gtest/gtest.h>

#include <functional>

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
    struct Case { const char* what; std::function<void()> read; const char* message; } cases[] = {
        {"word -1", [&] { words.Items(-1); }, "List index out of bounds (-1)"},
        {"word 1", [&] { words.Items(1); }, "List index out of bounds (1)"},
        {"sentence 0", [&] { sentences.Items(0); }, "List index out of bounds (0)"},
        {"paragraph 4", [&] { paragraphs.Items(4); }, "List index out of bounds (4)"},
    };
    for (const Case& c : cases) {
        try {
            c.read();
            ADD_FAILURE() << c.what << ": no exception";
        } catch (const EStringListError& e) {
            EXPECT_EQ(e.Message(), c.message) << c.what;
        }
    }
}
