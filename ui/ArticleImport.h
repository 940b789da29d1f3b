// Reading a file chosen with Import into article content. The whole file is read and
// converted before any pane is touched, so a file that cannot be imported leaves the pane
// exactly as it was. Plain text is read by the articles library (PlainText.h).
#pragma once

#include <filesystem>
#include <string>

namespace corvelle {

struct TImportedArticle {
    std::string Content;    // rich text, or plain text in the system code page
    bool RichText = false;  // Content is RTF; a pane that refuses it takes it as plain text
    bool Document = false;  // read from a word-processor document
};

// The file's content for a pane. Raises the system's reason when the file cannot be opened
// or read (EFOpenError, EReadError: a file held open by another program reports the sharing
// violation), EDocumentError for a file that is not text or a document that cannot be read.
// Any file name works: the path reaches the file through the wide (UTF-16) functions.
TImportedArticle ReadImportedArticle(const std::filesystem::path& file);

}  // namespace corvelle
