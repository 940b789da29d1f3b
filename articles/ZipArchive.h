// Read-only access to the members of a zip archive held in memory (word-processor documents
// are zip archives of XML parts), through zlib's minizip; ZIP64 archives included. The archive
// is untrusted input: members are inflated up to a fixed cap and never beyond the size their
// compressed data can hold, sizes and CRCs are verified, and any damage raises EDocumentError
// with a message saying what is wrong. Portable: no platform headers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "SysUtils.h"

namespace corvelle {

class TZipArchive {
public:
    // Largest member that Extract inflates; documents' text parts are far smaller.
    static constexpr uint64_t MaxMemberSize = 64u * 1024u * 1024u;

    // Reads the central directory; raises EDocumentError when it is missing or damaged.
    explicit TZipArchive(std::string data);
    ~TZipArchive();
    TZipArchive(const TZipArchive&) = delete;
    TZipArchive& operator=(const TZipArchive&) = delete;

    struct TMember {
        std::string Name;
        uint64_t DirectoryPosition = 0;  // where minizip finds the entry again
        uint64_t EntryNumber = 0;
    };
    const std::vector<TMember>& Members() const { return FMembers; }
    // Index of the member with this exact name, or -1.
    int IndexOf(std::string_view name) const;
    // The member's bytes; raises EDocumentError when it is missing, damaged or too large.
    std::string Extract(std::string_view name) const;

private:
    // The name of the directory entry at this offset of the bytes; no data() when there is none.
    std::string_view StoredName(uint64_t at) const;

    struct TSource;
    std::string FData;
    TSource* FSource;
    void* FZip;
    std::vector<TMember> FMembers;
};

}  // namespace corvelle
