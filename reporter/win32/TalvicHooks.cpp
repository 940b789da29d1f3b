/*
 * Implements the hooks declared in the header for 32-bit x86 code. A small length decoder
 * recognises the instruction forms common at procedure entries, and TalvicMovableLength uses it to
 * count the whole instructions that cover a 5-byte jump. TTalvicPatch copies those instructions
 * into an executable stub before overwriting the entry. TTalvicHooks follows import thunks before
 * patching, owns each patch, and separately rewrites import address table slots, recording each
 * old value. Every write to code or tables goes through TalvicWriteProtected.
 */
#include "TalvicHooks.h"

#include <cstring>

#include "TalvicMemory.h"

namespace corvelle {

namespace {

// An E9 jump is one opcode byte plus a 32-bit displacement; this is also the count of entry bytes
// saved and overwritten.
constexpr size_t JumpSize = 5;
// Room for the moved instructions plus the jump back; the constructor refuses a patch when moved +
// 5 would exceed it.
constexpr size_t StubSize = 64;

// The high bit of GetVersion is set on the non-NT Windows line, where addresses from 0x80000000 up
// lie in the shared area that both hook functions refuse.
bool NonNT() { return (GetVersion() & 0x80000000u) != 0; }

std::string ModuleFileName(const void* address) {
    HMODULE module = nullptr;
    char path[MAX_PATH] = {};
    // With the unchanged-refcount flag no FreeLibrary is needed to balance the lookup; if no
    // module contains the address, path stays zero-filled.
    if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           static_cast<LPCSTR>(address), &module))
        GetModuleFileNameA(module, path, sizeof path);
    return ExtractFileName(path);
}

// Bytes of the ModR/M operand that starts at modrm (the ModR/M byte included).
size_t ModRMLength(const uint8_t* modrm) {
    // mod 3 is a register operand with no further bytes. Example: 8B 44 24 08 (mov eax, [esp+8])
    // has ModR/M 0x44, so mod 1 and rm 4, giving ModR/M + SIB + disp8 = 3 bytes.
    const uint8_t mod = modrm[0] >> 6, rm = modrm[0] & 7;
    if (mod == 3) return 1;
    size_t n = 1;
    // rm 4 adds a SIB byte; with mod 0, a SIB base of 5 means a bare 32-bit displacement instead
    // of a base register.
    if (rm == 4) {  // SIB
        n++;
        if (mod == 0 && (modrm[1] & 7) == 5) n += 4;
    } else if (mod == 0 && rm == 5) {
        // mod 0 with rm 5 is an absolute 32-bit address.
        n += 4;
    }
    // The displacement size follows mod: 8 bits for 1, 32 bits for 2.
    if (mod == 1) n += 1;
    if (mod == 2) n += 4;
    return n;
}

