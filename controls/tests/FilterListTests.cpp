/*
 * Tests ParseFilter, which reads a filter string as alternating description and mask fields
 * separated by '|', and SameFilter, which compares two filter strings. Fields are paired in order,
 * a lone trailing field is dropped, and empty fields are kept as empty strings.
 */
#include <gtest/gtest.h>

#include "FilterList.h"

using namespace corvelle;

// In "a||b|c" the empty second field is the mask of "a", so the next pair is ("b", "c"); a
// trailing '|' adds only an empty description, which is dropped.
TEST(FilterListTest, SplitsPairsOfDescriptionAndMask) {
    using E = std::vector<TFilterEntry>;
    struct Case {
        const char* filter;
        E entries;
    } cases[] = {
        {"", {}},
        {"All files", {}},                                   // a description alone is no entry
        {"All files (*.*)|*.*", {{"All files (*.*)", "*.*"}}},
        {"a|b|c|d", {{"a", "b"}, {"c", "d"}}},
        {"a|b|c", {{"a", "b"}}},                             // trailing description dropped
        {"|x", {{"", "x"}}},
        {"a|", {{"a", ""}}},
        {"a||b|c", {{"a", ""}, {"b", "c"}}},
        {"Text|*.txt;*.doc|All|*.*", {{"Text", "*.txt;*.doc"}, {"All", "*.*"}}},
        {"Text|*.txt;*.doc|All|*.*|", {{"Text", "*.txt;*.doc"}, {"All", "*.*"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseFilter(c.filter), c.entries) << '"' << c.filter << '"';
}

// Only letter case may differ: a trailing space or a different mask makes the filters differ.
TEST(FilterListTest, SameFilterIgnoresCaseOnly) {
    EXPECT_TRUE(SameFilter("All files|*.*", "ALL FILES|*.*"));
    EXPECT_TRUE(SameFilter("", ""));
    EXPECT_FALSE(SameFilter("All files|*.*", "All files|*.* "));
    EXPECT_FALSE(SameFilter("Text|*.txt", "Text|*.doc"));
}
