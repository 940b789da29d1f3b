/*
 * Fills each article's word, sentence and paragraph lists from its stored text. A comparison
 * slides windows of article 1 through NextWindow and hands each one to a single TMatchSearch. That
 * search keeps the position in article 2 and advances the engine's colour index, and its colours
 * are written back into both word lists at the end. The percent helpers turn the painted count
 * into a share of article 2's words.
 */
#include "ComparisonEngine.h"

#include <algorithm>

#include "MatchSearch.h"
#include "Segmenter.h"

namespace corvelle {

void TComparisonEngine::SetText1(const std::string& text) {
    // The parse runs on the stored member, so word positions point into FText1 and not into the
    // argument.
    FText1 = text;
    ParseArticle(FText1, FWords1, FSentences1, FParagraphs1);
}

void TComparisonEngine::SetText2(const std::string& text) {
    FText2 = text;
    ParseArticle(FText2, FWords2, FSentences2, FParagraphs2);
}

void TComparisonEngine::SetText1(std::string&& text) {
    FText1 = std::move(text);
    ParseArticle(FText1, FWords1, FSentences1, FParagraphs1);
}

void TComparisonEngine::SetText2(std::string&& text) {
    FText2 = std::move(text);
    ParseArticle(FText2, FWords2, FSentences2, FParagraphs2);
}

// Indices 1..6 are the values the match search cycles FColorIndex through.
int32_t TComparisonEngine::HighlightColor(int index) {
    switch (index) {
        case 1: return 0xFFFF00;  // aqua
        case 2: return 0xC0DCC0;  // money green
        case 3: return 0x00FFFF;  // yellow
        case 4: return 0x0000FF;  // red
        case 5: return 0x008080;  // olive
        case 6: return 0xC0C0C0;  // silver
        default: return NoHighlight;
    }
}

double TComparisonEngine::DuplicatePercent(int count, int words2) {
    if (words2 <= 0) return 0;
    // e.g. 7 painted of 40 words gives 17.5.
    return static_cast<double>(count) / words2 * 100;
}

int TComparisonEngine::ShownPercent(int count, int words2) {
    if (words2 <= 0) return 0;
    // Exact rational rounding: a binary double would turn e.g. 17.5 into 17.4999...
    const int64_t scaled = static_cast<int64_t>(count) * 100;
    // e.g. count 7, words2 40: scaled 700, q 17, r 20.
    int64_t q = scaled / words2, r = scaled % words2;
    if (r < 0) {  // negative counts do not occur; keep the floor form anyway
        --q;
        r += words2;
    }
    // Halves go to the even neighbour: 700/40 (q 17, odd) gives 18, and 100/40 (q 2, even) gives
    // 2.
    if (2 * r > words2 || (2 * r == words2 && (q & 1))) ++q;
    return static_cast<int>(q);
}

bool TComparisonEngine::NextWindow(int& Pos, int& First, int& Last) const {
    First = -1;
    Last = -1;
    int n;
    switch (FUnitKind) {
        case ukWords: n = FWords1.Count(); break;
        case ukSentences: n = FSentences1.Count(); break;
        case ukParagraphs: n = FParagraphs1.Count(); break;
        default: return false;
    }
    // Pos starts at -1, so the first call yields unit 0; each call moves one unit on, so windows
    // overlap.
    ++Pos;
    if (Pos > n - 1) return false;
    const int64_t minLength = std::max<int32_t>(FMinLength, 1);
    // Windows are clipped at the last unit: with 10 words, FMinLength 3 and Pos 8, the window is
    // words 8..9, shorter than the minimum.
    const int lastUnit = static_cast<int>(std::min<int64_t>(n - 1, Pos + minLength - 1));
    switch (FUnitKind) {
        case ukWords:
            First = Pos;
            Last = lastUnit;
            break;
        case ukSentences:
            // A sentence or paragraph window runs from the first word of unit Pos to the last word
            // of unit lastUnit.
            First = FSentences1.Items(Pos)->FirstWord;
            Last = FSentences1.Items(lastUnit)->LastWord;
            break;
        default:
            First = FParagraphs1.Items(Pos)->FirstWord;
            Last = FParagraphs1.Items(lastUnit)->LastWord;
            break;
    }
    return true;
}

int TComparisonEngine::RunComparison() {
    // The search holds a reference to FColorIndex and advances it; searchPos -1 starts the search
    // at article 2's first word.
    FColorIndex = 0;
    TMatchSearch search(FText1, FWords1, FText2, FWords2, FColorIndex);
    const int n1 = FWords1.Count();
    int pos = -1, searchPos = -1, first, last, matchFirst, matchLast;
    while (NextWindow(pos, first, last)) {
        // Units always point at valid words of their own article; anything else is refused
        // before the search could read outside the word list.
        if (first < 0 || first >= n1) throw EStringListError(Format("List index out of bounds (%d)", first));
        if (last < first || last >= n1) throw EStringListError(Format("List index out of bounds (%d)", last));
        search.FindMatch(first, last, searchPos, matchFirst, matchLast);
    }
    // The return value counts the words of FWords2 that hold any colour after the write-back.
    return search.StoreColors(FWords1, FWords2);
}

}  // namespace corvelle
