// corvelle-cli density: keyword occurrences and density as the pane's command computes them.
#include <cstdio>

#include "ArticleCodePage.h"
#include "CliCommand.h"
#include "ComparisonOutput.h"
#include "KeywordDensity.h"
#include "Segmenter.h"
#include "SysUtils.h"
#ifdef _WIN32
#include "CodePage.h"
#endif

namespace {

using namespace corvelle;
using namespace corvelle::cli;

int Run(const Args& args) {
    OptionParser options(args);
    const bool json = options.Flag("--json");
    const Args positional = options.Positional(2, 2);
    const std::string text = ReadArticle(positional[0]);
    TListWords words;
    TListSentences sentences;
    TListParagraphs paragraphs;
    ParseArticle(text, words, sentences, paragraphs);
    // Letters fold as in the window's panes: the system's code page on Windows, else Windows-1252.
#ifdef _WIN32
    static const TCaseFold fold = SystemCaseFold();
#else
    const TCaseFold& fold = Windows1252CaseFold();
#endif
    // The phrase comes in UTF-8 (natively bytes that may be in the code page already); the
    // article is in the code page.
    const std::string phrase = IsValidUtf8(positional[1]) ? Utf8ToArticleCodePage(positional[1]) : positional[1];
    const TKeywordDensity d = CalculateKeywordDensity(text, phrase, words.Count(), fold);
    if (json)
        std::printf("{\"phrase\":%s,\"occurrences\":%d,\"words\":%d,\"density_percent\":%.15g}\n",
                    JsonText(ArticleTextToUtf8(d.Phrase)).c_str(), d.Occurrences, words.Count(), d.Percent);
    else
        std::printf("Occurrences: %d\nWords: %d\nDensity: %.2f %%\n", d.Occurrences, words.Count(), d.Percent);
    return 0;
}

CommandRegistration reg("density", "density [--json] FILE PHRASE", &Run);

}  // namespace
