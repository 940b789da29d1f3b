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

// Stable counting sort of items by key(item), keys in 0..keys-1.
template <class Key>
std::vector<int32_t> SortedBy(const std::vector<int32_t>& items, int32_t keys, Key key) {
    std::vector<int32_t> fill(static_cast<size_t>(keys) + 1, 0);
    for (int32_t item : items) ++fill[static_cast<size_t>(key(item)) + 1];
    for (size_t i = 1; i < fill.size(); ++i) fill[i] += fill[i - 1];
    std::vector<int32_t> out(items.size());
    for (int32_t item : items) out[static_cast<size_t>(fill[static_cast<size_t>(key(item))]++)] = item;
    return out;
}

uint64_t PairKey(int32_t a, int32_t b) { return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b); }

}  // namespace

TMatchSearch::TMatchSearch(const std::string& text1, const TListWords& words1, const std::string& text2,
                           const TListWords& words2, int32_t& colorIndex)
    : FColorIndex(colorIndex) {
    const int n1 = words1.Count(), n2 = words2.Count();
    TVocabulary vocabulary;
    FArticle2.resize(static_cast<size_t>(n2));
    for (int i = 0; i < n2; ++i) {
        const TWord& w = *words2.Items(i);
        FArticle2[static_cast<size_t>(i)] = TSlot{vocabulary.Add(WordText(text2, w)), w.Color};
    }
    FArticle1.resize(static_cast<size_t>(n1));
    for (int i = 0; i < n1; ++i) {
        const TWord& w = *words1.Items(i);
        FArticle1[static_cast<size_t>(i)] = TSlot{vocabulary.Find(WordText(text1, w)), w.Color};
    }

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
    for (size_t i = 0; i < FArticle1.size(); ++i) words1.Items(static_cast<int>(i))->Color = FArticle1[i].Color;
    int count = 0;
    for (size_t i = 0; i < FArticle2.size(); ++i) {
        words2.Items(static_cast<int>(i))->Color = FArticle2[i].Color;
        if (FArticle2[i].Color != NoHighlight) ++count;
    }
    return count;
}

// Numbers the pairs of consecutive words of article 2 and gives every pair of article 1 the
// number of the same pair in article 2: both sides sorted by (first id, second id), then one
// merge.
void TMatchSearch::IndexPairs() {
    const auto words = static_cast<int32_t>(FWordStart.size()) - 1;
    auto pairsOf = [words](const std::vector<TSlot>& article) {
        std::vector<int32_t> starts;
        starts.reserve(article.size());
        for (size_t p = 0; p + 1 < article.size(); ++p)
            if (article[p].Id >= 0 && article[p + 1].Id >= 0) starts.push_back(static_cast<int32_t>(p));
        auto second = [&](int32_t p) { return article[static_cast<size_t>(p) + 1].Id; };
        auto first = [&](int32_t p) { return article[static_cast<size_t>(p)].Id; };
        return SortedBy(SortedBy(starts, words, second), words, first);  // text order kept within a pair
    };
    auto keyAt = [](const std::vector<TSlot>& article, int32_t p) {
        return PairKey(article[static_cast<size_t>(p)].Id, article[static_cast<size_t>(p) + 1].Id);
    };

    const std::vector<int32_t> pairs2 = pairsOf(FArticle2);
    FPairAt.resize(pairs2.size() + 1);
    FPairStart.clear();
    for (size_t k = 0; k < pairs2.size(); ++k) {
        if (k == 0 || keyAt(FArticle2, pairs2[k]) != keyAt(FArticle2, pairs2[k - 1]))
            FPairStart.push_back(static_cast<int32_t>(k));
        FPairAt[k] = TOccurrence{pairs2[k], static_cast<int32_t>(k)};
    }
    const auto end = static_cast<int32_t>(pairs2.size());
    FPairStart.push_back(end);
    FPairAt.back() = TOccurrence{static_cast<int32_t>(FArticle2.size()), end};

    FPair1.assign(FArticle1.size(), -1);
    const size_t groups = FPairStart.size() - 1;
    size_t group = 0;
    for (int32_t i : pairsOf(FArticle1)) {
        const uint64_t key = keyAt(FArticle1, i);
        while (group < groups && keyAt(FArticle2, pairs2[static_cast<size_t>(FPairStart[group])]) < key) ++group;
        if (group < groups && keyAt(FArticle2, pairs2[static_cast<size_t>(FPairStart[group])]) == key)
            FPair1[static_cast<size_t>(i)] = static_cast<int32_t>(group);
    }
}

// Where to look for the first count words of a window: the occurrences of its first word
// when count is 1, else those of its rarest pair of consecutive words. Empty when a word or
// a pair is not in article 2.
TMatchSearch::TCandidates TMatchSearch::Candidates(int First, int count) {
    if (count == 1) {
        const int32_t id = FArticle1[static_cast<size_t>(First)].Id;
        if (id < 0) return TCandidates{false, 0, 0, 0};
        return TCandidates{false, FWordStart[static_cast<size_t>(id)], FWordStart[static_cast<size_t>(id) + 1], 0};
    }
    if (FPairStart.empty()) IndexPairs();
    TCandidates best{true, 0, INT32_MAX, 0};
    for (int a = 0; a + 1 < count; ++a) {
        const int32_t pair = FPair1[static_cast<size_t>(First + a)];
        if (pair < 0) return TCandidates{true, 0, 0, 0};
        const int32_t begin = FPairStart[static_cast<size_t>(pair)], end = FPairStart[static_cast<size_t>(pair) + 1];
        if (end - begin < best.End - best.Begin) best = TCandidates{true, begin, end, a};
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
