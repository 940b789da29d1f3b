// corvelle-cli count: the word, sentence and paragraph counts an article pane shows.
#include <cstdio>

#include "CliCommand.h"
#include "Segmenter.h"

namespace {

using namespace corvelle;
using namespace corvelle::cli;

// Reads the single FILE argument as an article, segments it once into words, sentences and
// paragraphs, and prints the three counts. The only return is 0.
int Run(const Args& args) {
    OptionParser options(args);
    const bool json = options.Flag("--json");
    const Args files = options.Positional(1, 1);
    const std::string text = ReadArticle(files[0]);
    TListWords words;
    TListSentences sentences;
    TListParagraphs paragraphs;
    ParseArticle(text, words, sentences, paragraphs);
    // The JSON form is one object with no spaces, keyed in the same order as the text lines.
    if (json)
        std::printf("{\"words\":%d,\"sentences\":%d,\"paragraphs\":%d}\n", words.Count(), sentences.Count(),
                    paragraphs.Count());
    else
        std::printf("Words: %d\nSentences: %d\nParagraphs: %d\n", words.Count(), sentences.Count(), paragraphs.Count());
    return 0;
}

CommandRegistration reg("count", "count [--json] FILE", &Run);

}  // namespace
