// Debug information and whole data blocks from untrusted bytes: resolving, decoding, look-ups.
#include <cstddef>
#include <cstdint>

#include "TalvicDataBlock.h"
#include "TalvicDebugInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Fewer than six bytes cannot hold the two-byte version and the four-byte offset.
    if (size < 6) return 0;
    // The version is read little-endian from the first two bytes.
    const uint16_t version = static_cast<uint16_t>(data[0] | (data[1] << 8));
    uint32_t offset;
    // The copy avoids an unaligned load; the offset keeps the host's byte order.
    __builtin_memcpy(&offset, data + 2, 4);
    const uint8_t* info = data + 6;
    const size_t length = size - 6;
    corvelle::TTalvicLineHit hit;
    corvelle::ResolveTalvicLine(info, length, version, offset, hit);
    corvelle::TTalvicDecodedDebugInfo all;
    corvelle::DecodeTalvicDebugInfo(info, length, version, all);
    uint32_t found;
    corvelle::FindTalvicProcedure(info, length, version, "Forms.TApplication.HandleException", found);
    corvelle::TTalvicDataBlock block;
    corvelle::TTalvicModuleOptions options("", false);
    // Both data-block readers get the whole input, header included. Only their read and
    // decompression errors are caught, so any other exception ends the run as a finding.
    try {
        corvelle::ReadTalvicResource(data, size, block, options);
    } catch (const corvelle::EReadError&) {
    } catch (const corvelle::EDecompressionError&) {
    }
    try {
        corvelle::ReadTalvicFileTail(data, size, block, options);
    } catch (const corvelle::EReadError&) {
    }
    return 0;
}
