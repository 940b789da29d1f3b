#include "UWords.h"

#include <memory>

namespace corvelle {

namespace {

// Frees every record, then empties the list once. Nothing escapes: a failure on one item
// is skipped so the rest are still freed.
void FreeRecordsAndClear(TStringList& list) noexcept {
    const int count = list.Count();
    for (int i = 0; i < count; ++i) {
        try {
            TObject* record = list.Objects(i);
            list.SetObject(i, nullptr);  // the owning Clear below must not free it again
            delete record;
        } catch (...) {
        }
    }
    try {
        list.Clear();
    } catch (...) {
    }
}

// Appends a record under its decimal label; the list takes ownership only once added.
template <class T>
T* AppendRecord(TStringList& list, int32_t label, std::unique_ptr<T> record) {
    T* raw = record.get();
    list.AddObject(IntToStr(label), raw);
    record.release();
    return raw;
}

}  // namespace

TWord* TListWords::AddWord(int32_t startPos, int32_t endPos, int32_t color) {
    return AppendRecord(*this, startPos, std::make_unique<TWord>(startPos, endPos, color));
}

void TListWords::ClearAll() noexcept { FreeRecordsAndClear(*this); }

TSentence* TListSentences::AddSentence(int32_t firstWord, int32_t lastWord) {
    return AppendRecord(*this, firstWord, std::make_unique<TSentence>(firstWord, lastWord));
}

void TListSentences::ClearAll() noexcept { FreeRecordsAndClear(*this); }

TParagraph* TListParagraphs::AddParagraph(int32_t firstWord, int32_t lastWord) {
    return AppendRecord(*this, firstWord, std::make_unique<TParagraph>(firstWord, lastWord));
}

void TListParagraphs::ClearAll() noexcept { FreeRecordsAndClear(*this); }

}  // namespace corvelle
