// Word, sentence and paragraph records of one article and the lists that own them.
// Portable: no platform headers.
#pragma once

#include <cstdint>

#include "Classes.h"

namespace corvelle {

// Colour of a word that belongs to no match (white, 0x00BBGGRR).
constexpr int32_t NoHighlight = 0xFFFFFF;

// A word as a character range of the article text: 1-based StartPos, EndPos one past the end.
class TWord : public TObject {
public:
    TWord(int32_t startPos, int32_t endPos, int32_t color) : StartPos(startPos), EndPos(endPos), Color(color) {}
    int32_t StartPos;
    int32_t EndPos;
    int32_t Color;
};

// A sentence as an inclusive range of word indices.
class TSentence : public TObject {
public:
    TSentence(int32_t firstWord, int32_t lastWord) : FirstWord(firstWord), LastWord(lastWord) {}
    int32_t FirstWord;
    int32_t LastWord;
};

// A paragraph (a line holding at least one word) as an inclusive range of word indices.
class TParagraph : public TObject {
public:
    TParagraph(int32_t firstWord, int32_t lastWord) : FirstWord(firstWord), LastWord(lastWord) {}
    int32_t FirstWord;
    int32_t LastWord;
};

// The three lists are string lists whose items are labelled with the record's first field
// in decimal; the label is informational only. Each list owns its records: ClearAll,
// Clear, Delete and destruction free them. Indexing outside 0..Count-1 raises
// EStringListError "List index out of bounds (%d)".
class TListWords : public TStringList {
public:
    TListWords() { SetOwnsObjects(true); }
    ~TListWords() override { ClearAll(); }
    TWord* AddWord(int32_t startPos, int32_t endPos, int32_t color);
    TWord* Items(int index) const { return static_cast<TWord*>(Objects(index)); }
    void ClearAll() noexcept;
};

class TListSentences : public TStringList {
public:
    TListSentences() { SetOwnsObjects(true); }
    ~TListSentences() override { ClearAll(); }
    TSentence* AddSentence(int32_t firstWord, int32_t lastWord);
    TSentence* Items(int index) const { return static_cast<TSentence*>(Objects(index)); }
    void ClearAll() noexcept;
};

class TListParagraphs : public TStringList {
public:
    TListParagraphs() { SetOwnsObjects(true); }
    ~TListParagraphs() override { ClearAll(); }
    TParagraph* AddParagraph(int32_t firstWord, int32_t lastWord);
    TParagraph* Items(int index) const { return static_cast<TParagraph*>(Objects(index)); }
    void ClearAll() noexcept;
};

}  // namespace corvelle
