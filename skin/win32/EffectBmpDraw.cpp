/*
 * Moves TbsEffectBmp pixels to and from GDI. Both directions hand the buffer's own header to GDI
 * as a BITMAPINFO, so the buffer's layout decides the format GDI reads or writes. Reading needs a
 * screen device context, held only for the one GetDIBits call.
 */
#include "EffectBmpDraw.h"

#include <cstring>

#include "SysUtils.h"

namespace corvelle {

namespace {
// The buffer's header is copied byte for byte into a BITMAPINFOHEADER, so the two must be the same
// size.
static_assert(sizeof(BITMAPINFOHEADER) == sizeof(TbsBitmapInfoHeader));

// The screen's device context for the length of one conversion.
class TScreenDC {
public:
    TScreenDC() : FDC(GetDC(nullptr)) {
        // Without a screen context no conversion is possible, and the failure is reported as an
        // exception rather than a null handle.
        if (!FDC) throw EOutOfResources("Out of system resources");
    }
    ~TScreenDC() { ReleaseDC(nullptr, FDC); }
    TScreenDC(const TScreenDC&) = delete;
    TScreenDC& operator=(const TScreenDC&) = delete;
    HDC Handle() const { return FDC; }

private:
    HDC FDC;
};

// Only the header is copied; the colour table of the BITMAPINFO stays zeroed.
BITMAPINFO InfoOf(const TbsEffectBmp& bmp) {
    BITMAPINFO info{};
    std::memcpy(&info.bmiHeader, &bmp.InfoHeader(), sizeof info.bmiHeader);
    return info;
}

}  // namespace

void DrawEffectBmp(const TbsEffectBmp& bmp, HDC dc, int x, int y) {
    // An empty buffer draws nothing.
    if (bmp.Width() <= 0 || bmp.Height() <= 0) return;
    BITMAPINFO info = InfoOf(bmp);
    SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(bmp.Width()), static_cast<DWORD>(bmp.Height()), 0, 0, 0,
                      static_cast<UINT>(bmp.Height()), bmp.Bits(), &info, DIB_RGB_COLORS);
}

TbsEffectBmp EffectBmpFromBitmap(HBITMAP bitmap) {
    BITMAP bm{};
    // A null handle and a handle GetObjectW cannot describe fail the same way.
    if (!bitmap || !GetObjectW(bitmap, sizeof bm, &bm)) throw EInvalidGraphic("Bitmap image is not valid");
    TbsEffectBmp result(bm.bmWidth, bm.bmHeight);
    // A bitmap with no area returns the empty buffer without calling GetDIBits.
    if (bm.bmWidth <= 0 || bm.bmHeight <= 0) return result;
    TScreenDC screen;
    BITMAPINFO info = InfoOf(result);
    // GetDIBits returns zero on failure.
    if (!GetDIBits(screen.Handle(), bitmap, 0, static_cast<UINT>(bm.bmHeight), result.Row(0), &info, DIB_RGB_COLORS))
        throw EInvalidGraphic("Bitmap image is not valid");
    return result;
}

}  // namespace corvelle
