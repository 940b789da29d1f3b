// The named exports of a loaded module with estimated sizes, sorted by address: the fallback
// for resolving addresses in modules without debug information.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvelle {

struct TTalvicFunctionInfo {
    std::string Name;
    uint32_t Start = 0;
    uint32_t Size = 1;
};

class TTalvicFunctionsList {
public:
    // Reads the export directory of the module mapped at base; every read is checked first.
    void Load(uintptr_t base);
    // The export whose [start, start + size] holds the address, or nullptr.
    const TTalvicFunctionInfo* Find(uint32_t address) const;
    const std::vector<TTalvicFunctionInfo>& Items() const { return FItems; }

private:
    std::vector<TTalvicFunctionInfo> FItems;
};

}  // namespace corvelle
