/*
 * Reads and writes BMP file images for TbsBitmap, which holds 0x00RRGGBB pixels in FImage and, for
 * 1-, 4- and 8-bit pictures, a full 2^bitCount palette plus one index per pixel. LoadFromStream
 * copies the whole file image into memory after checking its size field against the stream. It
 * then checks the header, optional bit-field masks and palette against that size and decodes rows,
 * uncompressed or through DecodeRLE, into a separate TbsBitmap. That bitmap is moved into *this
 * only at the end, so a throw leaves the old picture in place. SetPalette and SetIndex repaint
 * FImage from the indexes, and SaveToStream writes indexes for palettised pictures and pixels
 * otherwise.
 */
#include "SkinBitmap.h"

#include <algorithm>
#include <cstring>

namespace corvelle {

namespace {

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// Little-endian; the top byte is widened to uint32_t before shifting, since shifting a promoted
// int left by 24 could overflow it.
uint32_t Get32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
// Writes the low byte first, and Put32 writes the low half first, giving little-endian fields.
void Put16(std::vector<uint8_t>& v, uint32_t x) { v.push_back(x & 0xFF); v.push_back((x >> 8) & 0xFF); }
void Put32(std::vector<uint8_t>& v, uint32_t x) { Put16(v, x & 0xFFFF); Put16(v, x >> 16); }

// Every format error in this file goes through here as EInvalidGraphic; misuse of a bitmap raises
// EInvalidGraphicOperation instead.
[[noreturn]] void Bad(const char* why) { throw EInvalidGraphic(Format("Bitmap image is not valid: %s", why)); }

// Value of a channel under a bit-field mask, scaled to 8 bits.
uint32_t MaskChannel(uint32_t value, uint32_t mask) {
    // A zero mask would make the shift search below run forever, so it reads as 0.
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    uint32_t m = mask >> shift, v = (value & mask) >> shift;
    // Rounds to the nearest 8-bit value: for the 5-bit mask 0x7C00, shift is 10 and m is 31, so v
    // = 16 gives (16*255 + 15) / 31 = 132 and v = 31 gives 255; an 8-bit channel is returned as it
    // is.
    return m == 0xFF ? v : static_cast<uint32_t>((uint64_t(v) * 255 + m / 2) / m);
}

constexpr int kMaxSide = 32768;
// 256 MiB, the most LoadFromStream allocates for one file image before parsing it.
constexpr uint32_t kMaxFileSize = 256u << 20;
// Far above any skin picture; keeps one hostile header from asking for gigabytes.
constexpr int64_t kMaxPixels = 16 << 20;

// Run-length encoded pixel data (RLE8 for 8 bits, RLE4 for 4 bits), rows bottom-up, into
// indexes with row 0 at the top. Pixels the data skips keep index 0, as the platform leaves
// them. Pixels above the top row, moves outside the picture and data that ends before its
// end-of-bitmap mark are refused.
void DecodeRLE(const uint8_t* p, size_t size, int bitCount, int w, int h, std::vector<uint8_t>& indexes) {
    // i is the read position in p and never passes size, which need() enforces before each read.
    size_t i = 0;
    int x = 0, y = 0;  // y counts rows from the bottom
    // Encoders may code the padding of a row too: pixels past its end are dropped.
    auto put = [&](uint8_t index) {
        // Reaching y == h is allowed, but any pixel drawn there is refused.
        if (y >= h) Bad("RLE data runs past the top of the picture");
        // Rows are stored bottom-up, so y = 0 lands on the last image row; pixels past w still
        // advance x but are not stored.
        if (x < w) indexes[static_cast<size_t>(h - 1 - y) * w + x] = index;
        ++x;
    };
    auto need = [&](size_t n) {
        // Written as size - i so the test cannot overflow.
        if (size - i < n) Bad("RLE data ends without an end-of-bitmap mark");
    };
    for (;;) {
        need(2);
        const uint8_t count = p[i], value = p[i + 1];
        i += 2;
        if (count > 0) {  // a run of count pixels
            for (int k = 0; k < count; ++k)
                put(bitCount == 8 ? value : static_cast<uint8_t>(k % 2 ? value & 0x0F : value >> 4));
        } else if (value == 0) {  // end of row
            x = 0;
            ++y;
        } else if (value == 1) {  // end of bitmap
            return;
        } else if (value == 2) {  // move right and up
            need(2);
            // x is clamped to w first, because padding pixels in a run may have carried it past
            // the row.
            x = std::min(x, w) + p[i];
            y += p[i + 1];
            i += 2;
            // y == h is only accepted at x = 0, where nothing remains to draw.
            if (x > w || y > h || (y == h && x > 0)) Bad("RLE offset moves outside the picture");
        } else {  // value pixels stored as they are, padded to a whole 16-bit word
            // RLE4 packs two pixels per byte, rounded up: 5 pixels take 3 bytes, padded to 4,
            // which is what i then advances by.
            const size_t bytes = bitCount == 8 ? value : (value + 1u) / 2;
            need(bytes + (bytes & 1));
            for (int k = 0; k < value; ++k)
                put(bitCount == 8 ? p[i + k] : static_cast<uint8_t>(k % 2 ? p[i + k / 2] & 0x0F : p[i + k / 2] >> 4));
            i += bytes + (bytes & 1);
        }
    }
}

}  // namespace

// Palettised depths start with an all-zero palette and all-zero indexes, keeping FPalette at the
// full 2^bitCount size that SetIndex and SaveToStream rely on; 16 bits is refused here although
// LoadFromStream reads it.
TbsBitmap::TbsBitmap(int width, int height, int bitCount) : FImage(width, height, 0), FBitCount(bitCount) {
    if (bitCount == 1 || bitCount == 4 || bitCount == 8) {
        FPalette.assign(size_t(1) << bitCount, 0);
        FIndexes.assign(FImage.Pixels.size(), 0);
    } else if (bitCount != 24 && bitCount != 32) {
        throw EInvalidGraphicOperation(Format("Unsupported bitmap depth %d", bitCount));
    }
}

void TbsBitmap::Clear() {
    // Returns to the state of a default-constructed bitmap.
    FImage = TPixelImage();
    FBitCount = 24;
    FPalette.clear();
    FIndexes.clear();
}

void TbsBitmap::SetPixel(int x, int y, uint32_t rgb) {
    // A palettised pixel comes from FPalette, so writing it directly would leave FIndexes out of
    // step.
    if (!FIndexes.empty()) throw EInvalidGraphicOperation("Palettised bitmaps are painted by index");
    // The top byte is cleared so pixels stay 0x00RRGGBB.
    FImage.At(x, y) = rgb & 0xFFFFFF;
}

void TbsBitmap::SetPalette(const std::vector<uint32_t>& palette) {
    if (FIndexes.empty()) throw EInvalidGraphicOperation("Only palettised bitmaps have a palette");
    if (palette.size() > (size_t(1) << FBitCount)) throw EInvalidGraphicOperation("Palette too large for the bit depth");
    FPalette = palette;
    // A short palette is padded with zeros to 2^FBitCount entries so every index stays valid: 3
    // colours for a 4-bit picture are followed by 13 black entries.
    FPalette.resize(size_t(1) << FBitCount, 0);
    for (auto& entry : FPalette) entry &= 0xFFFFFF;
    // Every pixel is repainted from its stored index.
    for (size_t i = 0; i < FIndexes.size(); ++i) FImage.Pixels[i] = FPalette[FIndexes[i]];
}

void TbsBitmap::SetIndex(int x, int y, uint8_t index) {
    // FPalette always has 2^FBitCount entries here, so at 8 bits any uint8_t passes and at 4 bits
    // indexes of 16 and above are refused.
    if (FIndexes.empty() || index >= FPalette.size()) throw EInvalidGraphicOperation("Palette index out of range");
    FIndexes[static_cast<size_t>(y) * FImage.Width + x] = index;
    FImage.At(x, y) = FPalette[index];
}

void TbsBitmap::LoadFromStream(TStream& stream) {
    uint8_t fh[14];
    stream.ReadBuffer(fh, sizeof fh);
    if (fh[0] != 'B' || fh[1] != 'M') Bad("no BM signature");
    uint32_t fileSize = Get32(fh + 2), offBits = Get32(fh + 10);
    // 26 bytes is the file header plus the smallest, 12-byte, core info header.
    if (fileSize < 14 + 12 || fileSize > kMaxFileSize) Bad("file size out of range");
    // Refuse before allocating: the stream must hold the whole image.
    if (stream.Size() - stream.Position() < int64_t(fileSize) - 14) throw EReadError("Stream read error");
    std::vector<uint8_t> data(fileSize);
    // The file header is copied in so that offsets such as offBits, which count from the start of
    // the file, index data directly.
    std::memcpy(data.data(), fh, 14);
    stream.ReadBuffer(data.data() + 14, fileSize - 14);

    const uint8_t* ih = data.data() + 14;
    uint32_t headerSize = Get32(ih);
    int64_t width, height;
    int bitCount;
    uint32_t compression = 0, clrUsed = 0;
    size_t paletteEntry = 4;
    // A 12-byte core header has 16-bit dimensions and 3-byte palette entries; the height is read
    // signed, so a negative one still marks a top-down picture.
    if (headerSize == 12) {
        width = Get16(ih + 4);
        height = static_cast<int16_t>(Get16(ih + 6));
        bitCount = Get16(ih + 10);
        paletteEntry = 3;
    } else if (headerSize >= 40 && headerSize <= fileSize - 14) {
        width = static_cast<int32_t>(Get32(ih + 4));
        height = static_cast<int32_t>(Get32(ih + 8));
        bitCount = Get16(ih + 14);
        compression = Get32(ih + 16);
        clrUsed = Get32(ih + 32);
    } else {
        Bad("unknown info header");
    }
    if (headerSize > fileSize - 14) Bad("truncated info header");
    bool topDown = height < 0;
    // height is 64-bit, so negating the most negative 32-bit value does not overflow.
    if (topDown) height = -height;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) Bad("dimensions out of range");
    // Both sides are at most 32768, so the 64-bit product cannot overflow.
    if (width * height > kMaxPixels) Bad("more than 16 million pixels");
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        Bad("unsupported bit count");

