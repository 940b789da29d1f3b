// The encodings of a report. Messages arrive as UTF-8 (the program's own texts) or in the
// system code page (texts read from the system); the log and CF_TEXT keep the system code page,
// the dialog and CF_UNICODETEXT show UTF-16, so every message stays readable there.
#pragma once

#include <string>

namespace corvelle {

// UTF-16 of text: UTF-8 when it is well-formed UTF-8, the system code page otherwise.
std::wstring TalvicWideText(const std::string& text);
// text in the system code page: UTF-8 is converted, characters the code page lacks become "?".
std::string TalvicAnsiText(const std::string& text);
// text as UTF-8: code-page text is converted, UTF-8 stays as it is.
std::string TalvicUtf8Text(const std::string& text);

}  // namespace corvelle
