// The exception log next to the executable: the most recent reports, oldest first, each
// entry ended by a run of line breaks. Also the store of the duplicate check.
// Portable: no platform headers.
#pragma once

#include <string>
#include <vector>

namespace corvelle {

class TLogFile {
public:
    // Reads and splits the file when it exists; a missing file is an empty log, created
    // only by Save. An unreadable file raises EFOpenError or EReadError.
    explicit TLogFile(std::string fileName);

    const std::string& FileName() const { return FFileName; }
    const std::vector<std::string>& Entries() const { return FEntries; }
    int Count() const { return static_cast<int>(FEntries.size()); }

    // Drops the oldest entries so that at most maxEntries remain with the new one.
    void Add(const std::string& report, int maxEntries);
    // Writes every entry followed by CR LF and cuts the file there (EFCreateError,
    // EWriteError when the file cannot be written).
    void Save() const;
    // All entries joined, as the whole log is sent.
    std::string Text() const;

    // True when an entry shows the same values for 2.2 address, 2.3 module, 2.4 type and
    // 2.5 message.
    bool IsDuplicate(const std::string& address, const std::string& module, const std::string& type,
                     const std::string& message) const;

    // The splitting rule on its own: text up to each run of four CR LF pairs.
    static std::vector<std::string> Split(const std::string& text);
    // One entry of the duplicate check.
    static bool EntryHasValues(const std::string& entry, const std::string& address, const std::string& module,
                               const std::string& type, const std::string& message);

private:
    std::string FFileName;
    std::vector<std::string> FEntries;
};

}  // namespace corvelle
