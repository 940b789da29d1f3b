// The plain text of a word-processor document read without a word processor: .docx (Office
// Open XML) and .odt (OpenDocument) archives. Paragraphs become lines joined by CR LF, tabs stay
// tabs, manual line breaks become line breaks; formatting, notes and deleted revisions are
// dropped. Portable: no platform headers.
#pragma once

#include <string>

namespace corvelle {

// The document's text as UTF-8. Raises EDocumentError with a message for the user that says
// what is wrong ("the document is damaged (...)", "... protected by a password", "... older
// .doc document ...", "... no .docx or .odt document ..."), for callers to put after the file
// name.
std::string ReadDocumentText(const std::string& fileBytes);

// The text of the XML parts themselves, for callers that already hold them.
std::string WordprocessingXmlText(const std::string& documentXml);
std::string OpenDocumentXmlText(const std::string& contentXml);

}  // namespace corvelle
