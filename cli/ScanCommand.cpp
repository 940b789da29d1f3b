// corvelle-cli scan: every pair of a folder of articles compared both ways, the pairs at or
// above a threshold listed, as text, JSON or CSV, and optionally as web pages.
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ArticleFile.h"
#include "ArticleFolder.h"
#include "ArticleScanner.h"
#include "CliCommand.h"
#include "ComparisonOutput.h"
#include "ParallelRun.h"
#include "ScanProgress.h"

namespace {

using namespace corvelle;
using namespace corvelle::cli;

double ParseThreshold(const std::string& value) {
    const char* start = value.c_str();
    char* end = nullptr;
    const double p = std::strtod(start, &end);
    if (value.empty() || *end != '\0' || !std::isfinite(p) || p < 0 || p > 100 ||
        value.find_first_not_of("0123456789.") != std::string::npos)
        throw UsageError{"--threshold needs a percentage from 0 to 100, not '" + value + "'"};
    return p;
}

std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

std::string PairPageName(const TScanPair& p) {
    return "pair-" + std::to_string(p.First + 1) + "-" + std::to_string(p.Second + 1) + ".html";
}

std::string Percent(double p) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15g", p);
    return buf;
}

// found / words as a percentage with two decimals, from the counts alone (halves to even), so
// every build prints the same digits.
std::string PercentOf(int found, int words) {
    if (words <= 0) return "0";
    const int64_t scaled = int64_t{found} * 10000;
    int64_t q = scaled / words, r = scaled % words;
    if (2 * r > words || (2 * r == words && (q & 1))) ++q;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld.%02lld", static_cast<long long>(q / 100), static_cast<long long>(q % 100));
    return buf;
}

// The page of one listed pair: the comparison with the larger percentage, the other in a note.
std::string PairPage(const TScanPair& p, const std::string& first, const std::string& second,
                     const TComparisonEngine& ofSecond, const TComparisonEngine& ofFirst, const TComparisonOptions& options) {
    const bool secondLarger = p.SecondLarger();
    TComparisonReport report = secondLarger ? ReportOf(ofSecond, first, second, options) : ReportOf(ofFirst, second, first, options);
    const std::string& otherName = secondLarger ? first : second;
    const std::string& otherIn = secondLarger ? second : first;
    const int found = secondLarger ? p.Found1 : p.Found2, words = secondLarger ? p.Words1 : p.Words2;
    report.Notes.push_back("The other way round: " + std::to_string(TComparisonEngine::ShownPercent(found, words)) + " % (" +
                           std::to_string(found) + " of " + std::to_string(words) + " words) of " + otherName +
                           " is found in " + otherIn + ".");
    return ComparisonReportHtml(report);
}

std::string IndexPage(const std::vector<TScanPair>& rows, const std::vector<std::string>& names,
                      const std::vector<TUnreadable>& unreadable, const TComparisonOptions& options, double threshold,
                      int64_t compared) {
    const size_t n = names.size();
    std::string out = HtmlPageStart("Corvelle: scan of " + std::to_string(n) + " articles", ArticleCodePage());
    out += "<h1>Duplicate content between " + std::to_string(n) + " articles</h1>\n<p class=\"note\">" +
           std::to_string(n * (n ? n - 1 : 0) / 2) + " pairs, " + std::to_string(compared) +
           " compared (the others share no passage), " + std::to_string(rows.size()) + " at or above " +
           HtmlEscape(Percent(threshold)) + " %; minimum length of the matching parts " + std::to_string(options.MinLength) +
           " " + UnitName(options.UnitKind) + ".</p>\n";
    out += "<table class=\"pairs\"><tr><th>% of 1 in 2</th><th>% of 2 in 1</th><th>Words 1</th><th>Words 2</th>"
           "<th>Article 1</th><th>Article 2</th><th>Report</th></tr>\n";
    for (const TScanPair& p : rows) {
        out += "<tr><td>" + std::to_string(TComparisonEngine::ShownPercent(p.Found1, p.Words1)) + " %</td><td>" +
               std::to_string(TComparisonEngine::ShownPercent(p.Found2, p.Words2)) + " %</td><td>" +
               std::to_string(p.Words1) + "</td><td>" + std::to_string(p.Words2) + "</td><td class=\"name\">" +
               HtmlEscape(names[static_cast<size_t>(p.First)]) + "</td><td class=\"name\">" +
               HtmlEscape(names[static_cast<size_t>(p.Second)]) + "</td><td class=\"name\">" +
               (p.Compared ? "<a href=\"" + PairPageName(p) + "\">open</a>" : std::string("nothing shared")) + "</td></tr>\n";
    }
    out += "</table>\n";
    if (!unreadable.empty()) {
        out += "<h1>Files not read</h1>\n<ul>";
        for (const TUnreadable& u : unreadable) out += "<li>" + HtmlEscape(u.File) + ": " + HtmlEscape(u.Error) + "</li>";
        out += "</ul>\n";
    }
    return out + HtmlPageEnd();
}

