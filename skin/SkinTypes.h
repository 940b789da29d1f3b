// Geometry and enumerations shared by the skin data, its definition parser and the effects.
// Portable: no platform headers.
#pragma once

#include <cstdint>

#include "ControlTypes.h"  // TColor, TFontStyles, TAlignment

namespace corvelle {

// A rectangle in picture or window pixels; right and bottom are exclusive.
struct TSkinRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;

    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    // The definition's notion of empty: no positive width or height.
    bool IsEmpty() const { return Width() <= 0 || Height() <= 0; }
    friend bool operator==(const TSkinRect&, const TSkinRect&) = default;
};

struct TSkinPoint {
    int X = 0, Y = 0;

    // A point with a zero coordinate counts as not given.
    bool IsUnset() const { return X == 0 || Y == 0; }
    friend bool operator==(const TSkinPoint&, const TSkinPoint&) = default;
};

enum class TbsMorphKind : uint8_t { mkDefault, mkGradient, mkLeftGradient, mkRightGradient, mkLeftSlide, mkRightSlide, mkPush };

enum class TbsInactiveEffect : uint8_t { ieBrightness, ieDarkness, ieGrayScale, ieNoise, ieSplitBlur, ieInvert };

enum class TbsStdCommand : uint8_t { cmClose, cmMaximize, cmMinimize, cmSysMenu, cmDefault, cmRollUp, cmMinimizeToTray };

}  // namespace corvelle
