// Code hooks of the exception reporter: procedures patched with a 5-byte jump to a
// replacement (the replaced code stays callable through a stub), and import slots of a
// module redirected to a replacement. Everything is put back by RestoreAll.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SysUtils.h"

namespace corvelle {

CORVELLE_EXCEPTION(EProcNull, Exception);
CORVELLE_EXCEPTION(ESharedArea, Exception);
CORVELLE_EXCEPTION(EHookingError, Exception);

// Length of the whole instructions that cover at least minBytes at code, 0 when an
// instruction there cannot be moved (unknown, or a short relative jump).
size_t TalvicMovableLength(const uint8_t* code, size_t minBytes);

// One patched procedure. The stub holds the procedure's first whole instructions, moved
// (relative calls and jumps re-aimed), followed by a jump back behind them: calling it runs
// the original procedure, from any thread, while the patch stays in place.
class TTalvicPatch {
public:
    TTalvicPatch(void* procedure, void* replacement, const std::string& name);
    ~TTalvicPatch();  // puts the saved bytes back
    TTalvicPatch(const TTalvicPatch&) = delete;
    TTalvicPatch& operator=(const TTalvicPatch&) = delete;

    void* Procedure() const { return FProcedure; }
    void* Replacement() const { return FReplacement; }
    void* Stub() const { return FStub; }
    const uint8_t* SavedBytes() const { return FSaved; }
    // Writes the saved bytes back (idempotent).
    void Restore();

private:
    void* FProcedure;
    void* FReplacement;
    void* FStub = nullptr;
    uint8_t FSaved[5] = {};
    bool FPatched = false;
};

// One redirected import slot.
struct TTalvicRedirection {
    HMODULE Module;
    void** Slot;
    void* Previous;   // the library function the slot held
    void* Replacement;
};

// The hooks of the running reporter, undone in reverse order.
class TTalvicHooks {
public:
    ~TTalvicHooks() { RestoreAll(); }

    // Patches procedure (import thunks on either side are followed); returns the stub.
    // EProcNull for no procedure, ESharedArea in the shared area of non-NT systems,
    // EHookingError when the patch cannot be written.
    void* PatchProcedure(void* procedure, void* replacement, const std::string& name);
    // Redirects the import slots of library!function in each module (nullptr = the main
    // executable) to replacement; returns the function's address. EProcNull when the library
    // has no such function; EHookingError when no module imports it, unless quiet.
    void* RedirectImport(const std::vector<HMODULE>& modules, const std::string& library,
                         const std::string& function, void* replacement, bool quiet);
    void RestoreAll();

    const std::vector<std::unique_ptr<TTalvicPatch>>& Patches() const { return FPatches; }
    const std::vector<TTalvicRedirection>& Redirections() const { return FRedirections; }

private:
    std::vector<std::unique_ptr<TTalvicPatch>> FPatches;
    std::vector<TTalvicRedirection> FRedirections;
};

// Writes bytes into code or a read-only table, lifting the page protection for the write and
// flushing the instruction cache; false when the protection cannot be lifted.
bool TalvicWriteProtected(void* address, const void* bytes, size_t size);

}  // namespace corvelle
