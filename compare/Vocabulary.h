// The distinct words of an article, numbered in order of first appearance. Words are equal
// when their bytes are, after lower-casing the ASCII letters A..Z only. Portable.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace corvelle {

class TVocabulary {
public:
    // The words given to Add must stay in place while the vocabulary lives.
    TVocabulary();

    // Id of the word, numbering it when it is new. A word is a piece of a text: the text
    // around it may be read, never beyond.
    int32_t Add(std::string_view word, std::string_view text);
    // Id of the word, or -1 when it was never added.
    int32_t Find(std::string_view word, std::string_view text) const;
    int32_t Count() const { return static_cast<int32_t>(FWords.size()); }

private:
    // A word up to 7 bytes long is its own key: its lower-cased bytes and its length. A
    // longer word's key is its hash, and a match is confirmed on the words themselves.
    struct TKey {
        uint64_t Value;
        bool Short;
    };
    struct TSlot {
        uint64_t Key;
        int32_t Id;  // -1: empty
    };
    static TKey KeyOf(std::string_view word, std::string_view text);
    static uint64_t LongKey(std::string_view word);
    static uint64_t Mix(uint64_t key);
    size_t Probe(std::string_view word, TKey key) const;  // slot of the word, or the empty one it would take
    void Grow();

    std::vector<TSlot> FSlots;  // open addressing, linear probing; a power of two, at most three quarters full
    int FShift;                 // slot of a key: the top bits of its mix
    std::vector<std::string_view> FWords;
};

}  // namespace corvelle