    uint32_t masks[3] = {0, 0, 0};
    size_t afterHeader = 14 + headerSize;
    // With a 40-byte header the masks follow it as 12 extra bytes, counted into afterHeader so the
    // palette and pixel data must start after them; a header of 52 bytes or more holds them at its
    // own offset 40.
    if (compression == 3 /* bit fields */) {
        if (bitCount != 16 && bitCount != 32) Bad("bit fields need 16 or 32 bits");
        if (headerSize != 40 && headerSize < 52) Bad("truncated bit fields");
        const uint8_t* m = ih + 40;
        if (headerSize == 40) {
            if (afterHeader + 12 > fileSize) Bad("truncated bit fields");
            afterHeader += 12;
        }
        for (int i = 0; i < 3; ++i) masks[i] = Get32(m + 4 * i);
    } else if (compression == 1 || compression == 2) {
        // Compression 1 is RLE8 and 2 is RLE4, each tied to its bit depth.
        if (bitCount != (compression == 1 ? 8 : 4)) Bad(compression == 1 ? "RLE8 needs 8 bits per pixel" : "RLE4 needs 4 bits per pixel");
        if (topDown) Bad("RLE bitmaps cannot be top-down");
    } else if (compression != 0) {
        Bad("compression other than RLE4, RLE8 and bit fields is not supported");
    } else if (bitCount == 16) {
        // Uncompressed 16-bit pixels default to 5 bits per channel; uncompressed 32-bit pixels are
        // read byte by byte below instead of through masks.
        masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    }

