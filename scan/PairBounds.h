// For each pair of articles that shares a passage key, the most words each article's windows
// can paint in the other: an open-addressing map from the pair to its two bounds, which a scan
// fills key group by key group and merges across threads. Portable: no platform headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace corvelle {

class TPairBounds {
public:
    // Bound that stands for "no bound known": the pair must be compared.
    static constexpr uint32_t kUnbounded = UINT32_MAX;
    // a + b, kUnbounded when that does not fit.
    static uint32_t AddSaturating(uint32_t a, uint32_t b) { return a > kUnbounded - b ? kUnbounded : a + b; }

    struct TEntry {
        int32_t First = -1, Second = -1;  // First < Second; First -1: empty slot
        uint32_t ToSecond = 0;            // words of Second that First's windows can paint
        uint32_t ToFirst = 0;             // words of First that Second's windows can paint
    };

    TPairBounds();

    // Adds `words` to the bound of what article `from` can paint in article `to` (saturating).
    void Add(int32_t from, int32_t to, uint32_t words);
    // Adds every entry of another map.
    void Merge(const TPairBounds& other);
    size_t Count() const { return FCount; }
    // The entries in no particular order (empty slots have First -1).
    const std::vector<TEntry>& Slots() const { return FSlots; }
    void Clear();

private:
    TEntry& Slot(int32_t first, int32_t second);
    void Grow();

    std::vector<TEntry> FSlots;  // a power of two, at most half full
    size_t FCount = 0;
};

}  // namespace corvelle
