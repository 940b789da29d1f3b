// Turns fuzzer bytes into a comparison: byte 0 picks the minimum length (1..6), byte 1 the
// unit kind, and the rest is article 1, a 0x00 byte, article 2.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace corvelle::fuzzing {

struct TFuzzCase {
    std::string Text1, Text2;
    int MinLength = 1;
    int UnitKind = 0;
};

inline TFuzzCase DecodeFuzzCase(const uint8_t* data, size_t size) {
    TFuzzCase c;
    if (size > 0) c.MinLength = data[0] % 6 + 1;
    if (size > 1) c.UnitKind = data[1] % 3;
    const std::string rest = size > 2 ? std::string(reinterpret_cast<const char*>(data) + 2, size - 2) : std::string();
    const size_t split = rest.find('\0');
    c.Text1 = rest.substr(0, split);
    if (split != std::string::npos) c.Text2 = rest.substr(split + 1);
    return c;
}

}  // namespace corvelle::fuzzing
