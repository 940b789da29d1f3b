// An INI text held in memory, with the lookup rules skins rely on: lines trimmed, ';' lines
// and blank lines skipped, section and key names compared without regard to ASCII case, the
// last section of a name and the last key of a name win. Portable: no platform headers.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "Classes.h"

namespace corvelle {

class TMemIniFile {
public:
    TMemIniFile() = default;
    explicit TMemIniFile(const TStringList& lines) { SetStrings(lines); }

    void Clear();
    void SetStrings(const TStringList& lines);
    void SetText(const std::string& text);
    // Sections in order, each with its keys, as "[name]" and "key=value" lines.
    std::string Text() const;

    bool SectionExists(const std::string& section) const;
    bool ValueExists(const std::string& section, const std::string& key) const;
    // Distinct section names (a repeated name counts once).
    int SectionCount() const { return static_cast<int>(FIndex.size()); }

    // The value of the key, or fallback when the section or the key is missing.
    std::string ReadString(const std::string& section, const std::string& key, const std::string& fallback) const;
    // Replaces the key's value in the section's last occurrence, or appends it.
    void WriteString(const std::string& section, const std::string& key, const std::string& value);

private:
    struct Section {
        std::string Name;
        std::vector<std::pair<std::string, std::string>> Keys;
        std::unordered_map<std::string, size_t> KeyIndex;  // lower-case key -> last occurrence
    };
    const Section* Find(const std::string& section) const;
    Section& AddSection(const std::string& name);

    std::vector<Section> FSections;
    std::unordered_map<std::string, size_t> FIndex;  // lower-case name -> last section
};

}  // namespace corvelle
