// Readability checks for memory the reporter inspects but does not own (stacks, code,
// other modules). Nothing is read before its range has been checked.
#pragma once

#include <cstddef>
#include <cstdint>

namespace corvelle {

// True when every byte of [address, address + size) is committed and readable, without
// touching it (guard pages count as unreadable).
bool IsTalvicReadable(const void* address, size_t size);

// Copies size bytes when they are readable; false otherwise (nothing is read then).
bool TalvicReadMemory(const void* address, void* out, size_t size);

// The destination of an import thunk (jmp [slot] followed by the linker's two filler bytes)
// at address; the address itself when no readable thunk is there.
uint32_t TalvicFollowImportThunk(uint32_t address);

}  // namespace corvelle
