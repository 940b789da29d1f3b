// corvelle-cli scan: every pair of a folder of articles compared both ways, the pairs at or
// above a threshold listed, as text, JSON or CSV, and optionally as web pages.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ArticleFolder.h"
#include "ArticleScanner.h"
#include "CliCommand.h"
#include "ComparisonOutput.h"
#include "ParallelRun.h"
#include "ScanProgress.h"

namespace {

using namespace corvelle;
using namespace corvelle::cli;

// Accepts only plain decimal text: strtod must consume the whole string and give a finite value
// from 0 to 100, and only digits and dots are allowed. So "12.5" gives 12.5, while "1e1", "+5", "
// 5" and "nan" raise a UsageError even where strtod would read them.
double ParseThreshold(const std::string& value) {
    const char* start = value.c_str();
    char* end = nullptr;
    const double p = std::strtod(start, &end);
    // The empty test matters: for "" strtod converts nothing and leaves end on the terminating
    // null, so without it an empty value would pass as 0.
    if (value.empty() || *end != '\0' || !std::isfinite(p) || p < 0 || p > 100 ||
        value.find_first_not_of("0123456789.") != std::string::npos)
        throw UsageError{"--threshold needs a percentage from 0 to 100, not '" + value + "'"};
    return p;
}

// Quotes a field only when it holds a comma, a double quote, CR or LF, and doubles every quote
// inside. So a,b becomes "a,b" with quotes, and x"y becomes "x""y".
std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// Positions in names are shown 1-based, so First 0 and Second 4 give pair-1-5.html. WriteHtml uses
// this name for the file and IndexPage uses it for the link, so the two always agree.
std::string PairPageName(const TScanPair& p) {
    return "pair-" + std::to_string(p.First + 1) + "-" + std::to_string(p.Second + 1) + ".html";
}

// Prints up to 15 significant digits without trailing zeros, so a threshold of 1 prints as 1 and
// 12.5 as 12.5.
std::string Percent(double p) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15g", p);
    return buf;
}

// found / words as a percentage with two decimals, from the counts alone (halves to even), so
// every build prints the same digits.
std::string PercentOf(int found, int words) {
    // A zero or negative word count prints "0" instead of dividing by zero.
    if (words <= 0) return "0";
    // The value is scaled to hundredths of a percent in 64 bits, so found × 10000 cannot overflow
    // an int. For example, 1 of 3 words gives q 3333 and r 1, which prints 33.33.
    const int64_t scaled = int64_t{found} * 10000;
    int64_t q = scaled / words, r = scaled % words;
    // Rounds exact halves to even. 1 of 20000 words (0.005 %) gives q 0 and 2r == words, so q
    // stays 0 and prints 0.00. 3 of 20000 (0.015 %) gives an odd q of 1, which rounds to 0.02.
    if (2 * r > words || (2 * r == words && (q & 1))) ++q;
    char buf[32];
    // The whole part is q / 100 and the two decimals are q % 100, zero-padded; for example q 1250
    // prints 12.50.
    std::snprintf(buf, sizeof buf, "%lld.%02lld", static_cast<long long>(q / 100), static_cast<long long>(q % 100));
    return buf;
}

// Pages a run may write unless --max-pages says otherwise.
constexpr int64_t kDefaultMaxPages = 2000;
// The scan's default minimum: a phrase, as text-reuse tools commonly take it, not a word.
constexpr int kScanDefaultMin = 6;

// Accepts one to twelve decimal digits only, so the value cannot overflow int64 and signs or
// spaces are refused. 0 is accepted, and then any compared row exceeds the limit in WriteHtml.
int64_t ParseMaxPages(const std::string& value) {
    int64_t n = 0;
    const bool digits = !value.empty() && value.size() <= 12 && value.find_first_not_of("0123456789") == std::string::npos;
    if (!digits) throw UsageError{"--max-pages needs a whole number of pages, not '" + value + "'"};
    for (char c : value) n = n * 10 + (c - '0');
    return n;
}

