// Debug information of a module's data block: the procedure table, the unit records and their
// compact line records, decoded to resolve code offsets and encoded by the build.
// Offsets are relative to the module base + 4096 (the start of the first section).
// Portable: no platform headers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TalvicByteReader.h"

namespace corvelle {

// Kinds of a stack entry, from nothing known to a source line.
enum : uint8_t {
    dikUnknown = 0,    // address outside every known module
    dikModule = 1,     // module known, nothing else
    dikExport = 2,     // procedure name from an export
    dikSymbol = 3,     // unit, class and procedure from a symbol name
    dikLine = 4,       // unit, class, procedure and line from the line records
};

// One resolved address. The module is copied by handle and name so that an entry outlives
// the module registry it came from.
struct TTalvicDebugInfo {
    uint8_t Kind = dikUnknown;
    uint32_t ModuleHandle = 0;
    std::string ModuleName;  // file name without folder
    uint32_t Address = 0;
    std::string UnitName;
    std::string ClassName;
    std::string ProcedureName;
    int32_t Line = 0;
};

// A call stack, innermost call first.
using TTalvicStackList = std::vector<TTalvicDebugInfo>;

// One line record: a step from the current (line, address) to the next.
struct TTalvicLineRecord {
    uint32_t LineStep = 1;
    uint32_t AddressStep = 1;
    bool HasName = false;
    std::string Name;
};

// Format versions that change the decoding.
constexpr uint16_t TalvicFormatVersion = 460;
constexpr uint16_t TalvicProcTableSince = 405;    // procedure table present above 404
constexpr uint16_t TalvicLongStepSince = 423;     // escaped 32-bit steps above 422

bool ReadTalvicLineRecord(TTalvicByteReader& reader, uint16_t version, TTalvicLineRecord& record);
// Encodes in the smallest form. Steps: line 1..65536, address 0..65536 (0 only through the
// 32-bit form); raises EConvertError for steps outside that range.
void WriteTalvicLineRecord(std::string& out, const TTalvicLineRecord& record);

// Where a code offset was found by the line records.
struct TTalvicLineHit {
    std::string UnitName;
    std::string ClassName;
    std::string ProcedureName;
    int32_t Line = 0;
};

// Only the unit whose range holds the offset is decoded; the others are skipped by length.
// Malformed or truncated data gives false, never a read outside the bytes.
bool ResolveTalvicLine(const uint8_t* data, size_t size, uint16_t version, uint32_t offset,
                       TTalvicLineHit& hit);

// Exact, case-sensitive look-up in the procedure table; the offset of its first byte.
bool FindTalvicProcedure(const uint8_t* data, size_t size, uint16_t version, const std::string& name,
                         uint32_t& offset);

// A contiguous code range of one source line, with the procedure it belongs to.
struct TTalvicLineRange {
    uint32_t Start = 0;  // offset of the first byte
    uint32_t End = 0;    // offset after the last byte
    std::string UnitName;
    int32_t Line = 0;
    std::string ClassName;
    std::string ProcedureName;
    bool operator==(const TTalvicLineRange&) const = default;
};

struct TTalvicProcedureEntry {
    std::string Name;  // "Unit.Class.Procedure" or "Unit.Procedure"
    uint32_t Offset = 0;
    uint32_t Size = 0;
    bool operator==(const TTalvicProcedureEntry&) const = default;
};

// Writes the procedure table and the unit records for these ranges. A unit record only steps
// forward, so each run of contiguous ranges of one file whose lines grow becomes one unit;
// ranges of line 0 are left out. Names longer than 255 bytes are cut.
std::string BuildTalvicDebugInfo(const std::vector<TTalvicProcedureEntry>& procedures,
                                 std::vector<TTalvicLineRange> ranges);

// Decodes everything back: the procedure table and, per unit, the ranges its records cover
// (the tail after the last record counts for the last line). False on malformed data.
struct TTalvicDecodedDebugInfo {
    std::vector<TTalvicProcedureEntry> Procedures;
    std::vector<TTalvicLineRange> Ranges;
    size_t UnitCount = 0;
};
bool DecodeTalvicDebugInfo(const uint8_t* data, size_t size, uint16_t version,
                           TTalvicDecodedDebugInfo& out);

}  // namespace corvelle
