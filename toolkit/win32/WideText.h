// Text between the system code page and UTF-16. A character the code page lacks becomes '?',
// so names that need UTF-16 must be kept wide where they are used to reach a file.
#pragma once

#include <string>

namespace corvelle {

std::string WideToAnsi(const std::wstring& text);
std::wstring AnsiToWide(const std::string& text);

}  // namespace corvelle
