// Word, sentence and paragraph records of one article and the lists that own them.
// Portable: no platform headers.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <new>
#include <string>
#include <type_traits>

#include "SysUtils.h"

namespace corvelle {

// Colour of a word that belongs to no match (white, 0x00BBGGRR).
constexpr int32_t NoHighlight = 0xFFFFFF;

// The records are plain values owned by their list: a word takes 12 bytes and a list of
// them is filled and emptied without a constructor or destructor call per record.

// A word as a character range of the article text: 1-based StartPos, EndPos one past the end.
class TWord {
public:
    TWord(int32_t startPos, int32_t endPos, int32_t color) : StartPos(startPos), EndPos(endPos), Color(color) {}
    int32_t StartPos;
    int32_t EndPos;
    int32_t Color;
};

// A sentence as an inclusive range of word indices.
class TSentence {
public:
    TSentence(int32_t firstWord, int32_t lastWord) : FirstWord(firstWord), LastWord(lastWord) {}
    int32_t FirstWord;
    int32_t LastWord;
};

// A paragraph (a line holding at least one word) as an inclusive range of word indices.
class TParagraph {
public:
    TParagraph(int32_t firstWord, int32_t lastWord) : FirstWord(firstWord), LastWord(lastWord) {}
    int32_t FirstWord;
    int32_t LastWord;
};

[[noreturn]] void RaiseListIndexError(int index);

// The list side shared by the three unit lists: an ordered, unsorted list of records of one
// kind, indexable from 0. The list owns its records. They live in blocks of doubling size
// that never move, so a record keeps its address until the list is cleared, and a segmenter
// pass fills a list without one allocation per record: ClearAll ends every record's life but
// keeps the blocks for the next fill; destruction releases them.
template <class T>
class TRecordList : public TObject {
    static_assert(std::is_trivially_destructible_v<T>, "records end their life with the list's storage");

public:
    TRecordList() = default;
    ~TRecordList() override {
        for (int b = 0; b < FBlockCount; ++b) ::operator delete(FBlocks[static_cast<size_t>(b)], std::align_val_t{alignof(T)});
    }
    TRecordList(const TRecordList&) = delete;
    TRecordList& operator=(const TRecordList&) = delete;

    int Count() const noexcept { return FCount; }
    // The record at index; outside 0..Count-1 raises EStringListError "List index out of bounds (%d)".
    T* Items(int index) const {
        if (static_cast<unsigned>(index) >= static_cast<unsigned>(FCount)) RaiseListIndexError(index);
        return Slot(index);
    }
    // The record as the item's object.
    T* Objects(int index) const { return Items(index); }

    // Calls visit(record) for every record in order, a block at a time.
    template <class F>
    void ForEach(F visit) const {
        for (int b = 0, left = FCount; left > 0; ++b) {
            T* const block = FBlocks[static_cast<size_t>(b)];
            const int n = left < BlockSize(b) ? left : BlockSize(b);
            for (int i = 0; i < n; ++i) visit(block[i]);
            left -= n;
        }
    }

    // Frees every record (they need no clean-up), then empties the list. Never raises.
    void ClearAll() noexcept {
        FCount = 0;
        FNext = FBlockCount > 0 ? FBlocks[0] : nullptr;
        FBlockEnd = FBlockCount > 0 ? FBlocks[0] + BlockSize(0) : nullptr;
        FFillBlock = 0;
    }
    void Clear() noexcept { ClearAll(); }

protected:
    template <class... Args>
    T* Append(Args... args) {
        if (FNext == FBlockEnd) NextBlock();
        T* record = ::new (static_cast<void*>(FNext)) T(args...);
        ++FNext;
        ++FCount;
        return record;
    }

private:
    // Block b holds 2^(kFirstBits + b) records: the index plus the first block's size has its
    // top bit at kFirstBits + b and the rest is the offset in that block.
    static constexpr int kFirstBits = 6;
    static constexpr int kMaxBlocks = 32 - kFirstBits;
    static constexpr int BlockSize(int b) { return 1 << (kFirstBits + b); }
    T* Slot(int index) const noexcept {
        const unsigned v = static_cast<unsigned>(index) + (1u << kFirstBits);
        const int top = std::bit_width(v) - 1;
        return FBlocks[static_cast<size_t>(top - kFirstBits)] + (v - (1u << top));
    }
    void NextBlock() {
        const int b = FCount == 0 ? 0 : FFillBlock + 1;
        if (b >= kMaxBlocks - 1) throw EOutOfResources("Too many records in one list");
        if (b == FBlockCount) {
            FBlocks[static_cast<size_t>(b)] = static_cast<T*>(
                ::operator new(sizeof(T) * static_cast<size_t>(BlockSize(b)), std::align_val_t{alignof(T)}));
            ++FBlockCount;
        }
        FFillBlock = b;
        FNext = FBlocks[static_cast<size_t>(b)];
        FBlockEnd = FNext + BlockSize(b);
    }

    std::array<T*, kMaxBlocks> FBlocks{};
    int FBlockCount = 0;  // blocks allocated
    int FFillBlock = 0;   // block the next record goes to
    int FCount = 0;
    T* FNext = nullptr;
    T* FBlockEnd = nullptr;
};

// Each item is labelled with the decimal text of its record's first field (Strings); the label
// is informational only and made when asked for.
class TListWords : public TRecordList<TWord> {
public:
    TWord* AddWord(int32_t startPos, int32_t endPos, int32_t color) { return Append(startPos, endPos, color); }
    std::string Strings(int index) const { return IntToStr(Items(index)->StartPos); }
};

class TListSentences : public TRecordList<TSentence> {
public:
    TSentence* AddSentence(int32_t firstWord, int32_t lastWord) { return Append(firstWord, lastWord); }
    std::string Strings(int index) const { return IntToStr(Items(index)->FirstWord); }
};

class TListParagraphs : public TRecordList<TParagraph> {
public:
    TParagraph* AddParagraph(int32_t firstWord, int32_t lastWord) { return Append(firstWord, lastWord); }
    std::string Strings(int index) const { return IntToStr(Items(index)->FirstWord); }
};

}  // namespace corvelle
