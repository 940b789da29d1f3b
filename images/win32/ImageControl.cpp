/*
 * Paint fills the background with the parent's colour and then calls the subclass's PaintImage
 * with the drawing flag set. PaintParentPicture copies the parent's rendering into this canvas and
 * sets FPaintCopy, which turns Paint into a no-op while the copy is made.
 */
#include "ImageControl.h"

namespace corvelle {

TImageControl::TImageControl(TComponent* owner) : TGraphicControl(owner), FGuiThreadId(::GetCurrentThreadId()) {
    SetBounds(Left(), Top(), 105, 105);
}

TImageControl::~TImageControl() { FDestroying = true; }

void TImageControl::Paint() {
    // The parent is being painted into this control's background: this control is not part of it.
    if (FPaintCopy) return;
    TCanvas& canvas = Canvas();
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    canvas.Brush().SetColor(Parent() ? Parent()->Color() : Color());
    canvas.FillRect(ClientRect());
    // Saved and restored rather than cleared, so a nested Paint leaves the outer flag intact, also
    // when PaintImage throws.
    const bool saved = FDrawing;
    FDrawing = true;
    try {
        PaintImage();
    } catch (...) {
        FDrawing = saved;
        throw;
    }
    FDrawing = saved;
}

void TImageControl::PictureChanged() {
    if (FDestroying) return;
    AdjustSize();
    Invalidate();
}

void TImageControl::PaintImageNow() {
    // On another thread the parent's device context is clipped to this control and its origin
    // moved to the control's top-left corner before PaintTo.
    if (::GetCurrentThreadId() == FGuiThreadId) {
        Repaint();
        return;
    }
    TWinControl* parent = Parent();
    if (!parent || !parent->HandleAllocated()) return;
    HWND hwnd = parent->Handle();
    HDC dc = ::GetDC(hwnd);
    if (!dc) return;
    try {
        TSavedDCState saved(dc);
        ::IntersectClipRect(dc, Left(), Top(), Left() + Width(), Top() + Height());
        ::SetViewportOrgEx(dc, Left(), Top(), nullptr);
        PaintTo(dc);
    } catch (...) {
        ::ReleaseDC(hwnd, dc);
        throw;
    }
    ::ReleaseDC(hwnd, dc);
}

void TImageControl::PaintParentPicture() {
    TWinControl* parent = Parent();
    if (!parent || Width() <= 0 || Height() <= 0) return;
    TBitmap picture;
    // The parent paints this control too (as nothing, see Paint), which rebinds its canvas.
    HDC own = Canvas().Handle();
    FPaintCopy = true;
    try {
        parent->PaintToBitmap(picture);
    } catch (...) {
        FPaintCopy = false;
        Canvas().SetHandle(own);
        throw;
    }
    FPaintCopy = false;
    Canvas().SetHandle(own);
    if (picture.Empty()) return;
    ::BitBlt(Canvas().Handle(), 0, 0, Width(), Height(), picture.Canvas().Handle(), Left(), Top(), SRCCOPY);
}

}  // namespace corvelle
