// Text between the system code page, UTF-8 and UTF-16. A character the code page lacks becomes
// '?', so names that need UTF-16 must be kept wide (or in UTF-8) where they are used to reach
// a file. UTF-16 that is not well formed (a lone surrogate) becomes U+FFFD in UTF-8.
#pragma once

#include <string>

namespace corvelle {

std::string WideToAnsi(const wchar_t* text, size_t length);
std::string WideToAnsi(const std::wstring& text);
std::wstring AnsiToWide(const std::string& text);

std::string WideToUtf8(const std::wstring& text);
std::wstring Utf8ToWide(const std::string& utf8);

std::string AnsiToUtf8(const std::string& text);
std::string Utf8ToAnsi(const std::string& utf8);

}  // namespace corvelle