// Length of one instruction of the forms compilers put at the start of a procedure; 0 for
// anything else. relative receives the offset of a 32-bit displacement to re-aim, or 0.
size_t InstructionLength(const uint8_t* p, size_t& relative) {
    // relative is cleared first so callers can test it after any return, including 0.
    relative = 0;
    size_t prefix = 0;
    bool operand16 = false;
    // Up to four prefixes are taken: 66 operand size (which shrinks immediates to 2 bytes), 64/65
    // segment and F3. Any further prefix byte is read as the opcode, matches no form, and gives 0.
    while (prefix < 4 && (p[prefix] == 0x66 || p[prefix] == 0x64 || p[prefix] == 0x65 || p[prefix] == 0xF3)) {
        if (p[prefix] == 0x66) operand16 = true;
        prefix++;
    }
    const uint8_t* op = p + prefix;
    const size_t imm = operand16 ? 2 : 4;
    const uint8_t o = op[0];
    if (o >= 0x50 && o <= 0x5F) return prefix + 1;                 // push/pop reg
    if (o == 0x90) return prefix + 1;                               // nop
    if (o == 0x6A) return prefix + 2;                               // push imm8
    if (o == 0x68) return prefix + 1 + imm;                         // push imm
    if (o >= 0xB0 && o <= 0xB7) return prefix + 2;                  // mov reg8, imm8
    if (o >= 0xB8 && o <= 0xBF) return prefix + 1 + imm;            // mov reg, imm
    // These moffs forms carry a 32-bit address that the 66 prefix does not shrink, so they stay at
    // 5 bytes.
    if (o == 0xA1 || o == 0xA3) return prefix + 5;                  // mov eax, [abs]
    if (o == 0xE8 || o == 0xE9) {                                   // call/jmp rel32
        // With 66 the displacement would be 16 bits, which the 4-byte re-aiming in the constructor
        // cannot rewrite, so the instruction is refused.
        if (operand16) return 0;
        // Offset of the rel32 field within the instruction, e.g. 1 for a plain E8.
        relative = prefix + 1;
        return prefix + 5;
    }
    // ModR/M forms of the arithmetic, move, compare and exchange groups.
    const bool aluRm = (o & 0xC7) <= 0x03 && o < 0x40;  // 00-03, 08-0B, ... 38-3B
    if (aluRm || (o >= 0x84 && o <= 0x8B) || o == 0x8D || o == 0x8F || o == 0xD1 || o == 0xD3 || o == 0xFF)
        return prefix + 1 + ModRMLength(op + 1);
    // Forms with an 8-bit immediate after the operand, e.g. 83 EC 10 (sub esp, 16) = 1 + 1 + 1 = 3
    // bytes.
    if (o == 0x80 || o == 0x83 || o == 0xC0 || o == 0xC1 || o == 0x6B || o == 0xC6)
        return prefix + 1 + ModRMLength(op + 1) + 1;
    if (o == 0x81 || o == 0x69 || o == 0xC7) return prefix + 1 + ModRMLength(op + 1) + imm;
    // Only the reg-field-0 member of the F6/F7 group carries an immediate; the other members
    // return 0.
    if ((o == 0xF6 || o == 0xF7) && ((op[1] >> 3) & 7) == 0)
        return prefix + 1 + ModRMLength(op + 1) + (o == 0xF6 ? 1 : imm);
    // Two-byte movzx, movsx and imul forms: the 0F opcode and its second byte, then the operand.
    if (o == 0x0F && (op[1] == 0xB6 || op[1] == 0xB7 || op[1] == 0xBE || op[1] == 0xBF || op[1] == 0xAF))
        return prefix + 2 + ModRMLength(op + 2);
    // Anything else returns 0, including short and conditional jumps, and the caller gives up.
    return 0;
}

// Resolves a jmp [slot] import thunk to the code it jumps to; other addresses pass through
// unchanged.
void* FollowThunk(void* address) {
    return reinterpret_cast<void*>(
        static_cast<uintptr_t>(TalvicFollowImportThunk(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(address)))));
}

}  // namespace

// Decodes whole instructions until at least minBytes are covered, so the last one may run past.
// Example: 55 8B EC 83 EC 10 gives 1 + 2 + 3 = 6 for minBytes 5.
size_t TalvicMovableLength(const uint8_t* code, size_t minBytes) {
    size_t total = 0;
    while (total < minBytes) {
        // 16 bytes cover the longest form decoded here (four prefixes, C7, ModR/M, SIB, disp32 and
        // imm32 = 15 bytes), so decoding never reads unchecked memory.
        if (!IsTalvicReadable(code + total, 16)) return 0;
        size_t relative;
        const size_t n = InstructionLength(code + total, relative);
        // A single unknown instruction makes the whole range unmovable.
        if (!n) return 0;
        total += n;
    }
    return total;
}

bool TalvicWriteProtected(void* address, const void* bytes, size_t size) {
    DWORD old;
    // The old protection is kept so it can be put back; the result of restoring it is ignored.
    if (!VirtualProtect(address, size, PAGE_EXECUTE_READWRITE, &old)) return false;
    std::memcpy(address, bytes, size);
    DWORD ignored;
    VirtualProtect(address, size, old, &ignored);
    // Makes the processor fetch the new bytes rather than stale cached code.
    FlushInstructionCache(GetCurrentProcess(), address, size);
    return true;
}

// ---- TTalvicPatch

