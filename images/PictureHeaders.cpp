/*
 * Reads picture dimensions straight from the leading header bytes of bitmap, icon and metafile
 * data, without decoding any pixels. Little-endian helpers pull out 16- and 32-bit fields. Each
 * reader first checks a minimum length and the format's magic values, then throws EInvalidGraphic
 * with its format's message for anything it does not accept. Metafile extents go through
 * hundredths of a millimetre into 96-dpi pixels.
 */
#include "PictureHeaders.h"

#include <cstdlib>

#include "SysUtils.h"

namespace corvelle {

namespace {

// Little-endian field readers; S16 sign-extends through int16_t, so bytes 0xFF 0xFF read as -1.
uint32_t U16(const uint8_t* p) { return p[0] | (p[1] << 8); }
// The top byte is widened to uint32_t before the 24-bit shift, so a value of 0x80 or more never
// shifts into the sign bit of an int.
int32_t S32(const uint8_t* p) { return static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t{p[3]} << 24)); }
int S16(const uint8_t* p) { return static_cast<int16_t>(U16(p)); }

// Screen pixels for a length in hundredths of a millimetre, as the metafile class sizes itself.
int HimetricToPixels(int64_t length) { return static_cast<int>(length * 96 / 2540); }

}  // namespace

// The 32-bit size at offset 14 (the info header size) picks the layout. A size of 12 is the core
// header with unsigned 16-bit width and height at 18 and 20. A size of 40 or more has signed
// 32-bit width and height at 18 and 22.
TPictureSize ReadBitmapSize(const uint8_t* data, size_t size) {
    const char* const invalid = "Bitmap image is not valid";
    // 26 bytes covers the size field and both core dimensions; the 40-byte layout needs the extra
    // length check below.
    if (size < 26 || data[0] != 'B' || data[1] != 'M') throw EInvalidGraphic(invalid);
    int32_t headerSize = S32(data + 14);
    TPictureSize s;
    if (headerSize == 12) {
        s.Width = static_cast<int>(U16(data + 18));
        s.Height = static_cast<int>(U16(data + 20));
    } else if (headerSize >= 40 && size >= 14 + 40) {
        s.Width = S32(data + 18);
        int32_t h = S32(data + 22);
        // abs(INT32_MIN) cannot be represented, so that value becomes -1 and is rejected by the
        // check below.
        s.Height = h == INT32_MIN ? -1 : std::abs(h);  // negative height: rows stored top-down
    } else {
        throw EInvalidGraphic(invalid);
    }
    // This also rejects a zero dimension from either layout.
    if (s.Width <= 0 || s.Height <= 0) throw EInvalidGraphic(invalid);
    return s;
}

// The directory must have reserved 0, type 1 and a nonzero image count; 6 + 16 covers the
// directory plus one 16-byte entry, whose width and height bytes are at 6 and 7.
TPictureSize ReadIconSize(const uint8_t* data, size_t size) {
    if (size < 6 + 16 || U16(data) != 0 || U16(data + 2) != 1 || U16(data + 4) == 0)
        throw EInvalidGraphic("Icon image is not valid");
    // The first image of the directory; a 0 byte means 256.
    return TPictureSize{data[6] ? data[6] : 256, data[7] ? data[7] : 256};
}

// For an enhanced metafile: record type 1, " EMF" at 40, and the frame rectangle (left, top,
// right, bottom) at 24..39 in hundredths of a millimetre. For example, 0..2540 gives 96 pixels.
TPictureSize ReadMetafileSize(const uint8_t* data, size_t size) {
    const char* const invalid = "Metafile is not valid";
    if (size >= 88 && S32(data) == 1 && data[40] == ' ' && data[41] == 'E' && data[42] == 'M' && data[43] == 'F') {
        // The differences are computed in 64 bits, so extreme signed coordinates cannot overflow.
        int64_t w = int64_t{S32(data + 32)} - S32(data + 24), h = int64_t{S32(data + 36)} - S32(data + 28);
        if (w <= 0 || h <= 0) throw EInvalidGraphic(invalid);
        return TPictureSize{HimetricToPixels(w), HimetricToPixels(h)};
    }
    // For a placeable metafile: a 22-byte header followed by the 18-byte standard header. The
    // signed 16-bit box is at 6..13 and the units per inch at 14.
    if (size >= 22 + 18 && static_cast<uint32_t>(S32(data)) == 0x9AC6CDD7u) {
        int w = S16(data + 10) - S16(data + 6), h = S16(data + 12) - S16(data + 8);
        int inch = static_cast<int>(U16(data + 14));
        if (w <= 0 || h <= 0 || inch == 0) throw EInvalidGraphic(invalid);
        // Each length goes to hundredths of a millimetre, then to pixels. For example, 1440 units
        // at 1440 per inch gives 2540, which becomes 96.
        return TPictureSize{HimetricToPixels(int64_t{w} * 2540 / inch), HimetricToPixels(int64_t{h} * 2540 / inch)};
    }
    throw EInvalidGraphic(invalid);
}

}  // namespace corvelle
