// The match search of one comparison run: finds a window of article-1 words in article 2,
// searching forward from where the previous match began, and paints both runs. Portable.
//
// Words compare as integer ids (ASCII-only lower-casing) given once per run. A candidate
// position of article 2 must hold every word of the window (every word but the last before
// the search wraps), so the search visits only the occurrences of one pair of consecutive
// words of the window, the rarest by its bucket (its first word, for a one- or two-word
// window), and after a wrap only those not painted yet; the outcome of every step, and so every colour, is that of the
// word-by-word search it replaces.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "UWords.h"

namespace corvelle {

class TMatchSearch {
public:
    // Reads both articles' words and colours; colorIndex is the run's colour index, read and
    // advanced by FindMatch. The lists and texts are not changed until StoreColors.
    TMatchSearch(const std::string& text1, const TListWords& words1, const std::string& text2,
                 const TListWords& words2, int32_t& colorIndex);

    // First..Last: the window as inclusive word indices of article 1, valid and in order.
    // On success paints both runs, sets MatchFirst..MatchLast and SearchPos := MatchFirst.
    // On failure paints nothing; SearchPos is unchanged, or -1 when the search wrapped.
    bool FindMatch(int First, int Last, int& SearchPos, int& MatchFirst, int& MatchLast);

    // Writes the colours back into the word lists; returns the number of article-2 words painted.
    int StoreColors(TListWords& words1, TListWords& words2) const;

private:
    enum class TScan { None, Success, Wrap };
    // A word as the search sees it: id (-1 in article 1: absent from article 2) and colour,
    // side by side as every comparison reads both.
    struct TSlot {
        int32_t Id;
        int32_t Color;
    };
    // An occurrence of a word or pair in article 2, with its skip link for the search after a
    // wrap: Next is its own index while the occurrence may still match; once found painted it
    // links onwards, so the occurrence is passed over at once ever after.
    struct TOccurrence {
        int32_t Pos;
        int32_t Next;
    };
    struct TRange {
        int32_t Begin, End;
    };
    // Occurrences to visit for a window: entries Begin..End of FWordAt or FPairAt, each Offset
    // words into the window.
    struct TCandidates {
        bool Pair;
        int32_t Begin, End;
        int Offset;
    };

    TScan ScanFirstPass(int First, int length, int start, bool wrapped, int32_t current, int& found);
    bool ScanSecondPass(int First, int length, int& found);
    int BrokenOffset(int First, int length) const;
    TCandidates Candidates(int First, int count);
    void IndexPairs();
    size_t PairBucket(int32_t a, int32_t b) const;
    void Paint(int First, int Last, int matchFirst, int32_t color);

    int32_t& FColorIndex;
    std::vector<TSlot> FArticle1, FArticle2;
    // Occurrences of each id in article 2, in text order: id w at FWordAt[FWordStart[w] ..
    // FWordStart[w + 1]).
    std::vector<int32_t> FWordStart;
    std::vector<TOccurrence> FWordAt;
    // Pairs of consecutive words of article 2 by bucket of their two ids, made when a window
    // first needs them: bucket b at FPairAt[FPairStart[b] .. FPairStart[b + 1]), in text order.
    // FPairs1[i]: the entries of the bucket of words i, i + 1 of article 1 (none when one of
    // the words is not in article 2).
    std::vector<int32_t> FPairStart;
    std::vector<TRange> FPairs1;
    std::vector<TOccurrence> FPairAt;
    int FPairShift = 63;
};

}  // namespace corvelle
