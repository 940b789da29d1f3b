// The plain text of a word-processor document read without a word processor: .docx (Office
// Open XML) and .odt (OpenDocument) archives. Paragraphs become lines joined by CR LF, tabs stay
// tabs, manual line breaks become line breaks; formatting, notes and deleted revisions are
// dropped. Portable: no platform headers.
#pragma once

#include <string>

namespace corvelle {

// The document's text as UTF-8. Raises EDocumentError saying what is wrong: "it is not a .docx
// or .odt document (...)", "the document is damaged (...)" or "the document is protected by a
// password".
std::string ReadDocumentText(const std::string& fileBytes);

// The text of the XML parts themselves, for callers that already hold them.
std::string WordprocessingXmlText(const std::string& documentXml);
std::string OpenDocumentXmlText(const std::string& contentXml);

}  // namespace corvelle
