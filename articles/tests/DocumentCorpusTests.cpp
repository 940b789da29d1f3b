// Documents written by a real word processor (ui/tests/corpus, made by make-corpus.py), one
// feature each, read by our reader and checked against the word processor's own plain-text
// export of the same file, line by line and word by word.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "DocumentText.h"
#include "SysUtils.h"

using namespace corvelle;

namespace {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Lines of words. Words are split at spaces only: a tab is a word character for the segmenter,
// so a stray tab shows as a different word.
std::vector<std::vector<std::string>> Words(const std::string& text) {
    std::vector<std::vector<std::string>> lines(1);
    std::string word;
    auto endWord = [&] {
        if (!word.empty()) lines.back().push_back(word);
        word.clear();
    };
    for (char c : text) {
        if (c == '\r') continue;
        if (c == ' ' || c == '\n') endWord();
        if (c == '\n') lines.emplace_back();
        else if (c != ' ') word += c;
    }
    endWord();
    while (lines.size() > 1 && lines.back().empty()) lines.pop_back();  // the export's final line end
    return lines;
}

struct TCorpusCase {
    const char* Feature;
    // Where the reader differs from the export on purpose: export text -> what the reader gives.
    std::vector<std::pair<std::string, std::string>> Deliberate;
};

}  // namespace

TEST(DocumentCorpus, EveryFeatureReadsAsTheWordProcessorExportsIt) {
    const TCorpusCase cases[] = {
        {"tables", {}},
        {"fields", {}},
        {"pictures", {}},
        {"tracked-changes", {}},
        {"table-changes", {}},
        {"moves", {}},
        {"tab-stops", {}},
        {"symbols", {}},
        {"headers-footers", {}},
        // Notes stay out of the article, their reference marks too; the export glues the mark
        // to the word before it.
        {"footnotes", {{"claim1 ", "claim "}, {"claimi ", "claim "}}},
        // List labels stay out of the article (the export writes them as text).
        {"lists", {{"    \u2022 ", ""}, {"        \u25e6 ", ""}, {"    1. ", ""}, {"    2. ", ""}}},
        // Frames and text boxes are text the user sees: each becomes a paragraph after the one
        // it is anchored in. The export leaves them out.
        {"frames",
         {{"in its middle.\n", "in its middle.\nWords inside the frame.\n"},
          {"inside this line.\n", "inside this line.\nInline frame text.\n"}}},
        {"text-boxes", {{"has a text box.\n", "has a text box.\nBoxed words here.\n"}}},
    };
    const std::filesystem::path corpus(CORVELLE_DOCUMENT_CORPUS_DIR);
    for (const TCorpusCase& c : cases) {
        for (const char* ext : {".docx", ".odt"}) {
            const std::string name = std::string(c.Feature) + ext;
            std::string expected = ReadFile(corpus / (name + ".txt"));
            for (const auto& [exported, read] : c.Deliberate) {
                ASSERT_NE(expected.find(exported), std::string::npos)
                    << name << ": the export no longer holds '" << exported << "'";
                expected = StringReplaceAll(expected, exported, read);
            }
            std::string actual;
            try {
                actual = ReadDocumentText(ReadFile(corpus / name));
            } catch (const EDocumentError& e) {
                ADD_FAILURE() << name << ": " << e.Message();
                continue;
            }
            EXPECT_EQ(Words(actual), Words(expected)) << name << " reads as:\n" << actual;
        }
    }
}
