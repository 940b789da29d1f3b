// Writes a folder of generated articles for the scan benchmark:
//   make-article-folder DIR COUNT [WORDS] [SEED]
// COUNT articles of about WORDS words (default 1200) each, Zipf-like vocabulary of 20,000
// words, passages of 8 to 40 words planted between about 2 % of the pairs.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ArticleSetGenerator.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make-article-folder DIR COUNT [WORDS] [SEED]\n");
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
    // A passage of about 24 words is planted into one article of each sharing pair: the drawn words
    // make up the rest of WORDS on average.
    const int planted = static_cast<int>(0.01 * (count - 1) * 24);
    const int drawn = std::max(words - planted, words / 2);
    shape.MinWords = drawn * 9 / 10;
    shape.MaxWords = drawn * 11 / 10;
    shape.Vocabulary = 20000;
    shape.PairsSharing = 0.02;
    shape.MinPassage = 8;
    shape.MaxPassage = 40;
    shape.Wild = false;
    std::filesystem::create_directories(dir);
    corvelle::testgen::TArticleSetGenerator gen(seed);
    const auto texts = gen.Generate(shape);
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "article-%04d.txt", i + 1);
        std::FILE* f = std::fopen((dir / name).string().c_str(), "wb");
        if (!f || std::fwrite(texts[static_cast<size_t>(i)].data(), 1, texts[static_cast<size_t>(i)].size(), f) !=
                      texts[static_cast<size_t>(i)].size()) {
            std::fprintf(stderr, "make-article-folder: cannot write %s\n", name);
            return 1;
        }
        std::fclose(f);
    }
    return 0;
}
