/*
 * Converts report strings among UTF-8, the system code page and UTF-16, choosing the source
 * encoding by content: well-formed UTF-8 is read as UTF-8, anything else as code-page text. Pure
 * ASCII reads the same in both, so the narrow conversions return it unchanged.
 */
#include "TalvicText.h"

#include <windows.h>

#include <algorithm>

#include "SysUtils.h"

namespace corvelle {

namespace {

bool IsAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Measures first, then converts into a buffer of that size; a failed measure gives an empty
// string.
std::wstring Widen(UINT codePage, const std::string& text) {
    if (text.empty()) return {};
    const int n = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(std::max(n, 0)), L'\0');
    if (n > 0) MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
}

std::string Narrow(UINT codePage, const std::wstring& text) {
    if (text.empty()) return {};
    // UTF-8 takes no default character; the code page puts "?" for what it cannot show.
    const char* fallback = codePage == CP_UTF8 ? nullptr : "?";
    const int n = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, fallback,
                                      nullptr);
    std::string narrow(static_cast<size_t>(std::max(n, 0)), '\0');
    if (n > 0)
        WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), narrow.data(), n, fallback, nullptr);
    return narrow;
}

}  // namespace

std::wstring TalvicWideText(const std::string& text) {
    // Code-page text that happens to be well-formed UTF-8 is read as UTF-8.
    return Widen(IsValidUtf8(text) ? CP_UTF8 : CP_ACP, text);
}

std::string TalvicAnsiText(const std::string& text) {
    // Text that is not well-formed UTF-8 is taken to be in the code page already and is returned
    // as it is.
    if (IsAscii(text) || !IsValidUtf8(text)) return text;
    return Narrow(CP_ACP, Widen(CP_UTF8, text));
}

std::string TalvicUtf8Text(const std::string& text) {
    // Example: a lone byte 0xE9 is not well-formed UTF-8, so it is read in the code page and
    // re-encoded as UTF-8.
    if (IsAscii(text) || IsValidUtf8(text)) return text;
    return Narrow(CP_UTF8, Widen(CP_ACP, text));
}

}  // namespace corvelle
