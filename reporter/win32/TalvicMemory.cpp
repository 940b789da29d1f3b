/*
 * Answers readability by walking the VirtualQuery regions a range spans, without touching the
 * memory itself. The checked copy and the import-thunk resolution both rest on that check, so
 * nothing here dereferences memory before it has been queried.
 */
#include "TalvicMemory.h"

#include <windows.h>

#include <cstring>

namespace corvelle {

bool IsTalvicReadable(const void* address, size_t size) {
    if (!address) return false;
    auto at = reinterpret_cast<uintptr_t>(address);
    const uintptr_t end = at + size;
    // A range that wraps past the top of the address space is refused. A size of 0 counts as
    // readable for any non-null address.
    if (end < at) return false;
    while (at < end) {
        MEMORY_BASIC_INFORMATION info;
        if (VirtualQuery(reinterpret_cast<const void*>(at), &info, sizeof info) != sizeof info) return false;
        if (info.State != MEM_COMMIT) return false;
        const DWORD p = info.Protect;
        // Guard pages would raise an exception on first touch, so they count as unreadable.
        if ((p & PAGE_GUARD) || (p & PAGE_NOACCESS) || p == 0) return false;
        const DWORD readable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                               PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
        if (!(p & readable)) return false;
        const uintptr_t regionEnd = reinterpret_cast<uintptr_t>(info.BaseAddress) + info.RegionSize;
        // Stops a region that does not advance at from looping forever.
        if (regionEnd <= at) return false;
        at = regionEnd;
    }
    return true;
}

bool TalvicReadMemory(const void* address, void* out, size_t size) {
    if (!IsTalvicReadable(address, size)) return false;
    std::memcpy(out, address, size);
    return true;
}

uint32_t TalvicFollowImportThunk(uint32_t address) {
    uint8_t code[8];
    if (!TalvicReadMemory(reinterpret_cast<const void*>(static_cast<uintptr_t>(address)), code, sizeof code) ||
        code[0] != 0xFF || code[1] != 0x25)
        return address;
    // FF 25 is jmp [abs32]; the accepted fillers are mov eax, eax (8B C0) or two nops.
    const bool filler = (code[6] == 0x8B && code[7] == 0xC0) || (code[6] == 0x90 && code[7] == 0x90);
    uint32_t slot, destination;
    // The 32-bit operand is the slot's address, and the destination is the pointer stored in that
    // slot.
    std::memcpy(&slot, code + 2, 4);
    if (!filler || !TalvicReadMemory(reinterpret_cast<const void*>(static_cast<uintptr_t>(slot)), &destination, 4))
        return address;
    return destination;
}

}  // namespace corvelle
