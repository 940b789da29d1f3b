// Duplicate detection: slides windows over article 1, finds each in article 2 and paints
// both runs in one of six highlight colours. Portable: no platform headers.
//
// The main window owns one engine and keeps its article state current; a Compare command
// parses both texts into the lists, sets FMinLength and FUnitKind and calls RunComparison.
// The match search of a run (TMatchSearch) keeps its working state to itself, so engines
// share nothing and each may run on a thread of its own.
#pragma once

#include <cstdint>
#include <string>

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
    void SetText1(std::string&& text);  // takes the text over without a copy
    void SetText2(std::string&& text);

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
};

}  // namespace corvelle
