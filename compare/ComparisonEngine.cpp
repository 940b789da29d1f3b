#include "ComparisonEngine.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "Segmenter.h"

namespace corvelle {

namespace {

// Text of a word as the pane would give it: positions outside the text are clipped.
std::string_view WordText(std::string_view text, const TWord& w) {
    int64_t start = std::max<int64_t>(w.StartPos, 1);
    int64_t count = static_cast<int64_t>(w.EndPos) - w.StartPos;
    if (start > static_cast<int64_t>(text.size()) || count <= 0) return {};
    return text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(count));
}

// First live index >= k in a skip array; the slot past the end is always live.
int32_t FindLive(std::vector<int32_t>& next, int32_t k) {
    while (next[static_cast<size_t>(k)] != k) {
        int32_t& link = next[static_cast<size_t>(k)];
        link = next[static_cast<size_t>(link)];  // path halving
        k = link;
    }
    return k;
}

void Kill(std::vector<int32_t>& next, int32_t k) {
    if (next[static_cast<size_t>(k)] == k) next[static_cast<size_t>(k)] = k + 1;
}

// Groups positions 0..ids.size()-1 by id (ids >= 0): start offsets per id, positions in
// text order, and each position's index in the grouped array (-1 for ids < 0).
void GroupById(const std::vector<int32_t>& ids, int32_t idCount, std::vector<int32_t>& start,
               std::vector<int32_t>& pos, std::vector<int32_t>& rank) {
    start.assign(static_cast<size_t>(idCount) + 1, 0);
    for (int32_t id : ids)
        if (id >= 0) ++start[static_cast<size_t>(id) + 1];
    for (size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
    pos.assign(static_cast<size_t>(start.back()), 0);
    rank.assign(ids.size(), -1);
    std::vector<int32_t> fill(start.begin(), start.end() - 1);
    for (size_t p = 0; p < ids.size(); ++p) {
        if (ids[p] < 0) continue;
        int32_t k = fill[static_cast<size_t>(ids[p])]++;
        pos[static_cast<size_t>(k)] = static_cast<int32_t>(p);
        rank[p] = k;
    }
}

uint64_t PairKey(int32_t a, int32_t b) { return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b); }

}  // namespace

void TComparisonEngine::SetText1(const std::string& text) {
    FText1 = text;
    ParseArticle(FText1, FWords1, FSentences1, FParagraphs1);
}

void TComparisonEngine::SetText2(const std::string& text) {
    FText2 = text;
    ParseArticle(FText2, FWords2, FSentences2, FParagraphs2);
}

int32_t TComparisonEngine::HighlightColor(int index) {
    switch (index) {
        case 1: return 0xFFFF00;  // aqua
        case 2: return 0xC0DCC0;  // money green
        case 3: return 0x00FFFF;  // yellow
        case 4: return 0x0000FF;  // red
        case 5: return 0x008080;  // olive
        case 6: return 0xC0C0C0;  // silver
        default: return NoHighlight;
    }
}

double TComparisonEngine::DuplicatePercent(int count, int words2) {
    if (words2 <= 0) return 0;
    return static_cast<double>(count) / words2 * 100;
}

int TComparisonEngine::ShownPercent(int count, int words2) {
    if (words2 <= 0) return 0;
    // Exact rational rounding: a binary double would turn e.g. 17.5 into 17.4999...
    const int64_t scaled = static_cast<int64_t>(count) * 100;
    int64_t q = scaled / words2, r = scaled % words2;
    if (r < 0) {  // negative counts do not occur; keep the floor form anyway
        --q;
        r += words2;
    }
    if (2 * r > words2 || (2 * r == words2 && (q & 1))) ++q;
    return static_cast<int>(q);
}

bool TComparisonEngine::NextWindow(int& Pos, int& First, int& Last) const {
    First = -1;
    Last = -1;
    int n;
    switch (FUnitKind) {
        case ukWords: n = FWords1.Count(); break;
        case ukSentences: n = FSentences1.Count(); break;
        case ukParagraphs: n = FParagraphs1.Count(); break;
        default: return false;
    }
    ++Pos;
    if (Pos > n - 1) return false;
    const int64_t minLength = std::max<int32_t>(FMinLength, 1);
    const int lastUnit = static_cast<int>(std::min<int64_t>(n - 1, Pos + minLength - 1));
    switch (FUnitKind) {
        case ukWords:
            First = Pos;
            Last = lastUnit;
            break;
        case ukSentences:
            First = FSentences1.Items(Pos)->FirstWord;
            Last = FSentences1.Items(lastUnit)->LastWord;
            break;
        default:
            First = FParagraphs1.Items(Pos)->FirstWord;
            Last = FParagraphs1.Items(lastUnit)->LastWord;
            break;
    }
    return true;
}

