// Builds GIF byte streams for tests, block by block, so each case shows the bytes it is about.
#pragma once

#include <cstdint>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace corvelle::test {

class GIFBuilder {
public:
    using Bytes = std::vector<uint8_t>;

    explicit GIFBuilder(const char* signature = "GIF89a") { Raw(signature); }

    GIFBuilder& Raw(const std::string& s) {
        Data.insert(Data.end(), s.begin(), s.end());
        return *this;
    }
    GIFBuilder& Byte(int b) {
        Data.push_back(static_cast<uint8_t>(b));
        return *this;
    }
    GIFBuilder& Word(int w) { return Byte(w & 0xFF).Byte((w >> 8) & 0xFF); }

    // Logical screen with an optional global table of 2^bits entries (colours i -> (i, 2i, 3i)).
    GIFBuilder& Screen(int width, int height, int globalBits, int background = 0) {
        Word(width).Word(height);
        Byte(globalBits ? 0x80 | (globalBits - 1) : 0).Byte(background).Byte(0);
        if (globalBits) Table(globalBits);
        return *this;
    }
    GIFBuilder& Table(int bits) {
        for (int i = 0; i < (1 << bits); ++i) Byte(i).Byte(2 * i).Byte(3 * i);
        return *this;
    }
    GIFBuilder& GraphicControl(int delayHundredths, int disposal, int transparentIndex = -1) {
        Byte(0x21).Byte(0xF9).Byte(4);
        Byte((disposal << 2) | (transparentIndex >= 0 ? 1 : 0)).Word(delayHundredths);
        return Byte(transparentIndex >= 0 ? transparentIndex : 0).Byte(0);
    }
    GIFBuilder& Comment(const std::vector<std::string>& blocks) {
        Byte(0x21).Byte(0xFE);
        for (const std::string& b : blocks) Byte(static_cast<int>(b.size())).Raw(b);
        return Byte(0);
    }
    GIFBuilder& Loop(const char* id, int count) {
        Byte(0x21).Byte(0xFF).Byte(11).Raw(id);
        return Byte(3).Byte(1).Word(count).Byte(0);
    }
    // Image descriptor; localBits > 0 adds a local table.
    GIFBuilder& Descriptor(int left, int top, int width, int height, int localBits = 0, bool interlaced = false) {
        Byte(0x2C).Word(left).Word(top).Word(width).Word(height);
        Byte((localBits ? 0x80 | (localBits - 1) : 0) | (interlaced ? 0x40 : 0));
        if (localBits) Table(localBits);
        return *this;
    }
    // Minimum code size and the pixels as uncompressed LZW codes (a clear code before the
    // table would grow the code size), then the end code and the terminator.
    GIFBuilder& Pixels(int minCodeSize, const std::vector<int>& pixels, bool withEnd = true) {
        return ImageData(minCodeSize, Codes(minCodeSize, pixels, withEnd));
    }
    static std::vector<int> Codes(int m, const std::vector<int>& pixels, bool withEnd = true) {
        std::vector<int> codes;
        const int clear = 1 << m;
        const int perRun = (1 << m) - 2;
        codes.push_back(clear);
        int run = 0;
        for (int p : pixels) {
            if (run == perRun) {
                codes.push_back(clear);
                run = 0;
            }
            codes.push_back(p);
            ++run;
        }
        if (withEnd) codes.push_back(clear + 1);
        return codes;
    }
    // Packs codes of width m + 1 LSB first into sub-blocks of at most 255 bytes.
    GIFBuilder& ImageData(int minCodeSize, const std::vector<int>& codes, int codeWidth = 0) {
        Byte(minCodeSize);
        Bytes packed;
        uint32_t acc = 0;
        int bits = 0;
        int width = codeWidth ? codeWidth : minCodeSize + 1;
        for (int c : codes) {
            acc |= static_cast<uint32_t>(c) << bits;
            bits += width;
            while (bits >= 8) {
                packed.push_back(static_cast<uint8_t>(acc & 0xFF));
                acc >>= 8;
                bits -= 8;
            }
        }
        if (bits > 0) packed.push_back(static_cast<uint8_t>(acc & 0xFF));
        for (size_t i = 0; i < packed.size(); i += 255) {
            size_t n = std::min<size_t>(255, packed.size() - i);
            Byte(static_cast<int>(n));
            Data.insert(Data.end(), packed.begin() + static_cast<long>(i), packed.begin() + static_cast<long>(i + n));
        }
        return Byte(0);
    }
    // Codes with their own widths, for streams where the code size grows.
    GIFBuilder& ImageDataSized(int minCodeSize, const std::vector<std::pair<int, int>>& codes) {
        Byte(minCodeSize);
        Bytes packed;
        uint32_t acc = 0;
        int bits = 0;
        for (auto [c, width] : codes) {
            acc |= static_cast<uint32_t>(c) << bits;
            bits += width;
            while (bits >= 8) {
                packed.push_back(static_cast<uint8_t>(acc & 0xFF));
                acc >>= 8;
                bits -= 8;
            }
        }
        if (bits > 0) packed.push_back(static_cast<uint8_t>(acc & 0xFF));
        Byte(static_cast<int>(packed.size()));
        Data.insert(Data.end(), packed.begin(), packed.end());
        return Byte(0);
    }
    GIFBuilder& Trailer() { return Byte(';'); }

    Bytes Data;
};

}  // namespace corvelle::test
