// Plain-text files as article text: the encoding told apart (a UTF-16 or UTF-8 byte-order
// mark, UTF-8 without one, else the article code page) and binary data refused. Portable: no
// platform headers.
#pragma once

#include <cstddef>
#include <string>

namespace corvelle {

// True when the bytes are valid UTF-8 holding at least one character beyond ASCII: text of an
// 8-bit code page with letters above 0x7F almost never is, so such a file is read as UTF-8.
bool IsUtf8Text(const std::string& bytes);

// The file's text in the article code page: UTF-16 (by its byte-order mark) and UTF-8 (by its
// mark or by IsUtf8Text) converted, anything else taken as the code page's own bytes.
// EDocumentError "it is not a text file (it holds binary data)" when the bytes are not text (a
// program, a picture, a PDF: NUL bytes, or control characters other than tabs, line and page
// breaks in more than 1 % of the bytes).
std::string PlainText(const std::string& bytes);

// PlainText for Import: the error says "Cannot import NAME: ...".
std::string ImportedPlainText(const std::string& fileName, const std::string& bytes);

// The system's rich edit control needs memory for every paragraph: far beyond any article,
// some implementations exhaust the 32-bit address space and fail inside the control.
inline constexpr size_t MaxImportedLines = 500000;
// EDocumentError naming the file when text has more lines than a pane can hold.
void CheckImportedLineCount(const std::string& fileName, const std::string& text);

}  // namespace corvelle
