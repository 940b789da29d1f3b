// File masks of the open dialog: "*.txt;*.doc" or "*.*|*.*". Portable: no platform headers.
#pragma once

#include <string>
#include <vector>

namespace corvelle {

// Wildcard match ignoring ASCII case: "*" any run, "?" one character. A pattern ending in
// ".*" also matches the name without an extension ("*.*" matches "README").
bool MatchesWildcard(const std::string& name, const std::string& pattern);

class TFileMask {
public:
    explicit TFileMask(const std::string& mask = "*.*|*.*");
    const std::string& Text() const { return FText; }
    // The patterns that are tested: the parts between ";" and "|" that contain a ".",
    // trimmed of spaces.
    const std::vector<std::string>& Patterns() const { return FPatterns; }
    // Whether a file name matches one of the patterns (folders are not filtered).
    bool Matches(const std::string& fileName) const;

private:
    std::string FText;
    std::vector<std::string> FPatterns;
};

}  // namespace corvelle
