/*
 * Builds, from a module's in-memory PE headers, a list of named exports with start addresses and
 * byte sizes guessed by scanning for a return instruction. It then sorts the list so Find can
 * search it by address. Every byte comes through checked reads. A header that fails to read or
 * match leaves the list empty.
 */
#include "TTalvicFunctionsList.h"

#include <windows.h>

#include <algorithm>

#include "TalvicMemory.h"

namespace corvelle {

namespace {

template <class T>
bool Get(uintptr_t address, T& out) {
    return TalvicReadMemory(reinterpret_cast<const void*>(address), &out, sizeof out);
}

// Reads a NUL-terminated name one checked byte at a time; false when a byte is unreadable or no
// terminator appears within 1024 bytes.
bool GetName(uintptr_t address, std::string& out) {
    out.clear();
    for (int i = 0; i < 1024; i++) {
        char c;
        if (!Get(address + i, c)) return false;
        if (!c) return true;
        out += c;
    }
    return false;
}

// Scans from the start to the end of code for the procedure's return.
uint32_t EstimateSize(uintptr_t start, uintptr_t codeEnd) {
    uint8_t first;
    // A size of 1 means unknown: the start lies at or past the end of code, or the span up to it
    // cannot be read in full.
    if (start >= codeEnd || !Get(start, first)) return 1;
    const size_t span = codeEnd - start;
    if (!IsTalvicReadable(reinterpret_cast<const void*>(start), span)) return 1;
    const auto* code = reinterpret_cast<const uint8_t*>(start);
    if (first == 0x55) {  // push ebp: ends at pop ebp or leave followed by ret
        for (size_t i = 1; i + 1 < span; i++)
            if ((code[i] == 0x5D || code[i] == 0xC9) && (code[i + 1] == 0xC2 || code[i + 1] == 0xC3))
                return static_cast<uint32_t>(i + 2);
        return 1;
    }
    // Without a frame prologue, the first near or far return byte ends the procedure and is
    // counted in its size.
    for (size_t i = 0; i < span; i++)
        if (code[i] == 0xC2 || code[i] == 0xC3 || code[i] == 0xCA || code[i] == 0xCB)
            return static_cast<uint32_t>(i + 1);
    return 1;
}

}  // namespace

void TTalvicFunctionsList::Load(uintptr_t base) {
    FItems.clear();
    IMAGE_DOS_HEADER dos;
    IMAGE_NT_HEADERS32 nt;
    if (!Get(base, dos) || dos.e_magic != IMAGE_DOS_SIGNATURE || !Get(base + dos.e_lfanew, nt) ||
        nt.Signature != IMAGE_NT_SIGNATURE)
        return;
    const auto& dir = nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    IMAGE_EXPORT_DIRECTORY exports;
    if (!dir.VirtualAddress || !Get(base + dir.VirtualAddress, exports)) return;
    const uintptr_t codeEnd = base + nt.OptionalHeader.BaseOfCode + nt.OptionalHeader.SizeOfCode;
    // On a non-NT system an export may be a push-then-jmp stub, and its pushed address is taken as
    // the real start.
    const bool nonNT = (GetVersion() & 0x80000000u) != 0;
    // The name's ordinal indexes the function table; entries whose reads fail or whose ordinal is
    // out of range are skipped, not reported.
    for (DWORD i = 0; i < exports.NumberOfNames && i < 65536; i++) {
        DWORD nameRva, functionRva;
        WORD ordinal;
        std::string name;
        if (!Get(base + exports.AddressOfNames + 4 * i, nameRva) ||
            !Get(base + exports.AddressOfNameOrdinals + 2 * i, ordinal) || ordinal >= exports.NumberOfFunctions ||
            !Get(base + exports.AddressOfFunctions + 4 * ordinal, functionRva) || !GetName(base + nameRva, name))
            continue;
        // A forwarder points into the export directory itself, not at code.
        if (functionRva >= dir.VirtualAddress && functionRva < dir.VirtualAddress + dir.Size) continue;
        uintptr_t start = base + functionRva;
        uint8_t thunk[10];
        if (nonNT && Get(start, thunk) && thunk[0] == 0x68 && thunk[5] == 0xE9)  // push address; jmp
            start = *reinterpret_cast<const uint32_t*>(thunk + 1);
        FItems.push_back({name, static_cast<uint32_t>(start), EstimateSize(start, codeEnd)});
    }
    std::sort(FItems.begin(), FItems.end(),
              [](const TTalvicFunctionInfo& a, const TTalvicFunctionInfo& b) { return a.Start < b.Start; });
}

const TTalvicFunctionInfo* TTalvicFunctionsList::Find(uint32_t address) const {
    // Takes the last export starting at or below the address; the size bound is inclusive, so
    // start 0x1000 with size 0x20 covers 0x1020 but not 0x1021.
    auto it = std::upper_bound(FItems.begin(), FItems.end(), address,
                               [](uint32_t a, const TTalvicFunctionInfo& f) { return a < f.Start; });
    if (it == FItems.begin()) return nullptr;
    --it;
    return address - it->Start <= it->Size ? &*it : nullptr;
}

}  // namespace corvelle
