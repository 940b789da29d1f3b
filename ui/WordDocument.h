// Reading a word-processor document as article text: through the installed word processor's
// automation object "Word.Application" when there is one, otherwise natively (.docx, .odt).
#pragma once

#include <string>

namespace corvelle {

// The text of the document, in the system code page, paragraphs separated by line breaks.
// Raises the automation's failure when the word processor exists but fails (the word
// processor is then not told to quit), and EDocumentError "Cannot read document <name>: no
// word processor is installed ..." when there is none and the file cannot be read natively.
std::string ReadWordDocument(const std::string& fileName);

// The automation steps alone: create "Word.Application", Documents.Open(fileName),
// Visible := False, Documents.Item(1).Range.Text, Quit(False). Returns false without side
// effects when the automation object cannot be created.
bool ReadThroughWordProcessor(const std::string& fileName, std::string& text);

// The text of a .docx or .odt file read without a word processor, converted from UTF-8 to
// the system code page. Raises EDocumentError (with the reason) when it cannot be read and
// the platform's file error when the file cannot be opened.
std::string ReadDocumentNatively(const std::string& fileName);

}  // namespace corvelle
