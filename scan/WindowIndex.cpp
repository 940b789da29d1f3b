/*
 * Hashes words and word sequences into 64-bit keys, and builds from window sources a table that
 * maps each distinct key to the articles holding it. Build counting-sorts the sources into 256
 * buckets by the key's top byte, sorts each bucket in parallel by key and then article, and walks
 * the sorted run once, merging entries of one article under one key. It then fills an
 * open-addressing table of key numbers that Find probes. Sources and AnyLong take the key numbers
 * Find returns, and Build must have run for any of them to find a key.
 */
#include "WindowIndex.h"

#include <algorithm>
#include <bit>

#include "ParallelRun.h"

namespace corvelle {

uint64_t MixKey(uint64_t x) {
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

uint64_t WordKey(std::string_view word) {
    uint64_t h = 0xCBF29CE484222325ull;
    for (unsigned char c : word) {
        // Only ASCII A..Z are lowered; every other byte, including any above 127, is hashed as it
        // is.
        if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c + ('a' - 'A'));
        h = (h ^ c) * 0x100000001B3ull;
    }
    return MixKey(h ^ word.size());
}

uint64_t ExtendSequence(uint64_t state, uint64_t wordKey) { return MixKey(state + wordKey) ^ (state >> 17); }

uint64_t FinishSequence(uint64_t state, int length) { return MixKey(state ^ (static_cast<uint64_t>(length) << 56)); }

void TWindowIndex::Build(std::vector<TWindowSource>&& sources, unsigned workers, bool dropLoneLongKeys) {
    // Bucket by the top byte of the key, then sort the buckets on all workers.
    constexpr size_t kBuckets = 256;
    std::vector<size_t> bucketStart(kBuckets + 1, 0);
    // Each count goes one slot up, so after the prefix sum below bucketStart[b] is the first index
    // of bucket b and bucketStart[256] is the total.
    for (const TWindowSource& s : sources) ++bucketStart[(s.Key >> 56) + 1];
    for (size_t b = 1; b <= kBuckets; ++b) bucketStart[b] += bucketStart[b - 1];
    std::vector<TWindowSource> sorted(sources.size());
    {
        std::vector<size_t> fill(bucketStart.begin(), bucketStart.end() - 1);
        for (const TWindowSource& s : sources) sorted[fill[s.Key >> 56]++] = s;
    }
    // The input is released before sorting, so it and the sorted copy are not both held any longer
    // than needed.
    sources.clear();
    sources.shrink_to_fit();
    // The buckets are disjoint ranges of sorted, so each worker sorts its own range with nothing
    // shared.
    RunParallel(kBuckets, workers, [&](size_t b, unsigned) {
        std::sort(sorted.begin() + static_cast<long>(bucketStart[b]), sorted.begin() + static_cast<long>(bucketStart[b + 1]),
                  [](const TWindowSource& x, const TWindowSource& y) {
                      // Ties on key are ordered by article, which puts one article's entries for a
                      // key next to each other for the merge below.
                      return x.Key != y.Key ? x.Key < y.Key : x.Article < y.Article;
                  });
    });

    FKeys.clear();
    FStart.clear();
    FSources.clear();
    FAnyLong.clear();
    for (size_t i = 0; i < sorted.size();) {
        const uint64_t key = sorted[i].Key;
        const size_t groupStart = FSources.size();
        bool anyShort = false, anyLong = false;
        for (; i < sorted.size() && sorted[i].Key == key; ++i) {
            const TWindowSource& s = sorted[i];
            anyShort |= !s.Long;
            anyLong |= s.Long;
            if (FSources.size() > groupStart && FSources.back().Article == s.Article) {
                TWindowSource& merged = FSources.back();
                merged.Long |= s.Long;
                // Saturating sum: if the addition wraps, it comes out smaller than merged.Words,
                // and UINT32_MAX is stored instead; 4000000000 + 500000000 gives UINT32_MAX.
                merged.Words = merged.Words + s.Words < merged.Words ? UINT32_MAX : merged.Words + s.Words;
            } else {
                FSources.push_back(s);
            }
        }
        // The group's sources are trimmed off and the key gets no number, so Find returns -1 for
        // it.
        if (dropLoneLongKeys && !anyShort && FSources.size() - groupStart == 1) {
            FSources.resize(groupStart);
            continue;
        }
        FKeys.push_back(key);
        FStart.push_back(static_cast<uint32_t>(groupStart));
        FAnyLong.push_back(anyLong);
    }
    // Closing entry, so Sources(id) can take FStart[id + 1] for the last key too.
    FStart.push_back(static_cast<uint32_t>(FSources.size()));
    FSources.shrink_to_fit();

    // At least twice as many slots as keys, as a power of two: 100 keys give 200, rounded up to
    // 256 slots and a mask of 255. At least half the slots stay -1.
    const size_t slots = std::bit_ceil(std::max<size_t>(16, FKeys.size() * 2));
    FMask = slots - 1;
    FSlots.assign(slots, -1);
    for (size_t id = 0; id < FKeys.size(); ++id) {
        uint64_t slot = FKeys[id] & FMask;
        while (FSlots[slot] >= 0) slot = (slot + 1) & FMask;
        FSlots[slot] = static_cast<int32_t>(id);
    }
}

int32_t TWindowIndex::Find(uint64_t key) const {
    if (FSlots.empty()) return -1;
    // Linear probing ends on the key or on an empty slot, and there always is one because slots
    // hold at most half as many keys.
    for (uint64_t slot = key & FMask;; slot = (slot + 1) & FMask) {
        const int32_t id = FSlots[slot];
        if (id < 0 || FKeys[static_cast<size_t>(id)] == key) return id;
    }
}

std::span<const TWindowSource> TWindowIndex::Sources(int32_t id) const {
    return {FSources.data() + FStart[static_cast<size_t>(id)], FStart[static_cast<size_t>(id) + 1] - FStart[static_cast<size_t>(id)]};
}

}  // namespace corvelle
