// Windows-1252, the native build's article code page: the conversion the Windows build gets
// from the system for a Western-European code page, including its nearest-look-alike fallbacks
// for the characters word processors write most.
#include "ArticleCodePage.h"

#include <cstdint>

#include "Windows1252.h"

namespace corvelle {

namespace {

char ToCp1252(uint32_t cp) {
    if (const int byte = Windows1252Byte(cp); byte >= 0) return char(byte);
    switch (cp) {
        case 0x2010:  // hyphen
        case 0x2011:  // non-breaking hyphen
        case 0x2012:  // figure dash
        case 0x2212:  // minus sign
            return '-';
        case 0x2007:  // figure space
        case 0x2008:  // punctuation space
        case 0x2009:  // thin space
        case 0x200A:  // hair space
        case 0x202F:  // narrow no-break space
            return ' ';
        default:
            return '?';
    }
}

}  // namespace

std::string Utf8ToArticleCodePage(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const uint8_t b = uint8_t(utf8[i]);
        int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
        uint32_t cp = extra == 0 ? b : extra == 1 ? b & 0x1F : extra == 2 ? b & 0x0F : b & 0x07;
        bool ok = extra >= 0 && i + size_t(extra) < utf8.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const uint8_t c = uint8_t(utf8[i + size_t(k)]);
            if ((c & 0xC0) != 0x80) ok = false;
            cp = cp << 6 | (c & 0x3F);
        }
        // Overlong forms and surrogates are malformed, as the system's decoder treats them.
        static constexpr uint32_t MinForLength[4] = {0, 0x80, 0x800, 0x10000};
        if (ok && (cp < MinForLength[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (!ok) {
            out += '?';
            ++i;
            continue;
        }
        out += ToCp1252(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

}  // namespace corvelle
