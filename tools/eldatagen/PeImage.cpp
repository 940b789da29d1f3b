/*
 * Parses a 32-bit PE file held in memory: it checks the MZ and PE signatures, reads the image
 * base, then reads the section table and then the COFF symbol table, keeping only symbols that
 * name code. All sections and symbols are filled once, in the constructor; the lookups afterwards
 * only read them. Every multi-byte read goes through bounds-checked little-endian helpers that
 * throw EReadError on a file cut short.
 */
#include "PeImage.h"

#include <cstring>

#include "SysUtils.h"

namespace corvelle::eldata {

namespace {

// The last byte is widened to uint32_t before the shift by 24, so a high bit set there cannot
// overflow a signed int.
uint32_t U32(const std::string& b, size_t at) {
    if (at + 4 > b.size()) throw EReadError("PE image is cut short");
    const auto* p = reinterpret_cast<const uint8_t*>(b.data() + at);
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t U16(const std::string& b, size_t at) {
    if (at + 2 > b.size()) throw EReadError("PE image is cut short");
    const auto* p = reinterpret_cast<const uint8_t*>(b.data() + at);
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
// Reads up to the next NUL, or to the end of the buffer when there is none; empty when at is past
// the end.
std::string CString(const std::string& b, size_t at) {
    if (at >= b.size()) return {};
    size_t end = b.find('\0', at);
    return b.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

}  // namespace

TPeImage::TPeImage(std::string bytes) : FBytes(std::move(bytes)) {
    if (FBytes.size() < 64 || FBytes[0] != 'M' || FBytes[1] != 'Z') throw EReadError("Not a PE image (no MZ header)");
    // Offset 60 of the MZ header holds the file offset of the PE signature "PE\0\0".
    const uint32_t pe = U32(FBytes, 60);
    if (U32(FBytes, pe) != 0x00004550) throw EReadError("Not a PE image (no PE signature)");
    const uint16_t sectionCount = U16(FBytes, pe + 6);
    const uint32_t symbolTable = U32(FBytes, pe + 12);
    const uint32_t symbolCount = U32(FBytes, pe + 16);
    const uint16_t optionalSize = U16(FBytes, pe + 20);
    const size_t optional = pe + 24;
    if (U16(FBytes, optional) != 0x10B) throw EReadError("Not a 32-bit PE image");
    FImageBase = U32(FBytes, optional + 28);
    // The string table starts right after the symbol table, whose records are 18 bytes each; a
    // table at 0x1000 with 10 symbols puts it at 0x10B4.
    const size_t stringTable = static_cast<size_t>(symbolTable) + 18ull * symbolCount;

    size_t at = optional + optionalSize;
    for (uint16_t i = 0; i < sectionCount; i++, at += 40) {
        if (at + 40 > FBytes.size()) throw EReadError("PE section table is cut short");
        TPeSection s;
        // The 8-byte name field need not end in a NUL, so one is appended to stop the read at 8
        // characters.
        s.Name = CString(FBytes.substr(at, 8) + std::string(1, '\0'), 0);
        // A name "/N" is an offset N into the string table; a non-numeric N becomes 0.
        if (!s.Name.empty() && s.Name[0] == '/' && symbolTable)
            s.Name = CString(FBytes, stringTable + StrToIntDef(s.Name.substr(1), 0));
        s.VirtualSize = U32(FBytes, at + 8);
        s.VirtualAddress = U32(FBytes, at + 12);
        s.RawSize = U32(FBytes, at + 16);
        s.RawOffset = U32(FBytes, at + 20);
        s.Characteristics = U32(FBytes, at + 36);
        FSections.push_back(std::move(s));
    }

    // With no symbol table, or a string table beyond the file, only the sections are kept.
    if (!symbolTable || stringTable > FBytes.size()) return;
    for (uint32_t i = 0; i < symbolCount; i++) {
        const size_t e = symbolTable + 18ull * i;
        if (e + 18 > FBytes.size()) break;
        std::string name = U32(FBytes, e) == 0 ? CString(FBytes, stringTable + U32(FBytes, e + 4))
                                               : CString(FBytes.substr(e, 8) + std::string(1, '\0'), 0);
        const uint32_t value = U32(FBytes, e + 8);
        const int16_t section = static_cast<int16_t>(U16(FBytes, e + 12));
        const uint16_t type = U16(FBytes, e + 14);
        const uint8_t storage = static_cast<uint8_t>(FBytes[e + 16]);
        const uint8_t aux = static_cast<uint8_t>(FBytes[e + 17]);
        // Auxiliary records follow their symbol and are skipped with it, so the loop index stays
        // on primary records.
        i += aux;
        // Section numbers are 1-based; zero and negative values are not real sections and are
        // skipped.
        if (section <= 0 || section > static_cast<int>(FSections.size())) continue;
        const TPeSection& s = FSections[section - 1];
        // External symbols and static functions of code sections (not file entries). Of the
        // section entries only those of a function's own section (".text.startup.NAME" of a
        // library built with a section per function) name code; its own symbol may be gone.
        const bool functionSection = storage == 3 && name.rfind(".text.", 0) == 0 && name.find('.', 6) != std::string::npos;
        if (!s.IsCode() || !(storage == 2 || (storage == 3 && type == 0x20) || functionSection)) continue;
        // The address is the section's RVA plus the symbol's offset in it; type 0x20 marks a
        // function.
        FSymbols.push_back({std::move(name), s.VirtualAddress + value, type == 0x20});
    }
}

const TPeSection* TPeImage::FindSection(const std::string& name) const {
    for (const auto& s : FSections)
        if (s.Name == name) return &s;
    return nullptr;
}

std::string TPeImage::SectionBytes(const TPeSection& s) const {
    if (s.RawOffset >= FBytes.size()) return {};
    // The raw size is clamped to the bytes the file actually holds.
    std::string bytes = FBytes.substr(s.RawOffset, std::min<size_t>(s.RawSize, FBytes.size() - s.RawOffset));
    // Raw data is padded to the file alignment; the debug sections end at their virtual size.
    if (s.VirtualSize && s.VirtualSize < bytes.size()) bytes.resize(s.VirtualSize);
    return bytes;
}

std::string TPeImage::SectionBytes(const std::string& name) const {
    const TPeSection* s = FindSection(name);
    return s ? SectionBytes(*s) : std::string();
}

// The rva >= start test comes first so the unsigned subtraction cannot wrap.
bool TPeImage::InCode(uint32_t rva) const {
    for (const auto& s : FSections)
        if (s.IsCode() && rva >= s.VirtualAddress && rva - s.VirtualAddress < s.VirtualSize) return true;
    return false;
}

}  // namespace corvelle::eldata
