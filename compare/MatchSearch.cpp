#include "MatchSearch.h"

#include <algorithm>
#include <numeric>
#include <string_view>
#include <utility>

#include "ComparisonEngine.h"
#include "Vocabulary.h"

namespace corvelle {

namespace {

// A word's slot: id << kColorBits | palette index.
constexpr int kColorBits = 3;
constexpr uint32_t kColorMask = (1u << kColorBits) - 1;
constexpr uint32_t kNone = 0;                      // NoHighlight
constexpr uint32_t kOther = kColorMask;            // a colour outside the palette
constexpr uint32_t kAbsent = ~0u >> kColorBits;    // id of an article-1 word absent from article 2
// Bits of a pair index entry below the position: the low bits of the ids of the words next to
// the pair.
constexpr int kNearBits = 8;
constexpr uint32_t kBeforeMask = 0x0F, kAfterMask = 0xF0;
uint32_t Near(uint32_t before, uint32_t after) { return (before & 0x0F) | (after & 0x0F) << 4; }

uint32_t IdOf(uint32_t slot) { return slot >> kColorBits; }
uint32_t ColorOf(uint32_t slot) { return slot & kColorMask; }

// Palette index of a colour the lists hold when the run starts (NoHighlight when freshly parsed).
uint32_t PaletteIndex(int32_t color) {
    if (color == NoHighlight) return kNone;
    for (uint32_t k = 1; k < kOther; ++k)
        if (TComparisonEngine::HighlightColor(static_cast<int>(k)) == color) return k;
    return kOther;
}

// Text of a word as the pane would give it: a start before the text counts from its first
// character, and the range is cut at the end of the text.
std::string_view WordText(std::string_view text, const TWord& w) {
    const int64_t start = std::max<int64_t>(w.StartPos, 1);
    const int64_t count = static_cast<int64_t>(w.EndPos) - w.StartPos;
    if (start > static_cast<int64_t>(text.size()) || count <= 0) return {};
    return text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(count));
}

}  // namespace

TMatchSearch::TMatchSearch(const std::string& text1, const TListWords& words1, const std::string& text2,
                           const TListWords& words2, int32_t& colorIndex)
    : FColorIndex(colorIndex) {
    TVocabulary vocabulary;
    FArticle2.reserve(static_cast<size_t>(words2.Count()));
    words2.ForEach([&](const TWord& w) {
        const auto id = static_cast<uint32_t>(vocabulary.Add(WordText(text2, w), text2));
        FArticle2.push_back(id << kColorBits | PaletteIndex(w.Color));
    });
    // Unreachable with texts addressed by 32-bit positions; kept so an id never wraps.
    if (static_cast<uint32_t>(vocabulary.Count()) >= kAbsent) throw EOutOfResources("Too many distinct words to compare");
    FIdCount = static_cast<uint32_t>(vocabulary.Count());
    FArticle1.reserve(static_cast<size_t>(words1.Count()));
    words1.ForEach([&](const TWord& w) {
        const int32_t id = vocabulary.Find(WordText(text1, w), text1);
        FArticle1.push_back((id < 0 ? kAbsent : static_cast<uint32_t>(id)) << kColorBits | PaletteIndex(w.Color));
    });
}

TMatchSearch::TMatchSearch(std::span<const uint32_t> ids1, std::span<const uint32_t> ids2, uint32_t idCount,
                           int32_t& colorIndex)
    : FColorIndex(colorIndex), FIdCount(idCount) {
    if (idCount >= kAbsent) throw EOutOfResources("Too many distinct words to compare");
    FArticle2.reserve(ids2.size());
    for (uint32_t id : ids2) FArticle2.push_back(id << kColorBits | kNone);
    FArticle1.reserve(ids1.size());
    for (uint32_t id : ids1) FArticle1.push_back((id < idCount ? id : kAbsent) << kColorBits | kNone);
}

int TMatchSearch::PaintedCount2() const {
    int count = 0;
    for (uint32_t slot : FArticle2) count += ColorOf(slot) != kNone;
    return count;
}

