// Segmenter throughput and comparison run times, engine against the literal rules.
#include <benchmark/benchmark.h>

#include <map>

#include "ArticleGenerator.h"
#include "ComparisonEngine.h"
#include "ComparisonOracle.h"
#include "Segmenter.h"

using namespace corvelle;

namespace {

// About 1 MB of natural-looking text.
const std::string& MegabyteArticle() {
    // Built once per process. Seed 1 makes the text the same on every run. Chunks of 20,000 words
    // are joined with tame separators until they pass 1 MiB, then cut to exactly 1 << 20 bytes.
    static const std::string text = [] {
        testgen::TArticleGenerator gen(1);
        std::string t;
        while (t.size() < (1u << 20)) t += gen.Join(gen.Words(20000, 20000), false) + "\r\n\r\n";
        return t.substr(0, 1u << 20);
    }();
    return text;
}

void BM_ParseArticle(benchmark::State& state) {
    const std::string& text = MegabyteArticle();
    TListWords w;
    TListSentences s;
    TListParagraphs p;
    for (auto _ : state) {
        // The same three lists are handed to ParseArticle on every iteration.
        ParseArticle(text, w, s, p);
        benchmark::DoNotOptimize(w.Count());
    }
    // Iterations times the 1 MiB text, so the report shows throughput.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["words"] = w.Count();
}
BENCHMARK(BM_ParseArticle)->Unit(benchmark::kMillisecond);

// Pair of n words, about 30 % of article 2 copied from article 1 in passages of 3..60 words.
const testgen::TArticlePair& Pair(int n) {
    // Keyed and seeded by n, so each size is generated once and both template instances compare
    // identical pairs. References into a std::map stay valid as later sizes are added.
    static std::map<int, testgen::TArticlePair> cache;
    auto it = cache.find(n);
    if (it == cache.end()) it = cache.emplace(n, testgen::TArticleGenerator(static_cast<uint32_t>(n)).LargePair(n, 0.3)).first;
    return it->second;
}

template <bool Oracle>
void BM_RunComparison(benchmark::State& state) {
    // range(0) is the article size in words, and range(1) is the minimum window length.
    const testgen::TArticlePair& pair = Pair(static_cast<int>(state.range(0)));
    TComparisonEngine e;
    e.SetText1(pair.Text1);
    e.SetText2(pair.Text2);
    e.FMinLength = static_cast<int32_t>(state.range(1));
    int count = 0;
    for (auto _ : state) {
        // The colours from the previous iteration are cleared outside the timing, because the
        // literal rules treat painted words as taken.
        state.PauseTiming();
        for (int i = 0; i < e.FWords1.Count(); ++i) e.FWords1.Items(i)->Color = NoHighlight;
        for (int i = 0; i < e.FWords2.Count(); ++i) e.FWords2.Items(i)->Color = NoHighlight;
        state.ResumeTiming();
        count = Oracle ? oracle::RunComparison(e) : e.RunComparison();
        benchmark::DoNotOptimize(count);
    }
    // Computed from the last iteration's count.
    state.counters["duplicate_pct"] = TComparisonEngine::DuplicatePercent(count, e.FWords2.Count());
}

// The engine runs at 1,000, 10,000 and 50,000 words, each with minimums 1 and 3.
BENCHMARK_TEMPLATE(BM_RunComparison, false)
    ->ArgsProduct({{1000, 10000, 50000}, {1, 3}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_RunComparison, true)
    ->ArgsProduct({{1000, 10000}, {1, 3}})
    ->Unit(benchmark::kMillisecond);
// The literal rules are quadratic: one run at 50,000 words takes minutes.
BENCHMARK_TEMPLATE(BM_RunComparison, true)
    ->ArgsProduct({{50000}, {1, 3}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
