// Drawing a TbsEffectBmp on a device context and filling one from a bitmap handle.
#pragma once

#include <windows.h>

#include "EffectBmp.h"

namespace corvelle {

// Copies the whole buffer to dc at (x, y), unscaled.
void DrawEffectBmp(const TbsEffectBmp& bmp, HDC dc, int x, int y);
// The bitmap's pixels converted to 24 bits through a display device context.
TbsEffectBmp EffectBmpFromBitmap(HBITMAP bitmap);

}  // namespace corvelle
