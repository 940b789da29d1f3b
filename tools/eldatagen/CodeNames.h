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
};

class TCodeNames {
public:
    // Learns from all symbol names which qualifiers are classes (vtables, type information,
    // constructors, const members, template classes, the T-prefix naming of this code).
    explicit TCodeNames(const std::vector<std::string>& symbolNames);
    TCodeName Name(const std::string& symbolName) const;

    // "_ZN..." / "__ZN..." demangled without clone suffixes; other names unchanged.
    static std::string Demangle(const std::string& symbolName);
    // Top-level "::" components of a demangled function name, return type and
    // parameters removed; trailing tells whether a member qualifier followed the parameters.
    static std::vector<std::string> Components(const std::string& demangled, bool* memberQualified = nullptr);

private:
    std::set<std::string> FClasses;
};

}  // namespace corvelle::eldata