int TMatchSearch::StoreColors(TListWords& words1, TListWords& words2) const {
    int32_t colors[kOther];
    for (uint32_t k = 0; k < kOther; ++k) colors[k] = TComparisonEngine::HighlightColor(static_cast<int>(k));
    // A colour outside the palette was never painted over: the list still holds it.
    auto store = [&colors](TWord& w, uint32_t slot) {
        if (ColorOf(slot) != kOther) w.Color = colors[ColorOf(slot)];
    };
    auto slot = FArticle1.begin();
    words1.ForEach([&](TWord& w) { store(w, *slot++); });
    int count = 0;
    slot = FArticle2.begin();
    words2.ForEach([&](TWord& w) {
        store(w, *slot++);
        count += w.Color != NoHighlight;
    });
    return count;
}

// Counting sort of count occurrences by key, text order kept within a key: a count and a
// scatter pass, Start[k] running on to the start of key k + 1 and shifted back after.
// itemOf(p) gives occurrence p's key and entry.
template <class KeyOf, class ItemOf>
void TMatchSearch::TOccurrences::Group(size_t keys, size_t count, int32_t end, KeyOf keyOf, ItemOf itemOf) {
    Start.assign(keys + 1, 0);
    for (size_t p = 0; p < count; ++p) ++Start[keyOf(p) + 1];
    for (size_t k = 1; k <= keys; ++k) Start[k] += Start[k - 1];
    Pos.resize(count + 1);
    for (size_t p = 0; p < count; ++p) {
        const auto [key, entry] = itemOf(p);
        Pos[static_cast<size_t>(Start[key]++)] = entry;
    }
    for (size_t k = keys; k > 0; --k) Start[k] = Start[k - 1];
    Start[0] = 0;
    Pos[count] = end;  // past the end: always live
    Next.clear();
}

void TMatchSearch::IndexWords() {
    FWords.Group(FIdCount, FArticle2.size(), static_cast<int32_t>(FArticle2.size()),
                 [this](size_t p) { return IdOf(FArticle2[p]); },
                 [this](size_t p) { return std::pair{IdOf(FArticle2[p]), static_cast<int32_t>(p)}; });
}

// Bucket of the pair of words a, b: the top bits of a multiplicative hash. Pairs that share
// a bucket only add candidates that the comparison of the words turns down.
size_t TMatchSearch::PairBucket(uint32_t a, uint32_t b) const {
    const uint64_t key = (static_cast<uint64_t>(a) << 32) | b;
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15u) >> FPairShift);
}

void TMatchSearch::IndexPairs() {
    const size_t pairs = FArticle2.empty() ? 0 : FArticle2.size() - 1;
    int bits = 1;
    while (bits < 31 && (size_t{1} << bits) < pairs) ++bits;  // one pair a bucket on average
    FPairShift = 64 - bits;
    const size_t n2 = FArticle2.size();
    FPairs.Shift = n2 < (size_t{1} << (31 - kNearBits)) ? kNearBits : 0;  // while positions leave room
    auto bucketAt = [this](size_t p) { return PairBucket(IdOf(FArticle2[p]), IdOf(FArticle2[p + 1])); };
    FPairs.Group(size_t{1} << bits, pairs, static_cast<int32_t>(n2) << FPairs.Shift, bucketAt, [&](size_t p) {
        uint32_t entry = static_cast<uint32_t>(p);
        if (FPairs.Shift > 0)
            entry = entry << kNearBits | Near(p > 0 ? IdOf(FArticle2[p - 1]) : 0, p + 2 < n2 ? IdOf(FArticle2[p + 2]) : 0);
        return std::pair{bucketAt(p), static_cast<int32_t>(entry)};
    });

    // Consecutive windows share all their pairs but one: each pair's bucket is looked up once,
    // in a loop whose lookups do not wait for one another.
    FPairs1.clear();
    FPairs1.reserve(FArticle1.size());
    for (size_t i = 0; i + 1 < FArticle1.size(); ++i) {
        const uint32_t a = IdOf(FArticle1[i]), b = IdOf(FArticle1[i + 1]);
        if (a == kAbsent || b == kAbsent) {
            FPairs1.push_back(TRange{0, 0});
            continue;
        }
        const size_t bucket = PairBucket(a, b);
        FPairs1.push_back(TRange{FPairs.Start[bucket], FPairs.Start[bucket + 1]});
    }
}

