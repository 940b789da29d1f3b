/*
 * Checks the clamping and thumb arithmetic of TbsScrollRange, built as {Min, Max, Position,
 * PageSize}. With a page, the last reachable position is Max - PageSize + 1; without one, it is
 * Max. Changing the range or page size pulls Position back into range. Converting between thumb
 * and position round-trips across the track.
 */
#include <gtest/gtest.h>

#include "SkinScrollRange.h"

using namespace corvelle;

TEST(ScrollRange, PositionIsClampedToTheLastPage) {
    TbsScrollRange r{0, 100, 0, 10};
    // With page 10 the last position is 100 - 10 + 1 = 91, so 95 is lowered to 91 and SetPosition
    // reports a change.
    EXPECT_TRUE(r.SetPosition(95));
    EXPECT_EQ(r.Position, 91);
    EXPECT_FALSE(r.SetPosition(200));  // already at the end: no change
    EXPECT_TRUE(r.SetPosition(-3));
    EXPECT_EQ(r.Position, 0);
    TbsScrollRange noPage{0, 100, 0, 0};
    noPage.SetPosition(150);
    EXPECT_EQ(noPage.Position, 100);
}

TEST(ScrollRange, PageSizeLargerThanTheRangeIsIgnored) {
    TbsScrollRange r{0, 100, 50, 0};
    // The range holds Max - Min + 1 = 101 values, and a page plus the position must fit in it: 60
    // + 50 overflows, while 51 + 50 = 101 just fits.
    EXPECT_FALSE(r.SetPageSize(60));  // 101 < 60 + 50
    EXPECT_EQ(r.PageSize, 0);
    EXPECT_TRUE(r.SetPageSize(51));
    EXPECT_EQ(r.PageSize, 51);
}

TEST(ScrollRange, ShrinkingTheRangePullsThePositionBack) {
    TbsScrollRange r{0, 100, 80, 10};
    r.SetMax(50);
    // The new last position is 50 - 10 + 1 = 41. In the next case 5 - 10 + 1 = -4, which is raised
    // to Min.
    EXPECT_EQ(r.Position, 41);
    TbsScrollRange small{0, 100, 0, 10};
    small.SetMax(5);
    EXPECT_EQ(small.Position, 0);  // never below Min
    TbsScrollRange noPage{0, 100, 80, 0};
    noPage.SetMax(30);
    EXPECT_EQ(noPage.Position, 30);
    noPage.SetMin(40);
    EXPECT_EQ(noPage.Position, 40);
}

TEST(ScrollRange, ThumbGeometryAndDragAreInverse) {
    TbsScrollRange r{0, 999, 0, 100};  // a tenth of the content visible
    int track = 200;
    // 1000 values with a page of 100 give a thumb of 200 * 100 / 1000 = 20, unless the standard
    // thumb passed in is longer.
    int thumb = r.ThumbLength(track, 17);
    EXPECT_EQ(thumb, 20);
    EXPECT_EQ(r.ThumbLength(track, 30), 30);  // never shorter than the standard thumb
    EXPECT_EQ(r.ThumbOffset(track, thumb), 0);
    r.SetPosition(r.MaxPosition());
    EXPECT_EQ(r.ThumbOffset(track, thumb), track - thumb);
    EXPECT_EQ(r.PositionFromThumb(track - thumb, track, thumb), 900);
    EXPECT_EQ(r.PositionFromThumb(track * 5, track, thumb), 900);  // clamped past the end
    EXPECT_EQ(r.PositionFromThumb(-40, track, thumb), 0);
    // Half the free track, 90 of 180, maps to half the last position, 900 / 2 = 450.
    EXPECT_EQ(r.PositionFromThumb((track - thumb) / 2, track, thumb), 450);
}
