#include "ArticleScanner.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "GramTable.h"
#include "MatchSearch.h"
#include "PairBounds.h"
#include "ParallelRun.h"
#include "Segmenter.h"
#include "SparseMatchRun.h"
#include "WindowIndex.h"

namespace corvelle {

namespace {

// Longest key: a window of at least this many words is keyed by its first kLongKeyCap words.
constexpr int kLongKeyCap = 16;
// Short windows are keyed by at most this many first words, so a scan looks up few lengths.
constexpr int kShortKeyCap = 4;
// Long keys held at once, by default, while a slice of the key space is sorted (16 bytes each).
constexpr size_t kKeysPerPass = size_t{3} << 20;
// Passes over the key space at most, by default.
constexpr size_t kMostPasses = 8;
// Slices of one pass sorted and read on the workers.
constexpr size_t kBuckets = 256;

// Words a window must hold to be keyed as a whole window. Word windows are FMinLength words
// (fewer only at the end of an article); sentence and paragraph windows vary, and are keyed
// by their first eight words, which separates unrelated articles well.
int LongKeyLength(const TScanSettings& s) {
    if (s.UnitKind == ukWords) return std::clamp(s.MinLength, 1, kLongKeyCap);
    return 8;
}

// found1/words1 compared with found2/words2 by cross-multiplying (an empty article is 0 %).
int CompareFractions(int64_t found1, int64_t words1, int64_t found2, int64_t words2) {
    if (words1 <= 0) found1 = 0, words1 = 1;
    if (words2 <= 0) found2 = 0, words2 = 1;
    const int64_t left = found1 * words2, right = found2 * words1;
    return left < right ? -1 : left > right ? 1 : 0;
}

// One long key of one article: the key of the word sequence starting at some position, and
// whether a window of the article starts there (otherwise the sequence can only be found).
struct TLongKey {
    uint64_t Key;
    int32_t Article;
    uint32_t Window;
};

// Keys of the short sequences at every position of an article: those of 1..kShortKeyCap words
// whose lengths are set in `lengths` (bit k: k words), as short windows are keyed.
template <class F>
void ForEachShortKey(const std::vector<uint32_t>& ids, const std::vector<uint64_t>& wordKeys, uint32_t lengths, F f) {
    const size_t words = ids.size();
    for (size_t p = 0; p < words; ++p) {
        uint64_t state = SequenceSeed;
        const int most = static_cast<int>(std::min<size_t>(kShortKeyCap, words - p));
        for (int k = 1; k <= most; ++k) {
            state = ExtendSequence(state, wordKeys[ids[p + static_cast<size_t>(k) - 1]]);
            if (lengths >> k & 1) f(FinishSequence(state, k));
        }
    }
}

}  // namespace

bool ReachesPercent(int64_t found, int64_t words, double percent) {
    if (words <= 0) return percent <= 0;
    return static_cast<double>(found) * 100 >= percent * static_cast<double>(words);
}

bool TScanPair::SecondLarger() const { return CompareFractions(Found2, Words2, Found1, Words1) >= 0; }

bool TScanPair::Reaches(double threshold) const {
    return ReachesPercent(Found1, Words1, threshold) || ReachesPercent(Found2, Words2, threshold);
}

bool ListedBefore(const TScanPair& x, const TScanPair& y) {
    const bool x2 = x.SecondLarger(), y2 = y.SecondLarger();
    const int c = CompareFractions(x2 ? x.Found2 : x.Found1, x2 ? x.Words2 : x.Words1, y2 ? y.Found2 : y.Found1,
                                   y2 ? y.Words2 : y.Words1);
    if (c != 0) return c > 0;
    return x.First != y.First ? x.First < y.First : x.Second < y.Second;
}

// The bytes of every distinct word, kept in place for the vocabulary.
class TArticleScanner::TWordStore {
public:
    std::string_view Keep(std::string_view word) {
        constexpr size_t kChunk = size_t{1} << 16;
        if (FChunks.empty() || FUsed + word.size() > FSize) {
            FSize = std::max(kChunk, word.size());
            FChunks.push_back(std::make_unique<char[]>(FSize));
            FUsed = 0;
        }
        char* at = FChunks.back().get() + FUsed;
        std::memcpy(at, word.data(), word.size());
        FUsed += word.size();
        return {at, word.size()};
    }

private:
    std::vector<std::unique_ptr<char[]>> FChunks;
    size_t FUsed = 0, FSize = 0;
};

// A worker's numbering of the words of one compared pair, from 0 in order of first appearance.
struct TArticleScanner::TWorkerIds {
    struct TSlot {
        uint32_t Tag, Local;
    };
    std::vector<TSlot> Slots;  // by word number: the pair's number when Tag is the current tag
    uint32_t Tag = 0;
    std::vector<uint32_t> First, Second;  // each article's words by the pair's numbers
    std::vector<uint8_t> In;              // by the pair's number: 1 in First, 2 in Second
    std::vector<uint32_t> Ids1;           // article 1's numbers, those absent from article 2 out of range
    std::vector<int32_t> NextAbsent;      // per word of article 1: the first word from there on absent from article 2
};

TArticleScanner::TArticleScanner(const TScanSettings& settings)
    : FSettings(settings), FWords(std::make_unique<TWordStore>()) {
    FSettings.MinLength = std::max(FSettings.MinLength, 1);
}

TArticleScanner::~TArticleScanner() = default;

int32_t TArticleScanner::Add(const std::string& text, bool archive) {
    TListWords words;
    TListSentences sentences;
    TListParagraphs paragraphs;
    ParseArticle(text, words, sentences, paragraphs);
    TArticle a;
    a.Archive = archive;
    a.Ids.reserve(static_cast<size_t>(words.Count()));
    words.ForEach([&](const TWord& w) {
        const std::string_view word =
            std::string_view(text).substr(static_cast<size_t>(w.StartPos - 1), static_cast<size_t>(w.EndPos - w.StartPos));
        int32_t id = FVocabulary.Find(word, text);
        if (id < 0) {
            const std::string_view kept = FWords->Keep(word);
            id = FVocabulary.Add(kept, kept);
        }
        a.Ids.push_back(static_cast<uint32_t>(id));
    });
    if (FSettings.UnitKind == ukSentences)
        sentences.ForEach([&](const TSentence& s) { a.Units.emplace_back(s.FirstWord, s.LastWord); });
    else if (FSettings.UnitKind == ukParagraphs)
        paragraphs.ForEach([&](const TParagraph& p) { a.Units.emplace_back(p.FirstWord, p.LastWord); });
    a.Units.shrink_to_fit();
    FArticles.push_back(std::move(a));
    return static_cast<int32_t>(FArticles.size()) - 1;
}

int64_t TArticleScanner::PairCount() const {
    int64_t archive = 0;
    for (const TArticle& a : FArticles) archive += a.Archive;
    const int64_t n = Count();
    return n * (n - 1) / 2 - archive * (archive - 1) / 2;
}

// The windows NextWindow gives, as inclusive word ranges: window(first, last).
template <class F>
void TArticleScanner::ForEachWindow(const TArticle& article, F window) const {
    const int64_t m = FSettings.MinLength;
    if (FSettings.UnitKind == ukWords) {
        const int n = static_cast<int>(article.Ids.size());
        for (int p = 0; p < n; ++p) window(p, static_cast<int>(std::min<int64_t>(n - 1, p + m - 1)));
    } else if (FSettings.UnitKind == ukSentences || FSettings.UnitKind == ukParagraphs) {
        const int units = static_cast<int>(article.Units.size());
        for (int u = 0; u < units; ++u) {
            const int lastUnit = static_cast<int>(std::min<int64_t>(units - 1, u + m - 1));
            window(article.Units[static_cast<size_t>(u)].first, article.Units[static_cast<size_t>(lastUnit)].second);
        }
    }
}

std::vector<uint64_t> TArticleScanner::WordKeys() const {
    std::vector<uint64_t> keys(static_cast<size_t>(FVocabulary.Count()));
    for (size_t id = 0; id < keys.size(); ++id) keys[id] = MixKey(id * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull);
    return keys;
}

// The bounds the long keys give: for every key two articles share, each article whose
// window starts with it can paint, in the other, at most the words of the other's
// occurrences of it when every long window is exactly a key long (words, FMinLength up to the
// key cap); otherwise the pair is unbounded and will be compared. The key space is read in
// slices small enough to sort in little memory: every slice hashes all articles again.
void TArticleScanner::AddLongKeyBounds(const std::vector<uint64_t>& wordKeys, TPairBounds& bounds, unsigned workers,
                                       const std::function<void()>& tick) const {
    const int length = LongKeyLength(FSettings);
    const bool exact = FSettings.UnitKind == ukWords && FSettings.MinLength <= kLongKeyCap;
    const size_t n = FArticles.size();

    // Where long windows start, for the unit kinds whose windows do not start at every word.
    std::vector<std::vector<int32_t>> windowStarts(FSettings.UnitKind == ukWords ? 0 : n);
    for (size_t a = 0; a < windowStarts.size(); ++a)
        ForEachWindow(FArticles[a], [&](int first, int last) {
            if (last - first + 1 >= length) windowStarts[a].push_back(first);
        });

    size_t total = 0;
    for (const TArticle& a : FArticles) total += a.Ids.size() >= static_cast<size_t>(length) ? a.Ids.size() - length + 1 : 0;
    // Every pass hashes all articles: beyond kMostPasses, the slices grow instead, so that
    // time stays linear in the words while memory takes a fixed share of them.
    const size_t perPass = FSettings.KeysPerPass ? FSettings.KeysPerPass
                                                 : std::max(kKeysPerPass, (total + kMostPasses - 1) / kMostPasses);
    const uint64_t passes = std::max<uint64_t>(1, (total + perPass - 1) / perPass);
    auto passOf = [passes](uint64_t key) { return ((key >> 32) * passes) >> 32; };
    auto bucketOf = [](uint64_t key) { return static_cast<size_t>((key >> 24) & (kBuckets - 1)); };

    // Keys per pass and bucket, so that each pass fills a vector of its exact size.
    std::vector<size_t> counts(passes * kBuckets, 0);
    for (const TArticle& a : FArticles)
        ForEachSequenceKey(a.Ids, wordKeys, length, [&](size_t, uint64_t key) { ++counts[passOf(key) * kBuckets + bucketOf(key)]; });

    std::vector<TPairBounds> local(workers);
    std::vector<TLongKey> keys;
    for (uint64_t pass = 0; pass < passes; ++pass) {
        std::vector<size_t> start(kBuckets + 1, 0);
        for (size_t b = 0; b < kBuckets; ++b) start[b + 1] = start[b] + counts[pass * kBuckets + b];
        keys.resize(start[kBuckets]);
        std::vector<size_t> fill(start.begin(), start.end() - 1);
        for (size_t a = 0; a < n; ++a) {
            const int32_t* ws = windowStarts.empty() || windowStarts[a].empty() ? nullptr : windowStarts[a].data();
            const int32_t* wsEnd = ws ? ws + windowStarts[a].size() : nullptr;
            ForEachSequenceKey(FArticles[a].Ids, wordKeys, length, [&](size_t p, uint64_t key) {
                bool window = windowStarts.empty();
                if (ws) {
                    while (ws != wsEnd && *ws < static_cast<int32_t>(p)) ++ws;
                    window = ws != wsEnd && *ws == static_cast<int32_t>(p);
                }
                if (passOf(key) != pass) return;
                keys[fill[bucketOf(key)]++] = TLongKey{key, static_cast<int32_t>(a), window};
            });
        }
        RunParallel(kBuckets, workers, [&](size_t b, unsigned worker) {
            const auto first = keys.begin() + static_cast<std::ptrdiff_t>(start[b]);
            const auto last = keys.begin() + static_cast<std::ptrdiff_t>(start[b + 1]);
            std::sort(first, last, [](const TLongKey& x, const TLongKey& y) {
                return x.Key != y.Key ? x.Key < y.Key : x.Article < y.Article;
            });
            // Each key's articles, with the occurrences of the key and whether a window starts there.
            struct THolder {
                int32_t Article;
                uint32_t Count;
                bool Window;
            };
            std::vector<THolder> holders;
            TPairBounds& out = local[worker];
            for (auto it = first; it != last;) {
                const uint64_t key = it->Key;
                holders.clear();
                for (; it != last && it->Key == key; ++it) {
                    if (!holders.empty() && holders.back().Article == it->Article) {
                        ++holders.back().Count;
                        holders.back().Window |= it->Window != 0;
                    } else {
                        holders.push_back({it->Article, 1, it->Window != 0});
                    }
                }
                if (holders.size() < 2) continue;
                for (const THolder& from : holders) {
                    if (!from.Window) continue;
                    for (const THolder& to : holders)
                        if (to.Article != from.Article && Paired(from.Article, to.Article))
                            out.Add(from.Article, to.Article,
                                    exact ? static_cast<uint32_t>(std::min<uint64_t>(uint64_t{to.Count} * length, TPairBounds::kUnbounded))
                                          : TPairBounds::kUnbounded);
                }
            }
        }, tick);
        for (TPairBounds& l : local) {
            bounds.Merge(l);
            l.Clear();
        }
    }
}

std::vector<std::pair<int32_t, int32_t>> TArticleScanner::CandidatePairs(const std::vector<uint64_t>& wordKeys, unsigned workers,
                                                                         const std::function<void()>& tick) {
    const int32_t n = Count();
    const int longLength = LongKeyLength(FSettings);

    TPairBounds longBounds;
    AddLongKeyBounds(wordKeys, longBounds, workers, tick);
    // Each article's partners by long keys, with what they can paint in it.
    std::vector<uint32_t> partnerStart(static_cast<size_t>(n) + 1, 0);
    for (const TPairBounds::TEntry& e : longBounds.Slots()) {
        if (e.First < 0) continue;
        if (e.ToSecond) ++partnerStart[static_cast<size_t>(e.Second) + 1];
        if (e.ToFirst) ++partnerStart[static_cast<size_t>(e.First) + 1];
    }
    for (size_t i = 1; i < partnerStart.size(); ++i) partnerStart[i] += partnerStart[i - 1];
    std::vector<std::pair<int32_t, uint32_t>> partners(partnerStart.back());
    {
        std::vector<uint32_t> fill(partnerStart.begin(), partnerStart.end() - 1);
        for (const TPairBounds::TEntry& e : longBounds.Slots()) {
            if (e.First < 0) continue;
            if (e.ToSecond) partners[fill[static_cast<size_t>(e.Second)]++] = {e.First, e.ToSecond};
            if (e.ToFirst) partners[fill[static_cast<size_t>(e.First)]++] = {e.Second, e.ToFirst};
        }
    }
    longBounds = TPairBounds();

    // The short windows: each paints at most its own words, once, so all of an article's
    // short windows together paint at most shortWords of them in any other article. The
    // index numbers articles by rank, most such words first, so that a look-up can stop at
    // the first article whose short windows could not reach the threshold on their own.
    std::vector<uint32_t> shortWords(static_cast<size_t>(n), 0);
    std::vector<std::vector<std::pair<uint64_t, uint32_t>>> shortKeys(static_cast<size_t>(n));
    uint32_t shortLengths = 0;
    for (int32_t a = 0; a < n; ++a) {
        const std::vector<uint32_t>& ids = FArticles[static_cast<size_t>(a)].Ids;
        ForEachWindow(FArticles[static_cast<size_t>(a)], [&](int first, int last) {
            const int length = last - first + 1;
            if (length >= longLength) return;
            const int keyLength = std::min(length, kShortKeyCap);
            uint64_t state = SequenceSeed;
            for (int k = 0; k < keyLength; ++k) state = ExtendSequence(state, wordKeys[ids[static_cast<size_t>(first + k)]]);
            shortKeys[static_cast<size_t>(a)].emplace_back(FinishSequence(state, keyLength), static_cast<uint32_t>(length));
            uint32_t& words = shortWords[static_cast<size_t>(a)];
            words = TPairBounds::AddSaturating(words, static_cast<uint32_t>(length));
            shortLengths |= 1u << keyLength;
        });
    }
    std::vector<int32_t> byRank(static_cast<size_t>(n));
    for (int32_t a = 0; a < n; ++a) byRank[static_cast<size_t>(a)] = a;
    std::stable_sort(byRank.begin(), byRank.end(), [&](int32_t x, int32_t y) {
        return shortWords[static_cast<size_t>(x)] > shortWords[static_cast<size_t>(y)];
    });
    TWindowIndex shortIndex;
    {
        std::vector<TWindowSource> sources;
        for (int32_t rank = 0; rank < n; ++rank) {
            for (const auto& [key, length] : shortKeys[static_cast<size_t>(byRank[static_cast<size_t>(rank)])])
                sources.push_back(TWindowSource{key, rank, false, length});
        }
        shortIndex.Build(std::move(sources), workers, false);
    }
    const uint32_t mostShortWords = n > 0 ? shortWords[static_cast<size_t>(byRank[0])] : 0;

    // For each article B: B's partners by long keys, which can paint at most what their long
    // keys found plus all their short windows, and the articles whose short windows alone,
    // found in B, could reach the threshold. A pair is compared when what one side can paint
    // in the other could reach it.
    struct TScratch {
        std::vector<int32_t> Stamp;
        std::vector<uint32_t> Short;
        std::vector<uint8_t> Seen;  // a partner by long keys
        std::vector<int32_t> Touched;
        std::vector<std::pair<int32_t, int32_t>> Pairs;
        // Partners that reach the threshold only if their short windows occur in B, and the
        // keys of B's short sequences (slots of the current B carry its number).
        std::vector<std::pair<int32_t, uint32_t>> Deferred;
        std::vector<std::pair<uint64_t, int32_t>> Keys;
    };
    std::vector<TScratch> scratch(workers);
    for (TScratch& s : scratch) {
        s.Stamp.assign(static_cast<size_t>(shortIndex.KeyCount()), -1);
        s.Short.assign(static_cast<size_t>(n), 0);
        s.Seen.assign(static_cast<size_t>(n), 0);
    }
    const double threshold = FSettings.Threshold;
    RunParallel(static_cast<size_t>(n), workers, [&](size_t bIndex, unsigned worker) {
        TScratch& s = scratch[worker];
        const int32_t b = static_cast<int32_t>(bIndex);
        const std::vector<uint32_t>& ids = FArticles[bIndex].Ids;
        const size_t words = ids.size();
        auto worth = [&](uint32_t bound) {
            return threshold <= 0 || bound == TPairBounds::kUnbounded ||
                   (bound > 0 && ReachesPercent(std::min<int64_t>(bound, static_cast<int64_t>(words)), static_cast<int64_t>(words), threshold));
        };
        for (uint32_t k = partnerStart[bIndex]; k < partnerStart[bIndex + 1]; ++k) {
            const auto [a, bound] = partners[k];
            s.Seen[static_cast<size_t>(a)] = 1;
            s.Touched.push_back(a);
            if (worth(bound))
                s.Pairs.emplace_back(std::min(a, b), std::max(a, b));
            else if (worth(TPairBounds::AddSaturating(bound, shortWords[static_cast<size_t>(a)])))
                s.Deferred.emplace_back(a, bound);
        }
        if (!s.Deferred.empty()) {
            // A short window can only paint when its key occurs in B: count those alone.
            const size_t slots = std::bit_ceil(std::max<size_t>(16, words * kShortKeyCap * 2));
            if (s.Keys.size() < slots) s.Keys.assign(slots, {0, -1});
            const size_t mask = s.Keys.size() - 1;
            auto slotOf = [&](uint64_t key) {
                size_t i = key & mask;
                while (s.Keys[i].second == b && s.Keys[i].first != key) i = (i + 1) & mask;
                return i;
            };
            ForEachShortKey(ids, wordKeys, shortLengths, [&](uint64_t key) { s.Keys[slotOf(key)] = {key, b}; });
            for (const auto& [a, bound] : s.Deferred) {
                uint32_t most = bound;
                for (const auto& [key, length] : shortKeys[static_cast<size_t>(a)])
                    if (s.Keys[slotOf(key)].second == b) most = TPairBounds::AddSaturating(most, length);
                if (worth(most)) s.Pairs.emplace_back(std::min(a, b), std::max(a, b));
            }
            s.Deferred.clear();
        }
        if (shortIndex.KeyCount() > 0 && worth(mostShortWords)) {
            ForEachShortKey(ids, wordKeys, shortLengths, [&](uint64_t key) {
                const int32_t id = shortIndex.Find(key);
                if (id < 0 || s.Stamp[static_cast<size_t>(id)] == b) return;
                s.Stamp[static_cast<size_t>(id)] = b;
                for (const TWindowSource& src : shortIndex.Sources(id)) {
                    const int32_t a = byRank[static_cast<size_t>(src.Article)];
                    if (!worth(shortWords[static_cast<size_t>(a)])) break;  // nor any after it
                    if (a == b || s.Seen[static_cast<size_t>(a)] || !Paired(a, b)) continue;
                    if (s.Short[static_cast<size_t>(a)] == 0) s.Touched.push_back(a);
                    s.Short[static_cast<size_t>(a)] = TPairBounds::AddSaturating(s.Short[static_cast<size_t>(a)], src.Words);
                }
            });
        }
        for (int32_t a : s.Touched) {
            const size_t ai = static_cast<size_t>(a);
            if (!s.Seen[ai] && worth(s.Short[ai])) s.Pairs.emplace_back(std::min(a, b), std::max(a, b));
            s.Seen[ai] = 0;
            s.Short[ai] = 0;
        }
        s.Touched.clear();
        ++FProgress.ArticlesIndexed;
    }, tick);

    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (TScratch& s : scratch) pairs.insert(pairs.end(), s.Pairs.begin(), s.Pairs.end());
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    return pairs;
}

// Numbers the words of a pair for the pair alone, First's words first: each article's words by
// the pair's numbers in s.First and s.Second, s.In telling which article holds each number.
uint32_t TArticleScanner::NumberPair(const TArticle& first, const TArticle& second, TWorkerIds& s) const {
    if (++s.Tag == 0) {
        std::fill(s.Slots.begin(), s.Slots.end(), TWorkerIds::TSlot{0, 0});
        s.Tag = 1;
    }
    uint32_t count = 0;
    s.In.clear();
    auto number = [&](const TArticle& article, std::vector<uint32_t>& local, uint8_t bit) {
        local.resize(article.Ids.size());
        for (size_t i = 0; i < article.Ids.size(); ++i) {
            TWorkerIds::TSlot& slot = s.Slots[article.Ids[i]];
            if (slot.Tag != s.Tag) {
                slot = {s.Tag, count++};
                s.In.push_back(0);
            }
            local[i] = slot.Local;
            s.In[slot.Local] |= bit;
        }
    };
    number(first, s.First, 1);
    number(second, s.Second, 2);
    return count;
}

// Both runs of a pair: found2 is what the Compare command paints in Second with First as
// article 1, found1 the reverse.
void TArticleScanner::ComparePair(const TArticle& first, const TArticle& second, TWorkerIds& s, int& found1,
                                  int& found2) const {
    const uint32_t count = NumberPair(first, second, s);
    found2 = CountFound(first, s.First, s.Second, count, 2, s);
    found1 = CountFound(second, s.Second, s.First, count, 1, s);
}

// The words of article 2 that the Compare command paints with `one` as article 1: its
// comparison run on the pair's word numbers (ids1 of `one`, ids2 of article 2, those of
// article 2 marked by `in2` in s.In).
int TArticleScanner::CountFound(const TArticle& one, const std::vector<uint32_t>& ids1, const std::vector<uint32_t>& ids2,
                                uint32_t count, uint8_t in2, TWorkerIds& s) const {
    const size_t n1 = ids1.size();
    s.Ids1.resize(n1);
    s.NextAbsent.resize(n1 + 1);
    s.NextAbsent[n1] = static_cast<int32_t>(n1);
    for (size_t i = n1; i-- > 0;) {
        const bool present = (s.In[ids1[i]] & in2) != 0;
        s.Ids1[i] = present ? ids1[i] : UINT32_MAX;
        s.NextAbsent[i] = present ? s.NextAbsent[i + 1] : static_cast<int32_t>(i);
    }
    int32_t colorIndex = 0;
    TMatchSearch search(s.Ids1, ids2, count, colorIndex);
    int searchPos = -1, matchFirst, matchLast;
    ForEachWindow(one, [&](int first, int last) {
        // A window of two words or more whose words but the last are not all in article 2
        // is searched in vain and leaves the search where it was: no need to search it.
        if (last > first && s.NextAbsent[static_cast<size_t>(first)] < last) return;
        search.FindMatch(first, last, searchPos, matchFirst, matchLast);
    });
    return search.PaintedCount2();
}

// Word windows of two words or more: every run into one article goes through one index of
// it, built by the worker that takes the article. An article that repeats a sequence too
// often is compared by the engine's own search.
void TArticleScanner::CompareByArticle2(const std::vector<uint64_t>& wordKeys, std::vector<TScanPair>& pairs, unsigned workers,
                                        const std::function<void()>& tick) {
    struct TRun {
        int32_t Article1;
        uint32_t Pair;
        bool IntoSecond;  // the run paints Second: Found2
    };
    const size_t n = FArticles.size();
    std::vector<uint32_t> start(n + 1, 0);
    for (const TScanPair& p : pairs) {
        ++start[static_cast<size_t>(p.First) + 1];
        ++start[static_cast<size_t>(p.Second) + 1];
    }
    for (size_t i = 1; i <= n; ++i) start[i] += start[i - 1];
    std::vector<TRun> runs(start[n]);
    {
        std::vector<uint32_t> fill(start.begin(), start.end() - 1);
        for (uint32_t i = 0; i < pairs.size(); ++i) {
            const TScanPair& p = pairs[i];
            runs[fill[static_cast<size_t>(p.Second)]++] = TRun{p.First, i, true};
            runs[fill[static_cast<size_t>(p.First)]++] = TRun{p.Second, i, false};
        }
    }
    struct TWorker {
        TSparseMatchRun Sparse;
        TWorkerIds Ids;
    };
    std::vector<TWorker> scratch(workers);
    RunParallel(n, workers, [&](size_t article2, unsigned worker) {
        if (start[article2] == start[article2 + 1]) return;
        TWorker& w = scratch[worker];
        const TArticle& two = FArticles[article2];
        const bool sparse = w.Sparse.SetArticle2(two.Ids, wordKeys, FSettings.MinLength);
        for (uint32_t r = start[article2]; r < start[article2 + 1]; ++r) {
            const TRun& run = runs[r];
            const TArticle& one = FArticles[static_cast<size_t>(run.Article1)];
            int found = 0;
            if (sparse) {
                found = w.Sparse.CountFound(one.Ids);
            } else {
                if (w.Ids.Slots.empty()) w.Ids.Slots.assign(static_cast<size_t>(FVocabulary.Count()), TWorkerIds::TSlot{0, 0});
                const uint32_t count = NumberPair(one, two, w.Ids);
                found = CountFound(one, w.Ids.First, w.Ids.Second, count, 2, w.Ids);
            }
            TScanPair& pair = pairs[run.Pair];
            (run.IntoSecond ? pair.Found2 : pair.Found1) = found;
            if (!run.IntoSecond) ++FProgress.PairsCompared;
        }
    }, tick);
}

std::vector<TScanPair> TArticleScanner::Run(const std::function<void()>& tick) {
    const unsigned workers = WorkerCount(FSettings.Threads);
    const int32_t n = Count();
    const std::vector<uint64_t> wordKeys = WordKeys();
    const std::vector<std::pair<int32_t, int32_t>> candidates = CandidatePairs(wordKeys, workers, tick);
    FProgress.PairsToCompare = static_cast<int64_t>(candidates.size());

    std::vector<TScanPair> compared(candidates.size());
    for (size_t i = 0; i < candidates.size(); ++i) {
        TScanPair& pair = compared[i];
        pair.First = candidates[i].first;
        pair.Second = candidates[i].second;
        pair.Words1 = WordCount(pair.First);
        pair.Words2 = WordCount(pair.Second);
        pair.Compared = true;
    }
    if (FSettings.UnitKind == ukWords && FSettings.MinLength >= 2) {
        CompareByArticle2(wordKeys, compared, workers, tick);
    } else {
        std::vector<TWorkerIds> ids(workers);
        for (TWorkerIds& w : ids) w.Slots.assign(static_cast<size_t>(FVocabulary.Count()), TWorkerIds::TSlot{0, 0});
        RunParallel(compared.size(), workers, [&](size_t i, unsigned worker) {
            TScanPair& pair = compared[i];
            ComparePair(FArticles[static_cast<size_t>(pair.First)], FArticles[static_cast<size_t>(pair.Second)], ids[worker],
                        pair.Found1, pair.Found2);
            ++FProgress.PairsCompared;
        }, tick);
    }

    std::vector<TScanPair> rows;
    for (const TScanPair& p : compared)
        if (p.Reaches(FSettings.Threshold)) rows.push_back(p);
    compared = {};
    if (FSettings.Threshold <= 0) {
        // Every pair is listed; the pairs that share nothing are 0 % both ways.
        size_t next = 0;
        for (int32_t a = 0; a < n; ++a)
            for (int32_t b = a + 1; b < n; ++b) {
                if (next < candidates.size() && candidates[next] == std::make_pair(a, b)) {
                    ++next;
                    continue;
                }
                if (!Paired(a, b)) continue;
                TScanPair zero;
                zero.First = a;
                zero.Second = b;
                zero.Words1 = WordCount(a);
                zero.Words2 = WordCount(b);
                rows.push_back(zero);
            }
    }
    std::sort(rows.begin(), rows.end(), ListedBefore);
    return rows;
}

}  // namespace corvelle
