// The reporter's data block of a module: magic, format version, build time, then (zlib
// compressed from format 450 on) the option record, a length and the debug information.
// The same content may instead be appended to the module file, uncompressed.
// Portable: no platform headers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TalvicModuleOptions.h"

namespace corvelle {

constexpr uint32_t TalvicMagic = 1026832;  // 0x000FAB10
// Inflated content is refused beyond this size: the block of a program is a few megabytes.
constexpr size_t TalvicMaxContent = 256u * 1024 * 1024;

struct TTalvicDataBlock {
    uint16_t Version = 460;
    double BuildTime = 0;  // days since 1899-12-30
    std::string DebugInfo;
};

// True when the bytes begin with the magic.
bool IsTalvicResource(const uint8_t* data, size_t size);
// True when the bytes end with the magic (the file-tail form).
bool HasTalvicFileTail(const uint8_t* data, size_t size);

// Reads the resource form into block and options. Raises EReadError for a block that is cut
// short or holds a malformed record, EDecompressionError when its content does not inflate;
// block and options are untouched then.
void ReadTalvicResource(const uint8_t* data, size_t size, TTalvicDataBlock& block,
                        TTalvicModuleOptions& options);
// Reads the file-tail form from the end of a module file's bytes (same errors).
void ReadTalvicFileTail(const uint8_t* data, size_t size, TTalvicDataBlock& block,
                        TTalvicModuleOptions& options);

// The resource form at this build's format version, compressed at level 9.
std::string WriteTalvicResource(double buildTime, const TTalvicModuleOptions& options,
                                const std::string& debugInfo);
// The file-tail form: version, build time, record, D, debug information, length, magic.
std::string WriteTalvicFileTail(double buildTime, const TTalvicModuleOptions& options,
                                const std::string& debugInfo);

// Current time as days since 1899-12-30 (UTC clock, local offset not applied).
double TalvicNow();

}  // namespace corvelle
