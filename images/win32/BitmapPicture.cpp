/*
 * Loads a bitmap from a stream, signals the change, and draws it stretched.
 */
#include "BitmapPicture.h"

namespace corvelle {

void TBitmapPicture::LoadFromStream(TStream& stream) {
    FBitmap.LoadFromStream(stream);
    Changed();
}

void TBitmapPicture::Draw(TCanvas& canvas, const RECT& rect) { canvas.StretchDraw(rect, FBitmap); }

}  // namespace corvelle
