/*
 * Wraps a platform image list with a fixed cell size. The constructor creates it with 32-bit
 * colour and a mask, AddMasked copies a bitmap's cells into it, and Draw paints one cell
 * transparently. The list handle is destroyed with the object.
 */
#include "TbsImageList.h"

namespace corvelle {

TbsImageList::TbsImageList(TComponent* owner, int width, int height)
    : TComponent(owner), FWidth(width), FHeight(height) {
    // A zero or negative cell size is refused before any list is created.
    if (width <= 0 || height <= 0)
        throw EInvalidGraphicOperation(Format("Invalid image list size %dx%d", width, height));
    FHandle.reset(::ImageList_Create(width, height, ILC_COLOR32 | ILC_MASK, 4, 4));
    if (!FHandle) throw EOutOfResources("Cannot create an image list");
}

int TbsImageList::Count() const { return ::ImageList_GetImageCount(FHandle.get()); }

int TbsImageList::AddMasked(TBitmap& bitmap, TColor maskColor) {
    if (bitmap.Width() < FWidth || bitmap.Height() < FHeight)
        throw EInvalidGraphicOperation(Format("Bitmap %dx%d is smaller than one %dx%d image", bitmap.Width(),
                                              bitmap.Height(), FWidth, FHeight));
    // The list copies the cells; it needs a bitmap that no device context holds.
    int count = bitmap.Width() / FWidth, w = count * FWidth;
    // Only whole cells are copied. A 40-pixel-wide bitmap with 16-pixel cells gives count 2 and w
    // 32, and its last 8 columns are dropped.
    HDC screen = ::GetDC(nullptr);
    TGdiHandle<HBITMAP> cells(::CreateCompatibleBitmap(screen, w, FHeight));
    HDC mem = ::CreateCompatibleDC(screen);
    ::ReleaseDC(nullptr, screen);
    if (!cells || !mem) {
        if (mem) ::DeleteDC(mem);
        throw EOutOfResources("Out of system resources");
    }
    // The old object goes back into the DC before the DC is deleted, so cells is no longer
    // selected when it is handed to the list.
    HGDIOBJ old = ::SelectObject(mem, cells.Get());
    ::BitBlt(mem, 0, 0, w, FHeight, bitmap.Canvas().Handle(), 0, 0, SRCCOPY);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    HBITMAP h = cells.Get();
    // The list splits h into images of its cell width and returns the index of the first new one,
    // or -1 on failure.
    int first = ::ImageList_AddMasked(FHandle.get(), h, ColorToRGB(maskColor));
    if (first < 0) throw EOutOfResources("Cannot add to an image list");
    return first;
}

void TbsImageList::Clear() { ::ImageList_RemoveAll(FHandle.get()); }

void TbsImageList::Draw(TCanvas& canvas, int x, int y, int index) const {
    if (index < 0 || index >= Count()) return;
    ::ImageList_Draw(FHandle.get(), index, canvas.Handle(), x, y, ILD_TRANSPARENT);
}

}  // namespace corvelle
