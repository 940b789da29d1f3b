// Windows-1252, the code page article text is held in natively (and the system's on most
// Western-European Windows installations): its bytes as Unicode characters and back.
// Portable: no platform headers.
#pragma once

#include <cstdint>

namespace corvelle {

// The character of a byte; 0 for the five bytes the code page leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D).
char32_t Windows1252Char(uint8_t byte);

// The byte of a character; -1 when the code page has none.
int Windows1252Byte(char32_t ch);

}  // namespace corvelle
