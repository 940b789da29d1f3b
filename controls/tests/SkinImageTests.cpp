// The shared routine that builds a section's picture at any size, and the geometry rules.
#include <gtest/gtest.h>

#include "SkinImage.h"

using namespace corvelle;

namespace {

// Every pixel names its own place: x in the low byte, y in the next one.
TPixelImage Coordinates(int w, int h) {
    TPixelImage p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.At(x, y) = static_cast<uint32_t>(x | (y << 8));
    return p;
}
int SrcX(const TPixelImage& img, int x, int y) { return static_cast<int>(img.At(x, y) & 0xFF); }
int SrcY(const TPixelImage& img, int x, int y) { return static_cast<int>((img.At(x, y) >> 8) & 0xFF); }

TbsSkinGeometry Section(TSkinRect skin, TSkinPoint lt, TSkinPoint rt, TSkinPoint lb, TSkinPoint rb, TSkinRect cl = {}) {
    return TbsSkinGeometry{skin, lt, rt, lb, rb, cl};
}

}  // namespace

TEST(SkinGeometry, ResizeModeAndSizeFollowTheGivenPoints) {
    struct Case {
        TbsSkinGeometry g;
        int mode, width, height;  // size a 100 x 50 control takes
    } cases[] = {
        {Section({}, {}, {}, {}, {}), -1, 100, 50},
        {Section({10, 10, 40, 30}, {}, {}, {}, {}), 0, 30, 20},
        {Section({10, 10, 40, 30}, {3, 0}, {27, 0}, {}, {}), 2, 100, 20},
        {Section({10, 10, 40, 30}, {0, 4}, {}, {0, 16}, {}), 3, 30, 50},
        {Section({10, 10, 40, 30}, {3, 4}, {27, 4}, {3, 16}, {27, 16}), 1, 100, 50},
        // A horizontal scroll bar's points have a zero y: still given.
        {Section({0, 0, 60, 19}, {19, 0}, {41, 0}, {19, 19}, {41, 19}), 1, 100, 50},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bsResizeMode(c.g), c.mode);
        int w = 100, h = 50;
        bsSizeForSkin(c.g, w, h);
        EXPECT_EQ(w, c.width) << "mode " << c.mode;
        EXPECT_EQ(h, c.height) << "mode " << c.mode;
    }
}

TEST(SkinGeometry, SubRectanglesMoveWithTheGains) {
    // A 60 x 50 group box: fixed 4-pixel sides, caption strip above y = 22, bottom from 46.
    auto g = Section({100, 0, 160, 50}, {4, 22}, {56, 22}, {4, 46}, {56, 46}, {4, 24, 56, 46});
    struct Case {
        TSkinRect in, out;
    } cases[] = {
        {{4, 24, 56, 46}, {4, 24, 196, 146}},   // client area stretches
        {{8, 0, 56, 21}, {8, 0, 196, 21}},      // caption: left stays, right follows the width
        {{57, 47, 59, 49}, {197, 147, 199, 149}},  // bottom-right corner item moves both ways
        {{0, 0, 3, 3}, {0, 0, 3, 3}},           // top-left corner item stays
    };
    for (const Case& c : cases) EXPECT_EQ(bsMoveSkinRect(c.in, g, 200, 150), c.out);
    // A section that grows only horizontally moves nothing vertically.
    auto h = Section({0, 0, 40, 20}, {3, 0}, {37, 0}, {}, {});
    EXPECT_EQ(bsMoveSkinRect({3, 3, 37, 17}, h, 100, 60), (TSkinRect{3, 3, 97, 17}));
}

TEST(SkinImage, CornersStayAndTheMiddleTiles) {
    TPixelImage pic = Coordinates(64, 40);
    // Section at (10, 5), 20 x 10: left part 4 wide, right part from 16 (4 wide), top 3, bottom from 7.
    auto g = Section({10, 5, 30, 15}, {4, 3}, {16, 3}, {4, 7}, {16, 7});
    TPixelImage same = bsBuildSkinImage(pic, g.SkinRect, g, 20, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) ASSERT_EQ(same.At(x, y), pic.At(10 + x, 5 + y)) << x << "," << y;

    TPixelImage big = bsBuildSkinImage(pic, g.SkinRect, g, 47, 23);
    ASSERT_EQ(big.Width, 47);
    ASSERT_EQ(big.Height, 23);
    // Corners copied unchanged.
    EXPECT_EQ(SrcX(big, 0, 0), 10);
    EXPECT_EQ(SrcY(big, 0, 0), 5);
    EXPECT_EQ(SrcX(big, 46, 22), 29);
    EXPECT_EQ(SrcY(big, 46, 22), 14);
    EXPECT_EQ(SrcX(big, 43, 0), 26);  // first column of the right part
    // The middle columns 4..15 repeat every 12 pixels, the last copy cropped.
    for (int x = 4; x < 43; ++x) EXPECT_EQ(SrcX(big, x, 0), 10 + 4 + (x - 4) % 12) << x;
    for (int y = 3; y < 20; ++y) EXPECT_EQ(SrcY(big, 0, y), 5 + 3 + (y - 3) % 4) << y;
    EXPECT_EQ(SrcY(big, 0, 20), 12);  // first row of the bottom part
}

TEST(SkinImage, HorizontalSectionKeepsItsHeightAndShrinksFromTheMiddle) {
    TPixelImage pic = Coordinates(40, 20);
    auto g = Section({0, 0, 40, 20}, {3, 0}, {37, 0}, {}, {});
    TPixelImage narrow = bsBuildSkinImage(pic, g.SkinRect, g, 10, 20);
    // Both ends survive a width below the picture's.
    EXPECT_EQ(SrcX(narrow, 0, 0), 0);
    EXPECT_EQ(SrcX(narrow, 2, 0), 2);
    EXPECT_EQ(SrcX(narrow, 7, 0), 37);
    EXPECT_EQ(SrcX(narrow, 9, 0), 39);
    // Too narrow for both ends: the trailing end is kept whole.
    TPixelImage tiny = bsBuildSkinImage(pic, g.SkinRect, g, 4, 20);
    EXPECT_EQ(SrcX(tiny, 0, 0), 0);
    EXPECT_EQ(SrcX(tiny, 1, 0), 37);
    EXPECT_EQ(SrcX(tiny, 3, 0), 39);
}

TEST(SkinImage, SourcesOutsideThePictureAndEmptySizesAreSafe) {
    TPixelImage pic = Coordinates(8, 8);
    TPixelImage out = bsTileImage(pic, {6, 6, 12, 12}, 6, 6);
    EXPECT_EQ(out.At(0, 0), pic.At(6, 6));
    EXPECT_EQ(out.At(5, 5), 0u);  // past the picture: black
    EXPECT_TRUE(bsTileImage(pic, {0, 0, 0, 0}, 5, 5).Pixels == std::vector<uint32_t>(25, 0));
    EXPECT_TRUE(bsTileImage(pic, {0, 0, 4, 4}, 0, 5).Empty());
    // A list item: 2-pixel ends, middle tiled.
    TPixelImage item = bsBuildTiledImage(pic, {0, 0, 8, 2}, 2, 6, 0, 2, 13, 2);
    EXPECT_EQ(SrcX(item, 1, 0), 1);
    EXPECT_EQ(SrcX(item, 9, 1), 5);  // 2 + (9 - 2) % 4
    EXPECT_EQ(SrcX(item, 11, 0), 6);
}
