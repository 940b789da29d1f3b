// Splits a module's export name into unit, class and procedure for a stack entry.
// Portable: no platform headers.
#pragma once

#include <cstdint>
#include <string>

namespace corvelle {

struct TTalvicExportParts {
    uint8_t Kind = 1;  // 1 nothing usable, 2 procedure only, 3 unit, class and procedure
    std::string UnitName;
    std::string ClassName;
    std::string ProcedureName;
};

TTalvicExportParts SplitTalvicExportName(const std::string& name);

}  // namespace corvelle
