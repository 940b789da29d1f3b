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
        article.Content = ReadWordDocument(file, bytes);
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

}  // namespace corvelle
