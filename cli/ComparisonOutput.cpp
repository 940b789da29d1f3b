/*
 * Turns the shared "--min" and "--unit" options into TComparisonOptions, gives each unit kind its
 * name, and builds the page data for one comparison from an engine that has already run. The
 * report points into the engine's texts and word lists instead of holding copies, so the engine
 * must outlive it.
 */
#include "ComparisonOutput.h"

#include "SysUtils.h"
#ifdef _WIN32
#include "WideText.h"
#endif

namespace corvelle::cli {

namespace {

int ParseMinimum(const std::string& value) {
    int n = 0;
    // Only plain digits pass, so "+5", "-1", " 5" and an empty value are rejected before
    // conversion, and "0" fails n < 1.
    bool digits = !value.empty() && value.find_first_not_of("0123456789") == std::string::npos;
    if (!digits || !TryStrToInt(value, n) || n < 1)
        throw UsageError{"--min needs a whole number of at least 1, not '" + value + "'"};
    return n;
}

int ParseUnit(const std::string& value) {
    // Matching is exact and case-sensitive, so "Words" is rejected.
    if (value == "words") return ukWords;
    if (value == "sentences") return ukSentences;
    if (value == "paragraphs") return ukParagraphs;
    throw UsageError{"--unit must be words, sentences or paragraphs, not '" + value + "'"};
}

}  // namespace

TComparisonOptions TakeComparisonOptions(OptionParser& options, int defaultMin) {
    TComparisonOptions out;
    out.MinLength = defaultMin;
    std::string value;
    // A repeated --min is not consumed here, and Positional later rejects it.
    if (options.Value("--min", value)) out.MinLength = ParseMinimum(value);
    if (options.Value("--unit", value)) out.UnitKind = ParseUnit(value);
    return out;
}

const char* UnitName(int unitKind) {
    switch (unitKind) {
        case ukSentences: return "sentences";
        case ukParagraphs: return "paragraphs";
        // Any unknown kind is named "words".
        default: return "words";
    }
}

#ifdef _WIN32
std::string ArticleTextToUtf8(const std::string& text) { return AnsiToUtf8(text); }
#else
std::string ArticleTextToUtf8(const std::string& text) { return Cp1252ToUtf8(text); }
#endif
std::string FileNameToUtf8(const std::string& name) { return IsValidUtf8(name) ? name : Cp1252ToUtf8(name); }

TComparisonReport ReportOf(const TComparisonEngine& engine, const std::string& name1, const std::string& name2,
                           const TComparisonOptions& options) {
    TComparisonReport r;
    r.Article1 = {name1, &engine.FText1, &engine.FWords1, engine.FSentences1.Count(), engine.FParagraphs1.Count()};
    r.Article2 = {name2, &engine.FText2, &engine.FWords2, engine.FSentences2.Count(), engine.FParagraphs2.Count()};
    r.MinLength = options.MinLength;
    r.Unit = UnitName(options.UnitKind);
    const int words2 = engine.FWords2.Count();
    // A word counts as a duplicate when its Color is anything but NoHighlight.
    for (int i = 0; i < words2; ++i) r.DuplicateWords += engine.FWords2.Items(i)->Color != NoHighlight;
    r.ShownPercent = TComparisonEngine::ShownPercent(r.DuplicateWords, words2);
    r.TextToUtf8 = &ArticleTextToUtf8;
    r.NameToUtf8 = &FileNameToUtf8;
    return r;
}

}  // namespace corvelle::cli
