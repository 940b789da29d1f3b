// Inactive effects and morphs on small pictures with known results.
#include <gtest/gtest.h>

#include <functional>

#include "EffectBmp.h"

using namespace corvelle;

namespace {

// A picture of one colour, so any pixel shows an effect's result.
TbsEffectBmp Filled(int w, int h, uint32_t rgb) {
    TbsEffectBmp e(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) e.SetPixel(x, y, rgb);
    return e;
}

// Column x holds the grey value x * 10 (A) or 200 + x (B), so moved columns are recognisable.
TbsEffectBmp Columns(int w, int h, int base, int step) {
    TbsEffectBmp e(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) e.SetPixel(x, y, 0x010101u * static_cast<uint32_t>(base + step * x));
    return e;
}

// Returns the low byte of each pixel in row 0, which is the whole value for grey pictures.
std::vector<int> Row0(const TbsEffectBmp& e) {
    std::vector<int> out;
    for (int x = 0; x < e.Width(); ++x) out.push_back(static_cast<int>(e.Pixel(x, 0) & 0xFF));
    return out;
}

}  // namespace

TEST(EffectBmp, LayoutMatchesA24BitTopDownDib) {
    TbsEffectBmp e(5, 3);
    // 5 pixels take 15 bytes, padded to 16; three rows give 48, and a negative height marks the
    // rows as top-down.
    EXPECT_EQ(e.RowBytes(), 16);
    EXPECT_EQ(e.SizeBytes(), 48u);
    EXPECT_EQ(e.InfoHeader().biHeight, -3);
    EXPECT_EQ(e.InfoHeader().biBitCount, 24);
    e.SetPixel(1, 2, 0x112233);
    // Pixel 1 starts at byte 3 of the row, blue then green then red, so red 0x11 is at byte 5.
    EXPECT_EQ(e.Row(2)[3], 0x33);  // blue first
    EXPECT_EQ(e.Row(2)[5], 0x11);
    TPixelImage image = e.ToImage();
    EXPECT_EQ(TbsEffectBmp(image).Pixel(1, 2), 0x112233u);
}

TEST(EffectBmp, SingleImageEffects) {
    struct Case { const char* name; uint32_t in; std::function<void(TbsEffectBmp&)> apply; uint32_t out; };
    const Case cases[] = {
        {"brightness lifts black to 128", 0x000000, [](TbsEffectBmp& e) { e.Brightness(0.5); }, 0x808080},
        {"brightness keeps white", 0xFFFFFF, [](TbsEffectBmp& e) { e.Brightness(0.5); }, 0xFFFFFF},
        {"brightness rounds 128.5 to even", 0x020202, [](TbsEffectBmp& e) { e.Brightness(0.5); }, 0x808080},
        {"brightness rounds 129.5 to even", 0x040404, [](TbsEffectBmp& e) { e.Brightness(0.5); }, 0x828282},
        {"darkness takes 255 to 179", 0xFFFFFF, [](TbsEffectBmp& e) { e.Darkness(0.3); }, 0xB3B3B3},
        {"darkness rounds the removed part: 2 loses 1 (0.6 -> 1)", 0x020202, [](TbsEffectBmp& e) { e.Darkness(0.3); }, 0x010101},
        {"darkness keeps black", 0x000000, [](TbsEffectBmp& e) { e.Darkness(0.3); }, 0x000000},
        {"grey of white stays white", 0xFFFFFF, [](TbsEffectBmp& e) { e.GrayScale(); }, 0xFFFFFF},
        {"invert", 0x10F080, [](TbsEffectBmp& e) { e.Invert(); }, 0xEF0F7F},
        {"inactive effect 0 is brightness 0.5", 0x000000,
         [](TbsEffectBmp& e) { e.ApplyInactiveEffect(TbsInactiveEffect::ieBrightness); }, 0x808080},
        {"inactive effect 1 is darkness 0.3", 0xFFFFFF,
         [](TbsEffectBmp& e) { e.ApplyInactiveEffect(TbsInactiveEffect::ieDarkness); }, 0xB3B3B3},
        {"split blur of a flat picture is flat", 0x406080, [](TbsEffectBmp& e) { e.SplitBlur(1); }, 0x406080},
    };
    for (const auto& c : cases) {
        // A 3x2 picture; pixel (1, 1) is the middle of the lower row.
        auto e = Filled(3, 2, c.in);
        c.apply(e);
        EXPECT_EQ(e.Pixel(1, 1), c.out) << c.name;
    }
}

