/*
 * Reads INI values through GetPrivateProfileStringW, always passing wide names. The results are
 * converted to the system code page or to UTF-8, depending on which constructor made the object.
 * Both readers start with a fixed buffer and grow it fourfold for as long as the platform reports
 * it filled.
 */
#include "ProfileFile.h"

#include <windows.h>

#include <vector>

#include "WideText.h"

namespace corvelle {

TProfileFile::TProfileFile(const std::string& fileName) : FFile(AnsiToWide(fileName)) {}

std::string TProfileFile::Text(const wchar_t* text, size_t length) const {
    return FUtf8 ? WideToUtf8(std::wstring(text, length)) : WideToAnsi(text, length);
}

std::string TProfileFile::ReadString(const std::string& section, const std::string& key, const std::string& fallback) const {
    const std::wstring wideSection = AnsiToWide(section), wideKey = AnsiToWide(key), wideFallback = AnsiToWide(fallback);
    std::vector<wchar_t> buffer(2048);
    for (;;) {
        const DWORD n = GetPrivateProfileStringW(wideSection.c_str(), wideKey.c_str(), wideFallback.c_str(), buffer.data(),
                                                 DWORD(buffer.size()), FFile.c_str());
        // size - 1 means the value may have been cut: read again with room to spare.
        if (n + 1 < buffer.size() || buffer.size() >= (1u << 24)) {
            return Text(buffer.data(), n);
        }
        // Growth runs 2048, 8192, 32768 and so on, in wide characters; at 1 << 24 the value is
        // returned as read. A 5000-character value first returns 2047, and 2047 + 1 is not below
        // 2048, so the buffer grows; the value then fits in 8192.
        buffer.resize(buffer.size() * 4);
    }
}

std::vector<std::string> TProfileFile::KeyNames(const std::string& section) const {
    const std::wstring wideSection = AnsiToWide(section);
    std::vector<wchar_t> buffer(4096);
    for (;;) {
        // The names come as a list of zero-terminated strings; size - 2 means it was cut.
        const DWORD n = GetPrivateProfileStringW(wideSection.c_str(), nullptr, L"", buffer.data(), DWORD(buffer.size()),
                                                 FFile.c_str());
        if (n + 2 < buffer.size() || buffer.size() >= (1u << 24)) {
            std::vector<std::string> names;
            // The walk stops after n characters or at an empty string, which is the double
            // terminator that ends the list.
            for (const wchar_t* p = buffer.data(); p < buffer.data() + n && *p;) {
                const size_t length = wcslen(p);
                names.push_back(Text(p, length));
                p += length + 1;
            }
            return names;
        }
        buffer.resize(buffer.size() * 4);
    }
}

}  // namespace corvelle
