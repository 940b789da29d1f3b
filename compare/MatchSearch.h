// The match search of one comparison run: finds a window of article-1 words in article 2,
// searching forward from where the previous match began, and paints both runs. Portable.
//
// Words compare as integer ids (ASCII-only lower-casing) given once per run. A candidate
// position of article 2 must hold every word of the window (every word but the last before
// the search wraps), so the search visits only the occurrences of one pair of consecutive
// words of the window, the rarest by its bucket (its first word, for a one- or two-word
// window), and after a wrap only those not painted yet; the outcome of every step, and so
// every colour, is that of the word-by-word search it replaces.
//
// The working state is kept small, as the search reads it at random: a word is one 32-bit
// slot (id and palette index), an occurrence one 32-bit position, and the indexes are made
// when a window first needs them.
#pragma once

#include <cstdint>
#include <span>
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
    // The same for freshly parsed articles (no colours) given as word ids: article 2's ids lie
    // in 0..idCount-1, and an article-1 word absent from article 2 has any id from idCount on.
    // Callers that compare many articles number the words once for all of them.
    TMatchSearch(std::span<const uint32_t> ids1, std::span<const uint32_t> ids2, uint32_t idCount, int32_t& colorIndex);

    // First..Last: the window as inclusive word indices of article 1, valid and in order.
    // On success paints both runs, sets MatchFirst..MatchLast and SearchPos := MatchFirst.
    // On failure paints nothing; SearchPos is unchanged, or -1 when the search wrapped.
    bool FindMatch(int First, int Last, int& SearchPos, int& MatchFirst, int& MatchLast);

    // Writes the colours back into the word lists; returns the number of article-2 words painted.
    int StoreColors(TListWords& words1, TListWords& words2) const;
    // The number of article-2 words painted so far.
    int PaintedCount2() const;

private:
    enum class TScan { None, Success, Wrap };
    // Occurrences of a word or of a pair of consecutive words of article 2, grouped by key:
    // key k at Pos[Start[k] .. Start[k + 1]), in text order; Pos ends with the past-the-end
    // position. Next holds the skip links of the search after a wrap, made on its first use:
    // Next[i] is i while occurrence i may still match; once it is found painted it links
    // onwards, so the occurrence is passed over at once ever after.
    //
    // An entry of the pair index keeps, below its position (the entry >> Shift), four low bits
    // each of the ids of the words before and after the pair: the search after a wrap passes
    // over most candidates that differ next to the pair without reading article 2 at random.
    struct TOccurrences {
        std::vector<int32_t> Start, Pos, Next;
        int Shift = 0;  // bits below the position: none in the word index, nor in a pair index too long for them
        template <class KeyOf, class ItemOf>
        void Group(size_t keys, size_t count, int32_t end, KeyOf keyOf, ItemOf itemOf);
    };
    struct TRange {
        int32_t Begin, End;
    };
    // Occurrences to visit for a window: entries Begin..End of the word or the pair index,
    // each Offset words into the window.
    struct TCandidates {
        TOccurrences* At;
        int32_t Begin, End;
        int Offset;
    };

    TScan ScanFirstPass(int First, int length, int start, bool wrapped, uint32_t current, int& found);
    bool ScanSecondPass(int First, int length, int& found);
    int BrokenOffset(int First, int length) const;
    TCandidates Candidates(int First, int count);
    void IndexWords();
    void IndexPairs();
    size_t PairBucket(uint32_t a, uint32_t b) const;
    void Paint(int First, int Last, int matchFirst, uint32_t color);

    int32_t& FColorIndex;
    // One slot a word: its id above the palette index of its colour (kNone, 1..6, or kOther
    // for a colour outside the palette, which the run never writes back). An article-1 word
    // absent from article 2 has the id kAbsent.
    std::vector<uint32_t> FArticle1, FArticle2;
    uint32_t FIdCount = 0;
    TOccurrences FWords;
    // Pairs by bucket of their two ids; FPairs1[i]: the entries of the bucket of words i, i + 1
    // of article 1 (none when one of the words is not in article 2).
    TOccurrences FPairs;
    std::vector<TRange> FPairs1;
    int FPairShift = 63;
};

}  // namespace corvelle