// Where to look for the first count words of a window: the occurrences of its first word
// when count is 1, else the smallest bucket among those of its pairs of consecutive
// words. Empty when a word is not in article 2.
TMatchSearch::TCandidates TMatchSearch::Candidates(int First, int count) {
    const uint32_t first = IdOf(FArticle1[static_cast<size_t>(First)]);
    if (first == kAbsent) return TCandidates{&FWords, 0, 0, 0};
    if (count == 1) {
        if (FWords.Start.empty()) IndexWords();
        return TCandidates{&FWords, FWords.Start[first], FWords.Start[first + 1], 0};
    }
    if (FPairs.Start.empty()) IndexPairs();
    TCandidates best{&FPairs, 0, INT32_MAX, 0};
    for (int a = 0; a + 1 < count; ++a) {
        const TRange r = FPairs1[static_cast<size_t>(First + a)];
        if (r.Begin == r.End) return TCandidates{&FPairs, 0, 0, 0};  // no such pair in article 2
        if (r.End - r.Begin < best.End - best.Begin) best = TCandidates{&FPairs, r.Begin, r.End, a};
    }
    return best;
}

// Offset of the first unpainted word of a window whose first word is painted: after a wrap,
// every candidate breaks there. Returns length when there is no such word.
int TMatchSearch::BrokenOffset(int First, int length) const {
    if (ColorOf(FArticle1[static_cast<size_t>(First)]) == kNone) return length;
    for (int a = 1; a < length; ++a)
        if (ColorOf(FArticle1[static_cast<size_t>(First + a)]) == kNone) return a;
    return length;
}

// The search before any wrap of this call. A candidate j ends this pass as soon as every
// word but the last one agrees (same id, not taken) and article 2 holds the last one: then it
// is either the match or, when the last word disagrees, the point where the search wraps.
// Any other candidate fails before the window's last word, so only the candidates where the
// first length - 1 words can agree need a look.
TMatchSearch::TScan TMatchSearch::ScanFirstPass(int First, int length, int start, bool wrapped, uint32_t current,
                                                int& found) {
    const int c2 = static_cast<int>(FArticle2.size());
    if (start > c2 - 1) return TScan::None;
    auto agrees = [&](int a, int j) {
        const uint32_t w2 = FArticle2[static_cast<size_t>(j + a)];
        const bool taken = ColorOf(w2) != kNone && (ColorOf(w2) != current || wrapped);
        return IdOf(FArticle1[static_cast<size_t>(First + a)] ^ w2) == 0 && !taken;
    };
    const int broken = wrapped ? BrokenOffset(First, length) : length;
    const int last = length - 1;
    found = start;
    if (length == 1) return agrees(0, start) ? TScan::Success : TScan::Wrap;
    if (broken < last || start > c2 - length) return TScan::None;  // every candidate j >= start
    auto outcome = [&](int j) {
        found = j;
        return agrees(last, j) && broken != last ? TScan::Success : TScan::Wrap;
    };
    // The candidate at start comes first in text order: a window that goes on with the run
    // matched last is found there without the index.
    bool prefix = true;
    for (int a = 0; a < last && prefix; ++a) prefix = agrees(a, start);
    if (prefix) return outcome(start);

    const TCandidates c = Candidates(First, last);
    const int32_t* const pos = c.At->Pos.data();
    const int32_t* const end = pos + c.End;
    const int shift = c.At->Shift;
    for (const int32_t* it = std::lower_bound(pos + c.Begin, end, (start + c.Offset) << shift); it != end; ++it) {
        const int j = (*it >> shift) - c.Offset;
        if (j > c2 - length) break;  // article 2 ends inside the window
        prefix = true;
        for (int a = 0; a < last && prefix; ++a) prefix = agrees(a, j);
        if (prefix) return outcome(j);
    }
    return TScan::None;
}

