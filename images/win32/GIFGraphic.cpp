/*
 * Shows a GIF image as a still picture by converting the image's current frame once into a bitmap,
 * caching it with its frame index and stretching it into the target rectangle. Any change to the
 * image drops that cache and raises this picture's own change notification.
 */
#include "GIFGraphic.h"

namespace corvelle {

UINT TGIFGraphic::ClipboardFormat() {
    // A function-local static, so the format is registered on the first call only.
    static const UINT format = ::RegisterClipboardFormatA("GIF Image");
    return format;
}

TGIFGraphic::TGIFGraphic() {
    ClipboardFormat();
    FTransparent = true;
    FImage.OnChange = [this](TGIFImage&) {
        FFrameBitmap.reset();
        FFrameBitmapIndex = -1;
        Changed();
    };
}

bool TGIFGraphic::Transparent() {
    FImage.SetTransparentFlag(FTransparent);
    return FImage.Transparent();
}

void TGIFGraphic::LoadFromStream(TStream& stream) {
    if (OnProgress)
        FImage.OnProgress = [this](int stage, int percent, const std::string& message) { OnProgress(this, stage, percent, message); };
    else
        FImage.OnProgress = nullptr;
    FImage.LoadFromStream(stream);
}

void TGIFGraphic::Draw(TCanvas& canvas, const RECT& rect) {
    const int index = FImage.CurrentFrameIndex();
    if (index < 0) return;
    TGIFFrame& frame = FImage.Frame(index);
    // Rebuilt only when there is no cached bitmap or the cached one belongs to another frame.
    if (!FFrameBitmap || FFrameBitmapIndex != index) {
        auto bitmap = std::make_unique<TBitmap>();
        bitmap->Assign(frame.Bitmap().ToPixelImage());
        FFrameBitmap = std::move(bitmap);
        FFrameBitmapIndex = index;
    }
    const bool leaveOut = Transparent() && frame.TransparentColor() != TGIFImage::clNone;
    FFrameBitmap->SetTransparent(leaveOut);
    if (leaveOut) FFrameBitmap->SetTransparentColor(frame.TransparentColor());
    canvas.StretchDraw(rect, *FFrameBitmap);
}

}  // namespace corvelle
