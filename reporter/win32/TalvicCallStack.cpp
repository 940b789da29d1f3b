/*
 * Turns a raw thread stack into a list of resolved code locations. BuildCallStack walks the stack
 * word by word, and CallBefore accepts a word as a return address only when a call instruction
 * ends exactly there. ResolveAddress maps each hit to a module, then to a line record of the
 * module's debug information, and failing that to a named export.
 */
#include "TalvicCallStack.h"

#include <windows.h>

#include <cstring>

#include "TalvicExportName.h"
#include "TalvicMemory.h"

namespace corvelle {

namespace {

// Caps the scan at 1 MiB and sets the 400-byte span that is checked for readability in one step.
constexpr uint32_t MaxStackScan = 0x100000;
constexpr uint32_t ReadableBlock = 400;

const void* Ptr(uint32_t address) { return reinterpret_cast<const void*>(static_cast<uintptr_t>(address)); }

// Start of the call instruction that ends at returnAddress, 0 when there is none; a direct
// call also gives the procedure it calls.
uint32_t CallBefore(uint32_t v, uint32_t& callee) {
    callee = 0;
    uint8_t s[7];
    // The seven bytes before the return address cover the longest call form recognised, a ModRM
    // call through esp with a 32-bit displacement.
    if (v < 7 || !TalvicReadMemory(Ptr(v - 7), s, 7)) return 0;
    // A rel32 call is five bytes long. Its target is the return address plus the displacement,
    // followed through any import thunk, and it is dropped when it starts with another call.
    if (s[2] == 0xE8) {
        int32_t displacement;
        std::memcpy(&displacement, s + 3, 4);
        const uint32_t target = v + static_cast<uint32_t>(displacement);
        if (IsTalvicReadable(Ptr(target), 1)) {
            const uint32_t destination = TalvicFollowImportThunk(target);
            uint8_t first[5];
            if (TalvicReadMemory(Ptr(destination), first, 5) && first[0] != 0xE8) callee = destination;
        }
        return v - 5;
    }
    auto in = [](uint8_t b, uint8_t lo, uint8_t hi) { return b >= lo && b <= hi; };
    // The ModRM ranges leave out the encodings that take a SIB byte or an absolute address, which
    // the [esp] and [abs] checks match instead.
    if (s[5] == 0xFF && in(s[6], 0xD0, 0xD7)) return v - 2;                                    // call reg
    if (s[5] == 0xFF && (in(s[6], 0x10, 0x13) || in(s[6], 0x16, 0x17))) return v - 2;         // call [reg]
    if (s[4] == 0xFF && (in(s[5], 0x50, 0x53) || in(s[5], 0x55, 0x57))) return v - 3;         // [reg+d8]
    if (s[1] == 0xFF && (in(s[2], 0x90, 0x93) || in(s[2], 0x95, 0x97))) return v - 6;         // [reg+d32]
    if (s[4] == 0xFF && s[5] == 0x14 && s[6] == 0x24) return v - 3;                            // [esp]
    if (s[3] == 0xFF && s[4] == 0x54 && s[5] == 0x24) return v - 4;                            // [esp+d8]
    if (s[0] == 0xFF && s[1] == 0x94 && s[2] == 0x24) return v - 7;                            // [esp+d32]
    if (s[1] == 0xFF && s[2] == 0x15) {                                                        // [abs]
        uint32_t slot;
        std::memcpy(&slot, s + 3, 4);
        // An absolute indirect call counts only when its pointer slot is readable.
        if (IsTalvicReadable(Ptr(slot), 4)) return v - 6;
    }
    return 0;
}

}  // namespace

TTalvicDebugInfo ResolveAddress(TTalvicModulesList& modules, uint32_t address) {
    TTalvicDebugInfo entry;
    entry.Address = address;
    TTalvicModuleInfo* module = modules.FindByAddress(address);
    if (!module) return entry;
    entry.Kind = dikModule;
    entry.ModuleHandle = static_cast<uint32_t>(module->Handle());
    entry.ModuleName = module->Name();
    // Line offsets count from the code base, so addresses below it skip straight to the exports.
    if (module->HasDebugInfo() && address >= module->CodeBase()) {
        TTalvicLineHit hit;
        const auto& info = module->DebugInfo();
        if (ResolveTalvicLine(reinterpret_cast<const uint8_t*>(info.data()), info.size(), module->FormatVersion(),
                              static_cast<uint32_t>(address - module->CodeBase()), hit)) {
            entry.Kind = dikLine;
            entry.UnitName = hit.UnitName;
            entry.ClassName = hit.ClassName;
            entry.ProcedureName = hit.ProcedureName;
            entry.Line = hit.Line;
            return entry;
        }
    }
    if (const TTalvicFunctionInfo* f = module->Functions().Find(address)) {
        TTalvicExportParts parts = SplitTalvicExportName(f->Name);
        // Only a split whose kind is at least dikExport fills in the names; otherwise the entry
        // stays at module level.
        if (parts.Kind >= dikExport) {
            entry.Kind = parts.Kind;
            entry.UnitName = parts.UnitName;
            entry.ClassName = parts.ClassName;
            entry.ProcedureName = parts.ProcedureName;
        }
    }
    return entry;
}

std::optional<uint32_t> FindProcedure(TTalvicModulesList& modules, const std::string& qualifiedName) {
    // The running module is the one holding this function's own code.
    TTalvicModuleInfo* module = modules.FindByAddress(reinterpret_cast<uintptr_t>(&FindProcedure));
    if (!module || !module->HasDebugInfo()) return std::nullopt;
    uint32_t offset;
    const auto& info = module->DebugInfo();
    if (!FindTalvicProcedure(reinterpret_cast<const uint8_t*>(info.data()), info.size(), module->FormatVersion(),
                             qualifiedName, offset))
        return std::nullopt;
    return static_cast<uint32_t>(module->CodeBase() + offset);
}

TTalvicStackList BuildCallStack(TTalvicModulesList& modules, std::optional<uint32_t> firstAddress,
                                uint32_t stackPointer, uint32_t topOfStack) {
    TTalvicStackList list;
    if (firstAddress) list.push_back(ResolveAddress(modules, *firstAddress));
    // Only an upward span is capped; a top at or below the stack pointer scans nothing.
    if (topOfStack > stackPointer && topOfStack - stackPointer > MaxStackScan) topOfStack = stackPointer + MaxStackScan;
    uint32_t blockEnd = stackPointer;  // words below it were found readable as a block
    // The w >= stackPointer test ends the walk if w wraps past the 32-bit limit.
    for (uint32_t w = stackPointer; w + 4 <= topOfStack && w >= stackPointer; w += 4) {
        if (w >= blockEnd) {
            // Near the top, where fewer than 400 bytes remain, words are checked one at a time.
            const uint32_t size = topOfStack - w >= ReadableBlock ? ReadableBlock : 4;
            if (IsTalvicReadable(Ptr(w), size)) {
                blockEnd = w + size;
            } else {
                continue;  // an unreadable word; the next word starts a new block
            }
        }
        uint32_t v;
        std::memcpy(&v, Ptr(w), 4);
        uint32_t callee = 0;
        const uint32_t call = CallBefore(v, callee);
        if (!call) continue;
        // A direct call's callee is listed before the call site, so it reads as the frame above
        // its caller.
        if (callee) list.push_back(ResolveAddress(modules, callee));
        list.push_back(ResolveAddress(modules, call));
    }
    return list;
}

}  // namespace corvelle
