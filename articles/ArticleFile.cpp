#include "ArticleFile.h"

#include "ArticleCodePage.h"
#include "DocumentText.h"
#include "FileContents.h"
#include "PlainText.h"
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

std::string ReadArticleFile(const std::filesystem::path& file) {
    return ArticleFileText(FileNameForMessage(file), ReadFileContents(file));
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
    try {
        return ArticleTextFromFile(PlainText(bytes));
    } catch (const EDocumentError& e) {
        throw EDocumentError("Cannot read " + fileName + ": " + e.Message());
    }
}

}  // namespace corvelle
