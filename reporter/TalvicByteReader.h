// Bounds-checked little-endian reader over untrusted bytes (data blocks, debug information).
// Portable: no platform headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace corvelle {

class TTalvicByteReader {
public:
    TTalvicByteReader(const uint8_t* data, size_t size) : FData(data), FSize(size) {}

    size_t Position() const { return FPos; }
    size_t Remaining() const { return FSize - FPos; }
    bool AtEnd() const { return FPos >= FSize; }
    const uint8_t* Current() const { return FData + FPos; }

    // Each read returns false, and leaves the position alone, when the bytes are not there.
    bool Skip(size_t count) {
        if (count > Remaining()) return false;
        FPos += count;
        return true;
    }
    bool U8(uint8_t& v) { return Raw(&v, 1); }
    bool U16(uint16_t& v) {
        uint8_t b[2];
        if (!Raw(b, 2)) return false;
        v = static_cast<uint16_t>(b[0] | (b[1] << 8));
        return true;
    }
    bool U32(uint32_t& v) {
        uint8_t b[4];
        if (!Raw(b, 4)) return false;
        v = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
        return true;
    }
    // A 1-byte length followed by that many bytes, each XOR 0x62.
    bool ShortString(std::string& s) {
        uint8_t n;
        if (!U8(n)) return false;
        if (n > Remaining()) {
            FPos--;
            return false;
        }
        s.resize(n);
        for (uint8_t i = 0; i < n; i++) s[i] = static_cast<char>(FData[FPos + i] ^ 0x62);
        FPos += n;
        return true;
    }
    bool Raw(void* out, size_t count) {
        if (count > Remaining()) return false;
        if (count) std::memcpy(out, FData + FPos, count);
        FPos += count;
        return true;
    }

private:
    const uint8_t* FData;
    size_t FSize;
    size_t FPos = 0;
};

}  // namespace corvelle
