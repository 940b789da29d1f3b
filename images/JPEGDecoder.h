// JPEG decoding through libjpeg (IJG v62 interface) from memory into DIB bits.
// Every libjpeg error surfaces as EJPEG "JPEG error #<libjpeg message code>"; libjpeg never
// exits the process or prints. Portable: the Win32 JPEG picture class builds on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "DIBits.h"
#include "SysUtils.h"

namespace corvelle {

enum TJPEGScale { jsFullSize, jsHalf, jsQuarter, jsEighth };
enum TJPEGPixelFormat { jf24Bit, jf8Bit };
enum TJPEGPerformance { jpBestQuality, jpBestSpeed };

struct TJPEGDecodeOptions {
    TJPEGScale Scale = jsFullSize;
    bool Smoothing = true;
    bool Grayscale = false;
    TJPEGPixelFormat PixelFormat = jf24Bit;
    TJPEGPerformance Performance = jpBestQuality;
    // Progressive files are delivered scan by scan through OnScan.
    bool ProgressiveDisplay = false;
};

struct TJPEGHeader {
    int Width = 0;
    int Height = 0;
    bool Grayscale = false;
    bool Progressive = false;  // several scans
};

// Images above this many pixels (4096 x 4096) are refused before libjpeg allocates for them:
// a banner never needs more, and a 32-bit process has little address space to spare.
inline constexpr int64_t JPEGMaxPixels = int64_t{1} << 24;
// A progressive file needs a handful of scans; thousands only burn time.
inline constexpr int JPEGMaxScans = 1000;

struct TJPEGCallbacks {
    // Percent done while decoding (libjpeg's progress monitor).
    std::function<void(int percent)> OnProgress;
    // With ProgressiveDisplay on: the picture after each scan of a progressive file.
    std::function<void(const TDIBits& bits)> OnScan;
};

TJPEGHeader ReadJPEGHeader(const uint8_t* data, size_t size);
TDIBits DecodeJPEG(const uint8_t* data, size_t size, const TJPEGDecodeOptions& options = {},
                   const TJPEGCallbacks& callbacks = {});

}  // namespace corvelle
