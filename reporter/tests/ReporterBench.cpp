// Costs of the reporter's readers at program size: one address looked up in a block with as
// many units as a statically linked program has, decoding a whole block, reading a log file.
#include <benchmark/benchmark.h>

#include "TLogFile.h"
#include "TalvicDebugInfo.h"
#include "TalvicModuleOptions.h"

using namespace corvelle;

namespace {

// About the size of the test program's block: 25 000 units, 100 000 line ranges.
const std::string& ProgramSizedInfo() {
    static const std::string info = [] {
        std::vector<TTalvicLineRange> ranges;
        uint32_t at = 0;
        for (int unit = 0; unit < 25000; unit++) {
            const std::string file = "Unit" + std::to_string(unit % 700) + ".cpp";
            for (int line = 0; line < 4; line++, at += 12)
                ranges.push_back({at, at + 12, file, 10 + 3 * line, "TClass" + std::to_string(unit % 50),
                                  "Procedure" + std::to_string(unit)});
            at += 4;  // a gap: the next unit starts afresh
        }
        return BuildTalvicDebugInfo({}, ranges);
    }();
    return info;
}

void BM_ResolveOneAddress(benchmark::State& state) {
    const std::string& info = ProgramSizedInfo();
    const auto* data = reinterpret_cast<const uint8_t*>(info.data());
    uint32_t offset = 0;
    for (auto _ : state) {
        TTalvicLineHit hit;
        benchmark::DoNotOptimize(ResolveTalvicLine(data, info.size(), 460, offset, hit));
        offset = (offset + 104729) % (25000 * 52);
    }
    state.counters["block_bytes"] = static_cast<double>(info.size());
}
BENCHMARK(BM_ResolveOneAddress);

void BM_DecodeWholeBlock(benchmark::State& state) {
    const std::string& info = ProgramSizedInfo();
    for (auto _ : state) {
        TTalvicDecodedDebugInfo all;
        benchmark::DoNotOptimize(DecodeTalvicDebugInfo(reinterpret_cast<const uint8_t*>(info.data()), info.size(),
                                                       460, all));
    }
}
BENCHMARK(BM_DecodeWholeBlock)->Unit(benchmark::kMillisecond);

void BM_ReadOptionRecord(benchmark::State& state) {
    TTalvicModuleOptions source("", false);
    TMemoryStream record;
    source.Write(record);
    for (auto _ : state) {
        record.SetPosition(0);
        TTalvicModuleOptions o("", false);
        o.Read(record, 460);
        benchmark::DoNotOptimize(o.MaxLogEntries());
    }
}
BENCHMARK(BM_ReadOptionRecord);

void BM_SplitFullLog(benchmark::State& state) {
    std::string text;
    for (int i = 0; i < 32; i++) text += std::string(12000, 'x') + "\r\n\r\n\r\n\r\n\r\n";
    for (auto _ : state) benchmark::DoNotOptimize(TLogFile::Split(text).size());
}
BENCHMARK(BM_SplitFullLog);

}  // namespace
BENCHMARK_MAIN();
