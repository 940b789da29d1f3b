// Types shared by the toolkit, the skin data and the skinned controls, in one place so that
// every unit can include any mix of them. Portable: no platform headers.
#pragma once

#include <cstdint>

namespace corvelle {

// 0x00BBGGRR for plain RGB; 0xFF000000 | index names a system colour.
using TColor = int32_t;

enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = uint8_t;  // a set of TFontStyle bits

enum class TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };

// Skin messages, sent to forms and passed on to the skinned controls.
enum : unsigned {
    SkinChanging = 1225,
    SkinChanged = 1226,
    SkinChangedFinal = 1227,
    StringsChanged = 1274,
};

}  // namespace corvelle
