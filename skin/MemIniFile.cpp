/*
 * Keeps INI text as sections in file order, each an ordered list of key/value pairs, beside
 * lower-case name maps that point at the last section and the last key of each name. SetStrings
 * and WriteString fill both together, Find and ReadString look up only through the maps, and Text
 * writes every stored line back, repeated names included.
 */
#include "MemIniFile.h"

namespace corvelle {

void TMemIniFile::Clear() {
    FSections.clear();
    FIndex.clear();
}

// Always appends, even for a name already present, and repoints the index at the new entry so the
// later section wins lookups; the returned reference lasts only until the next push_back.
TMemIniFile::Section& TMemIniFile::AddSection(const std::string& name) {
    FSections.push_back(Section{name, {}, {}});
    FIndex[LowerCase(name)] = FSections.size() - 1;
    return FSections.back();
}

void TMemIniFile::SetStrings(const TStringList& lines) {
    Clear();
    Section* current = nullptr;
    for (int i = 0; i < lines.Count(); ++i) {
        std::string line = Trim(lines.Strings(i));
        if (line.empty() || line[0] == ';') continue;
        if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
            // current is reassigned at every new section, so a push_back that moves FSections
            // never leaves it pointing at an old element.
            current = &AddSection(Trim(line.substr(1, line.size() - 2)));
            continue;
        }
        // Key lines before the first section header are dropped.
        if (!current) continue;
        size_t eq = line.find('=');
        // The key ends at the first '=', so a value may hold more: "a = b=c" gives key "a" and
        // value "b=c".
        if (eq == std::string::npos) continue;
        std::string key = Trim(line.substr(0, eq));
        current->Keys.emplace_back(key, Trim(line.substr(eq + 1)));
        current->KeyIndex[LowerCase(key)] = current->Keys.size() - 1;
    }
}

void TMemIniFile::SetText(const std::string& text) {
    TStringList lines;
    lines.SetText(text);
    SetStrings(lines);
}

std::string TMemIniFile::Text() const {
    std::string out;
    for (size_t i = 0; i < FSections.size(); ++i) {
        if (i) out += "\r\n";
        out += "[" + FSections[i].Name + "]\r\n";
        for (const auto& [key, value] : FSections[i].Keys) out += key + "=" + value + "\r\n";
    }
    return out;
}

const TMemIniFile::Section* TMemIniFile::Find(const std::string& section) const {
    auto it = FIndex.find(LowerCase(section));
    return it == FIndex.end() ? nullptr : &FSections[it->second];
}

bool TMemIniFile::SectionExists(const std::string& section) const { return Find(section) != nullptr; }

bool TMemIniFile::ValueExists(const std::string& section, const std::string& key) const {
    const Section* s = Find(section);
    return s && s->KeyIndex.count(LowerCase(key)) != 0;
}

std::string TMemIniFile::ReadString(const std::string& section, const std::string& key,
                                    const std::string& fallback) const {
    const Section* s = Find(section);
    if (!s) return fallback;
    auto it = s->KeyIndex.find(LowerCase(key));
    return it == s->KeyIndex.end() ? fallback : s->Keys[it->second].second;
}

void TMemIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    auto it = FIndex.find(LowerCase(section));
    Section& s = it == FIndex.end() ? AddSection(section) : FSections[it->second];
    auto k = s.KeyIndex.find(LowerCase(key));
    if (k != s.KeyIndex.end()) {
        s.Keys[k->second].second = value;
    } else {
        s.Keys.emplace_back(key, value);
        s.KeyIndex[LowerCase(key)] = s.Keys.size() - 1;
    }
}

}  // namespace corvelle
