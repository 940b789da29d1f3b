// corvelle-cli compare: the Compare command's counts, percentage and word colours.
#include <cstdio>
#include <string>

#include "CliCommand.h"
#include "ComparisonEngine.h"
#include "ComparisonOutput.h"
#include "Segmenter.h"
#include "SysUtils.h"

namespace {

using namespace corvelle;
using namespace corvelle::cli;

// Writes the key and a JSON array of each word's Color, comma-separated. Plain printf is enough
// because the values are only numbers.
void PrintColors(const char* key, const TListWords& words) {
    std::printf("\"%s\":[", key);
    for (int i = 0; i < words.Count(); ++i) std::printf(i ? ",%d" : "%d", words.Items(i)->Color);
    std::printf("]");
}

int Run(const Args& args) {
    OptionParser options(args);
    const bool json = options.Flag("--json");
    std::string html;
    const bool writeHtml = options.Value("--html", html);
    // Every option is taken before Positional, because Positional rejects anything still starting
    // with "--".
    const TComparisonOptions settings = TakeComparisonOptions(options);
    const int minLength = settings.MinLength, unit = settings.UnitKind;
    const Args files = options.Positional(2, 2);
    const std::string text1 = ReadArticle(files[0]);
    const std::string text2 = ReadArticle(files[1]);

    TComparisonEngine engine;
    engine.SetText1(text1);
    engine.SetText2(text2);
    // Both settings must be set before RunComparison reads them.
    engine.FMinLength = minLength;
    engine.FUnitKind = unit;
    // The returned count is the number of duplicate words. The percentages below divide it by the
    // word count of article 2.
    const int count = engine.RunComparison();
    const int words2 = engine.FWords2.Count();
    // The page is built from the engine's words and colours, so it must come after RunComparison.
    // ReportOf recounts the duplicates from those colours.
    if (writeHtml) WriteFileBytes(PathOfUtf8(html), ComparisonReportHtml(ReportOf(engine, files[0], files[1], settings)));
    const double percent = TComparisonEngine::DuplicatePercent(count, words2);
    const int shown = TComparisonEngine::ShownPercent(count, words2);

    if (json) {
        std::printf("{\"words1\":%d,\"sentences1\":%d,\"paragraphs1\":%d,", engine.FWords1.Count(),
                    engine.FSentences1.Count(), engine.FParagraphs1.Count());
        std::printf("\"words2\":%d,\"sentences2\":%d,\"paragraphs2\":%d,", words2, engine.FSentences2.Count(),
                    engine.FParagraphs2.Count());
        // %.15g prints up to 15 significant digits of the percentage.
        std::printf("\"min\":%d,\"unit\":%d,\"duplicate_words\":%d,\"duplicate_percent\":%.15g,\"shown_percent\":%d,",
                    minLength, unit, count, percent, shown);
        PrintColors("colors1", engine.FWords1);
        std::printf(",");
        PrintColors("colors2", engine.FWords2);
        std::printf("}\n");
    } else {
        std::printf("Article 1: %d words, %d sentences, %d paragraphs\n", engine.FWords1.Count(),
                    engine.FSentences1.Count(), engine.FParagraphs1.Count());
        std::printf("Article 2: %d words, %d sentences, %d paragraphs\n", words2, engine.FSentences2.Count(),
                    engine.FParagraphs2.Count());
        // The text output shows only the rounded ShownPercent, and "%%" prints a literal percent
        // sign.
        std::printf("Duplicate Content: %d %%\n", shown);
    }
    return 0;
}

// Registered under "compare" with its usage string during static initialisation.
CommandRegistration reg("compare", "compare [--min N] [--unit words|sentences|paragraphs] [--json] [--html FILE] FILE1 FILE2", &Run);

}  // namespace
