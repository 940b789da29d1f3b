/*
 * Converts text between the system code page, UTF-8 and UTF-16 through the Win32 conversion calls.
 * Each conversion asks the system once for the output length and a second time to fill a buffer of
 * exactly that size. Conversions between the code page and UTF-8 pass through UTF-16 on the way.
 */
#include "WideText.h"

#include <windows.h>

#include <algorithm>

namespace corvelle {

namespace {

std::string FromWide(UINT codePage, const wchar_t* text, size_t length) {
    if (length == 0) return {};
    // The first call has no output buffer, so it only measures. A failure returns 0, which gives
    // an empty result instead of a negative size; the second call is then skipped.
    const int n = ::WideCharToMultiByte(codePage, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(std::max(0, n)), '\0');
    if (n > 0) ::WideCharToMultiByte(codePage, 0, text, static_cast<int>(length), out.data(), n, nullptr, nullptr);
    return out;
}

std::wstring ToWide(UINT codePage, const std::string& text) {
    if (text.empty()) return {};
    const int n = ::MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(std::max(0, n)), L'\0');
    if (n > 0) ::MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

}  // namespace

std::string WideToAnsi(const wchar_t* text, size_t length) { return FromWide(CP_ACP, text, length); }
std::string WideToAnsi(const std::wstring& text) { return FromWide(CP_ACP, text.data(), text.size()); }
std::wstring AnsiToWide(const std::string& text) { return ToWide(CP_ACP, text); }

std::string WideToUtf8(const std::wstring& text) { return FromWide(CP_UTF8, text.data(), text.size()); }
std::wstring Utf8ToWide(const std::string& utf8) { return ToWide(CP_UTF8, utf8); }

std::string AnsiToUtf8(const std::string& text) { return WideToUtf8(AnsiToWide(text)); }
std::string Utf8ToAnsi(const std::string& utf8) { return WideToAnsi(Utf8ToWide(utf8)); }

}  // namespace corvelle
