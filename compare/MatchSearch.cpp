#include "MatchSearch.h"

#include <algorithm>
#include <string_view>

#include "ComparisonEngine.h"
#include "Vocabulary.h"

namespace corvelle {

namespace {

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
    const int n2 = words2.Count();
    TVocabulary vocabulary;
    FArticle2.reserve(static_cast<size_t>(n2));
    words2.ForEach([&](const TWord& w) { FArticle2.push_back(TSlot{vocabulary.Add(WordText(text2, w), text2), w.Color}); });
    FArticle1.reserve(static_cast<size_t>(words1.Count()));
    words1.ForEach([&](const TWord& w) { FArticle1.push_back(TSlot{vocabulary.Find(WordText(text1, w), text1), w.Color}); });

    // Counting sort of the positions of article 2 by id; text order is kept within an id.
    FWordStart.assign(static_cast<size_t>(vocabulary.Count()) + 1, 0);
    for (const TSlot& s : FArticle2) ++FWordStart[static_cast<size_t>(s.Id) + 1];
    for (size_t i = 1; i < FWordStart.size(); ++i) FWordStart[i] += FWordStart[i - 1];
    FWordAt.resize(static_cast<size_t>(n2) + 1);
    std::vector<int32_t> fill(FWordStart.begin(), FWordStart.end() - 1);
    for (int p = 0; p < n2; ++p) {
        const int32_t k = fill[static_cast<size_t>(FArticle2[static_cast<size_t>(p)].Id)]++;
        FWordAt[static_cast<size_t>(k)] = TOccurrence{p, k};
    }
    FWordAt.back() = TOccurrence{n2, n2};  // past the end: always live
}

int TMatchSearch::StoreColors(TListWords& words1, TListWords& words2) const {
    auto slot = FArticle1.begin();
    words1.ForEach([&](TWord& w) { w.Color = (slot++)->Color; });
    int count = 0;
    slot = FArticle2.begin();
    words2.ForEach([&](TWord& w) {
        w.Color = (slot++)->Color;
        count += w.Color != NoHighlight;
    });
    return count;
}

// Bucket of the pair of words a, b: the top bits of a multiplicative hash. Pairs that share
// a bucket only add candidates that the comparison of the words turns down.
size_t TMatchSearch::PairBucket(int32_t a, int32_t b) const {
    const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15u) >> FPairShift);
}

// Groups the positions of the pairs of consecutive words of article 2 by bucket, in text
// order within a bucket: a count and a scatter pass.
void TMatchSearch::IndexPairs() {
    const size_t pairs = FArticle2.empty() ? 0 : FArticle2.size() - 1;
    int bits = 1;
    while (bits < 31 && (size_t{2} << bits) < pairs) ++bits;  // two pairs a bucket on average
    FPairShift = 64 - bits;
    FPairStart.assign((size_t{1} << bits) + 1, 0);
    auto bucketAt = [this](size_t p) { return PairBucket(FArticle2[p].Id, FArticle2[p + 1].Id); };
    for (size_t p = 0; p < pairs; ++p) ++FPairStart[bucketAt(p) + 1];
    for (size_t b = 1; b < FPairStart.size(); ++b) FPairStart[b] += FPairStart[b - 1];
    FPairAt.resize(pairs + 1);
    for (size_t p = 0; p < pairs; ++p) {
        const int32_t k = FPairStart[bucketAt(p)]++;  // ends as the start of the next bucket
        FPairAt[static_cast<size_t>(k)] = TOccurrence{static_cast<int32_t>(p), k};
    }
    for (size_t b = FPairStart.size() - 1; b > 0; --b) FPairStart[b] = FPairStart[b - 1];
    FPairStart[0] = 0;
    FPairAt.back() = TOccurrence{static_cast<int32_t>(FArticle2.size()), static_cast<int32_t>(pairs)};  // past the end: always live

    // Consecutive windows share all their pairs but one: each pair's bucket is looked up once,
    // in a loop whose lookups do not wait for one another.
    FPairs1.assign(FArticle1.size(), TRange{0, 0});
    for (size_t i = 0; i + 1 < FArticle1.size(); ++i) {
        if (FArticle1[i].Id < 0 || FArticle1[i + 1].Id < 0) continue;
        const size_t bucket = PairBucket(FArticle1[i].Id, FArticle1[i + 1].Id);
        FPairs1[i] = TRange{FPairStart[bucket], FPairStart[bucket + 1]};
    }
}

// Where to look for the first count words of a window: the occurrences of its first word
// when count is 1, else the smallest bucket among those of its pairs of consecutive
// words. Empty when a word is not in article 2.
TMatchSearch::TCandidates TMatchSearch::Candidates(int First, int count) {
    const int32_t first = FArticle1[static_cast<size_t>(First)].Id;
    if (first < 0) return TCandidates{false, 0, 0, 0};
    if (count == 1) return TCandidates{false, FWordStart[static_cast<size_t>(first)], FWordStart[static_cast<size_t>(first) + 1], 0};
    if (FPairStart.empty()) IndexPairs();
    TCandidates best{true, 0, INT32_MAX, 0};
    for (int a = 0; a + 1 < count; ++a) {
        const TRange r = FPairs1[static_cast<size_t>(First + a)];
        if (r.Begin == r.End) return TCandidates{true, 0, 0, 0};  // no such pair in article 2
        if (r.End - r.Begin < best.End - best.Begin) best = TCandidates{true, r.Begin, r.End, a};
    }
    return best;
}

