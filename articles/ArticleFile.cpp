#include "ArticleFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "ArticleCodePage.h"
#include "DocumentText.h"
#include "RtfText.h"
#include "Segmenter.h"
#include "SysUtils.h"

namespace corvelle {

bool IsWordProcessorDocumentName(const std::string& fileName) {
    const std::string lower = LowerCase(fileName);
    return lower.find(".doc") != std::string::npos || ExtractFileExt(lower) == ".odt";
}

bool HasDocumentExtension(const std::string& fileName) {
    const std::string ext = LowerCase(ExtractFileExt(fileName));
    return ext == ".doc" || ext == ".docx" || ext == ".odt";
}

std::string ReadArticleFile(const std::string& fileName) {
    std::FILE* f = std::fopen(fileName.c_str(), "rb");
    if (!f) throw EFOpenError("Cannot read " + fileName + ": " + std::strerror(errno));
    std::string bytes;
    char buffer[65536];
    errno = 0;
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    const bool failed = std::ferror(f) != 0;
    const int error = errno;
    std::fclose(f);
    if (failed) throw EReadError("Cannot read " + fileName + ": " + (error != 0 ? std::strerror(error) : "read error"));
    return ArticleFileText(fileName, bytes);
}

std::string ArticleFileText(const std::string& fileName, const std::string& bytes) {
    // No word processor here: the file's own extension decides, as Import decides without one.
    if (HasDocumentExtension(fileName)) {
        try {
            return ArticleTextFromFile(Utf8ToArticleCodePage(ReadDocumentText(bytes)));
        } catch (const EDocumentError& e) {
            throw EDocumentError("Cannot read " + fileName + ": " + e.Message());
        }
    }
    // Rich text, recognised by its content as the pane's control recognises it; a file that
    // is not RTF after all is read as plain text, as the control falls back to.
    if (LooksLikeRtf(bytes)) return ArticleTextFromFile(RtfPlainText(bytes));
    if (bytes.find('\0') != std::string::npos) {
        throw EDocumentError("Cannot read " + fileName + ": it is not a text file (it holds NUL bytes)");
    }
    return ArticleTextFromFile(bytes);
}

}  // namespace corvelle
