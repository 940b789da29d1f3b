#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "ArticleCodePage.h"
#include "ArticleFile.h"
#include "SysUtils.h"

using namespace corvelle;

namespace {

// The message of the document or file error the call raises, "" when it raises none.
template <typename F>
std::string ErrorOf(F call) {
    try {
        call();
    } catch (const Exception& e) {
        return e.Message();
    }
    return {};
}

}  // namespace

TEST(ArticleFile, ImportsRuleDecidesWhatIsADocument) {
    const struct {
        const char* name;
        bool document;
    } cases[] = {
        {"report.docx", true}, {"REPORT.DOCX", true}, {"old.doc", true},     {"notes.DOC.txt", true},
        {"draft.odt", true},   {"draft.ODT", true},   {"notes.txt", false},  {"odt-notes.txt", false},
        {"draft.odt.txt", false}, {"docs/readme", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsWordProcessorDocumentName(c.name), c.document) << c.name;
    // Without a word processor only the extension makes a document, so the tool reads what the
    // window's Import reads there.
    const struct {
        const char* name;
        bool document;
    } extensions[] = {{"report.docx", true}, {"OLD.DOC", true}, {"draft.Odt", true},
                      {"notes.DOC.txt", false}, {"report.docx.bak", false}, {"notes.txt", false}};
    for (const auto& c : extensions) EXPECT_EQ(HasDocumentExtension(c.name), c.document) << c.name;
    EXPECT_EQ(ArticleFileText("notes.DOC.txt", "plain words"), "plain words");
}

TEST(ArticleFile, TextFilesBecomeArticleText) {
    // Every kind of line break becomes CR LF; no-break space and 0x92 are normalised.
    EXPECT_EQ(ArticleFileText("a.txt", "one\ntwo\rthree\r\nfour\xA0" "five\x92s"), "one\r\ntwo\r\nthree\r\nfour five's");
    EXPECT_EQ(ArticleFileText("a.txt", ""), "");
}

TEST(ArticleFile, DocumentsBecomeArticleText) {
    const std::string text = ReadArticleFile(std::string(CORVELLE_DOCUMENT_CORPUS_DIR) + "/tab-stops.docx");
    EXPECT_EQ(text, "Name\tValue\tNote\r\nApples\tten\tfresh\r\nPlain paragraph without stops.");
}

TEST(ArticleFile, ErrorsNameTheFileAndSayWhatIsWrong) {
    const std::string corpus = CORVELLE_DOCUMENT_CORPUS_DIR;
    std::string docx;
    {
        std::FILE* f = std::fopen((corpus + "/tables.docx").c_str(), "rb");
        ASSERT_NE(f, nullptr);
        char buffer[4096];
        docx.assign(buffer, std::fread(buffer, 1, sizeof buffer, f));
        std::fclose(f);
    }
    const struct {
        const char* what;
        std::string message;
        const char* expected;
    } cases[] = {
        {"missing file", ErrorOf([&] { ReadArticleFile(corpus + "/no-such.docx"); }), "Cannot read "},
        {"damaged .docx", ErrorOf([&] { ArticleFileText("My Report.docx", docx.substr(0, docx.size() / 2)); }),
         "Cannot read My Report.docx: the document is damaged ("},
        {"damaged .odt", ErrorOf([&] { ArticleFileText("notes.odt", "PK\x03\x04 and then nothing"); }),
         "Cannot read notes.odt: the document is damaged ("},
        {"no archive at all", ErrorOf([&] { ArticleFileText("zeros.docx", std::string(4096, '\0')); }),
         "Cannot read zeros.docx: the document is damaged or is no .docx or .odt document"},
        {"older binary document",
         ErrorOf([&] { ArticleFileText("old.doc", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)); }),
         "Cannot read old.doc: it is an older .doc document"},
        {"binary file as text", ErrorOf([&] { ArticleFileText("photo.txt", std::string("\x89PNG\0\0", 6)); }),
         "Cannot read photo.txt: it is not a text file"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.message.rfind(c.expected, 0), 0u) << c.what << ": " << c.message;
        EXPECT_EQ(c.message.find("word processor"), std::string::npos) << c.what << ": " << c.message;
    }
}

#ifndef _WIN32
// Natively the article code page is Windows-1252 (on Windows it is the system's own).
TEST(ArticleCodePage, Utf8BecomesWindows1252) {
    const struct {
        const char* utf8;
        const char* cp1252;
    } cases[] = {
        {"plain", "plain"},
        {"caf\xC3\xA9 na\xC3\xAFve", "caf\xE9 na\xEFve"},
        {"\xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D \xE2\x80\x94 \xE2\x80\x93", "\x80 \x93q\x94 \x97 \x96"},
        {"non\xE2\x80\x91" "breaking", "non-breaking"},           // look-alike
        {"soft\xC2\xAD" "hyphen", "soft\xAD" "hyphen"},            // in the code page
        {"\xEF\x81\xA1 \xE4\xB8\xAD \xF0\x9F\x98\x80", "? ? ?"},  // not in it
        {"bad \xC3 \xC0\xAF \xED\xA0\x80", "bad ? ?? ???"},        // malformed, overlong, surrogate
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8ToArticleCodePage(c.utf8), c.cp1252) << c.utf8;
}
#endif
