#include "SparseMatchRun.h"

#include <algorithm>

namespace corvelle {

bool TSparseMatchRun::SetArticle2(std::span<const uint32_t> ids2, const std::vector<uint64_t>& wordKeys, int minLength) {
    FWordKeys = &wordKeys;
    FIds2 = ids2;
    FMinLength = std::max(minLength, 2);
    FSequences.Build(ids2, wordKeys, FMinLength - 1);
    if (FMinLength > 2) FWords.Build(ids2, wordKeys, 1);
    if (FColor2.size() < ids2.size()) FColor2.resize(ids2.size(), 0);
    return FSequences.LongestList() <= kMostPositions;
}

int TSparseMatchRun::CountFound(std::span<const uint32_t> ids1) {
    FIds1 = ids1;
    if (FColor1.size() < ids1.size()) FColor1.resize(ids1.size(), 0);
    FSearchPos = -1;
    FColorIndex = 0;
    const TGramTable& words = FMinLength > 2 ? FWords : FSequences;
    const int n1 = static_cast<int>(ids1.size()), m = FMinLength;
    // Whole windows: only those whose first m - 1 words occur together in article 2.
    ForEachSequenceKey(ids1, *FWordKeys, m - 1, [&](size_t p, uint64_t key) {
        if (static_cast<int>(p) + m > n1) return;  // a shorter window at the end
        const std::span<const int32_t> at = FSequences.Find(key);
        if (!at.empty()) FindMatch(static_cast<int>(p), m, at);
    });
    // The shrinking windows at the end, searched from the occurrences of their first word (a
    // one-word window whose word article 2 lacks can only make the search wrap, and it is last).
    for (int p = std::max(0, n1 - m + 1); p < n1; ++p) {
        const std::span<const int32_t> at = words.Find(SingleWordKey(ids1[static_cast<size_t>(p)], *FWordKeys));
        if (!at.empty()) FindMatch(p, n1 - p, at);
    }

    const int found = static_cast<int>(FPainted2.size());
    for (int32_t i : FPainted1) FColor1[static_cast<size_t>(i)] = 0;
    for (int32_t i : FPainted2) FColor2[static_cast<size_t>(i)] = 0;
    FPainted1.clear();
    FPainted2.clear();
    return found;
}

// Offset of the first unpainted word of a window whose first word is painted (length: none).
int TSparseMatchRun::BrokenOffset(int first, int length) const {
    if (FColor1[static_cast<size_t>(first)] == 0) return length;
    for (int a = 1; a < length; ++a)
        if (FColor1[static_cast<size_t>(first + a)] == 0) return a;
    return length;
}

// One step of the engine's search for the window first..first + length - 1; candidates are
// the positions of article 2 where its first words (all but the last, or its first word) may
// occur, in text order.
bool TSparseMatchRun::FindMatch(int first, int length, std::span<const int32_t> candidates) {
    const int c2 = static_cast<int>(FIds2.size());
    const uint8_t current = FColorIndex >= 1 && FColorIndex <= 6 ? static_cast<uint8_t>(FColorIndex) : 0;
    bool wrapped = false;
    int start = FSearchPos + 1;
    if (FSearchPos == c2 - 1) {  // the previous match began at the last word of article 2
        start = 0;
        wrapped = true;
    }
    auto agrees = [&](int a, int j) {
        const uint8_t c = FColor2[static_cast<size_t>(j + a)];
        const bool taken = c != 0 && (c != current || wrapped);
        return FIds1[static_cast<size_t>(first + a)] == FIds2[static_cast<size_t>(j + a)] && !taken;
    };
    enum { None, Success, Wrap } result = None;
    int j = start;
    if (start <= c2 - 1) {
        if (length == 1) {
            result = agrees(0, start) ? Success : Wrap;
        } else {
            const int broken = wrapped ? BrokenOffset(first, length) : length;
            const int last = length - 1;
            if (broken >= last && start <= c2 - length) {
                // The first position from start on where every word but the last agrees ends
                // the pass: a match, or the point where the search wraps.
                for (auto it = std::lower_bound(candidates.begin(), candidates.end(), start); it != candidates.end(); ++it) {
                    if (*it > c2 - length) break;  // article 2 ends inside the window
                    bool prefix = true;
                    for (int a = 0; a < last && prefix; ++a) prefix = agrees(a, *it);
                    if (!prefix) continue;
                    j = *it;
                    result = agrees(last, j) && broken != last ? Success : Wrap;
                    break;
                }
            }
        }
    }
    if (result == Wrap) {
        // From the first word of article 2, only a whole run of unpainted words counts.
        FSearchPos = -1;
        wrapped = true;
        result = None;
        if (BrokenOffset(first, length) >= length) {
            for (const int32_t at : candidates) {
                if (at > c2 - length) break;
                bool match = true;
                for (int a = 0; a < length && match; ++a)
                    match = FIds1[static_cast<size_t>(first + a)] == FIds2[static_cast<size_t>(at + a)] &&
                            FColor2[static_cast<size_t>(at + a)] == 0;
                if (match) {
                    j = at;
                    result = Success;
                    break;
                }
            }
        }
    }
    if (result != Success) return false;

    FSearchPos = j;
    bool newRun = wrapped;
    if (first > 0 && FColor1[static_cast<size_t>(first) - 1] == 0) newRun = true;
    if (j > 0 && FColor2[static_cast<size_t>(j) - 1] == 0) newRun = true;
    if (newRun) ++FColorIndex;
    if (FColorIndex == 0 || FColorIndex > 6) FColorIndex = 1;
    Paint(first, length, j);
    return true;
}

void TSparseMatchRun::Paint(int first, int length, int matchFirst) {
    const auto color = static_cast<uint8_t>(FColorIndex);
    for (int a = 0; a < length; ++a) {
        uint8_t& c1 = FColor1[static_cast<size_t>(first + a)];
        if (c1 == 0) FPainted1.push_back(first + a);
        c1 = color;
        uint8_t& c2 = FColor2[static_cast<size_t>(matchFirst + a)];
        if (c2 == 0) FPainted2.push_back(matchFirst + a);
        c2 = color;
    }
}

}  // namespace corvelle
