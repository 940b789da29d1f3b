/*
 * Resizes the control to a changed picture (with AutoSize) and repaints it. Paint places the
 * graphic stretched over the client area, centred, or at the top-left corner.
 */
#include "Image.h"

namespace corvelle {

TImage::TImage(TComponent* owner) : TGraphicControl(owner) {
    SetBounds(Left(), Top(), 105, 105);
    FPicture.OnChange = [this](TObject*) { PictureChanged(); };
}

void TImage::SetAutoSize(bool value) {
    FAutoSize = value;
    PictureChanged();
}

void TImage::SetStretch(bool value) {
    FStretch = value;
    Invalidate();
}

void TImage::SetCenter(bool value) {
    FCenter = value;
    Invalidate();
}

void TImage::PictureChanged() {
    // A picture with zero width or height keeps the current bounds.
    if (FAutoSize && FPicture.Width() > 0 && FPicture.Height() > 0)
        SetBounds(Left(), Top(), FPicture.Width(), FPicture.Height());
    Invalidate();
}

void TImage::Paint() {
    TGraphic* graphic = FPicture.Graphic();
    if (!graphic || graphic->Empty()) return;
    RECT dest;
    // Centring gives negative offsets for a larger graphic: a 205-wide graphic in a 105-wide
    // control starts at -50.
    if (FStretch) dest = ClientRect();
    else if (FCenter)
        dest = Bounds((Width() - graphic->Width()) / 2, (Height() - graphic->Height()) / 2, graphic->Width(), graphic->Height());
    else dest = Bounds(0, 0, graphic->Width(), graphic->Height());
    graphic->Draw(Canvas(), dest);
}

}  // namespace corvelle
