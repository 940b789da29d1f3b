/*
 * Holds the exception log as a list of entry strings. The constructor loads the file and splits it
 * at runs of four CR LF pairs, Add drops the oldest entries and appends a report, and Save writes
 * Text back over the file. IsDuplicate scans the entries for one with the same 2.2 to 2.5 item
 * values.
 */
#include "TLogFile.h"

#include "Classes.h"

namespace corvelle {

namespace {

const std::string EntryEnd = "\r\n\r\n\r\n\r\n";

// The value of item key ("2.2" ...) in one entry; false when the item is not there.
bool ItemValue(const std::string& entry, const std::string& key, std::string& value) {
    // Items are lines of CR LF, two spaces, the key and a space, so "2.2" cannot match inside
    // "12.2". The value runs from ": " to the next CR LF or to the entry's end, which also allows
    // labels padded before the colon.
    size_t at = entry.find("\r\n  " + key + " ");
    if (at == std::string::npos) return false;
    size_t colon = entry.find(": ", at + 2);
    if (colon == std::string::npos) return false;
    size_t end = entry.find("\r\n", colon);
    value = entry.substr(colon + 2, end == std::string::npos ? std::string::npos : end - colon - 2);
    return true;
}

}  // namespace

TLogFile::TLogFile(std::string fileName) : FFileName(std::move(fileName)) {
    if (!FileExists(FFileName)) return;
    TMemoryStream bytes;
    bytes.LoadFromFile(FFileName);
    FEntries = Split(std::string(reinterpret_cast<const char*>(bytes.Memory()), static_cast<size_t>(bytes.Size())));
}

std::vector<std::string> TLogFile::Split(const std::string& text) {
    std::vector<std::string> entries;
    size_t start = 0;
    for (;;) {
        size_t run = text.find(EntryEnd, start);
        if (run == std::string::npos) break;
        // An entry keeps three of the four CR LF pairs (run + 6) and the fourth is skipped. Text
        // after the last run is not an entry.
        entries.push_back(text.substr(start, run + 6 - start));
        start = run + 8;
    }
    return entries;
}

void TLogFile::Add(const std::string& report, int maxEntries) {
    // keep leaves room for the new entry: 10 entries with maxEntries 5 keep the newest 4, and the
    // push makes 5. A maxEntries of 1 or less leaves only the new one.
    const size_t keep = maxEntries > 1 ? static_cast<size_t>(maxEntries - 1) : 0;
    if (FEntries.size() > keep) FEntries.erase(FEntries.begin(), FEntries.end() - keep);
    FEntries.push_back(report + EntryEnd);
}

std::string TLogFile::Text() const {
    std::string text;
    for (const auto& e : FEntries) text += e + "\r\n";
    return text;
}

void TLogFile::Save() const {
    const std::string text = Text();
    TFileStream file(FFileName, fmCreate);
    file.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
}

bool TLogFile::IsDuplicate(const std::string& address, const std::string& module, const std::string& type,
                           const std::string& message) const {
    for (const auto& entry : FEntries)
        if (EntryHasValues(entry, address, module, type, message)) return true;
    return false;
}

bool TLogFile::EntryHasValues(const std::string& entry, const std::string& address, const std::string& module,
                              const std::string& type, const std::string& message) {
    std::string a, m, t, x;
    return ItemValue(entry, "2.2", a) && a == address && ItemValue(entry, "2.3", m) && m == module &&
           ItemValue(entry, "2.4", t) && t == type && ItemValue(entry, "2.5", x) && x == message;
}

}  // namespace corvelle
