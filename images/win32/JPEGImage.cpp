/*
 * Keeps the compressed JPEG bytes and their header from a load, and decodes them into a cached
 * bitmap only when the bitmap is first asked for. Drawing goes through that bitmap, and a new load
 * drops the bitmap and palette so that the next request decodes the new data.
 */
#include "JPEGImage.h"

#include <algorithm>

namespace corvelle {

TJPEGPixelFormat TJPEGImage::DefaultPixelFormat() {
    // Taken once, at start-up of the picture class.
    static const TJPEGPixelFormat format = [] {
        HDC screen = ::GetDC(nullptr);
        // Bits per pixel times planes; without a screen DC this counts as 32, which gives 24 bits.
        int bits = screen ? ::GetDeviceCaps(screen, BITSPIXEL) * ::GetDeviceCaps(screen, PLANES) : 32;
        if (screen) ::ReleaseDC(nullptr, screen);
        return bits <= 8 ? jf8Bit : jf24Bit;
    }();
    return format;
}

TJPEGImage::TJPEGImage() { FOptions.PixelFormat = DefaultPixelFormat(); }

void TJPEGImage::LoadFromStream(TStream& stream) {
    int64_t count = stream.Size() - stream.Position();
    std::vector<uint8_t> data(static_cast<size_t>(std::max<int64_t>(count, 0)));
    if (!data.empty()) stream.ReadBuffer(data.data(), static_cast<int64_t>(data.size()));
    // The header is read before any member changes, so a rejected file leaves the previous data,
    // bitmap and palette as they were.
    TJPEGHeader header = ReadJPEGHeader(data.data(), data.size());
    FData = std::move(data);
    FHeader = header;
    FBitmap.reset();
    FPalette.clear();
    Changed();
}

TBitmap& TJPEGImage::Bitmap() {
    if (FBitmap) return *FBitmap;
    auto bitmap = std::make_unique<TBitmap>();
    if (!FData.empty()) {
        TJPEGCallbacks callbacks;
        if (OnProgress) callbacks.OnProgress = [this](int percent) { OnProgress(this, 1, percent, std::string()); };
        // Progress reports stage 0 before decoding, stage 1 with a percentage while decoding, and
        // stage 2 at the end: 100 on success, or 0 with the message on error.
        if (OnProgress) OnProgress(this, 0, 0, std::string());
        TDIBits bits;
        try {
            bits = DecodeJPEG(FData.data(), FData.size(), FOptions, callbacks);
        } catch (const Exception& e) {
            if (OnProgress) OnProgress(this, 2, 0, e.Message());
            throw;
        }
        if (OnProgress) OnProgress(this, 2, 100, std::string());
        bitmap->Assign(bits.ToPixelImage());
        FPalette = bits.Palette;
    }
    // Reached only after a successful decode, so an error leaves FBitmap empty and the next call
    // tries again; with no data, an empty bitmap is cached.
    FBitmap = std::move(bitmap);
    return *FBitmap;
}

void TJPEGImage::Draw(TCanvas& canvas, const RECT& rect) {
    if (Empty()) return;
    canvas.StretchDraw(rect, Bitmap());
}

}  // namespace corvelle