TEST(EffectBmp, GreyRoundsHalfToEvenPerPixel) {
    // 0.3 * 255 = 76.5 -> 76; 0.59 * 255 = 150.45 -> 150; 0.11 * 255 = 28.05 -> 28.
    const std::pair<uint32_t, int> cases[] = {{0xFF0000, 76}, {0x00FF00, 150}, {0x0000FF, 28}, {0x0A0A0A, 10}};
    for (auto [in, grey] : cases) {
        auto e = Filled(1, 1, in);
        e.GrayScale();
        EXPECT_EQ(e.Pixel(0, 0), 0x010101u * static_cast<uint32_t>(grey)) << std::hex << in;
    }
}

TEST(EffectBmp, InvertTwiceAndNoiseBounds) {
    auto a = Columns(7, 3, 5, 33);
    auto b = a;
    b.Invert();
    b.Invert();
    EXPECT_EQ(b.ToImage().Pixels, a.ToImage().Pixels);

    // Noise runs twice with amount 50 and seed 42; equal results show the effect depends only on
    // its arguments.
    auto n1 = Filled(64, 8, 0x808080), n2 = n1;
    n1.Noise(50, 42);
    n2.Noise(50, 42);
    EXPECT_EQ(n1.ToImage().Pixels, n2.ToImage().Pixels);  // same seed, same picture
    bool changed = false;
    for (int x = 0; x < 64; ++x) {
        uint32_t p = n1.Pixel(x, 3);
        int r = static_cast<int>(p >> 16), g = static_cast<int>((p >> 8) & 0xFF), bl = static_cast<int>(p & 0xFF);
        EXPECT_TRUE(r == g && g == bl);  // one draw per pixel for all channels
        // The checks allow a change from -25 to +24 around the base 128.
        EXPECT_GE(r, 128 - 25);
        EXPECT_LE(r, 128 + 24);
        changed |= r != 128;
    }
    EXPECT_TRUE(changed);
    auto white = Filled(8, 1, 0xFFFFFF);
    white.Noise(50, 7);
    // White pixels may only fall: values above 255 must clamp to 255, not wrap around to small
    // ones.
    for (int x = 0; x < 8; ++x) EXPECT_GE(white.Pixel(x, 0) & 0xFF, 255u - 25u);  // clamped, not wrapped
}

TEST(EffectBmp, SplitBlurUsesBlurredUpperRows) {
    // A 3x3 picture with one bright centre; distance 1.
    TbsEffectBmp e(3, 3);
    // Every other pixel keeps its initial black.
    e.SetPixel(1, 1, 0xC8C8C8);  // 200
    e.SplitBlur(1);
    // Row 0: the upper neighbour is row 0 itself, the lower is row 1; pixel (0,0) sees columns 0 and 1.
    EXPECT_EQ(Row0(e), (std::vector<int>{50, 0, 50}));
    // Row 1 reads the already blurred row 0 and row 2: column 0 sees (0,0)=50,(1,0)=0,(0,2)=0,(1,2)=0.
    EXPECT_EQ(e.Pixel(0, 1) & 0xFF, 12u);
    EXPECT_EQ(e.Pixel(1, 1) & 0xFF, 25u);  // (50 + 50 + 0 + 0) / 4
    auto same = Filled(2, 2, 0x123456);
    same.SplitBlur(0);
    // Distance 0 leaves a flat picture unchanged.
    EXPECT_EQ(same.Pixel(0, 0), 0x123456u);
}

