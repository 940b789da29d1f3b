// Duplicate detection: slides windows over article 1, finds each in article 2 and paints
// both runs in one of six highlight colours. Portable: no platform headers.
//
// The main window owns one engine and keeps its article state current; a Compare command
// parses both texts into the lists, sets FMinLength and FUnitKind and calls RunComparison.
// Words compare as integer ids (ASCII-only lower-casing) prepared once per run, and the
// search jumps between the occurrences of the window's first word (or word pair) in
// article 2; the outcome of every step, and so every colour, is that of the word-by-word
// search it replaces.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "UWords.h"

namespace corvelle {

// Item index of the unit selector.
enum TUnitKind : int32_t { ukWords = 0, ukSentences = 1, ukParagraphs = 2 };

class TComparisonEngine {
public:
    TComparisonEngine() = default;
    TComparisonEngine(const TComparisonEngine&) = delete;
    TComparisonEngine& operator=(const TComparisonEngine&) = delete;

    // Article state. The lists are emptied and refilled, never replaced; word colours are
    // rewritten by RunComparison. The texts are the stored (normalised) article texts the
    // word positions point into.
    TListWords FWords1;
    TListSentences FSentences1;
    TListParagraphs FParagraphs1;
    TListWords FWords2;
    TListSentences FSentences2;
    TListParagraphs FParagraphs2;
    std::string FText1;
    std::string FText2;
    // Minimum length of a matching passage in units; values below 1 count as 1.
    int32_t FMinLength = 1;
    int32_t FUnitKind = ukWords;
    // Colour index of the match search: 0 before the first match, then 1..6.
    int32_t FColorIndex = 0;

    // Stores a text and parses it into that article's lists (all colours NoHighlight).
    void SetText1(const std::string& text);
    void SetText2(const std::string& text);

    // Paints every window of article 1 found in article 2 and returns the number of words
    // of FWords2 that end up painted. Expects freshly parsed lists.
    int RunComparison();

    // Advances Pos to the next window of article 1 and gives its inclusive word range;
    // false (First = Last = -1) when there is none or FUnitKind is not a known kind.
    bool NextWindow(int& Pos, int& First, int& Last) const;

    // Colour of a palette index 1..6; NoHighlight for any other index.
    static int32_t HighlightColor(int index);

    // count / words2 * 100, or 0 when article 2 has no words.
    static double DuplicatePercent(int count, int words2);
    // The same as a whole number, halves rounded to even, computed exactly.
    static int ShownPercent(int count, int words2);

private:
    enum class TScan { None, Success, Wrap };

    bool FindMatch(int First, int Last, int& SearchPos, int& MatchFirst, int& MatchLast);
    TScan ScanFirstPass(int First, int length, int start, bool wrapped, int32_t current, int& found) const;
    bool ScanSecondPass(int First, int length, int& found);
    int BrokenOffset(int First, int length) const;
    void Prepare();
    void Paint(int First, int Last, int matchFirst, int32_t color);

    // Per-run working state, rebuilt by Prepare; sized once so the search allocates nothing.
    std::vector<int32_t> FIds1, FIds2;         // word ids; -1 in article 1: absent from article 2
    std::vector<int32_t> FPair1;               // id of the pair (w[i], w[i+1]) of article 1 in article 2, or -1
    std::vector<int32_t> FColors1, FColors2;   // working copies of the word colours
    // Occurrences of each id (and each pair) of article 2 in text order, grouped by id.
    std::vector<int32_t> FWordStart, FWordPos, FWordRank;
    std::vector<int32_t> FPairStart, FPairPos, FPairRank;
    // Skip links over the occurrence arrays: an occurrence whose word (or either word of the
    // pair) is painted is dead, and find() jumps to the next live one.
    mutable std::vector<int32_t> FWordLive, FPairLive;
};

}  // namespace corvelle
