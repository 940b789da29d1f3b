// One direction of a word-window comparison of two articles, as the Compare command runs it,
// visiting only the windows of article 1 that can change the run. Portable: no platform headers.
//
// The comparison searches article 2 for each window of article 1 in turn, from where the last
// match began. A window of two or more words whose words but the last do not occur together in
// article 2 can neither match nor make the search wrap, so it leaves the run as it was; only
// the other windows are searched, through an index of article 2's sequences of a window's
// length less one word, made once for all the articles compared with it. The colours and the
// search position follow the engine's search step by step, so the words painted are the
// engine's; the windows skipped are the only shortcut.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "GramTable.h"

namespace corvelle {

class TSparseMatchRun {
public:
    // Positions one sequence may have in article 2 for the index to pay: beyond it, the engine's
    // own search, with its skip links, is the better choice.
    static constexpr size_t kMostPositions = 64;

    // Makes runs of windows of minLength words (at least 2) into article 2, whose words are
    // numbers into wordKeys. Returns false when article 2 repeats a sequence too often for
    // runs through the index (the article is still set; runs stay exact, only slower).
    bool SetArticle2(std::span<const uint32_t> ids2, const std::vector<uint64_t>& wordKeys, int minLength);
    // The words of article 2 painted with article 1 (word numbers from the same numbering).
    int CountFound(std::span<const uint32_t> ids1);

private:
    bool FindMatch(int first, int length, std::span<const int32_t> candidates);
    int BrokenOffset(int first, int length) const;
    void Paint(int first, int length, int matchFirst);

    const std::vector<uint64_t>* FWordKeys = nullptr;
    std::span<const uint32_t> FIds1, FIds2;
    int FMinLength = 2;
    TGramTable FSequences;  // article 2's sequences of FMinLength - 1 words
    TGramTable FWords;      // and its words, when that is a different length
    // The run: colours of both articles (0: none), the words painted in each, the search
    // position and the colour index, as the engine keeps them.
    std::vector<uint8_t> FColor1, FColor2;
    std::vector<int32_t> FPainted1, FPainted2;
    int FSearchPos = -1;
    int32_t FColorIndex = 0;
};

}  // namespace corvelle
