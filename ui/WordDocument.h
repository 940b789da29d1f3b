// Reading a word-processor document as article text: through the installed word processor's
// automation object "Word.Application" when there is one, otherwise natively (.docx, .odt).
#pragma once

#include <oaidl.h>

#include <filesystem>
#include <string>

namespace corvelle {

// Whether a word processor is installed (its automation object is registered).
bool WordProcessorInstalled();

// The text of the document, in the system code page, paragraphs separated by line breaks.
// fileBytes is the file's content, already read (the native reader needs nothing else).
// Raises the automation's failure when the word processor exists but fails (the word
// processor is then not told to quit). Without one, a .docx or .odt the native reader cannot
// read raises EDocumentError "Cannot read document <name>: <the reader's reason>", and any
// other file EDocumentError "Cannot read document <name>: no word processor is installed ...".
// The word processor is given the file's full UTF-16 name, so any name opens.
std::string ReadWordDocument(const std::filesystem::path& file, const std::string& fileBytes);

// The automation steps alone: create "Word.Application", Documents.Open(file),
// Visible := False, Documents.Item(1).Range.Text, Quit(False). Returns false without side
// effects when the automation object cannot be created.
bool ReadThroughWordProcessor(const std::filesystem::path& file, std::string& text);
// Those steps after the first, on an automation object already created; the text in the
// system code page. The automation's failures raise EOleError.
std::string ReadThroughAutomation(IDispatch* application, const std::filesystem::path& file);

// The text of .docx or .odt file content read without a word processor, converted from UTF-8
// to the system code page. Raises EDocumentError (with the reason) when it cannot be read.
std::string ReadDocumentNatively(const std::string& fileBytes);

}  // namespace corvelle
