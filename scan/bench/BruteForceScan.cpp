// The independent check of a scan: every pair of a folder's .txt articles compared both ways
// with the comparison engine, one pair at a time as the compare command does, printed as the
// rows `corvelle-cli scan --csv` prints, less the percentages, which follow from the counts (in
// pair order; sort both to compare them):
//   scan-brute-force DIR MIN THRESHOLD
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ComparisonEngine.h"
#include "ParallelRun.h"
#include "Segmenter.h"

using namespace corvelle;

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: scan-brute-force DIR MIN THRESHOLD\n");
        return 2;
    }
    const std::string dir = argv[1];
    const int minLength = std::atoi(argv[2]);
    const double threshold = std::atof(argv[3]);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().extension() == ".txt") names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::vector<std::string> texts;
    for (const std::string& name : names) {
        std::ifstream in(std::filesystem::path(dir) / name, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        texts.push_back(ArticleTextFromFile(bytes.str()));
    }
    const size_t n = texts.size();
    std::vector<std::string> rows(n);
    const unsigned workers = WorkerCount(0);
    RunParallel(n, workers, [&](size_t a, unsigned) {
        TComparisonEngine e;
        auto run = [&](size_t one, size_t two) {
            e.SetText1(texts[one]);
            e.SetText2(texts[two]);
            e.FMinLength = minLength;
            e.FUnitKind = ukWords;
            return e.RunComparison();
        };
        for (size_t b = a + 1; b < n; ++b) {
            const int found2 = run(a, b), words2 = e.FWords2.Count();
            const int found1 = run(b, a), words1 = e.FWords2.Count();
            // At or above the threshold: found * 100 >= threshold * words, one way or the other.
            const bool listed = (words1 > 0 && found1 * 100.0 >= threshold * words1) ||
                                (words2 > 0 && found2 * 100.0 >= threshold * words2) || threshold <= 0;
            if (!listed) continue;
            char line[4096];
            std::snprintf(line, sizeof line, "%s/%s,%s/%s,%d,%d,%d,%d\n", dir.c_str(), names[a].c_str(), dir.c_str(),
                          names[b].c_str(), words1, words2, found1, found2);
            rows[a] += line;
        }
    });
    for (const std::string& r : rows) std::fputs(r.c_str(), stdout);
    return 0;
}
