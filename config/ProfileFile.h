// An INI file read through the platform's profile-string functions: section and key names
// match without regard to case, a missing key reads as "". A file named in the system code
// page gives values and key names in that code page, as the window reads them; a file given
// by its path (any name) gives them in UTF-8.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace corvelle {

class TProfileFile {
public:
    explicit TProfileFile(const std::string& fileName);  // in the system code page
    explicit TProfileFile(std::filesystem::path file) : FFile(std::move(file)), FUtf8(true) {}
    // The whole value, however long (the platform call is repeated with a larger buffer
    // rather than cutting the value short).
    std::string ReadString(const std::string& section, const std::string& key, const std::string& fallback = "") const;
    // The key names of the section, as the platform lists them.
    std::vector<std::string> KeyNames(const std::string& section) const;

private:
    std::string Text(const wchar_t* text, size_t length) const;

    std::filesystem::path FFile;
    bool FUtf8 = false;
};

}  // namespace corvelle
