#include "Vocabulary.h"

#include <bit>
#include <cstring>

namespace corvelle {

namespace {

constexpr uint64_t kOnes = 0x0101010101010101u;

// Eight bytes at once with A..Z turned into a..z; bytes 0x80..0xFF are left as they are.
uint64_t Lower8(uint64_t x) {
    const uint64_t heptets = x & (0x7F * kOnes);
    const uint64_t aboveZ = heptets + (0x7F - 'Z') * kOnes;  // top bit set where the byte is above 'Z'
    const uint64_t fromA = heptets + (0x80 - 'A') * kOnes;   // top bit set where the byte is 'A' or above
    const uint64_t upper = fromA & ~aboveZ & ~x & (0x80 * kOnes);
    return x | (upper >> 2);
}

uint64_t Load8(const char* p) {
    uint64_t x;
    std::memcpy(&x, p, 8);
    return x;
}

// The n < 8 bytes at p as one number (the same bytes always give the same number, and
// different bytes a different one).
uint64_t LoadTail(const char* p, size_t n) {
    if constexpr (std::endian::native == std::endian::little) {
        if (n >= 4) {
            uint32_t lo, hi;
            std::memcpy(&lo, p, 4);
            std::memcpy(&hi, p + n - 4, 4);
            return lo | (static_cast<uint64_t>(hi) << (8 * (n - 4)));
        }
        if (n == 0) return 0;
        const auto* u = reinterpret_cast<const unsigned char*>(p);
        return u[0] | (static_cast<uint64_t>(u[n / 2]) << (8 * (n / 2))) | (static_cast<uint64_t>(u[n - 1]) << (8 * (n - 1)));
    } else {
        uint64_t x = 0;
        for (size_t i = 0; i < n; ++i) x |= static_cast<uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
        return x;
    }
}

bool SameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    size_t i = 0;
    for (; i + 8 <= a.size(); i += 8)
        if (Lower8(Load8(a.data() + i)) != Lower8(Load8(b.data() + i))) return false;
    return i == a.size() || Lower8(LoadTail(a.data() + i, a.size() - i)) == Lower8(LoadTail(b.data() + i, b.size() - i));
}

}  // namespace

TVocabulary::TVocabulary() : FSlots(1024, TSlot{0, -1}), FShift(64 - 10) {}

uint64_t TVocabulary::Mix(uint64_t key) {
    key *= 0x9E3779B97F4A7C15u;
    return key ^ (key >> 29);
}

// Key of a word of 8 bytes or more: a hash that never equals a short key, as those have a
// length below 8 in the top byte.
uint64_t TVocabulary::LongKey(std::string_view word) {
    uint64_t h = word.size();
    size_t i = 0;
    for (; i + 8 <= word.size(); i += 8) h = Mix(h ^ Lower8(Load8(word.data() + i)));
    if (i < word.size()) h = Mix(h ^ Lower8(LoadTail(word.data() + i, word.size() - i)));
    return h | (uint64_t{1} << 63);
}

// Inline: the two calls below are the whole per-word cost of a comparison's preparation.
inline TVocabulary::TKey TVocabulary::KeyOf(std::string_view word, std::string_view text) {
    const size_t n = word.size();
    if (n >= 8) return TKey{LongKey(word), false};
    uint64_t bytes;
    if (std::endian::native == std::endian::little && n > 0 && static_cast<size_t>(text.data() + text.size() - word.data()) >= 8)
        bytes = Load8(word.data()) & (~uint64_t{0} >> (64 - 8 * n));  // one load, the text after it masked off
    else
        bytes = LoadTail(word.data(), n);
    return TKey{Lower8(bytes) | (static_cast<uint64_t>(n) << 56), true};
}

inline size_t TVocabulary::Probe(std::string_view word, TKey key) const {
    const size_t mask = FSlots.size() - 1;
    for (size_t s = static_cast<size_t>(Mix(key.Value) >> FShift);; s = (s + 1) & mask) {
        const TSlot& slot = FSlots[s];
        if (slot.Id < 0) return s;
        if (slot.Key == key.Value && (key.Short || SameWord(FWords[static_cast<size_t>(slot.Id)], word))) return s;
    }
}

int32_t TVocabulary::Add(std::string_view word, std::string_view text) {
    const TKey key = KeyOf(word, text);
    size_t s = Probe(word, key);
    if (FSlots[s].Id >= 0) return FSlots[s].Id;
    if (4 * (FWords.size() + 1) > 3 * FSlots.size()) {
        Grow();
        s = Probe(word, key);
    }
    const auto id = static_cast<int32_t>(FWords.size());
    FSlots[s] = TSlot{key.Value, id};
    FWords.push_back(word);
    return id;
}

int32_t TVocabulary::Find(std::string_view word, std::string_view text) const {
    return FSlots[Probe(word, KeyOf(word, text))].Id;
}

void TVocabulary::Grow() {
    std::vector<TSlot> old(FSlots.size() * 2, TSlot{0, -1});
    old.swap(FSlots);
    --FShift;
    const size_t mask = FSlots.size() - 1;
    for (const TSlot& slot : old) {
        if (slot.Id < 0) continue;
        size_t s = static_cast<size_t>(Mix(slot.Key) >> FShift);
        while (FSlots[s].Id >= 0) s = (s + 1) & mask;
        FSlots[s] = slot;
    }
}

}  // namespace corvelle
