// What the reporter knows about each loaded module: file facts, exports, its data block
// (options and debug information). Records are loaded on first look-up.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TTalvicFunctionsList.h"
#include "TalvicDataBlock.h"
#include "TalvicModuleOptions.h"

namespace corvelle {

enum : uint8_t { mkRegistered = 0, mkExecutable = 1, mkPackage = 2, mkLibrary = 3 };

class TTalvicModuleInfo {
public:
    // Reads everything about the module mapped at handle; never raises (missing facts stay
    // empty, a module without a block gets default options and no debug information).
    explicit TTalvicModuleInfo(uintptr_t handle);

    uintptr_t Handle() const { return FHandle; }
    const std::string& Path() const { return FPath; }
    std::string Name() const;
    const std::string& Description() const { return FDescription; }
    const std::string& Version() const { return FVersion; }
    uint32_t Size() const { return FSize; }
    uint8_t Kind() const { return FKind; }
    uint16_t FormatVersion() const { return FBlock.Version; }
    double BuildTime() const { return FBlock.BuildTime; }
    bool HasBlock() const { return FHasBlock; }
    bool HasDebugInfo() const { return !FBlock.DebugInfo.empty(); }
    const std::string& DebugInfo() const { return FBlock.DebugInfo; }
    const TTalvicModuleOptionsEx& Options() const { return FOptions; }
    TTalvicModuleOptionsEx& Options() { return FOptions; }
    const TTalvicFunctionsList& Functions() const { return FFunctions; }
    // Where the block came from: "resource", "file tail" or "" (none); the reason when a
    // present block could not be read.
    const std::string& BlockSource() const { return FBlockSource; }
    const std::string& BlockError() const { return FBlockError; }

    // Address of the first section, which debug-information offsets count from.
    uintptr_t CodeBase() const { return FHandle + 4096; }

private:
    void LoadVersionInfo();
    void LoadBlock();

    uintptr_t FHandle;
    std::string FPath, FDescription, FVersion;
    uint32_t FSize = 0;
    uint8_t FKind = mkLibrary;
    bool FHasBlock = false;
    TTalvicDataBlock FBlock;
    TTalvicModuleOptionsEx FOptions;
    TTalvicFunctionsList FFunctions;
    std::string FBlockSource, FBlockError;
};

// Module records kept sorted by handle.
class TTalvicModulesList {
public:
    // The record of a loaded module, loaded on first use; nullptr for no module.
    TTalvicModuleInfo* Find(uintptr_t handle);
    // The record of the module that contains the address, or nullptr.
    TTalvicModuleInfo* FindByAddress(uintptr_t address);
    const std::vector<std::unique_ptr<TTalvicModuleInfo>>& Items() const { return FItems; }

private:
    std::vector<std::unique_ptr<TTalvicModuleInfo>> FItems;
};

}  // namespace corvelle