// "1,234": counts in messages.
std::string Grouped(int64_t n) {
    // Puts a comma before every digit whose distance from the end is a multiple of three, except
    // the first digit. So 1234567 becomes 1,234,567 and 123 gets none.
    std::string digits = std::to_string(n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// Gives text such as "6 words". The singular is UnitName's plural with its last character dropped,
// so "sentences" yields "sentence" for a minimum of 1.
std::string MinimumText(const TComparisonOptions& options) {
    const std::string plural = UnitName(options.UnitKind);
    return CountOf(options.MinLength, plural.substr(0, plural.size() - 1).c_str(), plural.c_str());
}

// The page of one listed pair, article 1 and 2 in the order of the index: the comparison of
// First as article 1, the other way round in a note. The files are read again, so the scan
// never has to keep every article's text.
std::string PairPage(const std::string& first, const std::string& second, const TComparisonOptions& options) {
    // ofSecond compares article 1 against article 2 for the main report; ofFirst compares the
    // swapped pair for the note. Both get the same minimum and unit as the scan.
    TComparisonEngine ofSecond, ofFirst;
    // ReadArticle can throw, for example when a file has changed or gone since the scan. WriteHtml
    // catches that per page.
    const std::string text1 = ReadArticle(first), text2 = ReadArticle(second);
    for (TComparisonEngine* e : {&ofSecond, &ofFirst}) {
        e->SetText1(e == &ofSecond ? text1 : text2);
        e->SetText2(e == &ofSecond ? text2 : text1);
        e->FMinLength = options.MinLength;
        e->FUnitKind = options.UnitKind;
    }
    ofSecond.RunComparison();
    const int found1 = ofFirst.RunComparison();
    TComparisonReport report = ReportOf(ofSecond, first, second, options);
    report.IndexLink = "index.html";
    // In the swapped engine article 1 is the second text, so FWords2 counts article 1's words and
    // found1 / words1 is the share of article 1 found in article 2.
    const int words1 = ofFirst.FWords2.Count();
    report.Notes.push_back("The other way round: " + std::to_string(TComparisonEngine::ShownPercent(found1, words1)) + " % (" +
                           std::to_string(found1) + " of " + CountOf(words1, "word", "words") + ") of article 1 is found in article 2.");
    return ComparisonReportHtml(report);
}

// Builds the index: a heading with the article counts, a summary paragraph, one table row per
// entry of rows in order, and a list of unread files. written must run parallel to rows.
std::string IndexPage(const std::vector<TScanPair>& rows, const std::vector<std::string>& names, size_t archived,
                      const std::vector<TUnreadable>& unreadable, const std::vector<uint8_t>& written,
                      const TComparisonOptions& options, double threshold, int64_t pairs, int64_t compared) {
    const size_t n = names.size();
    auto name = [&](int32_t i) { return HtmlEscape(FileNameToUtf8(names[static_cast<size_t>(i)])); };
    // names holds the new articles first, so n - archived of them are new. For example, 10 names
    // with 4 archived read "6 new articles and 4 archive articles".
    const std::string articles = archived ? CountOf(static_cast<int64_t>(n - archived), "new article", "new articles") +
                                                " and " + CountOf(static_cast<int64_t>(archived), "archive article", "archive articles")
                                          : CountOf(static_cast<int64_t>(n), "article", "articles");
    std::string out = HtmlPageStart("Corvelle: scan of " + articles);
    out += "<h1>Duplicate content between " + articles + "</h1>\n<p class=\"note\">" + CountOf(pairs, "pair", "pairs") +
           (archived ? " (no two archive articles are paired)" : "") + ", " + Grouped(compared) +
           " compared (the others share no passage), " + Grouped(static_cast<int64_t>(rows.size())) + " at or above " +
           HtmlEscape(Percent(threshold)) + " %; minimum length of the matching parts " + MinimumText(options) + ".</p>\n";
    out += "<div class=\"scroll\"><table class=\"pairs\"><tr><th class=\"name\">Report</th><th>% of 1 in 2</th>"
           "<th>% of 2 in 1</th><th class=\"name\">Article 1</th><th class=\"name\">Article 2</th><th class=\"words\">Words 1</th>"
           "<th class=\"words\">Words 2</th></tr>\n";
    for (size_t i = 0; i < rows.size(); ++i) {
        const TScanPair& p = rows[i];
        // The first cell reads "nothing shared" for a row that was never compared, links the pair
        // page when it was written, and otherwise reads "not written".
        const std::string report = !p.Compared ? "nothing shared"
                                   : written[i] ? "<a href=\"" + PairPageName(p) + "\">open</a>"
                                                : std::string("not written");
        out += "<tr><td class=\"name\">" + report + "</td><td>" +
               std::to_string(TComparisonEngine::ShownPercent(p.Found1, p.Words1)) + " %</td><td>" +
               std::to_string(TComparisonEngine::ShownPercent(p.Found2, p.Words2)) + " %</td><td class=\"name file\">" +
               name(p.First) + "</td><td class=\"name file\">" + name(p.Second) + "</td><td class=\"words\">" +
               std::to_string(p.Words1) + "</td><td class=\"words\">" + std::to_string(p.Words2) + "</td></tr>\n";
    }
    out += "</table></div>\n";
    if (!unreadable.empty()) {
        out += "<h1>Files not read</h1>\n<ul>";
        for (const TUnreadable& u : unreadable)
            out += "<li>" + HtmlEscape(FileNameToUtf8(u.File)) + ": " + HtmlEscape(FileNameToUtf8(u.Error)) + "</li>";
        out += "</ul>\n";
    }
    return out + HtmlPageEnd();
}

// Writes a page for every compared row and the index; a page that cannot be made (a file
// changed or gone since it was read) is reported once and marked in the index.
void WriteHtml(const std::string& htmlDir, const std::vector<TScanPair>& rows, const std::vector<std::string>& names,
               size_t archived, std::vector<TUnreadable> unreadable, const TComparisonOptions& options, double threshold,
               int64_t pairs, int64_t compared, int64_t maxPages) {
    // Only compared rows get a page. The limit is checked before the folder is created or any file
    // written, so a run over the limit leaves the disk untouched.
    int64_t pages = 0;
    for (const TScanPair& p : rows) pages += p.Compared;
    if (pages > maxPages)
        throw UsageError{"the scan lists " + Grouped(pages) + " pairs, so --html would write " + Grouped(pages) +
                         " pages, more than the limit of " + Grouped(maxPages) +
                         "; nothing was written. Narrow the run with a longer --min (now " + MinimumText(options) +
                         ") or a higher --threshold (now " + Percent(threshold) + " %), or raise the limit with --max-pages N."};
    std::error_code error;
    // create_directories leaves an existing folder as it is. The is_directory test afterwards
    // catches a path that exists as something other than a folder.
    std::filesystem::create_directories(PathOfUtf8(htmlDir), error);
    if (error || !std::filesystem::is_directory(PathOfUtf8(htmlDir), error))
        throw UsageError{"cannot create the folder " + htmlDir + (error ? ": " + error.message() : std::string())};
    std::vector<uint8_t> written(rows.size(), 0);
    std::vector<std::string> errors(rows.size());
    // Pages are built in parallel, one task per row index. Each task touches only its own slot of
    // written and errors, so the vectors need no lock.
    RunParallel(rows.size(), WorkerCount(0), [&](size_t i, unsigned) {
        const TScanPair& p = rows[i];
        if (!p.Compared) return;
        std::string page;
        // A failed page leaves its written slot at 0, which the index then shows as "not written".
        // Only corvelle::Exception and UsageError are caught here.
        try {
            page = PairPage(names[static_cast<size_t>(p.First)], names[static_cast<size_t>(p.Second)], options);
        } catch (const Exception& e) {
            errors[i] = e.Message();
            return;
        } catch (const UsageError& e) {
            errors[i] = e.Message;
            return;
        }
        WriteFileBytes(PathOfUtf8(JoinName(htmlDir, PairPageName(p))), page);
        written[i] = 1;
    });
    // Repeated messages are printed once, in row order. Many pages failing because the same file
    // has gone produce a single line.
    std::vector<std::string> reported;
    for (const std::string& e : errors)
        if (!e.empty() && std::find(reported.begin(), reported.end(), e) == reported.end()) {
            reported.push_back(e);
            WriteUtf8(stderr, "corvelle-cli: page not written: " + e + "\n");
        }
    // The index is written after all the pages, so its links reflect which pages were actually
    // written.
    WriteFileBytes(PathOfUtf8(JoinName(htmlDir, "index.html")),
                   IndexPage(rows, names, archived, unreadable, written, options, threshold, pairs, compared));
}

int Run(const Args& args) {
    OptionParser options(args);
    const bool json = options.Flag("--json");
    const bool csv = options.Flag("--csv");
    const bool recursive = options.Flag("--recursive");
    std::string value, htmlDir;
    // Without --threshold the default is 1 %, and without --max-pages the limit is
    // kDefaultMaxPages.
    const double threshold = options.Value("--threshold", value) ? ParseThreshold(value) : 1.0;
    const bool html = options.Value("--html", htmlDir);
    const int64_t maxPages = options.Value("--max-pages", value) ? ParseMaxPages(value) : kDefaultMaxPages;
    Args archivePaths;
    while (options.Value("--against", value)) archivePaths.push_back(value);
    const TComparisonOptions comparison = TakeComparisonOptions(options, kScanDefaultMin);
    const Args paths = options.Positional(1, SIZE_MAX);
    if (json && csv) throw UsageError{"--json and --csv exclude each other"};
    if (html) {
        std::error_code error;
        // A file in the way of the HTML folder is reported here, before any article is read,
        // instead of after the whole scan.
        if (std::filesystem::exists(PathOfUtf8(htmlDir), error) && !std::filesystem::is_directory(PathOfUtf8(htmlDir), error))
            throw UsageError{"cannot create the folder " + htmlDir + ": a file of that name is in the way"};
    }

    // New articles first, then the archive's (a file named in both is a new article).
    TArticleFileList list = ListArticleFiles(paths, recursive);
    // newFiles marks where the archive's files begin in list.Files: an index below it is a new
    // article.
    const size_t newFiles = list.Files.size();
    {
        TArticleFileList archive = ListArticleFiles(archivePaths, recursive);
        // Only the range of new files is searched, so a file named both as a new article and in
        // the archive stays a new article.
        for (std::string& f : archive.Files)
            if (std::find(list.Files.begin(), list.Files.begin() + static_cast<std::ptrdiff_t>(newFiles), f) ==
                list.Files.begin() + static_cast<std::ptrdiff_t>(newFiles))
                list.Files.push_back(std::move(f));
        list.Unreadable.insert(list.Unreadable.end(), archive.Unreadable.begin(), archive.Unreadable.end());
    }
    TScanProgressLine progress;
    const unsigned workers = WorkerCount(0);

    TScanSettings settings;
    settings.MinLength = comparison.MinLength;
    settings.UnitKind = comparison.UnitKind;
    settings.Threshold = threshold;
    TArticleScanner scanner(settings);
    std::vector<std::string> names;
    size_t archived = 0;

    // Files are read on all cores a batch at a time and only their words kept; one that
    // fails is reported and left out.
    const size_t batch = 64 * size_t{workers};
    // read is atomic because every worker increments it, while the progress callback reads it.
    std::atomic<size_t> read{0};
    for (size_t from = 0; from < list.Files.size(); from += batch) {
        const size_t count = std::min(batch, list.Files.size() - from);
        std::vector<std::string> texts(count), errors(count);
        std::vector<uint8_t> failed(count, 0);
        RunParallel(count, workers, [&](size_t i, unsigned) {
            const std::string& file = list.Files[from + i];
            try {
                texts[i] = ReadArticle(file);
            } catch (const Exception& e) {
                errors[i] = e.Message();
                failed[i] = 1;
            } catch (const std::exception& e) {
                errors[i] = "Cannot read " + file + ": " + e.what();
                failed[i] = 1;
            }
            ++read;
        }, [&] { progress.FilesRead(read, list.Files.size()); });
        // Results are applied on this thread in file order after the batch. names grows exactly in
        // step with scanner.Add, which the lookups by p.First and p.Second rely on.
        for (size_t i = 0; i < count; ++i) {
            const std::string& file = list.Files[from + i];
            if (failed[i]) {
                list.Unreadable.push_back({file, errors[i]});  // the reader's message names the file
                continue;
            }
            // Whether a file is from the archive follows from its position in list.Files, not from
            // the batch, so a batch that spans the boundary is handled.
            const bool archive = from + i >= newFiles;
            scanner.Add(texts[i], archive);
            // Each text is dropped once the scanner has it, so memory holds the scanner's data
            // rather than every article's text.
            texts[i] = std::string();
            names.push_back(file);
            archived += archive;
        }
    }
    // Unread files are reported after all reading, with the progress line cleared before each
    // message so the two do not run together on stderr.
    for (const TUnreadable& u : list.Unreadable) {
        progress.Clear();
        WriteUtf8(stderr, "corvelle-cli: " + u.Error + "\n");
    }

    const std::vector<TScanPair> rows = scanner.Run([&] { progress.Scanning(scanner.Progress(), names.size()); });
    progress.Clear();
    // PairsToCompare is negative while the count is not yet known, so it is clamped to 0 to keep
    // reports from showing a negative number.
    const int64_t compared = std::max<int64_t>(scanner.Progress().PairsToCompare, 0);
    const int64_t pairs = scanner.PairCount();
    // The HTML is written before any result is printed. A run over the page limit therefore stops
    // with a UsageError and prints nothing on stdout.
    if (html) WriteHtml(htmlDir, rows, names, archived, list.Unreadable, comparison, threshold, pairs, compared, maxPages);

    const size_t n = names.size();
    auto name = [&](int32_t i) -> const std::string& { return names[static_cast<size_t>(i)]; };
    // Each JSON row carries both the exact two-decimal percentage from PercentOf and the
    // whole-number percentage the window shows.
    if (json) {
        PrintUtf8("{\"articles\":%zu,\"archive_articles\":%zu,\"pairs\":%lld,\"compared\":%lld,\"listed\":%zu,\"min\":%d,"
                  "\"unit\":\"%s\",\"threshold\":%s,",
                  n, archived, static_cast<long long>(pairs), static_cast<long long>(compared), rows.size(),
                  comparison.MinLength, UnitName(comparison.UnitKind), Percent(threshold).c_str());
        PrintUtf8("\"unreadable\":[");
        for (size_t i = 0; i < list.Unreadable.size(); ++i)
            PrintUtf8("%s{\"file\":%s,\"error\":%s}", i ? "," : "", JsonText(list.Unreadable[i].File).c_str(),
                      JsonText(list.Unreadable[i].Error).c_str());
        PrintUtf8("],\"rows\":[");
        for (size_t i = 0; i < rows.size(); ++i) {
            const TScanPair& p = rows[i];
            // The leading "," precedes every row but the first, so the array stays valid for any
            // number of rows, including none.
            PrintUtf8("%s\n{\"file1\":%s,\"file2\":%s,\"words1\":%d,\"words2\":%d,\"duplicate_words1\":%d,"
                      "\"duplicate_words2\":%d,\"percent1\":%s,\"percent2\":%s,\"shown_percent1\":%d,\"shown_percent2\":%d}",
                      i ? "," : "", JsonText(name(p.First)).c_str(), JsonText(name(p.Second)).c_str(), p.Words1,
                      p.Words2, p.Found1, p.Found2, PercentOf(p.Found1, p.Words1).c_str(), PercentOf(p.Found2, p.Words2).c_str(),
                      TComparisonEngine::ShownPercent(p.Found1, p.Words1), TComparisonEngine::ShownPercent(p.Found2, p.Words2));
        }
        PrintUtf8("]}\n");
    } else if (csv) {
        // The line starting with # records the minimum and threshold, and the column header
        // follows it.
        PrintUtf8("# minimum length of the matching parts %s, threshold %s %%\n", MinimumText(comparison).c_str(),
                  Percent(threshold).c_str());
        PrintUtf8("file1,file2,words1,words2,duplicate_words1,duplicate_words2,percent1,percent2\n");
        for (const TScanPair& p : rows)
            PrintUtf8("%s,%s,%d,%d,%d,%d,%s,%s\n", CsvField(name(p.First)).c_str(), CsvField(name(p.Second)).c_str(),
                      p.Words1, p.Words2, p.Found1, p.Found2, PercentOf(p.Found1, p.Words1).c_str(), PercentOf(p.Found2, p.Words2).c_str());
    } else {
        // The archive note appears only when some articles came from the archive, e.g. "10
        // articles (4 from the archive)".
        PrintUtf8("%zu articles%s, %lld pairs, %lld compared, %zu at or above %s %% (minimum length of the matching parts %s)\n",
                  n, archived ? (" (" + std::to_string(archived) + " from the archive)").c_str() : "",
                  static_cast<long long>(pairs), static_cast<long long>(compared), rows.size(), Percent(threshold).c_str(),
                  MinimumText(comparison).c_str());
        if (!rows.empty()) {
            PrintUtf8("1 in 2 %%  2 in 1 %%  words 1  words 2  article 1 | article 2\n");
            for (const TScanPair& p : rows)
                PrintUtf8("%8d  %8d  %7d  %7d  %s | %s\n", TComparisonEngine::ShownPercent(p.Found1, p.Words1),
                          TComparisonEngine::ShownPercent(p.Found2, p.Words2), p.Words1, p.Words2,
                          name(p.First).c_str(), name(p.Second).c_str());
        }
        // The file names themselves went to stderr earlier, so stdout gets only the count.
        if (!list.Unreadable.empty()) PrintUtf8("%zu files not read (listed on standard error)\n", list.Unreadable.size());
    }
    return 0;
}

CommandRegistration reg("scan",
                        "scan [--min N (default 6)] [--unit words|sentences|paragraphs] [--threshold P (default 1)] "
                        "[--json | --csv] [--html DIR [--max-pages N (default 2000)]] [--recursive] "
                        "[--against ARCHIVE]... PATH...",
                        &Run);

}  // namespace
