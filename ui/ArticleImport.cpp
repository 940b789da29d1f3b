#include "ArticleImport.h"

#include <windows.h>

#include "ArticleFile.h"
#include "Graphic.h"
#include "SysUtils.h"
#include "WordDocument.h"

namespace corvelle {

namespace {

std::string Utf16ToAnsi(const std::string& bytes, size_t from, bool bigEndian) {
    std::wstring wide;
    wide.reserve((bytes.size() - from) / 2);
    for (size_t i = from; i + 1 < bytes.size(); i += 2) {
        const auto lo = static_cast<unsigned char>(bytes[bigEndian ? i + 1 : i]);
        const auto hi = static_cast<unsigned char>(bytes[bigEndian ? i : i + 1]);
        wide += wchar_t(lo | (hi << 8));
    }
    return AnsiFromWide(wide.data(), int(wide.size()));
}

bool StartsWith(const std::string& bytes, const char* prefix, size_t length) {
    return bytes.size() >= length && bytes.compare(0, length, prefix, length) == 0;
}

}  // namespace

std::string ImportedPlainText(const std::string& fileName, const std::string& bytes) {
    if (StartsWith(bytes, "\xFF\xFE", 2)) return Utf16ToAnsi(bytes, 2, false);
    if (StartsWith(bytes, "\xFE\xFF", 2)) return Utf16ToAnsi(bytes, 2, true);
    // Text of an 8-bit code page holds no NUL byte and next to no control characters beyond
    // tabs, line and page breaks; a program, a picture or a PDF holds plenty. Such data must
    // not reach the pane: the rich edit control can fail on it and take the articles along.
    size_t controls = 0;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b == 0) {
            controls = bytes.size();
            break;
        }
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\v' && b != '\f' && b != 0x1A) ++controls;
    }
    if (controls > bytes.size() / 100) {
        throw EDocumentError(Format("Cannot import %s: it is not a text file (it holds binary data)", fileName.c_str()));
    }
    if (StartsWith(bytes, "\xEF\xBB\xBF", 3)) return AnsiFromUtf8(bytes.substr(3));
    return bytes;
}

void CheckImportedLineCount(const std::string& fileName, const std::string& text) {
    size_t lines = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        if (text[i] == '\r' || text[i] == '\n') ++lines;
    }
    if (lines > MaxImportedLines) {
        throw EDocumentError(Format("Cannot import %s: it has %lu lines, more than the %lu an article pane can hold",
                                    fileName.c_str(), static_cast<unsigned long>(lines),
                                    static_cast<unsigned long>(MaxImportedLines)));
    }
}

TImportedArticle ReadImportedArticle(const std::string& fileName) {
    // Other programs may keep the file open for writing (a document open in its editor).
    TMemoryStream file = ReadFileShareDenyNone(fileName);
    const std::string bytes(reinterpret_cast<const char*>(file.Memory()), size_t(file.Size()));
    TImportedArticle article;
    const bool documentExt = HasDocumentExtension(fileName);
    // Without a word processor installed, a name that merely contains ".doc" (its own extension
    // being another, as 'notes.doc.txt') is read like any other file.
    if (IsWordProcessorDocumentName(fileName) && (documentExt || WordProcessorInstalled())) {
        article.Content = ReadWordDocument(fileName, bytes);
        article.Document = true;
    } else if (StartsWith(bytes, "{\\rtf", 5) && bytes.find('\0') == std::string::npos) {
        article.Content = bytes;
        article.RichText = true;
    } else {
        article.Content = ImportedPlainText(fileName, bytes);
    }
    if (!article.RichText) CheckImportedLineCount(fileName, article.Content);
    return article;
}

}  // namespace corvelle