    std::vector<uint32_t> palette;
    if (bitCount <= 8) {
        // A clrUsed of 0 means a full palette, 256 entries at 8 bits.
        size_t count = clrUsed ? clrUsed : size_t(1) << bitCount;
        if (count > (size_t(1) << bitCount)) Bad("palette too large");
        if (afterHeader + count * paletteEntry > fileSize) Bad("truncated palette");
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* e = data.data() + afterHeader + i * paletteEntry;
            // Entries are stored blue, green, red: bytes 0x10, 0x20, 0x30 give 0x302010.
            palette.push_back((uint32_t(e[2]) << 16) | (uint32_t(e[1]) << 8) | e[0]);
        }
    }

    const bool rle = compression == 1 || compression == 2;
    // Rows are padded to 4 bytes: 3 pixels at 24 bits are 9 bytes, stored as (72 + 31) / 32 * 4 =
    // 12.
    size_t stride = ((static_cast<size_t>(width) * bitCount + 31) / 32) * 4;
    // Uncompressed data must hold every row; RLE data is bounds-checked by DecodeRLE as it is
    // read.
    if (offBits < afterHeader || offBits > fileSize || (!rle && stride * static_cast<size_t>(height) > fileSize - offBits))
        Bad("pixel data outside the file");

    int w = static_cast<int>(width), h = static_cast<int>(height);
    TbsBitmap result;
    result.FImage = TPixelImage(w, h, 0);
    // 16-bit pictures are widened to 24 bits, because their pixels are kept as 0x00RRGGBB; 32
    // stays 32.
    result.FBitCount = bitCount <= 8 ? bitCount : (bitCount == 32 ? 32 : 24);
    if (bitCount <= 8) {
        result.FPalette = palette;
        // Padding to 2^bitCount makes every decoded index a valid palette position.
        result.FPalette.resize(size_t(1) << bitCount, 0);
        result.FIndexes.assign(static_cast<size_t>(w) * h, 0);
    }
    if (rle) {
        DecodeRLE(data.data() + offBits, fileSize - offBits, bitCount, w, h, result.FIndexes);
        // RLE decoding fills indexes only, so the pixels are looked up once it is done.
        for (size_t i = 0; i < result.FIndexes.size(); ++i) result.FImage.Pixels[i] = result.FPalette[result.FIndexes[i]];
        *this = std::move(result);
        return;
    }
    for (int row = 0; row < h; ++row) {
        // row counts from the top, so for a bottom-up file row 0 reads the last stored row.
        const uint8_t* src = data.data() + offBits + stride * static_cast<size_t>(topDown ? row : h - 1 - row);
        for (int x = 0; x < w; ++x) {
            uint32_t rgb;
            if (bitCount <= 8) {
                int perByte = 8 / bitCount;
                uint8_t byte = src[x / perByte];
                // The leftmost pixel sits in the high bits: at 4 bits x = 0 shifts by 4 and x = 1
                // by 0; at 1 bit x = 0 shifts by 7.
                int shift = 8 - bitCount * (x % perByte + 1);
                uint8_t idx = static_cast<uint8_t>((byte >> shift) & ((1 << bitCount) - 1));
                // An index past a short palette shows black, as the platform draws it.
                result.FIndexes[static_cast<size_t>(row) * w + x] = idx;
                rgb = result.FPalette[idx];
            } else if (bitCount == 24) {
                const uint8_t* p = src + 3 * x;
                rgb = (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
            } else if (bitCount == 32 && compression == 0) {
                const uint8_t* p = src + 4 * x;
                rgb = (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
            } else {
                // Bit-field pixels and uncompressed 16-bit pixels are scaled through the masks.
                uint32_t v = bitCount == 16 ? Get16(src + 2 * x) : Get32(src + 4 * x);
                rgb = (MaskChannel(v, masks[0]) << 16) | (MaskChannel(v, masks[1]) << 8) | MaskChannel(v, masks[2]);
            }
            result.FImage.At(x, row) = rgb;
        }
    }
    *this = std::move(result);
}

void TbsBitmap::LoadFromFile(const std::string& fileName) {
    TFileStream file(fileName, fmOpenRead);
    LoadFromStream(file);
}

void TbsBitmap::SaveToStream(TStream& stream) const {
    if (Empty()) return;
    int bits = FBitCount;
    // Palettised pictures always write all 2^bits entries, the size FPalette is kept at.
    size_t paletteCount = bits <= 8 ? size_t(1) << bits : 0;
    size_t stride = ((static_cast<size_t>(Width()) * bits + 31) / 32) * 4;
    // Pixel data follows the 14-byte file header, the 40-byte info header and the palette: 14 + 40
    // + 256 * 4 = 1078 at 8 bits.
    uint32_t offBits = static_cast<uint32_t>(14 + 40 + paletteCount * 4);
    uint32_t imageSize = static_cast<uint32_t>(stride * Height());
    std::vector<uint8_t> out;
    out.reserve(offBits + imageSize);
    out.push_back('B');
    out.push_back('M');
    Put32(out, offBits + imageSize);
    Put32(out, 0);
    Put32(out, offBits);
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(Width()));
    // A positive height marks the rows as stored bottom-up.
    Put32(out, static_cast<uint32_t>(Height()));
    Put16(out, 1);
    Put16(out, static_cast<uint32_t>(bits));
    Put32(out, 0);
    Put32(out, imageSize);
    // Resolution, colours used and important colours are written as 0; a colours-used count of 0
    // stands for the full palette that follows.
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    // Put32 of 0x00RRGGBB yields the bytes blue, green, red, 0, the order LoadFromStream reads.
    for (size_t i = 0; i < paletteCount; ++i) Put32(out, FPalette[i] & 0xFFFFFF);
    std::vector<uint8_t> row(stride);
    for (int y = Height() - 1; y >= 0; --y) {
        // Cleared for each row so padding is zero and index bits can be ORed in.
        std::fill(row.begin(), row.end(), 0);
        for (int x = 0; x < Width(); ++x) {
            if (bits <= 8) {
                int perByte = 8 / bits;
                int shift = 8 - bits * (x % perByte + 1);
                // Palettised pictures are written from their indexes, so palette and indexes
                // survive a save and reload.
                row[x / perByte] |= static_cast<uint8_t>(Index(x, y) << shift);
            } else {
                uint32_t p = FImage.At(x, y);
                // At 32 bits the fourth byte of each pixel stays 0.
                uint8_t* d = row.data() + x * (bits / 8);
                d[0] = p & 0xFF, d[1] = (p >> 8) & 0xFF, d[2] = (p >> 16) & 0xFF;
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    // The whole image is built in memory and written in one call.
    stream.WriteBuffer(out.data(), static_cast<int64_t>(out.size()));
}

void TbsBitmap::SaveToFile(const std::string& fileName) const {
    TFileStream file(fileName, fmCreate);
    SaveToStream(file);
}

}  // namespace corvelle
