/*
 * Tests TFileMask, which splits a mask string into patterns and reports whether a file name
 * matches any of them, and the free function MatchesWildcard. Patterns are split at ';' and '|',
 * surrounding spaces are dropped, and only parts that contain a dot are kept, so descriptions and
 * a bare '*' vanish. Matching ignores case, '?' takes exactly one character and '*' takes any run.
 */
#include <gtest/gtest.h>

#include "FileMask.h"

using namespace corvelle;

// In "Text files|*.txt; *.rtf" the description has no dot and is dropped, and the space after ';'
// is trimmed off "*.rtf".
TEST(FileMaskTest, SplitsAtSemicolonAndBarAndKeepsOnlyDottedPatterns) {
    EXPECT_EQ(TFileMask("*.txt;*.doc").Patterns(), (std::vector<std::string>{"*.txt", "*.doc"}));
    EXPECT_EQ(TFileMask("*.*|*.*").Patterns(), (std::vector<std::string>{"*.*", "*.*"}));
    EXPECT_EQ(TFileMask("Text files|*.txt; *.rtf").Patterns(), (std::vector<std::string>{"*.txt", "*.rtf"}));
    EXPECT_TRUE(TFileMask("*").Patterns().empty());
    EXPECT_TRUE(TFileMask("").Patterns().empty());
}

TEST(FileMaskTest, MatchesNamesAgainstAnyPattern) {
    struct Case {
        const char* mask;
        const char* name;
        bool matches;
    } cases[] = {
        {"*.txt;*.doc", "notes.txt", true},
        {"*.txt;*.doc", "REPORT.DOC", true},   // case is ignored
        {"*.txt;*.doc", "image.png", false},
        {"*.txt;*.doc", "notes.txt.bak", false},
        {"*.txt;*.doc", "txt", false},
        {"*.*|*.*", "README", true},           // "*.*" takes names without an extension
        {"*.*|*.*", "a.b.c", true},
        {"a?c.txt", "abc.txt", true},
        {"a?c.txt", "ac.txt", false},
        {"a*b*c.txt", "axxbyyc.txt", true},
        {"a*b*c.txt", "axxcyyb.txt", false},
        {"*", "anything.txt", false},          // patterns without a dot are not tested
        {"draft.*", "draft", true},
        {"draft.*", "drafts", false},
    };
    // On failure each case reports its mask and its file name.
    for (const Case& c : cases) EXPECT_EQ(TFileMask(c.mask).Matches(c.name), c.matches) << c.mask << " / " << c.name;
}

// The 5000-character name meets many stars and a final 'b' that never occurs, and it must be
// rejected in reasonable time; the second call checks that a long name still matches.
TEST(FileMaskTest, LongNamesWithManyStarsMatchWithoutBlowingUp) {
    std::string name(5000, 'a');
    EXPECT_FALSE(MatchesWildcard(name, "*a*a*a*a*a*a*a*a*b"));
    EXPECT_TRUE(MatchesWildcard(name + ".txt", "*a*a*a*.txt"));
}
