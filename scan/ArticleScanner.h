// Compares every pair of a set of articles in both directions, with the counts the Compare
// command gives one pair at a time, in one pass over the whole set. Portable: no platform
// headers.
//
// Each article is kept as its words, numbered once for the whole set (equal words, ASCII
// letters folded, get one number), so memory grows with the words and not with the pairs.
// A window can only paint where all of its words occur in the other article, so the pairs
// worth comparing are found from the word sequences the articles share: the long window keys
// (the first words of every window at least a key long) in passes over slices of the key
// space, each slice sorted so that every shared key yields its articles together, and the
// short windows (an article's shrinking end, short sentences) through a small index. From
// those the most words each side's windows can paint decides whether the pair could reach
// the threshold at all; only then is it compared, with counts that are the Compare command's:
// word windows of two words or more through one index of each article's sequences, shared by
// every run into it (TSparseMatchRun), other windows by the engine's match search run on the
// numbered words.
//
// Articles added as archive are paired with every other article but never with each other.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ComparisonEngine.h"
#include "Vocabulary.h"

namespace corvelle {

struct TScanSettings {
    int32_t MinLength = 1;         // FMinLength of every comparison (at least 1)
    int32_t UnitKind = ukWords;    // FUnitKind of every comparison
    double Threshold = 1;          // a pair is listed when either percentage reaches it
    unsigned Threads = 0;          // 0: one per hardware thread
    size_t KeysPerPass = 0;        // long keys sorted at once (16 bytes each); 0: about three million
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
    ~TArticleScanner();

    // Adds an article's stored text (line breaks CR LF, as a pane holds it) and returns its
    // index; only its numbered words are kept. An archive article is never paired with
    // another archive article.
    int32_t Add(const std::string& text, bool archive = false);
    int32_t Count() const { return static_cast<int32_t>(FArticles.size()); }
    int32_t WordCount(int32_t article) const { return static_cast<int32_t>(FArticles[static_cast<size_t>(article)].Ids.size()); }
    // The pairs a scan covers: all, less those of two archive articles.
    int64_t PairCount() const;

    // Scans all pairs and returns those at or above the threshold, the larger percentage
    // first (ties in article order). The tick runs on the calling thread about four times a
    // second while the scan does.
    std::vector<TScanPair> Run(const std::function<void()>& tick = {});

    const TScanProgress& Progress() const { return FProgress; }

private:
    struct TArticle {
        std::vector<uint32_t> Ids;  // word numbers
        std::vector<std::pair<int32_t, int32_t>> Units;  // first and last word of each sentence or paragraph, when windows start there
        bool Archive = false;
    };
    struct TWorkerIds;
    class TWordStore;

    bool Paired(int32_t a, int32_t b) const { return !(FArticles[static_cast<size_t>(a)].Archive && FArticles[static_cast<size_t>(b)].Archive); }
    template <class F>
    void ForEachWindow(const TArticle& article, F window) const;
    std::vector<uint64_t> WordKeys() const;
    void AddLongKeyBounds(const std::vector<uint64_t>& wordKeys, class TPairBounds& bounds, unsigned workers,
                          const std::function<void()>& tick) const;
    std::vector<std::pair<int32_t, int32_t>> CandidatePairs(const std::vector<uint64_t>& wordKeys, unsigned workers,
                                                            const std::function<void()>& tick);
    void CompareByArticle2(const std::vector<uint64_t>& wordKeys, std::vector<TScanPair>& pairs, unsigned workers,
                           const std::function<void()>& tick);
    uint32_t NumberPair(const TArticle& first, const TArticle& second, TWorkerIds& scratch) const;
    void ComparePair(const TArticle& first, const TArticle& second, TWorkerIds& scratch, int& found1, int& found2) const;
    int CountFound(const TArticle& one, const std::vector<uint32_t>& ids1, const std::vector<uint32_t>& ids2, uint32_t count,
                   uint8_t in2, TWorkerIds& scratch) const;

    TScanSettings FSettings;
    std::vector<TArticle> FArticles;
    std::unique_ptr<TWordStore> FWords;
    TVocabulary FVocabulary;
    TScanProgress FProgress;
};

}  // namespace corvelle
