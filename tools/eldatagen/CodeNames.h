// Turns the linker's symbol names into the class and procedure names of a report.
// Portable: no platform headers.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace corvelle::eldata {

struct TCodeName {
    std::string ClassName;      // "" for free functions
    std::string ProcedureName;  // without parameters
    // The part of a function that the compiler moved out of line (".cold"): named as the function.
    bool ColdPart = false;
    // A unit's static initialiser or finaliser ("_GLOBAL__sub_I_..."): its unit names it.
    bool StaticInitialiser = false;
};

class TCodeNames {
public:
    // Learns from all symbol names which qualifiers are classes (vtables, type information,
    // constructors, const members, template classes, the T-prefix naming of this code).
    explicit TCodeNames(const std::vector<std::string>& symbolNames);
    TCodeName Name(const std::string& symbolName) const;

    // "_ZN..." / "__ZN..." demangled; C names without their underscore. Neither keeps what the
    // toolchain added (a clone suffix such as ".cold" or ".part.0", a stdcall "@16").
    static std::string Demangle(const std::string& symbolName);
    // The symbol without the toolchain's additions, still mangled; cold tells whether it named
    // a cold part.
    static std::string BaseSymbol(const std::string& symbolName, bool* cold = nullptr);
    // Top-level "::" components of a demangled function name, return type and
    // parameters removed; trailing tells whether a member qualifier followed the parameters.
    static std::vector<std::string> Components(const std::string& demangled, bool* memberQualified = nullptr);

private:
    std::set<std::string> FClasses;
};

}  // namespace corvelle::eldata
