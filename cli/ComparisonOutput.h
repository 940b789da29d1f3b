// What the compare and scan commands share: the comparison options, the web page of one
// comparison, and writing result files.
#pragma once

#include <filesystem>
#include <string>

#include "CliCommand.h"
#include "ComparisonEngine.h"
#include "ComparisonReport.h"

namespace corvelle::cli {

struct TComparisonOptions {
    int MinLength = 1;
    int UnitKind = ukWords;
};

// Takes "--min N" (a whole number, at least 1; defaultMin when not given) and
// "--unit words|sentences|paragraphs".
TComparisonOptions TakeComparisonOptions(OptionParser& options, int defaultMin = 1);
const char* UnitName(int unitKind);

// Article text (the system code page on Windows, Windows-1252 elsewhere) in UTF-8.
std::string ArticleTextToUtf8(const std::string& text);
// A file name as the commands hold it (CliCommand.h) in UTF-8: natively the file system's bytes
// may be in another encoding, taken as Windows-1252 when they are not valid UTF-8.
std::string FileNameToUtf8(const std::string& name);

// The page of a comparison the engine has just run, article 1 and 2 named as given.
TComparisonReport ReportOf(const TComparisonEngine& engine, const std::string& name1, const std::string& name2,
                           const TComparisonOptions& options);

}  // namespace corvelle::cli
