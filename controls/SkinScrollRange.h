// Position, range and thumb geometry rules of the skinned scroll bar. Portable.
#pragma once

namespace corvelle {

struct TbsScrollRange {
    int Min = 0;
    int Max = 100;
    int Position = 0;
    int PageSize = 0;

    // Clamps to [Min, Max - PageSize + 1] (to [Min, Max] without a page); true when it moved.
    bool SetPosition(int value);
    // Accepted only when Max - Min + 1 >= page + Position; true when taken.
    bool SetPageSize(int page);
    // Moves Position back into the new range (no change event).
    void SetMax(int value);
    void SetMin(int value);
    // The largest position a thumb drag or a page step can reach.
    int MaxPosition() const;

    // Thumb length and offset along a track of trackLength pixels.
    int ThumbLength(int trackLength, int standardThumb) const;
    int ThumbOffset(int trackLength, int thumbLength) const;
    // Position for a thumb whose start is at thumbStart pixels in the track (drag).
    int PositionFromThumb(int thumbStart, int trackLength, int thumbLength) const;
};

}  // namespace corvelle
