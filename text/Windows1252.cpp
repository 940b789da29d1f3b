/*
 * Maps Windows-1252 bytes to Unicode characters and back. One 32-entry table covers 0x80..0x9F,
 * where a 0 entry marks an undefined byte, and every other byte is its own character.
 */
#include "Windows1252.h"

namespace corvelle {

namespace {

// 0x80..0x9F; every other byte is the character of its own number.
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

char32_t Windows1252Char(uint8_t byte) { return byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : byte; }

int Windows1252Byte(char32_t ch) {
    // The code points 0x80..0x9F fall through to the table search and get -1, because every table
    // value lies above 0xFF.
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return static_cast<int>(ch);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] != 0 && kHigh[i] == ch) return 0x80 + i;
    return -1;
}

}  // namespace corvelle
