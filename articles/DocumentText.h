// The plain text of a word-processor document read without a word processor: .docx (Office
// Open XML) and .odt (OpenDocument) archives. Paragraphs become lines joined by CR LF, tabs stay
// tabs, manual line breaks become line breaks; formatting, notes and deleted revisions are
// dropped. The .docx main part is the one the package's relationships name; XML is matched by
// namespace, whatever prefixes the producer chose; a drop capital joins the word it begins;
// of alternate content, the first choice whose namespaces the reader understands is read, or
// else the fallback. Portable: no platform headers.
#pragma once

#include <string>

namespace corvelle {

// The document's text as UTF-8. Raises EDocumentError with a message for the user that says
// what is wrong ("the document is damaged (...)", "... protected by a password", "... older
// .doc document ...", "... no .docx or .odt document ..."), for callers to put after the file
// name; EDocumentRefused (XmlReader.h) for a part that declares entities or a main part that
// holds no text document.
std::string ReadDocumentText(const std::string& fileBytes);

// The text of the XML parts themselves, for callers that already hold them: a WordprocessingML
// document part and an OpenDocument content part.
std::string WordprocessingXmlText(const std::string& documentXml);
std::string OpenDocumentXmlText(const std::string& contentXml);

}  // namespace corvelle
