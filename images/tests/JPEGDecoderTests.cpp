/*
 * Runs ReadJPEGHeader and DecodeJPEG on fixture files from the test data directory and checks the
 * reported sizes, output bit depths, colours and error codes. Decoding failures arrive as EJPEG,
 * whose message embeds a libjpeg error number. The tests include libjpeg's headers to name the
 * expected JERR_ constants and build the same text with JpegError. Colours are compared within a
 * tolerance by Near because JPEG is lossy. The progressive fixture also drives the progress and
 * per-scan callbacks, and the fuzz seed and regression directories are run at the end.
 */
#include "JPEGDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" {
#include <jerror.h>
#include <jpeglib.h>
}

using namespace corvelle;

namespace {

// An unopened file yields an empty vector, so tests that need a fixture assert that it is
// non-empty.
std::vector<uint8_t> Fixture(const std::string& name) {
    std::ifstream in(std::string(CORVELLE_IMAGES_TEST_DATA) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Compares only the low three bytes, one channel at a time, and ignores the top byte. For example,
// 0xF00A08 against 0xFF0000 differs by 15, 10 and 8, which is within 24.
bool Near(uint32_t pixel, uint32_t expected, int tolerance = 24) {
    for (int shift : {0, 8, 16}) {
        int a = static_cast<int>((pixel >> shift) & 0xFF), b = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - b) > tolerance) return false;
    }
    return true;
}

// Must match the text that EJPEG carries for a libjpeg error code.
std::string JpegError(int code) { return "JPEG error #" + std::to_string(code); }

}  // namespace

TEST(JPEGDecoder, Headers) {
    struct Case {
        const char* File;
        int Width, Height;
        bool Grayscale, Progressive;
    };
    // The CMYK fixture is reported as neither grayscale nor progressive.
    const Case cases[] = {
        {"halves.jpg", 16, 8, false, false},
        {"progressive.jpg", 16, 8, false, true},
        {"gray.jpg", 10, 6, true, false},
        {"cmyk.jpg", 12, 4, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.File);
        auto data = Fixture(c.File);
        ASSERT_FALSE(data.empty());
        TJPEGHeader h = ReadJPEGHeader(data.data(), data.size());
        EXPECT_EQ(h.Width, c.Width);
        EXPECT_EQ(h.Height, c.Height);
        EXPECT_EQ(h.Grayscale, c.Grayscale);
        EXPECT_EQ(h.Progressive, c.Progressive);
    }
}