int Run(const Args& args) {
    OptionParser options(args);
    const bool json = options.Flag("--json");
    const bool csv = options.Flag("--csv");
    const bool recursive = options.Flag("--recursive");
    std::string value, htmlDir;
    const double threshold = options.Value("--threshold", value) ? ParseThreshold(value) : 1.0;
    const bool html = options.Value("--html", htmlDir);
    const TComparisonOptions comparison = TakeComparisonOptions(options);
    const Args paths = options.Positional(1, SIZE_MAX);
    if (json && csv) throw UsageError{"--json and --csv exclude each other"};
    if (html) {
        std::error_code error;
        std::filesystem::create_directories(PathOfName(htmlDir), error);
        if (error || !std::filesystem::is_directory(PathOfName(htmlDir), error))
            throw UsageError{"cannot create the folder " + htmlDir + (error ? ": " + error.message() : std::string())};
    }

    TArticleFileList list = ListArticleFiles(paths, recursive);
    TScanProgressLine progress;
    const unsigned workers = WorkerCount(0);

    // Read every file; one that fails is reported and left out.
    std::vector<std::string> texts(list.Files.size()), errors(list.Files.size());
    std::vector<uint8_t> failed(list.Files.size(), 0);
    std::atomic<size_t> read{0};
    RunParallel(list.Files.size(), workers, [&](size_t i, unsigned) {
        try {
            texts[i] = ReadArticleFile(PathOfName(list.Files[i]));
        } catch (const Exception& e) {
            errors[i] = e.Message();
            failed[i] = 1;
        } catch (const std::exception& e) {
            errors[i] = "Cannot read " + list.Files[i] + ": " + e.what();
            failed[i] = 1;
        }
        ++read;
    }, [&] { progress.FilesRead(read, list.Files.size()); });

    TScanSettings settings;
    settings.MinLength = comparison.MinLength;
    settings.UnitKind = comparison.UnitKind;
    settings.Threshold = threshold;
    TArticleScanner scanner(settings);
    std::vector<std::string> names;
    for (size_t i = 0; i < list.Files.size(); ++i) {
        if (failed[i]) {
            list.Unreadable.push_back({list.Files[i], errors[i]});  // the reader's message names the file
            continue;
        }
        scanner.Add(std::move(texts[i]));
        names.push_back(list.Files[i]);
    }
    texts.clear();
    texts.shrink_to_fit();
    for (const TUnreadable& u : list.Unreadable) {
        progress.Clear();
        std::fprintf(stderr, "corvelle-cli: %s\n", u.Error.c_str());
    }

    TArticleScanner::TPairObserver observer;
    if (html)
        observer = [&](const TScanPair& p, bool listed, const TComparisonEngine& ofSecond, const TComparisonEngine& ofFirst) {
            if (!listed) return;
            const std::string page = PairPage(p, names[static_cast<size_t>(p.First)], names[static_cast<size_t>(p.Second)],
                                              ofSecond, ofFirst, comparison);
            WriteFileBytes(PathOfName(JoinName(htmlDir, PairPageName(p))), page);
        };
    const std::vector<TScanPair> rows =
        scanner.Run(observer, [&] { progress.Scanning(scanner.Progress(), names.size()); });
    progress.Clear();
    const int64_t compared = std::max<int64_t>(scanner.Progress().PairsToCompare, 0);
    if (html)
        WriteFileBytes(PathOfName(JoinName(htmlDir, "index.html")),
                       IndexPage(rows, names, list.Unreadable, comparison, threshold, compared));

    const size_t n = names.size();
    const size_t pairs = n * (n ? n - 1 : 0) / 2;
    auto name = [&](int32_t i) -> const std::string& { return names[static_cast<size_t>(i)]; };
    if (json) {
        std::printf("{\"articles\":%zu,\"pairs\":%zu,\"compared\":%lld,\"listed\":%zu,\"min\":%d,\"unit\":\"%s\",\"threshold\":%s,",
                    n, pairs, static_cast<long long>(compared), rows.size(), comparison.MinLength,
                    UnitName(comparison.UnitKind), Percent(threshold).c_str());
        std::printf("\"unreadable\":[");
        for (size_t i = 0; i < list.Unreadable.size(); ++i)
            std::printf("%s{\"file\":%s,\"error\":%s}", i ? "," : "", JsonString(list.Unreadable[i].File).c_str(),
                        JsonString(list.Unreadable[i].Error).c_str());
        std::printf("],\"rows\":[");
        for (size_t i = 0; i < rows.size(); ++i) {
            const TScanPair& p = rows[i];
            std::printf("%s\n{\"file1\":%s,\"file2\":%s,\"words1\":%d,\"words2\":%d,\"duplicate_words1\":%d,"
                        "\"duplicate_words2\":%d,\"percent1\":%s,\"percent2\":%s,\"shown_percent1\":%d,\"shown_percent2\":%d}",
                        i ? "," : "", JsonString(name(p.First)).c_str(), JsonString(name(p.Second)).c_str(), p.Words1,
                        p.Words2, p.Found1, p.Found2, PercentOf(p.Found1, p.Words1).c_str(), PercentOf(p.Found2, p.Words2).c_str(),
                        TComparisonEngine::ShownPercent(p.Found1, p.Words1), TComparisonEngine::ShownPercent(p.Found2, p.Words2));
        }
        std::printf("]}\n");
    } else if (csv) {
        std::printf("file1,file2,words1,words2,duplicate_words1,duplicate_words2,percent1,percent2\n");
        for (const TScanPair& p : rows)
            std::printf("%s,%s,%d,%d,%d,%d,%s,%s\n", CsvField(name(p.First)).c_str(), CsvField(name(p.Second)).c_str(),
                        p.Words1, p.Words2, p.Found1, p.Found2, PercentOf(p.Found1, p.Words1).c_str(), PercentOf(p.Found2, p.Words2).c_str());
    } else {
        std::printf("%zu articles, %zu pairs, %lld compared, %zu at or above %s %%\n", n, pairs,
                    static_cast<long long>(compared), rows.size(), Percent(threshold).c_str());
        if (!rows.empty()) {
            std::printf("1 in 2 %%  2 in 1 %%  words 1  words 2  article 1 | article 2\n");
            for (const TScanPair& p : rows)
                std::printf("%8d  %8d  %7d  %7d  %s | %s\n", TComparisonEngine::ShownPercent(p.Found1, p.Words1),
                            TComparisonEngine::ShownPercent(p.Found2, p.Words2), p.Words1, p.Words2,
                            name(p.First).c_str(), name(p.Second).c_str());
        }
        if (!list.Unreadable.empty()) std::printf("%zu files not read (listed on standard error)\n", list.Unreadable.size());
    }
    return 0;
}

CommandRegistration reg("scan",
                        "scan [--min N] [--unit words|sentences|paragraphs] [--threshold P] [--json | --csv] "
                        "[--html DIR] [--recursive] PATH...",
                        &Run);

}  // namespace
