/*
 * Keeps a scroll bar's position inside its range and converts between positions and thumb pixels.
 * The setters pull Position back into range. ThumbOffset and PositionFromThumb map the same span
 * (Max - Min, less a page when there is one) onto the track minus the thumb, so each reverses the
 * other up to rounding.
 */
#include "SkinScrollRange.h"

#include <algorithm>
#include <cmath>

namespace corvelle {

// For example, Min 0, Max 100 and page 10 give a last position of 91, where the page covers 91 to
// 100.
int TbsScrollRange::MaxPosition() const { return PageSize > 0 ? Max - PageSize + 1 : Max; }

bool TbsScrollRange::SetPosition(int value) {
    // Taking the larger of Min and MaxPosition keeps the upper bound from falling below Min when
    // the page exceeds the range, as std::clamp requires.
    int hi = std::max(Min, MaxPosition());
    int v = std::clamp(value, Min, hi);
    if (v == Position) return false;
    Position = v;
    return true;
}

bool TbsScrollRange::SetPageSize(int page) {
    // The sums are computed in long long so they cannot overflow int. For example, with range 0 to
    // 100 and Position 95, page 6 is accepted (101 >= 101) and page 7 is refused.
    if (page < 0 || static_cast<long long>(Max) - Min + 1 < static_cast<long long>(page) + Position) return false;
    PageSize = page;
    return true;
}

void TbsScrollRange::SetMax(int value) {
    Max = value;
    if (PageSize > 0) {
        // For example, Min 0, Position 50, page 10 and a new Max of 55: 55 < 60, so Position
        // becomes 46.
        if (Max - Min < PageSize + Position) Position = std::max(Min, Max - Min - PageSize + 1);
    } else {
        Position = std::min(Position, Max);
    }
}

void TbsScrollRange::SetMin(int value) {
    Min = value;
    if (Position < Min) Position = Min;
}

int TbsScrollRange::ThumbLength(int trackLength, int standardThumb) const {
    // Without a page the thumb has the standard length, capped at the track.
    if (PageSize <= 0) return std::min(standardThumb, trackLength);
    long long span = static_cast<long long>(Max) - Min + 1;
    // The length is proportional to the page. For example, track 200, page 10 and span 101 give
    // 19, which the clamp then raises to at least the standard thumb.
    int len = span > 0 ? static_cast<int>(static_cast<long long>(trackLength) * PageSize / span) : trackLength;
    return std::clamp(len, std::min(standardThumb, trackLength), trackLength);
}

int TbsScrollRange::ThumbOffset(int trackLength, int thumbLength) const {
    long long span = PageSize > 0 ? static_cast<long long>(Max) - Min - PageSize + 1 : static_cast<long long>(Max) - Min;
    if (span <= 0) return 0;
    double f = static_cast<double>(Position - Min) / static_cast<double>(span);
    f = std::clamp(f, 0.0, 1.0);
    // For example, Position 45 of span 91, track 200 and thumb 20: f is about 0.4945, and 180 * f
    // is about 89.01, rounded to 89.
    return static_cast<int>(std::lround(f * (trackLength - thumbLength)));
}

int TbsScrollRange::PositionFromThumb(int thumbStart, int trackLength, int thumbLength) const {
    // The usable track is the track minus half a thumb at each end.
    int usable = trackLength - thumbLength;
    double f = usable > 0 ? static_cast<double>(thumbStart) / usable : 0.0;
    f = std::clamp(f, 0.0, 1.0);
    long long span = PageSize > 0 ? static_cast<long long>(Max) - Min - PageSize + 1 : static_cast<long long>(Max) - Min;
    // The reverse of the example above: thumbStart 89 over 180 usable pixels times span 91 is
    // about 44.99, rounded to 45, plus Min.
    return static_cast<int>(std::lround(f * static_cast<double>(std::max(0LL, span)))) + Min;
}

}  // namespace corvelle
