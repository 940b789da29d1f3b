// Reading a file chosen with Import into article content. The whole file is read and
// converted before any pane is touched, so a file that cannot be imported leaves the pane
// exactly as it was.
#pragma once

#include <string>

namespace corvelle {

struct TImportedArticle {
    std::string Content;    // rich text, or plain text in the system code page
    bool RichText = false;  // Content is RTF; a pane that refuses it takes it as plain text
    bool Document = false;  // read from a word-processor document
};

// Plain text from the file's bytes: text with a UTF-8 or UTF-16 byte-order mark becomes
// system code page text; EDocumentError naming the file when the bytes are not text (a
// program, a picture, a PDF: NUL bytes, or control characters other than tabs, line and
// page breaks in more than 1 % of the bytes).
std::string ImportedPlainText(const std::string& fileName, const std::string& bytes);

// The system's rich edit control needs memory for every paragraph: far beyond any article,
// some implementations exhaust the 32-bit address space and fail inside the control.
inline constexpr size_t MaxImportedLines = 500000;
// EDocumentError naming the file when text has more lines than a pane can hold.
void CheckImportedLineCount(const std::string& fileName, const std::string& text);

// The file's content for a pane. Raises the system's reason when the file cannot be opened
// or read (EFOpenError, EReadError: a file held open by another program reports the sharing
// violation), EDocumentError for a file that is not text or a document that cannot be read.
TImportedArticle ReadImportedArticle(const std::string& fileName);

}  // namespace corvelle
