// The DWARF line table (.debug_line, versions 2 to 5) of a linked image, as rows of
// (address, file, line) per sequence.
// Portable: no platform headers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvelle::eldata {

struct TDwarfLineRow {
    uint32_t Address = 0;
    std::string File;  // as the table names it, folder included when known
    int32_t Line = 0;
    bool EndSequence = false;
};

// Rows of every sequence in table order. Raises corvelle::EReadError on a malformed table.
// lineStrings and strings are .debug_line_str and .debug_str (for DWARF 5 names).
std::vector<TDwarfLineRow> ReadDwarfLineTable(const std::string& debugLine, const std::string& lineStrings,
                                              const std::string& strings);

}  // namespace corvelle::eldata
