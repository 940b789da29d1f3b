#include "ArticleImport.h"

#include <windows.h>

#include "ArticleFile.h"
#include "FileContents.h"
#include "PlainText.h"
#include "SysUtils.h"
#include "WordDocument.h"

namespace corvelle {

TImportedArticle ReadImportedArticle(const std::filesystem::path& file) {
    // Other programs may keep the file open for writing (a document open in its editor).
    const std::string bytes = ReadFileContents(file);
    const std::string fileName = FileNameForMessage(file);
    TImportedArticle article;
    const bool documentExt = HasDocumentExtension(fileName);
    // Without a word processor installed, a name that merely contains ".doc" (its own extension
    // being another, as 'notes.doc.txt') is read like any other file.
    if (IsWordProcessorDocumentName(fileName) && (documentExt || WordProcessorInstalled())) {
        article.Content = ReadWordDocument(fileName, bytes);
        article.Document = true;
    } else if (bytes.compare(0, 5, "{\\rtf") == 0 && bytes.find('\0') == std::string::npos) {
        article.Content = bytes;
        article.RichText = true;
    } else {
        article.Content = ImportedPlainText(fileName, bytes);
    }
    if (!article.RichText) CheckImportedLineCount(fileName, article.Content);
    return article;
}

TImportedArticle ReadImportedArticle(const std::string& fileName) {
    std::wstring wide(fileName.size(), L'\0');
    const int n = ::MultiByteToWideChar(CP_ACP, 0, fileName.data(), int(fileName.size()), wide.data(), int(wide.size()));
    wide.resize(size_t(n > 0 ? n : 0));
    return ReadImportedArticle(std::filesystem::path(wide));
}

}  // namespace corvelle
