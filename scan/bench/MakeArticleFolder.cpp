// Writes a folder of generated articles for the scan benchmark:
//   make-article-folder [--near-copies] DIR COUNT [WORDS] [SEED]
// COUNT articles of about WORDS words (default 1200) each, Zipf-like vocabulary of 20,000
// words, passages of 8 to 40 words planted between about 2 % of the pairs; or, with
// --near-copies, families of an article and 0 to 5 near-copies of it (a tenth of the words
// edited), so that similar pairs grow linearly with COUNT.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ArticleSetGenerator.h"

namespace {

bool WriteArticle(const std::filesystem::path& file, const std::string& text) {
    std::FILE* f = std::fopen(file.string().c_str(), "wb");
    const bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return (f ? std::fclose(f) == 0 : false) && ok;
}

}  // namespace

int main(int argc, char** argv) {
    const bool nearCopies = argc > 1 && std::string(argv[1]) == "--near-copies";
    if (nearCopies) --argc, ++argv;
    if (argc < 3) {
        std::fprintf(stderr, "usage: make-article-folder [--near-copies] DIR COUNT [WORDS] [SEED]\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    const int count = std::atoi(argv[2]);
    const int words = argc > 3 ? std::atoi(argv[3]) : 1200;
    const unsigned seed = argc > 4 ? static_cast<unsigned>(std::atoi(argv[4])) : 16u;
    if (count < 1 || words < 1) {
        std::fprintf(stderr, "make-article-folder: COUNT and WORDS must be positive\n");
        return 2;
    }
    corvelle::testgen::TArticleSetShape shape;
    shape.Articles = count;
    shape.Vocabulary = 20000;
    shape.Wild = false;
    std::filesystem::create_directories(dir);
    corvelle::testgen::TArticleSetGenerator gen(seed);
    const int digits = std::max<int>(4, static_cast<int>(std::to_string(count).size()));
    int written = 0;
    auto write = [&](const std::string& text) {
        char name[48];
        std::snprintf(name, sizeof name, "article-%0*d.txt", digits, ++written);
        if (!WriteArticle(dir / name, text)) {
            std::fprintf(stderr, "make-article-folder: cannot write %s\n", name);
            std::exit(1);
        }
    };
    if (nearCopies) {
        shape.MinWords = words * 9 / 10;
        shape.MaxWords = words * 11 / 10;
        gen.GenerateNearCopies(shape, [&](std::string&& text) { write(text); });
        return 0;
    }
    // A passage of about 24 words is planted into one article of each sharing pair: the drawn words
    // make up the rest of WORDS on average.
    const int planted = static_cast<int>(0.01 * (count - 1) * 24);
    const int drawn = std::max(words - planted, words / 2);
    shape.MinWords = drawn * 9 / 10;
    shape.MaxWords = drawn * 11 / 10;
    shape.PairsSharing = 0.02;
    shape.MinPassage = 8;
    shape.MaxPassage = 40;
    for (const std::string& text : gen.Generate(shape)) write(text);
    return 0;
}
