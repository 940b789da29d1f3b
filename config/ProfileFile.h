// An INI file read through the platform's profile-string functions: section and key names
// match without regard to case, a missing key reads as "".
#pragma once

#include <string>
#include <vector>

namespace corvelle {

class TProfileFile {
public:
    explicit TProfileFile(std::string fileName) : FFileName(std::move(fileName)) {}
    // The whole value, however long (the platform call is repeated with a larger buffer
    // rather than cutting the value short).
    std::string ReadString(const std::string& section, const std::string& key, const std::string& fallback = "") const;
    // The key names of the section, as the platform lists them.
    std::vector<std::string> KeyNames(const std::string& section) const;
    const std::string& FileName() const { return FFileName; }

private:
    std::string FFileName;
};

}  // namespace corvelle
