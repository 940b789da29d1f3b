/*
 * Keeps two painting bounds per unordered article pair in a linear-probing table that doubles
 * before it would pass half full; Add and Merge reach entries through Slot, which inserts missing
 * pairs.
 */
#include "PairBounds.h"

#include <utility>

namespace corvelle {

namespace {

size_t Hash(int32_t first, int32_t second) {
    uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(first)) << 32) | static_cast<uint32_t>(second);
    // Multiplying by an odd constant and folding the high half down mixes both indices into the
    // low bits the mask keeps.
    key *= 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(key ^ (key >> 32));
}

}  // namespace

TPairBounds::TPairBounds() : FSlots(64) {}

void TPairBounds::Clear() {
    FSlots.assign(64, TEntry{});
    FCount = 0;
}

TPairBounds::TEntry& TPairBounds::Slot(int32_t first, int32_t second) {
    const size_t mask = FSlots.size() - 1;
    for (size_t s = Hash(first, second) & mask;; s = (s + 1) & mask) {
        TEntry& e = FSlots[s];
        if (e.First == first && e.Second == second) return e;
        if (e.First < 0) {
            // Growing here keeps an empty slot for every probe; the retry is needed because slot
            // positions change with the table size.
            if (2 * (FCount + 1) > FSlots.size()) {
                Grow();
                return Slot(first, second);
            }
            ++FCount;
            e.First = first;
            e.Second = second;
            return e;
        }
    }
}

void TPairBounds::Grow() {
    std::vector<TEntry> old(FSlots.size() * 2);
    old.swap(FSlots);
    const size_t mask = FSlots.size() - 1;
    for (const TEntry& e : old) {
        if (e.First < 0) continue;
        size_t s = Hash(e.First, e.Second) & mask;
        while (FSlots[s].First >= 0) s = (s + 1) & mask;
        FSlots[s] = e;
    }
}

void TPairBounds::Add(int32_t from, int32_t to, uint32_t words) {
    // The pair is stored smaller index first: Add(5, 2, 10) adds 10 to ToFirst of pair (2, 5), the
    // words of 2 that 5 can paint.
    if (from < to) {
        TEntry& e = Slot(from, to);
        e.ToSecond = AddSaturating(e.ToSecond, words);
    } else {
        TEntry& e = Slot(to, from);
        e.ToFirst = AddSaturating(e.ToFirst, words);
    }
}

void TPairBounds::Merge(const TPairBounds& other) {
    for (const TEntry& o : other.FSlots) {
        if (o.First < 0) continue;
        TEntry& e = Slot(o.First, o.Second);
        e.ToSecond = AddSaturating(e.ToSecond, o.ToSecond);
        e.ToFirst = AddSaturating(e.ToFirst, o.ToFirst);
    }
}

}  // namespace corvelle