// The search after a wrap: from the first word of article 2, only a full match of unpainted
// words counts, so only the unpainted candidates are visited.
bool TMatchSearch::ScanSecondPass(int First, int length, int& found) {
    const int c2 = static_cast<int>(FArticle2.size());
    if (BrokenOffset(First, length) < length) return false;
    const TCandidates c = Candidates(First, length);
    if (c.Begin == c.End) return false;
    TOccurrences& at = *c.At;
    if (at.Next.empty()) {
        at.Next.resize(at.Pos.size());
        std::iota(at.Next.begin(), at.Next.end(), 0);
    }
    const bool pair = c.At == &FPairs;
    // The words of the window next to the pair, where it has them, as the entries keep them.
    uint32_t near = 0, nearMask = 0;
    if (pair && at.Shift > 0) {
        const size_t w = static_cast<size_t>(First + c.Offset);
        if (c.Offset > 0) nearMask |= kBeforeMask;
        if (c.Offset + 2 < length) nearMask |= kAfterMask;
        near = Near(c.Offset > 0 ? IdOf(FArticle1[w - 1]) : 0, c.Offset + 2 < length ? IdOf(FArticle1[w + 2]) : 0);
    }
    auto painted = [this](int p) { return ColorOf(FArticle2[static_cast<size_t>(p)]) != kNone; };
    // The first live occurrence from k on, halving the path of skip links on the way.
    int32_t* const next = at.Next.data();
    auto live = [next](int32_t k) {
        while (next[k] != k) {
            int32_t& link = next[k];
            link = next[link];
            k = link;
        }
        return k;
    };
    for (int32_t k = live(c.Begin); k < c.End; k = live(k + 1)) {
        const int32_t entry = at.Pos[static_cast<size_t>(k)];
        if (((static_cast<uint32_t>(entry) ^ near) & nearMask) != 0) continue;  // a word next to the pair differs
        const int p = entry >> at.Shift;
        if (painted(p) || (pair && painted(p + 1))) {
            next[k] = k + 1;  // colours stay: it never matches again
            continue;
        }
        const int j = p - c.Offset;
        if (j < 0) continue;
        if (j > c2 - length) return false;
        bool match = true;
        for (int a = 0; a < length && match; ++a)
            match = IdOf(FArticle1[static_cast<size_t>(First + a)] ^ FArticle2[static_cast<size_t>(j + a)]) == 0 && !painted(j + a);
        if (match) {
            found = j;
            return true;
        }
    }
    return false;
}

bool TMatchSearch::FindMatch(int First, int Last, int& SearchPos, int& MatchFirst, int& MatchLast) {
    const int c2 = static_cast<int>(FArticle2.size());
    const int length = Last - First + 1;
    // The colour being painted, as a palette index (none before the first match).
    const uint32_t current = FColorIndex >= 1 && FColorIndex <= 6 ? static_cast<uint32_t>(FColorIndex) : kNone;
    bool wrapped = false;
    int start = SearchPos + 1;
    if (SearchPos == c2 - 1) {  // the previous match began at the last word of article 2
        start = 0;
        wrapped = true;
    }
    int j = -1;
    TScan result = ScanFirstPass(First, length, start, wrapped, current, j);
    if (result == TScan::Wrap) {
        SearchPos = -1;
        wrapped = true;
        result = ScanSecondPass(First, length, j) ? TScan::Success : TScan::None;
    }
    if (result != TScan::Success) return false;

    MatchFirst = j;
    MatchLast = j + length - 1;
    SearchPos = j;
    bool newRun = wrapped;
    if (First > 0 && ColorOf(FArticle1[static_cast<size_t>(First) - 1]) == kNone) newRun = true;
    if (MatchFirst > 0 && ColorOf(FArticle2[static_cast<size_t>(MatchFirst) - 1]) == kNone) newRun = true;
    if (newRun) ++FColorIndex;
    if (FColorIndex == 0 || FColorIndex > 6) FColorIndex = 1;
    Paint(First, Last, MatchFirst, static_cast<uint32_t>(FColorIndex));
    return true;
}

void TMatchSearch::Paint(int First, int Last, int matchFirst, uint32_t color) {
    auto paint = [color](uint32_t& slot) { slot = (slot & ~kColorMask) | color; };
    for (int i = First; i <= Last; ++i) paint(FArticle1[static_cast<size_t>(i)]);
    for (int p = matchFirst; p <= matchFirst + (Last - First); ++p) paint(FArticle2[static_cast<size_t>(p)]);
}

}  // namespace corvelle
