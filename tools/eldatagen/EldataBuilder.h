// Builds a module's debug information for its data block from the image's own DWARF line
// table and symbols. Portable: no platform headers.
#pragma once

#include <string>
#include <vector>

#include "PeImage.h"
#include "TalvicDebugInfo.h"

namespace corvelle::eldata {

struct TEldataContent {
    std::vector<TTalvicProcedureEntry> Procedures;
    std::vector<TTalvicLineRange> Ranges;  // offsets from the image base + 4096
};

// Every code range of the line table, named after the function symbol that holds it; the
// procedure table lists each function that has line information, by "Unit.Class.Procedure".
TEldataContent CollectEldataContent(const TPeImage& image);

// True when both images hold the same code at the same addresses (the second link of a
// program with its data block must not move anything).
bool SameCode(const TPeImage& a, const TPeImage& b, std::string& why);

}  // namespace corvelle::eldata