void TComparisonEngine::Prepare() {
    const int n1 = FWords1.Count(), n2 = FWords2.Count();
    const std::string low1 = LowerCase(FText1), low2 = LowerCase(FText2);

    std::unordered_map<std::string_view, int32_t> vocabulary;
    vocabulary.reserve(static_cast<size_t>(n2));
    FIds2.resize(static_cast<size_t>(n2));
    FColors2.resize(static_cast<size_t>(n2));
    for (int i = 0; i < n2; ++i) {
        const TWord& w = *FWords2.Items(i);
        auto [it, added] = vocabulary.try_emplace(WordText(low2, w), static_cast<int32_t>(vocabulary.size()));
        FIds2[static_cast<size_t>(i)] = it->second;
        FColors2[static_cast<size_t>(i)] = w.Color;
    }
    FIds1.resize(static_cast<size_t>(n1));
    FColors1.resize(static_cast<size_t>(n1));
    for (int i = 0; i < n1; ++i) {
        const TWord& w = *FWords1.Items(i);
        auto it = vocabulary.find(WordText(low1, w));
        FIds1[static_cast<size_t>(i)] = it == vocabulary.end() ? -1 : it->second;
        FColors1[static_cast<size_t>(i)] = w.Color;
    }
    GroupById(FIds2, static_cast<int32_t>(vocabulary.size()), FWordStart, FWordPos, FWordRank);

    // Pairs of consecutive words of article 2, numbered in order of first appearance.
    std::unordered_map<uint64_t, int32_t> pairs;
    pairs.reserve(static_cast<size_t>(n2));
    std::vector<int32_t> pairIds(static_cast<size_t>(std::max(n2 - 1, 0)));
    for (size_t p = 0; p < pairIds.size(); ++p) {
        auto [it, added] = pairs.try_emplace(PairKey(FIds2[p], FIds2[p + 1]), static_cast<int32_t>(pairs.size()));
        pairIds[p] = it->second;
    }
    FPair1.assign(static_cast<size_t>(n1), -1);
    for (int i = 0; i + 1 < n1; ++i) {
        const int32_t a = FIds1[static_cast<size_t>(i)], b = FIds1[static_cast<size_t>(i) + 1];
        if (a < 0 || b < 0) continue;
        auto it = pairs.find(PairKey(a, b));
        if (it != pairs.end()) FPair1[static_cast<size_t>(i)] = it->second;
    }
    GroupById(pairIds, static_cast<int32_t>(pairs.size()), FPairStart, FPairPos, FPairRank);

    // Live occurrences: the word (both words of a pair) not yet painted.
    FWordLive.resize(FWordPos.size() + 1);
    for (size_t k = 0; k < FWordLive.size(); ++k) FWordLive[k] = static_cast<int32_t>(k);
    FPairLive.resize(FPairPos.size() + 1);
    for (size_t k = 0; k < FPairLive.size(); ++k) FPairLive[k] = static_cast<int32_t>(k);
    for (int p = 0; p < n2; ++p) {
        if (FColors2[static_cast<size_t>(p)] == NoHighlight) continue;
        Kill(FWordLive, FWordRank[static_cast<size_t>(p)]);
        if (p < n2 - 1) Kill(FPairLive, FPairRank[static_cast<size_t>(p)]);
        if (p > 0) Kill(FPairLive, FPairRank[static_cast<size_t>(p) - 1]);
    }
}

int TComparisonEngine::RunComparison() {
    FColorIndex = 0;
    Prepare();
    const int n1 = FWords1.Count();
    int pos = -1, searchPos = -1, first, last, matchFirst, matchLast;
    while (NextWindow(pos, first, last)) {
        // Units always point at valid words of their own article; anything else is refused
        // before the search could read outside the word list.
        if (first < 0 || first >= n1) throw EStringListError(Format("List index out of bounds (%d)", first));
        if (last < first || last >= n1) throw EStringListError(Format("List index out of bounds (%d)", last));
        FindMatch(first, last, searchPos, matchFirst, matchLast);
    }
    int count = 0;
    for (int i = 0; i < n1; ++i) FWords1.Items(i)->Color = FColors1[static_cast<size_t>(i)];
    for (int i = 0; i < FWords2.Count(); ++i) {
        FWords2.Items(i)->Color = FColors2[static_cast<size_t>(i)];
        if (FColors2[static_cast<size_t>(i)] != NoHighlight) ++count;
    }
    return count;
}

// Offset of the first unpainted word of a window whose first word is painted: after a wrap,
// every candidate breaks there. Returns length when there is no such word.
int TComparisonEngine::BrokenOffset(int First, int length) const {
    if (FColors1[static_cast<size_t>(First)] == NoHighlight) return length;
    for (int a = 1; a < length; ++a)
        if (FColors1[static_cast<size_t>(First + a)] == NoHighlight) return a;
    return length;
}

