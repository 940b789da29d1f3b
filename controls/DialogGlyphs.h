// The open dialog's tool-bar glyphs ("BS_BACK", "BS_UP", "BS_NEWFOLDER", "BS_LVSTYLE"), bitmap
// resources of the program. An executable carries them by linking corvelle_dialog_glyphs.
#pragma once

#include "Graphics.h"

namespace corvelle {

// Loads the bitmap resource name of the running program into bitmap; false (bitmap left as
// it was) when the program has no such resource.
bool LoadDialogGlyph(TBitmap& bitmap, const char* name);

}  // namespace corvelle
