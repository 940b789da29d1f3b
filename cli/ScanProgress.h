// The progress line of a scan on standard error: files read, pairs compared and the time
// left, rewritten in place. Shown only when standard error is a terminal, so scripts and
// redirected output never see it.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "ArticleScanner.h"

namespace corvelle::cli {

class TScanProgressLine {
public:
    TScanProgressLine();  // enabled when standard error is a terminal
    ~TScanProgressLine() { Clear(); }

    void FilesRead(size_t read, size_t total);
    void Scanning(const TScanProgress& progress, size_t articles);
    void Clear();

private:
    void Show(const std::string& line);

    bool FEnabled;
    size_t FShown = 0;  // characters of the line on screen
    bool FComparing = false;
    std::chrono::steady_clock::time_point FCompareStart;
};

}  // namespace corvelle::cli