TTalvicPatch::TTalvicPatch(void* procedure, void* replacement, const std::string& name)
    : FProcedure(procedure), FReplacement(replacement) {
    auto* code = static_cast<uint8_t*>(procedure);
    // The stub is built completely before the procedure is touched, so no thread can jump into an
    // unfinished stub.
    const size_t moved = TalvicMovableLength(code, JumpSize);
    // moved can exceed 5 by up to one instruction's length, and the stub also needs 5 more bytes
    // for the jump back.
    if (!moved || moved + JumpSize > StubSize) throw EHookingError(Format("Cannot hook the procedure \"%s\".", name.c_str()));
    auto* stub = static_cast<uint8_t*>(VirtualAlloc(nullptr, StubSize, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE));
    if (!stub) throw EHookingError(Format("Cannot hook the procedure \"%s\".", name.c_str()));
    FStub = stub;
    // The moved instructions, relative targets re-aimed from their new place.
    for (size_t at = 0; at < moved;) {
        size_t relative;
        // This is the same decoding as in TalvicMovableLength, so the instruction boundaries
        // match.
        const size_t n = InstructionLength(code + at, relative);
        std::memcpy(stub + at, code + at, n);
        if (relative) {
            int32_t displacement;
            std::memcpy(&displacement, code + at + relative, 4);
            // The target is relative to the end of the original instruction. Example: an E8 at
            // code with displacement 0x100 targets code + 0x105, and the copy at stub gets (code +
            // 0x105) - (stub + 5).
            const uintptr_t target = reinterpret_cast<uintptr_t>(code + at + n) + displacement;
            const int32_t moved32 = static_cast<int32_t>(target - reinterpret_cast<uintptr_t>(stub + at + n));
            std::memcpy(stub + at + relative, &moved32, 4);
        }
        at += n;
    }
    // The jump back lands at code + moved, just behind the moved instructions, measured from the
    // end of this 5-byte jump.
    stub[moved] = 0xE9;
    const int32_t back = static_cast<int32_t>(reinterpret_cast<uintptr_t>(code + moved) -
                                              reinterpret_cast<uintptr_t>(stub + moved + JumpSize));
    std::memcpy(stub + moved + 1, &back, 4);
    FlushInstructionCache(GetCurrentProcess(), stub, StubSize);

    // These bytes are saved before the overwrite; Restore writes exactly them back.
    std::memcpy(FSaved, code, JumpSize);
    uint8_t jump[JumpSize] = {0xE9};
    // Displacement from the end of the entry jump to the replacement.
    const int32_t displacement = static_cast<int32_t>(reinterpret_cast<uintptr_t>(replacement) -
                                                      reinterpret_cast<uintptr_t>(code + JumpSize));
    std::memcpy(jump + 1, &displacement, 4);
    if (!TalvicWriteProtected(code, jump, JumpSize)) {
        // A failed write left the procedure unchanged, so the stub can be freed here.
        VirtualFree(FStub, 0, MEM_RELEASE);
        FStub = nullptr;
        throw EHookingError(Format("Cannot hook the procedure \"%s\".", name.c_str()));
    }
    FPatched = true;
}

TTalvicPatch::~TTalvicPatch() {
    Restore();
    // The stub stays: a thread may still be running through it.
}

void TTalvicPatch::Restore() {
    // FPatched is cleared only after a successful write, so a failed restore can be retried and a
    // repeated call does nothing.
    if (!FPatched) return;
    if (TalvicWriteProtected(FProcedure, FSaved, JumpSize)) FPatched = false;
}

// ---- TTalvicHooks

void* TTalvicHooks::PatchProcedure(void* procedure, void* replacement, const std::string& name) {
    if (!procedure) throw EProcNull(Format("Cannot hook a null procedure (\"%s\").", name.c_str()));
    // Both sides are resolved, so the patch lands on the real code and the jump aims straight at
    // the replacement body.
    procedure = FollowThunk(procedure);
    replacement = FollowThunk(replacement);
    if (NonNT() && reinterpret_cast<uintptr_t>(procedure) >= 0x80000000u)
        throw ESharedArea(Format("Cannot hook the module \"%s\" located into the shared-area.",
                                 ModuleFileName(procedure).c_str()));
    // If the constructor throws, nothing is stored; otherwise the list owns the patch, whose
    // destructor restores it.
    FPatches.push_back(std::make_unique<TTalvicPatch>(procedure, replacement, name));
    return FPatches.back()->Stub();
}

