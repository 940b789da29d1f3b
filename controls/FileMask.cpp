/*
 * Splits a mask such as "*.txt;*.doc" into trimmed patterns and tests file names against them with
 * a wildcard matcher that ignores ASCII case. TFileMask splits its text once, in the constructor.
 * Matches then tries each pattern through MatchesWildcard, which adds the rule that "name.*" also
 * matches a name without an extension.
 */
#include "FileMask.h"

#include <cctype>

namespace corvelle {

namespace {

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Iterative match with backtracking to the last "*": linear in practice, no recursion depth.
bool Match(const std::string& name, const std::string& pattern) {
    // starP and starN record the last "*" met and the name position where it started matching. On
    // a mismatch the star is made to cover one more character.
    size_t n = 0, p = 0, starP = std::string::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || (pattern[p] != '*' && Lower(pattern[p]) == Lower(name[n])))) {
            ++n, ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string::npos) {
            p = starP + 1;
            // Trace of "abc" against "*c": the star is taken at 0, 'c' fails against 'a' and then
            // 'b', each time widening the star, and finally matches 'c'.
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

}  // namespace

bool MatchesWildcard(const std::string& name, const std::string& pattern) {
    if (Match(name, pattern)) return true;
    // "name.*" also stands for a name without an extension.
    if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0 && name.find('.') == std::string::npos)
        return Match(name, pattern.substr(0, pattern.size() - 2));
    return false;
}

TFileMask::TFileMask(const std::string& mask) : FText(mask) {
    size_t start = 0;
    // The "<=" also visits an empty last part after a final separator. Parts without a "." (empty
    // ones, or a lone "*") are not kept as patterns.
    while (start <= mask.size()) {
        size_t end = mask.find_first_of(";|", start);
        if (end == std::string::npos) end = mask.size();
        std::string part = Trim(mask.substr(start, end - start));
        if (part.find('.') != std::string::npos) FPatterns.push_back(part);
        start = end + 1;
    }
}

bool TFileMask::Matches(const std::string& fileName) const {
    for (const std::string& p : FPatterns)
        if (MatchesWildcard(fileName, p)) return true;
    return false;
}

}  // namespace corvelle
