// Applying a package and running the frame effects at window sizes.
#include <benchmark/benchmark.h>

#include "BuiltinSkin.h"
#include "EffectBmp.h"
#include "SkinData.h"
#include "SkinTestSupport.h"

using namespace corvelle;

// The package is built once from a small definition written into a scratch folder, so only
// repeated ApplyStoredSkin calls are timed.
static void BM_ApplySmallPackage(benchmark::State& state) {
    test::TScratchDir dir;
    TbsCompressedStoredSkin stored;
    stored.BuildFromDefinition(test::WriteSmallSkin(dir));
    TbsSkinData skin;
    for (auto _ : state) {
        skin.ApplyStoredSkin(stored);
        // Using the control count keeps the apply from being optimized away.
        benchmark::DoNotOptimize(skin.ControlCount());
    }
}
BENCHMARK(BM_ApplySmallPackage);

// The start-up cost of the built-in skin: inflate, read the pictures, parse the definition.
static void BM_ApplyBuiltinSkin(benchmark::State& state) {
    TbsCompressedStoredSkin stored;
    LoadBuiltinSkin(stored);
    TbsSkinData skin;
    for (auto _ : state) {
        skin.ApplyStoredSkin(stored);
        benchmark::DoNotOptimize(skin.ControlCount());
    }
}
BENCHMARK(BM_ApplyBuiltinSkin);

static void BM_InactiveEffect(benchmark::State& state) {
    // The bitmap is 753 by 25 pixels, as wide as the main window in the frame geometry tests.
    TbsEffectBmp frame(753, 25);
    // The benchmark argument is cast straight to an effect kind, so each registered value times
    // one kind.
    auto effect = static_cast<TbsInactiveEffect>(state.range(0));
    for (auto _ : state) {
        frame.ApplyInactiveEffect(effect);
        benchmark::DoNotOptimize(frame.Row(0)[0]);
    }
    // Throughput is the bitmap's byte size times the iteration count.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frame.SizeBytes()));
}
BENCHMARK(BM_InactiveEffect)->DenseRange(0, 5);

static void BM_Morph(benchmark::State& state) {
    // Both bitmaps are 98 by 20; a is morphed with b at 0.4 on every iteration.
    TbsEffectBmp a(98, 20), b(98, 20);
    auto kind = static_cast<TbsMorphKind>(state.range(0));
    for (auto _ : state) {
        a.ApplyMorph(kind, b, 0.4);
        benchmark::DoNotOptimize(a.Row(0)[0]);
    }
}
// Arguments 0 through 6 give seven runs, one per morph kind value.
BENCHMARK(BM_Morph)->DenseRange(0, 6);

// Supplies main for the benchmark binary.
BENCHMARK_MAIN();
