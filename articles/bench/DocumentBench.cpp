// Reading every document of the corpus: documents per second, and the megabytes of XML the
// readers get through per second (the main parts' uncompressed size).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>


#include "DocumentText.h"

namespace {

struct TDocument {
    std::string Bytes;
    size_t XmlSize;
};

// The uncompressed size of the main part, from the archive's central directory.
size_t MainPartSize(const std::string& zip) {
    for (const char* name : {"word/document.xml", "content.xml"}) {
        const std::string entry = std::string("PK\x01\x02", 4);
        for (size_t at = zip.find(entry); at != std::string::npos; at = zip.find(entry, at + 4)) {
            auto u16 = [&](size_t i) { return size_t(uint8_t(zip[i])) | size_t(uint8_t(zip[i + 1])) << 8; };
            const size_t nameLength = u16(at + 28);
            if (zip.compare(at + 46, nameLength, name) == 0) return u16(at + 24) | u16(at + 26) << 16;
        }
    }
    return 0;
}

const std::vector<TDocument>& Corpus() {
    static const std::vector<TDocument> documents = [] {
        std::vector<TDocument> out;
        for (const auto& entry : std::filesystem::directory_iterator(CORVELLE_DOCUMENT_CORPUS_DIR)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".docx" && ext != ".odt") continue;
            std::ifstream in(entry.path(), std::ios::binary);
            TDocument d{{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}, 0};
            d.XmlSize = MainPartSize(d.Bytes);
            out.push_back(std::move(d));
        }
        return out;
    }();
    return documents;
}

void BM_ReadCorpus(benchmark::State& state) {
    const std::vector<TDocument>& corpus = Corpus();
    size_t xml = 0;
    for (const TDocument& d : corpus) xml += d.XmlSize;
    for (auto _ : state) {
        for (const TDocument& d : corpus) benchmark::DoNotOptimize(corvelle::ReadDocumentText(d.Bytes));
    }
    state.counters["documents/s"] = benchmark::Counter(double(corpus.size()), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["XML MB/s"] = benchmark::Counter(double(xml) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ReadCorpus);

}  // namespace

BENCHMARK_MAIN();
