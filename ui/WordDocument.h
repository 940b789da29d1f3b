// Reading a word-processor document as article text: through the installed word processor's
// automation object "Word.Application" when there is one, otherwise natively (.docx, .odt).
#pragma once

#include <string>

namespace corvelle {

// Text in the system code page from UTF-16 and from UTF-8 (characters it lacks become '?').
std::string AnsiFromWide(const wchar_t* text, int length);
std::string AnsiFromUtf8(const std::string& utf8);

// Whether a word processor is installed (its automation object is registered).
bool WordProcessorInstalled();

// The text of the document, in the system code page, paragraphs separated by line breaks.
// fileBytes is the file's content, already read (the native reader needs nothing else).
// Raises the automation's failure when the word processor exists but fails (the word
// processor is then not told to quit). Without one, a .docx or .odt the native reader cannot
// read raises EDocumentError "Cannot read document <name>: <the reader's reason>", and any
// other file EDocumentError "Cannot read document <name>: no word processor is installed ...".
std::string ReadWordDocument(const std::string& fileName, const std::string& fileBytes);

// The automation steps alone: create "Word.Application", Documents.Open(fileName),
// Visible := False, Documents.Item(1).Range.Text, Quit(False). Returns false without side
// effects when the automation object cannot be created.
bool ReadThroughWordProcessor(const std::string& fileName, std::string& text);

// The text of .docx or .odt file content read without a word processor, converted from UTF-8
// to the system code page. Raises EDocumentError (with the reason) when it cannot be read.
std::string ReadDocumentNatively(const std::string& fileBytes);

}  // namespace corvelle
