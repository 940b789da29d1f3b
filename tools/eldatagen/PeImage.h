// A linked 32-bit PE file read from disk: sections, image base and the COFF symbol table.
// Portable: the structures are parsed from bytes, no platform headers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvelle::eldata {

struct TPeSection {
    std::string Name;  // long names resolved through the string table
    uint32_t VirtualAddress = 0;
    uint32_t VirtualSize = 0;
    uint32_t RawOffset = 0;
    uint32_t RawSize = 0;
    uint32_t Characteristics = 0;
    bool IsCode() const { return (Characteristics & 0x20000020) != 0; }  // code or executable
};

struct TPeSymbol {
    std::string Name;
    uint32_t Rva = 0;  // image-relative address
    bool Function = false;
};

class TPeImage {
public:
    // Raises corvelle::EReadError for a file that is not a 32-bit PE image.
    explicit TPeImage(std::string bytes);

    uint32_t ImageBase() const { return FImageBase; }
    const std::vector<TPeSection>& Sections() const { return FSections; }
    const TPeSection* FindSection(const std::string& name) const;
    // The section's bytes as stored in the file (empty when absent).
    std::string SectionBytes(const std::string& name) const;
    std::string SectionBytes(const TPeSection& section) const;
    // Symbols defined in code sections, with their image-relative addresses.
    const std::vector<TPeSymbol>& Symbols() const { return FSymbols; }
    bool InCode(uint32_t rva) const;

private:
    std::string FBytes;
    uint32_t FImageBase = 0;
    std::vector<TPeSection> FSections;
    std::vector<TPeSymbol> FSymbols;
};

}  // namespace corvelle::eldata
