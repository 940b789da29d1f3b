#include "ArticleScanner.h"

#include <algorithm>
#include <string_view>

#include "ParallelRun.h"
#include "Segmenter.h"
#include "WindowIndex.h"

namespace corvelle {

namespace {

// Longest key: a window of at least this many words is keyed by its first kLongKeyCap words.
constexpr int kLongKeyCap = 16;
// Short windows are keyed by at most this many first words, so a scan looks up few lengths.
constexpr int kShortKeyCap = 4;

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

struct TArticleScanner::TArticleWords {
    std::vector<uint64_t> Keys;  // WordKey of each word
    std::vector<TWindowSource> Windows;
    uint32_t LengthsUsed = 0;    // bit k: some window is keyed by k words
};

TArticleScanner::TArticleScanner(const TScanSettings& settings) : FSettings(settings) {
    FSettings.MinLength = std::max(FSettings.MinLength, 1);
}

int32_t TArticleScanner::Add(std::string text) {
    FTexts.push_back(std::move(text));
    return static_cast<int32_t>(FTexts.size()) - 1;
}

TArticleScanner::TArticleWords TArticleScanner::WindowsOf(int32_t article) const {
    const int longLength = LongKeyLength(FSettings);
    TListWords words;
    TListSentences sentences;
    TListParagraphs paragraphs;
    const std::string& text = FTexts[static_cast<size_t>(article)];
    ParseArticle(text, words, sentences, paragraphs);
    TArticleWords a;
    const int count = words.Count();
    a.Keys.resize(static_cast<size_t>(count));
    for (int w = 0; w < count; ++w) {
        const TWord& word = *words.Items(w);
        a.Keys[static_cast<size_t>(w)] = WordKey(std::string_view(text).substr(
            static_cast<size_t>(word.StartPos - 1), static_cast<size_t>(word.EndPos - word.StartPos)));
    }
    // The windows NextWindow gives, one per unit of the chosen kind.
    const int units = FSettings.UnitKind == ukWords       ? count
                      : FSettings.UnitKind == ukSentences ? sentences.Count()
                                                          : paragraphs.Count();
    a.Windows.reserve(static_cast<size_t>(units));
    for (int u = 0; u < units; ++u) {
        const int lastUnit = static_cast<int>(std::min<int64_t>(units - 1, int64_t{u} + FSettings.MinLength - 1));
        int first = u, last = lastUnit;
        if (FSettings.UnitKind == ukSentences) {
            first = sentences.Items(u)->FirstWord;
            last = sentences.Items(lastUnit)->LastWord;
        } else if (FSettings.UnitKind == ukParagraphs) {
            first = paragraphs.Items(u)->FirstWord;
            last = paragraphs.Items(lastUnit)->LastWord;
        }
        const int length = last - first + 1;
        const bool isLong = length >= longLength;
        const int keyLength = isLong ? longLength : std::min(length, kShortKeyCap);
        uint64_t state = SequenceSeed;
        for (int k = 0; k < keyLength; ++k) state = ExtendSequence(state, a.Keys[static_cast<size_t>(first + k)]);
        TWindowSource src;
        src.Key = FinishSequence(state, keyLength);
        src.Article = article;
        src.Long = isLong;
        src.Words = isLong ? 0 : static_cast<uint32_t>(length);
        a.LengthsUsed |= 1u << keyLength;
        a.Windows.push_back(src);
    }
    return a;
}

std::vector<std::pair<int32_t, int32_t>> TArticleScanner::CandidatePairs(const std::vector<TArticleWords>& articles,
                                                                         unsigned workers,
                                                                         const std::function<void()>& tick) {
    const int32_t n = Count();
    const int longLength = LongKeyLength(FSettings);
    uint32_t lengthsUsed = 0;
    std::vector<TWindowSource> sources;
    size_t total = 0;
    for (const TArticleWords& a : articles) total += a.Windows.size();
    sources.reserve(total);
    for (const TArticleWords& a : articles) {
        sources.insert(sources.end(), a.Windows.begin(), a.Windows.end());
        lengthsUsed |= a.LengthsUsed;
    }
    TWindowIndex index;
    index.Build(std::move(sources), workers, FSettings.UnitKind == ukWords);

    // For each article B, every word sequence of B under a key length in use is looked up;
    // each article A found gets the pair (A as article 1, B as article 2) marked, with the
    // most words of B its windows can paint: every painted word lies in an occurrence in B of
    // a whole window of A. When every long window is exactly a key long (words, FMinLength up
    // to the key cap), those occurrences are the positions of B where A's long keys are found,
    // and the union of their spans bounds the painting; otherwise a long key found makes the
    // pair worth comparing outright. Short windows add their words, each window once.
    const bool exactSpans = FSettings.UnitKind == ukWords && FSettings.MinLength <= kLongKeyCap;
    struct TScratch {
        std::vector<int32_t> Stamp;
        std::vector<uint8_t> Seen, Unbounded;
        std::vector<uint64_t> ShortWords, Covered, CoverEnd;
        std::vector<int32_t> Touched;
        std::vector<std::pair<int32_t, int32_t>> Pairs;
    };
    std::vector<TScratch> scratch(workers);
    for (TScratch& s : scratch) {
        s.Stamp.assign(static_cast<size_t>(index.KeyCount()), -1);
        s.Seen.assign(static_cast<size_t>(n), 0);
        s.Unbounded.assign(static_cast<size_t>(n), 0);
        s.ShortWords.assign(static_cast<size_t>(n), 0);
        s.Covered.assign(static_cast<size_t>(n), 0);
        s.CoverEnd.assign(static_cast<size_t>(n), 0);
    }
    const double threshold = FSettings.Threshold;
    RunParallel(static_cast<size_t>(n), workers, [&](size_t bIndex, unsigned worker) {
        TScratch& s = scratch[worker];
        const int32_t b = static_cast<int32_t>(bIndex);
        const std::vector<uint64_t>& keys = articles[bIndex].Keys;
        const size_t words = keys.size();
        for (size_t p = 0; p < words; ++p) {
            uint64_t state = SequenceSeed;
            const int most = static_cast<int>(std::min<size_t>(static_cast<size_t>(longLength), words - p));
            for (int k = 1; k <= most; ++k) {
                state = ExtendSequence(state, keys[p + static_cast<size_t>(k) - 1]);
                if (!(lengthsUsed >> k & 1)) continue;
                const int32_t id = index.Find(FinishSequence(state, k));
                if (id < 0) continue;
                // Short windows count once per B; long keys count at every position they occur.
                const bool seenKey = s.Stamp[static_cast<size_t>(id)] == b;
                if (seenKey && !index.AnyLong(id)) continue;
                s.Stamp[static_cast<size_t>(id)] = b;
                for (const TWindowSource& src : index.Sources(id)) {
                    if (src.Article == b) continue;
                    const size_t a = static_cast<size_t>(src.Article);
                    if (!s.Seen[a]) {
                        s.Seen[a] = 1;
                        s.Touched.push_back(src.Article);
                    }
                    if (src.Long) {
                        if (exactSpans && k == longLength) {
                            const uint64_t end = p + static_cast<uint64_t>(k);
                            s.Covered[a] += end - std::max<uint64_t>(p, std::min(s.CoverEnd[a], end));
                            s.CoverEnd[a] = std::max(s.CoverEnd[a], end);
                        } else {
                            s.Unbounded[a] = 1;
                        }
                    }
                    if (!seenKey) s.ShortWords[a] += src.Words;
                }
            }
        }
        const int wordsB = static_cast<int>(words);
        for (int32_t a : s.Touched) {
            const size_t ai = static_cast<size_t>(a);
            const uint64_t bound = std::min<uint64_t>(s.Covered[ai] + s.ShortWords[ai], static_cast<uint64_t>(wordsB));
            const bool worth = threshold <= 0 || s.Unbounded[ai] ||
                               (bound > 0 && ReachesPercent(static_cast<int64_t>(bound), wordsB, threshold));
            if (worth) s.Pairs.emplace_back(std::min(a, b), std::max(a, b));
            s.Seen[ai] = s.Unbounded[ai] = 0;
            s.ShortWords[ai] = s.Covered[ai] = s.CoverEnd[ai] = 0;
        }
        s.Touched.clear();
    }, tick);

    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (TScratch& s : scratch) pairs.insert(pairs.end(), s.Pairs.begin(), s.Pairs.end());
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    return pairs;
}

std::vector<TScanPair> TArticleScanner::Run(const TPairObserver& observer, const std::function<void()>& tick) {
    const unsigned workers = WorkerCount(FSettings.Threads);
    const int32_t n = Count();
    std::vector<int32_t> wordCounts(static_cast<size_t>(n));
    std::vector<std::pair<int32_t, int32_t>> candidates;
    {
        std::vector<TArticleWords> articles(static_cast<size_t>(n));
        RunParallel(static_cast<size_t>(n), workers, [&](size_t i, unsigned) {
            articles[i] = WindowsOf(static_cast<int32_t>(i));
            wordCounts[i] = static_cast<int32_t>(articles[i].Keys.size());
            ++FProgress.ArticlesIndexed;
        }, tick);
        candidates = CandidatePairs(articles, workers, tick);
    }
    FProgress.PairsToCompare = static_cast<int64_t>(candidates.size());

    std::vector<TScanPair> compared(candidates.size());
    std::vector<uint8_t> listed(candidates.size(), 0);
    // Two engines per worker, one per direction. Candidates come in article order, so an
    // engine often keeps one of its articles from the previous pair: that article is then not
    // parsed again, only its colours are cleared, which leaves its list as a fresh parse would.
    struct TLoadedEngine {
        TComparisonEngine Engine;
        int32_t Article1 = -1, Article2 = -1;
    };
    std::vector<std::unique_ptr<TLoadedEngine>> engines;
    for (unsigned w = 0; w < 2 * workers; ++w) engines.push_back(std::make_unique<TLoadedEngine>());
    auto clearColors = [](TListWords& words) {
        for (int k = 0; k < words.Count(); ++k) words.Items(k)->Color = NoHighlight;
    };
    auto run = [&](TLoadedEngine& loaded, int32_t article1, int32_t article2) {
        TComparisonEngine& e = loaded.Engine;
        if (loaded.Article1 == article1) {
            clearColors(e.FWords1);
        } else {
            e.SetText1(FTexts[static_cast<size_t>(article1)]);
            loaded.Article1 = article1;
        }
        if (loaded.Article2 == article2) {
            clearColors(e.FWords2);
        } else {
            e.SetText2(FTexts[static_cast<size_t>(article2)]);
            loaded.Article2 = article2;
        }
        e.FMinLength = FSettings.MinLength;
        e.FUnitKind = FSettings.UnitKind;
        return e.RunComparison();
    };
    RunParallel(candidates.size(), workers, [&](size_t i, unsigned worker) {
        const auto [a, b] = candidates[i];
        TLoadedEngine& ofSecond = *engines[2 * worker];
        TLoadedEngine& ofFirst = *engines[2 * worker + 1];
        TScanPair& pair = compared[i];
        pair.First = a;
        pair.Second = b;
        pair.Words1 = wordCounts[static_cast<size_t>(a)];
        pair.Words2 = wordCounts[static_cast<size_t>(b)];
        pair.Found2 = run(ofSecond, a, b);
        pair.Found1 = run(ofFirst, b, a);
        pair.Compared = true;
        listed[i] = pair.Reaches(FSettings.Threshold);
        if (observer) observer(pair, listed[i] != 0, ofSecond.Engine, ofFirst.Engine);
        ++FProgress.PairsCompared;
    }, tick);

    std::vector<TScanPair> rows;
    for (size_t i = 0; i < compared.size(); ++i)
        if (listed[i]) rows.push_back(compared[i]);
    if (FSettings.Threshold <= 0) {
        // Every pair is listed; the pairs that share nothing are 0 % both ways.
        size_t next = 0;
        for (int32_t a = 0; a < n; ++a)
            for (int32_t b = a + 1; b < n; ++b) {
                if (next < candidates.size() && candidates[next] == std::make_pair(a, b)) {
                    ++next;
                    continue;
                }
                TScanPair zero;
                zero.First = a;
                zero.Second = b;
                zero.Words1 = wordCounts[static_cast<size_t>(a)];
                zero.Words2 = wordCounts[static_cast<size_t>(b)];
                rows.push_back(zero);
            }
    }
    std::sort(rows.begin(), rows.end(), ListedBefore);
    return rows;
}

}  // namespace corvelle
