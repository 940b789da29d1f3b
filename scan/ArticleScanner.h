// Compares every pair of a set of articles in both directions, as the Compare command would
// compare them one pair at a time, without comparing the pairs that cannot share a passage.
// Portable: no platform headers.
//
// Every window the comparison would search for (see TComparisonEngine::NextWindow) is entered
// in a TWindowIndex under its first words. A window can only be painted where its words occur
// in the other article, so a pair none of whose windows starts with a word sequence of the
// other article is 0 % both ways and is never compared. The words a pair's windows could
// paint at most (the spans of the other article where they occur; for windows shorter than
// the key, such as the shrinking windows at an article's end, their length) decide whether the
// pair could reach the threshold at all; only then is it compared. Every pair that is compared
// goes through the comparison engine itself, so its counts and colours are the Compare
// command's.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ComparisonEngine.h"

namespace corvelle {

struct TScanSettings {
    int32_t MinLength = 1;         // FMinLength of every comparison (at least 1)
    int32_t UnitKind = ukWords;    // FUnitKind of every comparison
    double Threshold = 1;          // a pair is listed when either percentage reaches it
    unsigned Threads = 0;          // 0: one per hardware thread
};

// A pair of articles by the indices they were added under, First < Second.
struct TScanPair {
    int32_t First = 0;
    int32_t Second = 0;
    int32_t Words1 = 0;   // words of First
    int32_t Words2 = 0;   // words of Second
    int32_t Found1 = 0;   // words of First found in Second (Second compared as article 1)
    int32_t Found2 = 0;   // words of Second found in First (First compared as article 1)
    bool Compared = false;  // false: no window is shared either way, both counts are 0

    double Percent1() const { return TComparisonEngine::DuplicatePercent(Found1, Words1); }
    double Percent2() const { return TComparisonEngine::DuplicatePercent(Found2, Words2); }
    // Whether Second's percentage is at least First's, and whether either reaches a threshold,
    // decided on the counts themselves so that no rounding of a quotient can tip them.
    bool SecondLarger() const;
    bool Reaches(double threshold) const;
};

// found / words * 100 >= percent, without dividing (0 words: 0 %).
bool ReachesPercent(int64_t found, int64_t words, double percent);
// Orders pairs by their larger percentage, highest first, then by article order.
bool ListedBefore(const TScanPair& x, const TScanPair& y);

// Counters a progress display may read while a scan runs.
struct TScanProgress {
    std::atomic<int64_t> ArticlesIndexed{0};
    std::atomic<int64_t> PairsToCompare{-1};  // -1 until the index has chosen them
    std::atomic<int64_t> PairsCompared{0};
};

class TArticleScanner {
public:
    explicit TArticleScanner(const TScanSettings& settings);

    // Adds an article's stored text (line breaks CR LF, as a pane holds it); returns its index.
    int32_t Add(std::string text);
    int32_t Count() const { return static_cast<int32_t>(FTexts.size()); }
    const std::string& Text(int32_t article) const { return FTexts[static_cast<size_t>(article)]; }

    // Called on a worker thread for every compared pair, with the engines of both runs:
    // `ofSecond` ran First as article 1 (its FWords2 are Second's words), `ofFirst` the reverse.
    // Listed tells whether the pair reaches the threshold.
    using TPairObserver = std::function<void(const TScanPair& pair, bool listed, const TComparisonEngine& ofSecond,
                                             const TComparisonEngine& ofFirst)>;

    // Scans all pairs and returns those at or above the threshold, the larger percentage
    // first (ties in article order). The observer and the tick run while the scan does; tick
    // on the calling thread, about four times a second.
    std::vector<TScanPair> Run(const TPairObserver& observer = {}, const std::function<void()>& tick = {});

    const TScanProgress& Progress() const { return FProgress; }

private:
    struct TArticleWords;
    // The word keys of one article and its windows as TWindowIndex sources.
    TArticleWords WindowsOf(int32_t article) const;
    std::vector<std::pair<int32_t, int32_t>> CandidatePairs(const std::vector<TArticleWords>& articles, unsigned workers,
                                                            const std::function<void()>& tick);

    TScanSettings FSettings;
    std::vector<std::string> FTexts;
    TScanProgress FProgress;
};

}  // namespace corvelle
