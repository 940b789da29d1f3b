/*
 * Keeps one self-overwriting status line on standard error, enabled once at construction only when
 * stderr is a terminal. FilesRead and Scanning build the text and Show writes it after a carriage
 * return. FShown carries the width of what is on screen between calls, so a shorter line can blank
 * the rest and Clear can wipe it. Scanning starts the time estimate the first time PairsToCompare
 * is non-negative.
 */
#include "ScanProgress.h"

#include <cstdio>

#ifdef _WIN32
#include <io.h>
#define CORVELLE_ISATTY _isatty
#define CORVELLE_FILENO _fileno
#else
#include <unistd.h>
#define CORVELLE_ISATTY isatty
#define CORVELLE_FILENO fileno
#endif

namespace corvelle::cli {

TScanProgressLine::TScanProgressLine() : FEnabled(CORVELLE_ISATTY(CORVELLE_FILENO(stderr)) != 0) {}

void TScanProgressLine::Show(const std::string& line) {
    if (!FEnabled) return;
    // Pad with spaces over the rest of the previous line: no terminal control codes needed.
    std::string out = "\r" + line;
    // For example, "of 100" followed by the shorter "of 99" gets one space more, so no stale
    // character stays visible.
    if (line.size() < FShown) out.append(FShown - line.size(), ' ');
    std::fputs(out.c_str(), stderr);
    std::fflush(stderr);
    FShown = line.size();
}

void TScanProgressLine::FilesRead(size_t read, size_t total) {
    Show("Reading files: " + std::to_string(read) + " of " + std::to_string(total));
}

void TScanProgressLine::Scanning(const TScanProgress& progress, size_t articles) {
    const int64_t total = progress.PairsToCompare;
    // A negative total means the pair count is not known yet, so the scanner is still indexing.
    if (total < 0) {
        Show("Indexing: " + std::to_string(progress.ArticlesIndexed) + " of " + std::to_string(articles) + " articles");
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (!FComparing) {
        FComparing = true;
        FCompareStart = now;
    }
    const int64_t done = progress.PairsCompared;
    std::string line = "Comparing pairs: " + std::to_string(done) + " of " + std::to_string(total);
    const double elapsed = std::chrono::duration<double>(now - FCompareStart).count();
    // The estimate is linear: 200 of 1000 pairs after 10 s gives 10 × 800 / 200 = 40 s left. It
    // waits until some pair is done and half a second has passed.
    if (done > 0 && elapsed > 0.5) {
        const double left = elapsed * static_cast<double>(total - done) / static_cast<double>(done);
        line += ", about " + std::to_string(static_cast<long long>(left + 0.5)) + " s left";
    }
    Show(line);
}

void TScanProgressLine::Clear() {
    if (!FEnabled || FShown == 0) return;
    std::fputs(("\r" + std::string(FShown, ' ') + "\r").c_str(), stderr);
    std::fflush(stderr);
    FShown = 0;
}

}  // namespace corvelle::cli
