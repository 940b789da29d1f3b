// Where each sequence of a fixed number of words starts in one article: the index a folder
// scan builds once for an article and reads for every article compared with it. Portable: no
// platform headers.
//
// Sequences are keyed by a rolling hash of their word keys, so that the keys of every position
// of an article cost a few operations each. Two different sequences may rarely share a key:
// callers compare the words of every position they are given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "WindowIndex.h"

namespace corvelle {

// Keys of the sequences of `length` words (at least 1) at every position of an article, its
// words given as numbers into wordKeys: f(position, key) in text order. The key is a polynomial
// in the word keys; as those are well mixed already, so are all of its bits.
template <class F>
void ForEachSequenceKey(std::span<const uint32_t> ids, const std::vector<uint64_t>& wordKeys, int length, F f) {
    constexpr uint64_t kBase = 0x100000001B3ull * 2 + 1;
    const size_t n = ids.size(), k = static_cast<size_t>(length);
    if (k == 0 || n < k) return;
    uint64_t top = 1;  // kBase^(length - 1)
    for (size_t i = 1; i < k; ++i) top *= kBase;
    uint64_t h = 0;
    for (size_t i = 0; i < k; ++i) h = h * kBase + wordKeys[ids[i]];
    for (size_t p = 0;; ++p) {
        f(p, h);
        if (p + k >= n) break;
        h = (h - wordKeys[ids[p]] * top) * kBase + wordKeys[ids[p + k]];
    }
}

// The key ForEachSequenceKey gives a single word.
inline uint64_t SingleWordKey(uint32_t id, const std::vector<uint64_t>& wordKeys) { return wordKeys[id]; }

class TGramTable {
public:
    // Indexes the sequences of `length` words of an article (its word numbers).
    void Build(std::span<const uint32_t> ids, const std::vector<uint64_t>& wordKeys, int length);
    // Positions where a sequence with this key starts, in text order; empty when there are none.
    std::span<const int32_t> Find(uint64_t key) const {
        const uint64_t bit = (key >> 32) & FFilterMask;
        if (FFilter.empty() || !(FFilter[bit >> 6] >> (bit & 63) & 1)) return {};
        return Lookup(key);
    }
    // The most positions one key has.
    size_t LongestList() const { return FLongest; }

private:
    std::span<const int32_t> Lookup(uint64_t key) const;

    struct TSlot {
        uint64_t Key;
        int32_t Begin, End;  // FPositions range; End 0: empty slot
    };
    std::vector<TSlot> FSlots;        // open addressing, a power of two at most half full
    std::vector<uint64_t> FFilter;    // one bit per key hash: most absent keys are told at once
    std::vector<int32_t> FPositions;  // grouped by slot
    std::vector<uint32_t> FSlotOf;    // per position while building
    uint64_t FSlotMask = 0, FFilterMask = 0;
    size_t FLongest = 0;
};

}  // namespace corvelle
