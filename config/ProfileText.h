// An INI text read by the rules of the platform's profile-string reading, for the builds
// that have no such platform (the native tool): section and key names match without regard
// to case, the first section of a name and the first key of a name in it count, keys and
// values are trimmed, a value enclosed in matching quotes loses them, a missing key reads as
// "". Portable: no platform headers.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace corvelle {

class TProfileText {
public:
    explicit TProfileText(const std::string& text);
    // Reads a file; raises EFOpenError when it cannot be opened.
    static TProfileText FromFile(const std::string& fileName);

    std::string ReadString(const std::string& section, const std::string& key, const std::string& fallback = "") const;
    // The key names of the section's first occurrence, in file order.
    std::vector<std::string> KeyNames(const std::string& section) const;

private:
    struct TSection {
        std::string Name;
        std::vector<std::pair<std::string, std::string>> Keys;
    };
    const TSection* Find(const std::string& section) const;
    std::vector<TSection> FSections;
};

}  // namespace corvelle