// The left half of halves.jpg is red, the right half blue, in every output format.
TEST(JPEGDecoder, PixelsInEachOutputFormat) {
    struct Case {
        const char* Name;
        const char* File;
        TJPEGDecodeOptions Options;
        int BitCount, Width;
    };
    TJPEGDecodeOptions eightBit;
    eightBit.PixelFormat = jf8Bit;
    TJPEGDecodeOptions fast;
    fast.Performance = jpBestSpeed;
    fast.PixelFormat = jf8Bit;
    TJPEGDecodeOptions half;
    half.Scale = jsHalf;
    // Half scale turns the 16-pixel width into 8. Every fixture here is twice as wide as it is
    // high, so the height is checked as Width / 2.
    const Case cases[] = {
        {"defaults", "halves.jpg", {}, 24, 16},
        {"progressive", "progressive.jpg", {}, 24, 16},
        {"8 bits", "halves.jpg", eightBit, 8, 16},
        {"best speed", "halves.jpg", fast, 8, 16},
        {"half scale", "halves.jpg", half, 24, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto data = Fixture(c.File);
        TDIBits bits = DecodeJPEG(data.data(), data.size(), c.Options);
        EXPECT_EQ(bits.BitCount, c.BitCount);
        ASSERT_EQ(bits.Width, c.Width);
        EXPECT_EQ(bits.Height, c.Width / 2);
        // (1, 1) lies in the red left half, and two pixels in from the bottom-right corner lies in
        // the blue right half.
        EXPECT_TRUE(Near(bits.Pixel(1, 1), 0xFF0000)) << std::hex << bits.Pixel(1, 1);
        EXPECT_TRUE(Near(bits.Pixel(bits.Width - 2, bits.Height - 2), 0x0000FF)) << std::hex << bits.Pixel(bits.Width - 2, 1);
    }
}

TEST(JPEGDecoder, GrayscaleAndCmykSources) {
    auto gray = Fixture("gray.jpg");
    TDIBits g = DecodeJPEG(gray.data(), gray.size());
    // Grayscale output is quantised to a palette of grays.
    EXPECT_EQ(g.BitCount, 8);
    // Grey output is held to a tighter tolerance of 6.
    EXPECT_TRUE(Near(g.Pixel(5, 3), 0x666666, 6)) << std::hex << g.Pixel(5, 3);

    auto cmyk = Fixture("cmyk.jpg");
    TDIBits c = DecodeJPEG(cmyk.data(), cmyk.size());
    EXPECT_EQ(c.BitCount, 24);
    // CMYK-to-RGB conversion is less exact, so a tolerance of 40 is used.
    EXPECT_TRUE(Near(c.Pixel(6, 2), 0xFF0000, 40)) << std::hex << c.Pixel(6, 2);

    TJPEGDecodeOptions grayOut;
    grayOut.Grayscale = true;
    auto colour = Fixture("halves.jpg");
    TDIBits r = DecodeJPEG(colour.data(), colour.size(), grayOut);
    uint32_t p = r.Pixel(1, 1);
    EXPECT_EQ(r.BitCount, 8);
    // All three channels equal means the palette entry is a grey.
    EXPECT_EQ(p & 0xFF, (p >> 8) & 0xFF);
    EXPECT_EQ(p & 0xFF, (p >> 16) & 0xFF);
}

TEST(JPEGDecoder, ErrorsCarryLibjpegCodes) {
    auto good = Fixture("halves.jpg");
    struct Case {
        const char* Name;
        std::vector<uint8_t> Data;
        int Code;
    };
    // Only the SOI marker remains. libjpeg's memory source supplies an EOI at the end of the data,
    // so the result is an image-less stream instead of a read error.
    std::vector<uint8_t> noFrame(good.begin(), good.begin() + 2);  // SOI only, then the fake EOI
    std::vector<uint8_t> badMarker = good;
    // Bytes 2 and 3 hold the marker after SOI; byte 3 is its code.
    badMarker[3] = 0x02;  // the marker after SOI is not a valid one
    const Case cases[] = {
        {"empty", {}, JERR_NO_SOI},
        {"not a JPEG", {'G', 'I', 'F', '8', '9', 'a'}, JERR_NO_SOI},
        {"no image after SOI", noFrame, JERR_NO_IMAGE},
        {"unknown marker", badMarker, JERR_UNKNOWN_MARKER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Header-only reading and full decoding must raise the same code for each input.
        for (bool header : {true, false}) {
            try {
                if (header) ReadJPEGHeader(c.Data.data(), c.Data.size());
                else DecodeJPEG(c.Data.data(), c.Data.size());
                ADD_FAILURE() << "accepted";
            } catch (const EJPEG& e) {
                EXPECT_EQ(e.Message(), JpegError(c.Code));
            }
        }
    }
}

// Two components of an unknown colour space are neither grey nor RGB nor CMYK: refused in
// every output format (reading them as RGB ran past the row).
TEST(JPEGDecoder, UnknownComponentLayoutsAreRefused) {
    TJPEGDecodeOptions eightBit;
    eightBit.PixelFormat = jf8Bit;
    for (const char* file : {"two-components.jpg"}) {
        auto data = Fixture(file);
        ASSERT_FALSE(data.empty());
        for (const TJPEGDecodeOptions& options : {TJPEGDecodeOptions{}, eightBit}) {
            SCOPED_TRACE(std::string(file) + (options.PixelFormat == jf8Bit ? " 8 bits" : " 24 bits"));
            try {
                DecodeJPEG(data.data(), data.size(), options);
                ADD_FAILURE() << "decoded";
            } catch (const EJPEG& e) {
                EXPECT_EQ(e.Message(), JpegError(JERR_CONVERSION_NOTIMPL));
            }
        }
    }
}

TEST(JPEGDecoder, OversizedImageIsRefusedBeforeDecoding) {
    auto data = Fixture("halves.jpg");
    // Patch the frame header (SOF0: FF C0, length, precision, height, width) to 30000 x 30000.
    size_t sof = 0;
    // The loop keeps the last FF C0 it finds. sof stays 0 if none is found, because offset 0 holds
    // SOI.
    for (size_t i = 0; i + 1 < data.size(); ++i)
        if (data[i] == 0xFF && data[i + 1] == 0xC0) sof = i;
    ASSERT_NE(sof, 0u);
    // The height sits at sof+5..6 and the width at sof+7..8, both big-endian; 0x7530 = 30000.
    data[sof + 5] = 0x75, data[sof + 6] = 0x30, data[sof + 7] = 0x75, data[sof + 8] = 0x30;
    // Already the header is refused: a picture is loaded from its header, and one that can
    // never be drawn must fail there.
    for (bool headerOnly : {true, false}) {
        try {
            if (headerOnly) ReadJPEGHeader(data.data(), data.size());
            else DecodeJPEG(data.data(), data.size());
            ADD_FAILURE() << headerOnly;
        } catch (const EJPEG& e) {
            EXPECT_EQ(e.Message(), JpegError(JERR_IMAGE_TOO_BIG)) << headerOnly;
        }
    }
}

// libjpeg only warns about a premature end; the picture keeps its size.
TEST(JPEGDecoder, TruncatedDataIsNoError) {
    auto data = Fixture("halves.jpg");
    data.resize(data.size() - 8);  // the end of the entropy-coded data and EOI
    TDIBits bits;
    ASSERT_NO_THROW(bits = DecodeJPEG(data.data(), data.size()));
    EXPECT_EQ(bits.Width, 16);
    // All 8 rows are still allocated even though the data stops early.
    EXPECT_EQ(bits.Bits.size(), 8u * static_cast<size_t>(bits.Stride));
}

TEST(JPEGDecoder, ProgressAndScanCallbacks) {
    auto data = Fixture("progressive.jpg");
    std::vector<int> percents;
    int scans = 0;
    TJPEGCallbacks callbacks;
    callbacks.OnProgress = [&](int p) { percents.push_back(p); };
    callbacks.OnScan = [&](const TDIBits& bits) {
        ++scans;
        EXPECT_EQ(bits.Width, 16);
    };
    TJPEGDecodeOptions options;
    // Progressive display makes OnScan deliver a bitmap per scan, so a multi-scan file triggers it
    // more than once.
    options.ProgressiveDisplay = true;
    TDIBits bits = DecodeJPEG(data.data(), data.size(), options, callbacks);
    EXPECT_GT(scans, 1);
    ASSERT_FALSE(percents.empty());
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()) || percents.back() <= 100);
    // (14, 6) lies in the blue right half of the final image.
    EXPECT_TRUE(Near(bits.Pixel(14, 6), 0x0000FF));

    // A callback that cancels gets its own exception back, not a JPEG error.
    callbacks.OnProgress = [](int) { throw EAbort("cancelled"); };
    // The callback's EAbort passes through the decoder unchanged instead of being reported as
    // EJPEG.
    EXPECT_THROW(DecodeJPEG(data.data(), data.size(), {}, callbacks), EAbort);
}

// Seeds decode; inputs the fuzzer once found troublesome fail only with EJPEG.
TEST(JPEGDecoder, FuzzSeedsAndRegressions) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(CORVELLE_IMAGES_FUZZ_DIR);
    int seeds = 0;
    for (const char* kind : {"seeds", "regressions"}) {
        const bool valid = std::string(kind) == "seeds";
        fs::path dir = root / kind / "fuzz_jpeg";
        if (!fs::exists(dir)) continue;
        for (const auto& entry : fs::directory_iterator(dir)) {
            SCOPED_TRACE(entry.path().string());
            std::ifstream in(entry.path(), std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // Only EJPEG is caught. Any other exception, even from a regression input, fails the
            // test.
            try {
                TDIBits bits = DecodeJPEG(bytes.data(), bytes.size());
                EXPECT_EQ(bits.Bits.size(), static_cast<size_t>(bits.Height) * static_cast<size_t>(bits.Stride));
            } catch (const EJPEG& e) {
                if (valid) ADD_FAILURE() << e.Message();
            }
            seeds += valid;
        }
    }
    // Fails if the seeds directory was missing or empty.
    EXPECT_GT(seeds, 0);
}
