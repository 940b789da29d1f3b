/*
 * Parses INI text once into an ordered list of sections with their key/value pairs, then answers
 * lookups by scanning that list; the first match wins for both section and key names. FromFile
 * only loads the bytes and hands them to the same parser.
 */
#include "ProfileText.h"

#include "Classes.h"
#include "SysUtils.h"

namespace corvelle {

namespace {

// "x" and 'x' lose their quotes; a lone quote stays.
std::string Unquote(const std::string& value) {
    // Both ends must hold the same quote character, so 'x" keeps its quotes.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

}  // namespace

TProfileText::TProfileText(const std::string& text) {
    // A leading UTF-8 byte order mark is skipped. Lines end at either \r or \n, so \r\n yields an
    // empty line, which the blank-line check then drops.
    size_t pos = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    TSection* current = nullptr;
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos) end = text.size();
        const std::string line = Trim(text.substr(pos, end - pos));
        pos = end + 1;
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            const size_t close = line.find(']');
            if (close != std::string::npos) {
                // Any text after ] is ignored, and a [ line without ] falls through to be read as
                // a key. current is taken again after each push_back, because push_back may move
                // the earlier sections.
                FSections.push_back({line.substr(1, close - 1), {}});
                current = &FSections.back();
                continue;
            }
        }
        if (!current) continue;  // lines before the first section belong to none
        const size_t eq = line.find('=');
        // The line is already trimmed at both ends, so only the sides next to = need trimming: "
        // Key = 'a b' " gives Key and a b. A line without = becomes a key with an empty value.
        if (eq == std::string::npos) current->Keys.emplace_back(line, "");
        else current->Keys.emplace_back(TrimRight(line.substr(0, eq)), Unquote(TrimLeft(line.substr(eq + 1))));
    }
}

TProfileText TProfileText::FromFile(const std::string& fileName) {
    TFileStream file(fileName, fmOpenRead);
    std::string text(static_cast<size_t>(file.Size()), '\0');
    if (!text.empty()) file.ReadBuffer(text.data(), static_cast<int64_t>(text.size()));
    return TProfileText(text);
}

const TProfileText::TSection* TProfileText::Find(const std::string& section) const {
    for (const TSection& s : FSections)
        if (SameText(s.Name, section)) return &s;
    return nullptr;
}

std::string TProfileText::ReadString(const std::string& section, const std::string& key, const std::string& fallback) const {
    if (const TSection* s = Find(section))
        for (const auto& [name, value] : s->Keys)
            if (SameText(name, key)) return value;
    // A key that exists with an empty value returns "", not the fallback.
    return fallback;
}

std::vector<std::string> TProfileText::KeyNames(const std::string& section) const {
    std::vector<std::string> names;
    if (const TSection* s = Find(section))
        for (const auto& entry : s->Keys) names.push_back(entry.first);
    return names;
}

}  // namespace corvelle