void* TTalvicHooks::RedirectImport(const std::vector<HMODULE>& modules, const std::string& library,
                                   const std::string& function, void* replacement, bool quiet) {
    // The library must already be loaded, since GetModuleHandleA does not load it; current is the
    // function's present address there.
    HMODULE lib = GetModuleHandleA(library.c_str());
    void* current = lib ? reinterpret_cast<void*>(GetProcAddress(lib, function.c_str())) : nullptr;
    if (!current) throw EProcNull(Format("Cannot hook a null procedure (\"%s\").", function.c_str()));
    size_t changed = 0;
    for (HMODULE module : modules) {
        // A null entry stands for the main executable.
        if (!module) module = GetModuleHandleA(nullptr);
        const auto base = reinterpret_cast<uintptr_t>(module);
        if (NonNT() && base >= 0x80000000u)
            throw ESharedArea(Format("Cannot hook the module \"%s\" located into the shared-area.",
                                     ModuleFileName(module).c_str()));
        // The import table: every slot of the library's descriptors that names the function,
        // and any slot that already holds its address.
        IMAGE_DOS_HEADER dos;
        IMAGE_NT_HEADERS32 nt;
        // Headers are read through checked copies, and a module whose headers cannot be read is
        // skipped rather than failing the call.
        if (!TalvicReadMemory(module, &dos, sizeof dos) ||
            !TalvicReadMemory(reinterpret_cast<void*>(base + dos.e_lfanew), &nt, sizeof nt))
            continue;
        const auto& dir = nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        if (!dir.VirtualAddress) continue;
        // The descriptor walk ends at a descriptor with no FirstThunk or at unreadable memory.
        for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress);
             IsTalvicReadable(d, sizeof *d) && d->FirstThunk; d++) {
            const char* dll = reinterpret_cast<const char*>(base + d->Name);
            const bool sameLibrary = IsTalvicReadable(dll, 1) && SameText(dll, library);
            auto* slot = reinterpret_cast<void**>(base + d->FirstThunk);
            auto* names = d->OriginalFirstThunk ? reinterpret_cast<IMAGE_THUNK_DATA32*>(base + d->OriginalFirstThunk)
                                                : nullptr;
            for (; IsTalvicReadable(slot, 4) && *slot; slot++, names = names ? names + 1 : nullptr) {
                // A slot already holding current matches in any descriptor, so the function is
                // found even when imported under another library name. Names are compared only in
                // the library's own descriptors, and only for imports by name, not by ordinal.
                bool match = *slot == current;
                if (!match && sameLibrary && names && IsTalvicReadable(names, 4) &&
                    !(names->u1.Ordinal & IMAGE_ORDINAL_FLAG32)) {
                    const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
                    match = IsTalvicReadable(byName->Name, function.size() + 1) &&
                            std::strcmp(reinterpret_cast<const char*>(byName->Name), function.c_str()) == 0;
                }
                // A slot already holding replacement is skipped, so repeating the call records no
                // second redirection.
                if (!match || *slot == replacement) continue;
                void* previous = *slot;
                // An unwritable slot is skipped and not recorded.
                if (!TalvicWriteProtected(slot, &replacement, sizeof replacement)) continue;
                FRedirections.push_back({module, slot, previous, replacement});
                changed++;
            }
        }
    }
    // changed counts slots over all modules, so the error comes only when none was rewritten.
    if (!changed && !quiet) throw EHookingError(Format("Cannot hook the procedure \"%s\".", function.c_str()));
    // The caller gets the library function, to call from its replacement.
    return current;
}

// Redirections are undone before patches, each list newest first. A slot redirected twice thus
// ends with its earliest value, and a procedure patched twice ends with its original bytes, since
// popping runs each destructor. Records are dropped whether or not their writes succeed.
void TTalvicHooks::RestoreAll() {
    while (!FRedirections.empty()) {
        const TTalvicRedirection& r = FRedirections.back();
        TalvicWriteProtected(r.Slot, &r.Previous, sizeof r.Previous);
        FRedirections.pop_back();
    }
    while (!FPatches.empty()) FPatches.pop_back();
}

}  // namespace corvelle
