// An article file read the way Import fills a pane, for every reader of article files (the
// command-line tool's commands and the folder scan).
//
// Accepts:
//   - word-processor documents: a name ending in ".doc", ".docx" or ".odt" (any letter case;
//     Import decides by the same rule when no word processor is installed). .docx and .odt are
//     read without a word processor and converted from UTF-8 to the article code page; other
//     documents (.doc) are refused with an error saying so;
//   - rich text (any other file that begins "{\rtf", .rtf or not, as the pane's control decides)
//     as the text the control holds after loading it (RtfText.h);
//   - every other file as plain text (.txt and the like) as PlainText.h reads it: UTF-16 and
//     UTF-8 converted to the article code page, refused when it holds binary data (a program
//     or a picture picked by mistake).
// The result is article text: line breaks CR LF and NormalizeArticleText applied, as the
// pane's change handling stores it. Portable: no platform headers.
#pragma once

#include <filesystem>
#include <string>

namespace corvelle {

// True when Import hands the file to an installed word processor: the name contains ".doc"
// anywhere or ends in ".odt".
bool IsWordProcessorDocumentName(const std::string& fileName);
// True when the file is a document even without a word processor: it ends in ".doc", ".docx"
// or ".odt" ('notes.doc.txt' is then plain text).
bool HasDocumentExtension(const std::string& fileName);

// The article text of the file. Raises EFOpenError or EReadError ("Cannot read NAME: reason")
// when the file cannot be read, and EDocumentError ("Cannot read NAME: " and the document
// reader's reason, such as "the document is damaged (...)", or "it is not a text file ...")
// when its content cannot become an article.
// Any file name works (wide names on Windows); messages name the file by FileNameForMessage.
std::string ReadArticleFile(const std::filesystem::path& file);

// The same for a file whose bytes the caller already holds; fileName decides the type and
// names the file in errors.
std::string ArticleFileText(const std::string& fileName, const std::string& bytes);

}  // namespace corvelle
