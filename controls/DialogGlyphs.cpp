/*
 * Loads a bitmap resource of the running executable as a DIB section and copies it into a TBitmap
 * through a temporary memory device context. TMemoryDC deletes its context when it leaves scope,
 * on every return path.
 */
#include "DialogGlyphs.h"

#include <cstdlib>

namespace corvelle {

namespace {
struct TMemoryDC {
    HDC Handle = ::CreateCompatibleDC(nullptr);
    ~TMemoryDC() {
        if (Handle) ::DeleteDC(Handle);
    }
};
}  // namespace

bool LoadDialogGlyph(TBitmap& bitmap, const char* name) {
    TGdiHandle<HBITMAP> loaded(static_cast<HBITMAP>(
        ::LoadImageA(::GetModuleHandleA(nullptr), name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    if (!loaded) return false;
    BITMAP info{};
    // A negative bmHeight marks a top-down DIB, so any non-zero height is accepted and made
    // positive with std::abs when the size is set.
    if (!::GetObjectA(loaded.Get(), sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight == 0) return false;
    TMemoryDC dc;
    if (!dc.Handle) return false;
    // The previous object is kept and selected back after the copy, so the loaded bitmap is no
    // longer in the context when it is deleted.
    HGDIOBJ old = ::SelectObject(dc.Handle, loaded.Get());
    bitmap.SetSize(info.bmWidth, std::abs(info.bmHeight));
    ::BitBlt(bitmap.Canvas().Handle(), 0, 0, bitmap.Width(), bitmap.Height(), dc.Handle, 0, 0, SRCCOPY);
    ::SelectObject(dc.Handle, old);
    return true;
}

}  // namespace corvelle