// The search before any wrap of this call. A candidate j ends this pass as soon as every
// word but the last one agrees (same id, not taken) and article 2 holds the last one: then it
// is either the match or, when the last word disagrees, the point where the search wraps.
// Any other candidate fails before the window's last word, so the search only has to visit
// the occurrences of the window's first word (first pair when the window is 3 words or more).
TComparisonEngine::TScan TComparisonEngine::ScanFirstPass(int First, int length, int start, bool wrapped,
                                                          int32_t current, int& found) const {
    const int c2 = static_cast<int>(FIds2.size());
    if (start > c2 - 1) return TScan::None;
    auto taken = [&](int p) {
        const int32_t c = FColors2[static_cast<size_t>(p)];
        return c != NoHighlight && (c != current || wrapped);
    };
    const int broken = wrapped ? BrokenOffset(First, length) : length;
    const int last = length - 1;
    auto lastAgrees = [&](int j) {
        return FIds1[static_cast<size_t>(First + last)] == FIds2[static_cast<size_t>(j + last)] && !taken(j + last) &&
               broken != last;
    };
    found = start;
    if (length == 1) return lastAgrees(start) ? TScan::Success : TScan::Wrap;
    if (broken < last) return TScan::None;

    const int32_t id = length == 2 ? FIds1[static_cast<size_t>(First)] : FPair1[static_cast<size_t>(First)];
    if (id < 0) return TScan::None;
    const std::vector<int32_t>& groupStart = length == 2 ? FWordStart : FPairStart;
    const std::vector<int32_t>& groupPos = length == 2 ? FWordPos : FPairPos;
    auto begin = groupPos.begin() + groupStart[static_cast<size_t>(id)];
    auto end = groupPos.begin() + groupStart[static_cast<size_t>(id) + 1];
    for (auto it = std::lower_bound(begin, end, start); it != end; ++it) {
        const int j = *it;
        if (j > c2 - length) break;  // article 2 ends inside the window
        bool prefix = true;
        for (int a = 0; a < last && prefix; ++a)
            prefix = FIds1[static_cast<size_t>(First + a)] == FIds2[static_cast<size_t>(j + a)] && !taken(j + a);
        if (!prefix) continue;
        found = j;
        return lastAgrees(j) ? TScan::Success : TScan::Wrap;
    }
    return TScan::None;
}

// The search after a wrap: from the first word of article 2, only a full match of unpainted
// words counts, so only live occurrences of the first word (pair) are visited.
bool TComparisonEngine::ScanSecondPass(int First, int length, int& found) {
    const int c2 = static_cast<int>(FIds2.size());
    if (BrokenOffset(First, length) < length) return false;
    const bool single = length == 1;
    const int32_t id = single ? FIds1[static_cast<size_t>(First)] : FPair1[static_cast<size_t>(First)];
    if (id < 0) return false;
    std::vector<int32_t>& live = single ? FWordLive : FPairLive;
    const std::vector<int32_t>& groupStart = single ? FWordStart : FPairStart;
    const std::vector<int32_t>& groupPos = single ? FWordPos : FPairPos;
    const int32_t end = groupStart[static_cast<size_t>(id) + 1];
    for (int32_t k = FindLive(live, groupStart[static_cast<size_t>(id)]); k < end; k = FindLive(live, k + 1)) {
        const int j = groupPos[static_cast<size_t>(k)];
        if (j > c2 - length) return false;
        bool match = true;
        for (int a = 2; a < length && match; ++a)
            match = FIds1[static_cast<size_t>(First + a)] == FIds2[static_cast<size_t>(j + a)] &&
                    FColors2[static_cast<size_t>(j + a)] == NoHighlight;
        if (match) {
            found = j;
            return true;
        }
    }
    return false;
}

bool TComparisonEngine::FindMatch(int First, int Last, int& SearchPos, int& MatchFirst, int& MatchLast) {
    const int c2 = static_cast<int>(FIds2.size());
    const int length = Last - First + 1;
    const int32_t current = HighlightColor(FColorIndex);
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
    if (First > 0 && FColors1[static_cast<size_t>(First) - 1] == NoHighlight) newRun = true;
    if (MatchFirst > 0 && FColors2[static_cast<size_t>(MatchFirst) - 1] == NoHighlight) newRun = true;
    if (newRun) ++FColorIndex;
    if (FColorIndex == 0 || FColorIndex > 6) FColorIndex = 1;
    Paint(First, Last, MatchFirst, HighlightColor(FColorIndex));
    return true;
}

void TComparisonEngine::Paint(int First, int Last, int matchFirst, int32_t color) {
    const int c2 = static_cast<int>(FIds2.size());
    for (int i = First; i <= Last; ++i) FColors1[static_cast<size_t>(i)] = color;
    for (int p = matchFirst; p <= matchFirst + (Last - First); ++p) {
        int32_t& c = FColors2[static_cast<size_t>(p)];
        if (c == NoHighlight) {
            Kill(FWordLive, FWordRank[static_cast<size_t>(p)]);
            if (p < c2 - 1) Kill(FPairLive, FPairRank[static_cast<size_t>(p)]);
            if (p > 0) Kill(FPairLive, FPairRank[static_cast<size_t>(p) - 1]);
        }
        c = color;
    }
}

}  // namespace corvelle
