#include "ProfileFile.h"

#include <windows.h>

#include <vector>

namespace corvelle {

std::string TProfileFile::ReadString(const std::string& section, const std::string& key, const std::string& fallback) const {
    std::vector<char> buffer(2048);
    for (;;) {
        const DWORD n = GetPrivateProfileStringA(section.c_str(), key.c_str(), fallback.c_str(), buffer.data(),
                                                 DWORD(buffer.size()), FFileName.c_str());
        // size - 1 means the value may have been cut: read again with room to spare.
        if (n + 1 < buffer.size() || buffer.size() >= (1u << 24)) {
            return std::string(buffer.data(), n);
        }
        buffer.resize(buffer.size() * 4);
    }
}

std::vector<std::string> TProfileFile::KeyNames(const std::string& section) const {
    std::vector<char> buffer(4096);
    for (;;) {
        // The names come as a list of zero-terminated strings; size - 2 means it was cut.
        const DWORD n = GetPrivateProfileStringA(section.c_str(), nullptr, "", buffer.data(), DWORD(buffer.size()),
                                                 FFileName.c_str());
        if (n + 2 < buffer.size() || buffer.size() >= (1u << 24)) {
            std::vector<std::string> names;
            for (const char* p = buffer.data(); p < buffer.data() + n && *p; p += names.back().size() + 1)
                names.emplace_back(p);
            return names;
        }
        buffer.resize(buffer.size() * 4);
    }
}

}  // namespace corvelle
