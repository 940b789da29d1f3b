#include "GIFComposer.h"

#include <gtest/gtest.h>

#include <memory>

#include "GIFBuilder.h"

using namespace corvelle;
using corvelle::test::GIFBuilder;

namespace {

// Pixel of entry i of the builder's colour table: (i, 2i, 3i).
uint32_t Entry(int i) { return (uint32_t(i) << 16) | (uint32_t(2 * i) << 8) | uint32_t(3 * i); }
constexpr uint32_t kWindow = 0x00EEDDCC;  // 0x00BBGGRR

std::vector<uint32_t> Expect(std::initializer_list<int> entries) {
    std::vector<uint32_t> v;
    for (int e : entries) v.push_back(e < 0 ? ColorToPixel(kWindow) : Entry(e));
    return v;
}

std::unique_ptr<TGIFImage> Load(const std::vector<uint8_t>& bytes) {
    auto image = std::make_unique<TGIFImage>();
    image->ReadBytes(bytes.data(), bytes.size());
    return image;
}

// 4x4 screen; frame 0 fills it with entry 1 and names entry 3 transparent; frame 1 (2x2 at
// 1,1, entry 2) is disposed to background; frame 2 (1x1 at 0,0) restores the previous
// picture; frame 3 (1x1 at 3,3) stays.
std::vector<uint8_t> DisposalGif() {
    return GIFBuilder()
        .Screen(4, 4, 2)
        .GraphicControl(10, 1, 3)
        .Descriptor(0, 0, 4, 4)
        .Pixels(2, std::vector<int>(16, 1))
        .GraphicControl(10, 2)
        .Descriptor(1, 1, 2, 2)
        .Pixels(2, {2, 2, 2, 2})
        .GraphicControl(10, 3)
        .Descriptor(0, 0, 1, 1)
        .Pixels(2, {0})
        .GraphicControl(10, 1)
        .Descriptor(3, 3, 1, 1)
        .Pixels(2, {0})
        .Trailer()
        .Data;
}

}  // namespace

TEST(GIFComposer, DisposalMethodsStepByStepAndFromScratch) {
    const std::vector<uint32_t> expected[] = {
        Expect({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}),
        Expect({1, 1, 1, 1, 1, 2, 2, 1, 1, 2, 2, 1, 1, 1, 1, 1}),
        // frame 1 gave its rectangle back to the background (the transparent colour, entry 3)
        Expect({0, 1, 1, 1, 1, 3, 3, 1, 1, 3, 3, 1, 1, 1, 1, 1}),
        // frame 2 restored what was there before it
        Expect({1, 1, 1, 1, 1, 3, 3, 1, 1, 3, 3, 1, 1, 1, 1, 0}),
    };
    auto loaded = Load(DisposalGif());
    TGIFImage& image = *loaded;
    ASSERT_EQ(image.FrameCount(), 4);
    TGIFComposer stepping;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        uint32_t t = 0;
        EXPECT_EQ(stepping.Compose(image, i, true, kWindow, t).Pixels, expected[i]);
        EXPECT_EQ(t, PixelToColor(Entry(3)));  // the first frame's transparent colour
        TGIFComposer fresh;
        EXPECT_EQ(fresh.Compose(image, i, true, kWindow, t).Pixels, expected[i]);
    }
    // Past the last frame: the last frame.
    uint32_t t;
    EXPECT_EQ(stepping.Compose(image, 9, true, kWindow, t).Pixels, expected[3]);
}

TEST(GIFComposer, BackgroundChoice) {
    // Frame 0 opaque and smaller than the screen; frame 1 has transparent pixels (entry 3).
    auto withTransparentFrame = GIFBuilder()
                                    .Screen(4, 2, 2, 2)
                                    .Descriptor(0, 0, 2, 2)
                                    .Pixels(2, {1, 1, 1, 1})
                                    .GraphicControl(0, 1, 3)
                                    .Descriptor(2, 0, 2, 2)
                                    .Pixels(2, {3, 1, 1, 3})
                                    .Trailer()
                                    .Data;
    auto loaded = Load(withTransparentFrame);
    TGIFImage& image = *loaded;
    TGIFComposer c;
    uint32_t t;
    // The logical screen's background colour (entry 2) fills what frames leave uncovered ...
    EXPECT_EQ(c.Compose(image, 0, true, kWindow, t).Pixels, Expect({1, 1, 2, 2, 1, 1, 2, 2}));
    EXPECT_EQ(t, TGIFImage::clNone);  // ... and the composition is drawn opaque
    EXPECT_EQ(c.Compose(image, 1, true, kWindow, t).Pixels, Expect({1, 1, 2, 1, 1, 1, 1, 2}));

    // Without any transparency the window colour is the background.
    auto opaque = GIFBuilder().Screen(3, 1, 2, 2).Descriptor(0, 0, 1, 1).Pixels(2, {1}).Trailer().Data;
    auto loadedPlain = Load(opaque);
    TGIFImage& plain = *loadedPlain;
    TGIFComposer c2;
    EXPECT_EQ(c2.Compose(plain, 0, true, kWindow, t).Pixels, Expect({1, -1, -1}));
}

TEST(GIFComposer, FailingFrameDropsTheCache) {
    // Frame 1's codes run out before its last row.
    auto bytes = GIFBuilder()
                     .Screen(2, 1, 2)
                     .Descriptor(0, 0, 2, 1)
                     .Pixels(2, {1, 1})
                     .Descriptor(0, 0, 2, 1)
                     .Pixels(2, {1}, false)
                     .Trailer()
                     .Data;
    auto loaded = Load(bytes);
    TGIFImage& image = *loaded;
    TGIFComposer c;
    uint32_t t;
    c.Compose(image, 0, true, kWindow, t);
    EXPECT_EQ(c.CachedIndex(), 0);
    EXPECT_THROW(c.Compose(image, 1, true, kWindow, t), EInvalidGraphicOperation);
    EXPECT_EQ(c.CachedIndex(), -1);
    EXPECT_EQ(c.Compose(image, 0, true, kWindow, t).Pixels, Expect({1, 1}));
}
