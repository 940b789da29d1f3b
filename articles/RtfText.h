// The plain text a rich edit control holds after loading an RTF document, read without the
// control: paragraphs joined by CR LF, tabs as tabs, the destinations that hold no text (font,
// colour and style tables, document information, pictures, field instructions, anything
// marked \*) skipped, \'hh as the byte hh of the document's 8-bit code page, \uN as the
// character in the article code page (ArticleCodePage.h) with the \ucN fallback bytes after it
// skipped, table cells at any depth separated by tabs and rows ended as paragraphs (the
// \nonesttables text for readers without nested tables skipped), and the typographic symbols
// (\emdash, \lquote, ...) as their Windows-1252 bytes. Portable: no platform headers.
#pragma once

#include <string>

namespace corvelle {

// True when the bytes begin an RTF document ("{\rtf").
bool LooksLikeRtf(const std::string& bytes);

// The document's text, line breaks CR LF, without the paragraph mark that ends the document
// (the control drops it on loading). Unbalanced braces are tolerated as the control tolerates
// them: text after the document's closing brace is ignored, missing closing braces are
// assumed at the end.
std::string RtfPlainText(const std::string& bytes);

}  // namespace corvelle
