/*
 * Indexes one article's fixed-length word sequences by key: Build counts each key's positions in
 * open-addressed slots, lays the lists out one after another in FPositions and sets a filter bit
 * per key, and Lookup probes the same slots.
 */
#include "GramTable.h"

#include <algorithm>
#include <bit>

namespace corvelle {

void TGramTable::Build(std::span<const uint32_t> ids, const std::vector<uint64_t>& wordKeys, int length) {
    const size_t count = length >= 1 && ids.size() >= static_cast<size_t>(length) ? ids.size() - static_cast<size_t>(length) + 1 : 0;
    // Twice the positions, at least 16, rounded up to a power of two keeps the slots at most half
    // full; 100 positions give 256 slots and 2048 filter bits.
    const size_t slots = std::bit_ceil(std::max<size_t>(16, count * 2));
    FSlotMask = slots - 1;
    FSlots.assign(slots, TSlot{0, 0, 0});
    const size_t filterBits = slots * 8;
    FFilterMask = filterBits - 1;
    FFilter.assign(filterBits / 64, 0);
    FSlotOf.resize(count);
    FLongest = 0;

    // Count each key's positions, then lay the lists out one after another.
    ForEachSequenceKey(ids, wordKeys, length, [&](size_t p, uint64_t key) {
        uint64_t s = key & FSlotMask;
        while (FSlots[s].End != 0 && FSlots[s].Key != key) s = (s + 1) & FSlotMask;
        TSlot& slot = FSlots[s];
        slot.Key = key;
        ++slot.End;
        FLongest = std::max(FLongest, static_cast<size_t>(slot.End));
        FSlotOf[p] = static_cast<uint32_t>(s);
        const uint64_t bit = (key >> 32) & FFilterMask;
        FFilter[bit >> 6] |= uint64_t{1} << (bit & 63);
    });
    // Running offsets: a key with 3 positions after one with 2 gets Begin 2, and the fill below
    // advances End to 5, so every used slot keeps a nonzero End.
    int32_t next = 0;
    for (TSlot& slot : FSlots) {
        if (slot.End == 0) continue;
        const int32_t n = slot.End;
        slot.Begin = slot.End = next;  // End fills the list below
        next += n;
    }
    FPositions.resize(count);
    for (size_t p = 0; p < count; ++p) FPositions[static_cast<size_t>(FSlots[FSlotOf[p]].End++)] = static_cast<int32_t>(p);
}

std::span<const int32_t> TGramTable::Lookup(uint64_t key) const {
    // Ends at an empty slot, which the half-full bound guarantees.
    for (uint64_t s = key & FSlotMask;; s = (s + 1) & FSlotMask) {
        const TSlot& slot = FSlots[s];
        if (slot.End == 0) return {};
        if (slot.Key == key) return {FPositions.data() + slot.Begin, static_cast<size_t>(slot.End - slot.Begin)};
    }
}

}  // namespace corvelle