TEST(EffectBmp, BlendEnds) {
    struct Case { double k; int expected0; };
    // k is clamped to 0..1, so 1.5 acts as 1 and -2 as 0; 0.5 gives the midpoint (0 + 200) / 2 =
    // 100.
    const Case cases[] = {{0.0, 0}, {1.0, 200}, {1.5, 200}, {-2.0, 0}, {0.5, 100}};
    for (const auto& c : cases) {
        auto a = Columns(4, 2, 0, 10);
        auto b = Columns(4, 2, 200, 1);
        a.Morph(b, c.k);
        EXPECT_EQ(Row0(a)[0], c.expected0) << c.k;
    }
    auto a = Columns(4, 2, 0, 10), b = Columns(4, 2, 200, 1);
    a.Morph(b, 1.0);
    EXPECT_EQ(a.ToImage().Pixels, b.ToImage().Pixels);
}

TEST(EffectBmp, Morphs) {
    // A columns are 0,10,...,90; B columns are 200..209.
    struct Case { const char* name; TbsMorphKind kind; double k; std::vector<int> row; };
    const Case cases[] = {
        {"left slide k=0 still moves one column", TbsMorphKind::mkLeftSlide, 0.0, {209, 10, 20, 30, 40, 50, 60, 70, 80, 90}},
        {"left slide k=0.3", TbsMorphKind::mkLeftSlide, 0.3, {207, 208, 209, 30, 40, 50, 60, 70, 80, 90}},
        {"left slide k=1 keeps one column", TbsMorphKind::mkLeftSlide, 1.0, {201, 202, 203, 204, 205, 206, 207, 208, 209, 90}},
        {"right slide k=0.3", TbsMorphKind::mkRightSlide, 0.3, {0, 10, 20, 30, 40, 50, 60, 200, 201, 202}},
        {"push k=0.2", TbsMorphKind::mkPush, 0.2, {207, 208, 209, 0, 10, 20, 30, 40, 50, 60}},
        {"push k=0 shifts by one", TbsMorphKind::mkPush, 0.0, {209, 0, 10, 20, 30, 40, 50, 60, 70, 80}},
        {"left gradient k=0.4", TbsMorphKind::mkLeftGradient, 0.4, {200, 153, 111, 73, 40, 50, 60, 70, 80, 90}},
        {"right gradient k=0.2", TbsMorphKind::mkRightGradient, 0.2, {0, 10, 20, 30, 40, 50, 60, 70, 144, 209}},
        {"centre gradient k=0.2", TbsMorphKind::mkGradient, 0.2, {0, 58, 111, 160, 204, 205, 206, 173, 144, 120}},
    };
    for (const auto& c : cases) {
        auto a = Columns(10, 2, 0, 10);
        auto b = Columns(10, 2, 200, 1);
        a.ApplyMorph(c.kind, b, c.k);
        EXPECT_EQ(Row0(a), c.row) << c.name;
        // Row 1 must match row 0, so each morph changes every row of a column alike.
        EXPECT_EQ(Row0(a), [&] { std::vector<int> r; for (int x = 0; x < 10; ++x) r.push_back(a.Pixel(x, 1) & 0xFF); return r; }())
            << c.name << ": rows differ";
    }
}

TEST(EffectBmp, MorphsLeaveDifferentSizesAlone) {
    // Kinds 0 to 6 are tried; B is one row taller, then one column narrower, and A must stay as it
    // was both times.
    for (int kind = 0; kind < 7; ++kind) {
        auto a = Columns(6, 2, 0, 10);
        auto before = a.ToImage().Pixels;
        a.ApplyMorph(TbsMorphKind(kind), Columns(6, 3, 200, 1), 0.5);
        EXPECT_EQ(a.ToImage().Pixels, before) << kind;
        a.ApplyMorph(TbsMorphKind(kind), Columns(5, 2, 200, 1), 0.5);
        EXPECT_EQ(a.ToImage().Pixels, before) << kind;
    }
}

TEST(EffectBmp, VerticalCentreGradientWorksOnRows) {
    TbsEffectBmp a(2, 10), b(2, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 2; ++x) a.SetPixel(x, y, 0x010101u * (10u * y)), b.SetPixel(x, y, 0x010101u * (200u + y));
    // In a picture taller than wide the gradient runs over rows; at k=1 every row is replaced by
    // B.
    a.MorphGrad(b, 1.0);
    for (int y = 0; y < 10; ++y) EXPECT_EQ(a.Pixel(1, y), b.Pixel(1, y)) << y;  // k=1: the whole band is B
}
