// Which articles hold a comparison window that starts with a given word sequence: the index a
// folder scan uses to find the pairs of articles worth comparing. Portable: no platform headers.
//
// Sequences are keyed by 64-bit hashes of their words (ASCII letters lower-cased, as the
// comparison matches them). Equal sequences always get equal keys; two different sequences
// may rarely share one, which can only add a pair to compare, never lose one.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace corvelle {

// A 64-bit mixing function: every input bit affects every output bit.
uint64_t MixKey(uint64_t x);

// Key of one word; the word's bytes with A..Z lower-cased decide it.
uint64_t WordKey(std::string_view word);

// Key of a word sequence, built word by word: start from SequenceSeed, ExtendSequence with
// each word key, then FinishSequence with the number of words.
constexpr uint64_t SequenceSeed = 0x9E3779B97F4A7C15ull;
uint64_t ExtendSequence(uint64_t state, uint64_t wordKey);
uint64_t FinishSequence(uint64_t state, int length);

// One window (or a group of windows with the same key) of one article.
struct TWindowSource {
    uint64_t Key = 0;
    int32_t Article = 0;
    // Whole window: the key covers its first words and the window is at least that long.
    // Otherwise the window is short and Words is the most words its matches can paint.
    bool Long = false;
    uint32_t Words = 0;
};

class TWindowIndex {
public:
    // Groups the sources by key; sources of one article with one key are merged (Long if any
    // is, Words summed). With dropLoneLongKeys, long keys held by a single article and no short
    // window are left out: right when every sequence an article could be searched for under
    // such a key is itself a long key of that article (windows of whole words).
    void Build(std::vector<TWindowSource>&& sources, unsigned workers, bool dropLoneLongKeys);

    // Number of distinct keys, and the number of the key (0..KeyCount-1) or -1.
    int32_t KeyCount() const { return static_cast<int32_t>(FKeys.size()); }
    int32_t Find(uint64_t key) const;
    // The articles holding windows under key number id, each once, in article order.
    std::span<const TWindowSource> Sources(int32_t id) const;
    // Whether any of them holds a long window under it.
    bool AnyLong(int32_t id) const { return FAnyLong[static_cast<size_t>(id)] != 0; }

private:
    std::vector<uint64_t> FKeys;          // distinct keys
    std::vector<uint32_t> FStart;         // FSources range of key i: [FStart[i], FStart[i+1])
    std::vector<TWindowSource> FSources;  // grouped by key
    std::vector<uint8_t> FAnyLong;        // per key
    std::vector<int32_t> FSlots;          // open addressing: key number or -1
    uint64_t FMask = 0;
};

}  // namespace corvelle