// Offset of the first unpainted word of a window whose first word is painted: after a wrap,
// every candidate breaks there. Returns length when there is no such word.
int TMatchSearch::BrokenOffset(int First, int length) const {
    if (FArticle1[static_cast<size_t>(First)].Color == NoHighlight) return length;
    for (int a = 1; a < length; ++a)
        if (FArticle1[static_cast<size_t>(First + a)].Color == NoHighlight) return a;
    return length;
}

// The search before any wrap of this call. A candidate j ends this pass as soon as every
// word but the last one agrees (same id, not taken) and article 2 holds the last one: then it
// is either the match or, when the last word disagrees, the point where the search wraps.
// Any other candidate fails before the window's last word, so only the candidates where the
// first length - 1 words can agree need a look.
TMatchSearch::TScan TMatchSearch::ScanFirstPass(int First, int length, int start, bool wrapped, int32_t current,
                                                int& found) {
    const int c2 = static_cast<int>(FArticle2.size());
    if (start > c2 - 1) return TScan::None;
    auto agrees = [&](int a, int j) {
        const TSlot& w2 = FArticle2[static_cast<size_t>(j + a)];
        const bool taken = w2.Color != NoHighlight && (w2.Color != current || wrapped);
        return FArticle1[static_cast<size_t>(First + a)].Id == w2.Id && !taken;
    };
    const int broken = wrapped ? BrokenOffset(First, length) : length;
    const int last = length - 1;
    found = start;
    if (length == 1) return agrees(0, start) ? TScan::Success : TScan::Wrap;
    if (broken < last) return TScan::None;

    const TCandidates c = Candidates(First, last);
    const std::vector<TOccurrence>& at = c.Pair ? FPairAt : FWordAt;
    const auto end = at.begin() + c.End;
    auto before = [](const TOccurrence& o, int pos) { return o.Pos < pos; };
    for (auto it = std::lower_bound(at.begin() + c.Begin, end, start + c.Offset, before); it != end; ++it) {
        const int j = it->Pos - c.Offset;
        if (j > c2 - length) break;  // article 2 ends inside the window
        bool prefix = true;
        for (int a = 0; a < last && prefix; ++a) prefix = agrees(a, j);
        if (!prefix) continue;
        found = j;
        return agrees(last, j) && broken != last ? TScan::Success : TScan::Wrap;
    }
    return TScan::None;
}

// The search after a wrap: from the first word of article 2, only a full match of unpainted
// words counts, so only the unpainted candidates are visited.
bool TMatchSearch::ScanSecondPass(int First, int length, int& found) {
    const int c2 = static_cast<int>(FArticle2.size());
    if (BrokenOffset(First, length) < length) return false;
    const TCandidates c = Candidates(First, length);
    std::vector<TOccurrence>& at = c.Pair ? FPairAt : FWordAt;
    auto painted = [&](int p) { return FArticle2[static_cast<size_t>(p)].Color != NoHighlight; };
    // The first live occurrence from k on, halving the path of skip links on the way.
    auto live = [&at](int32_t k) {
        while (at[static_cast<size_t>(k)].Next != k) {
            int32_t& link = at[static_cast<size_t>(k)].Next;
            link = at[static_cast<size_t>(link)].Next;
            k = link;
        }
        return k;
    };
    for (int32_t k = live(c.Begin); k < c.End; k = live(k + 1)) {
        const int p = at[static_cast<size_t>(k)].Pos;
        if (painted(p) || (c.Pair && painted(p + 1))) {
            at[static_cast<size_t>(k)].Next = k + 1;  // colours stay: it never matches again
            continue;
        }
        const int j = p - c.Offset;
        if (j < 0) continue;
        if (j > c2 - length) return false;
        bool match = true;
        for (int a = 0; a < length && match; ++a)
            match = FArticle1[static_cast<size_t>(First + a)].Id == FArticle2[static_cast<size_t>(j + a)].Id && !painted(j + a);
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
    const int32_t current = TComparisonEngine::HighlightColor(FColorIndex);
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
    if (First > 0 && FArticle1[static_cast<size_t>(First) - 1].Color == NoHighlight) newRun = true;
    if (MatchFirst > 0 && FArticle2[static_cast<size_t>(MatchFirst) - 1].Color == NoHighlight) newRun = true;
    if (newRun) ++FColorIndex;
    if (FColorIndex == 0 || FColorIndex > 6) FColorIndex = 1;
    Paint(First, Last, MatchFirst, TComparisonEngine::HighlightColor(FColorIndex));
    return true;
}

void TMatchSearch::Paint(int First, int Last, int matchFirst, int32_t color) {
    for (int i = First; i <= Last; ++i) FArticle1[static_cast<size_t>(i)].Color = color;
    for (int p = matchFirst; p <= matchFirst + (Last - First); ++p) FArticle2[static_cast<size_t>(p)].Color = color;
}

}  // namespace corvelle
