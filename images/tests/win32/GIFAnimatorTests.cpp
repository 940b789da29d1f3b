// The animated banner under Wine: ticks are driven directly (no waiting), the picture is read
// back from the form's painting.
#include "GIFAnimator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Forms.h"
#include "GIFBuilder.h"

using namespace corvelle;
using corvelle::test::GIFBuilder;

namespace {

// Pixel (0x00RRGGBB) of entry i of the builder's colour table: (i, 2i, 3i).
uint32_t Entry(int i) { return (uint32_t(i) << 16) | (uint32_t(2 * i) << 8) | uint32_t(3 * i); }
constexpr TColor kFormColor = 0x00FF8040;  // 0x00BBGGRR

class GIFAnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetClientSize(200, 150);
        Form->SetColor(kFormColor);
        Form->Show();
        Animator = new TGIFAnimator(Form.get());
        Animator->SetParent(Form.get());
        Animator->SetBounds(5, 5, 30, 30);
    }
    void TearDown() override { Form.reset(); }

    void Load(const std::vector<uint8_t>& bytes) {
        TMemoryStream stream;
        stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
        stream.SetPosition(0);
        Animator->Image().LoadFromStream(stream);
    }
    // The form as painted, pixel (x, y) in form client coordinates.
    TPixelImage Painted() {
        TBitmap bitmap;
        Form->PaintToBitmap(bitmap);
        EXPECT_GE(bitmap.Height(), 40);
        return bitmap.ToPixelImage();
    }

    std::unique_ptr<TForm> Form;
    TGIFAnimator* Animator;  // owned by the form
};

// Three 2x2 frames with the given delays (hundredths) and pixel entries 1, 2, 3.
std::vector<uint8_t> ThreeFrames(int d0, int d1, int d2) {
    GIFBuilder b;
    b.Screen(2, 2, 2);
    int entry = 1;
    for (int d : {d0, d1, d2}) {
        b.GraphicControl(d, 1).Descriptor(0, 0, 2, 2).Pixels(2, std::vector<int>(4, entry++));
    }
    return b.Trailer().Data;
}

}  // namespace

TEST_F(GIFAnimatorTest, DefaultsAndAutoSize) {
    EXPECT_FALSE(Animator->Animate());
    EXPECT_TRUE(Animator->Loop());
    EXPECT_TRUE(Animator->Transparent());
    EXPECT_TRUE(Animator->AutoSize());
    int changes = 0;
    Animator->OnChange = [&](TObject*) { ++changes; };
    Load(ThreeFrames(0, 0, 0));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Animator->Width(), 2);
    EXPECT_EQ(Animator->Height(), 2);
    EXPECT_EQ(Animator->FrameIndex(), 0);
}

TEST_F(GIFAnimatorTest, DelaysAreClampedAndOnePassWithoutLoopStops) {
    std::vector<int> shown;
    std::vector<uint32_t> intervals;
    int stops = 0;
    Animator->OnFrameChanged = [&](TObject*) {
        shown.push_back(Animator->FrameIndex());
    };
    Animator->OnStop = [&](TObject*) { ++stops; };
    Animator->SetLoop(false);
    Animator->SetAnimate(true);
    Load(ThreeFrames(0, 3, 1500));
    intervals.push_back(Animator->Timer().Interval());
    // Through the timer's own tick: the last one clears the handler that is running it.
    for (int i = 0; i < 3; ++i) {
        Animator->Timer().Tick();
        intervals.push_back(Animator->Timer().Interval());
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(intervals, (std::vector<uint32_t>{50, 50, 10000, 50}));
    EXPECT_FALSE(Animator->Animate());
    EXPECT_FALSE(Animator->Timer().Ticking());
    EXPECT_EQ(stops, 1);
    // The frame shown is painted.
    EXPECT_EQ(Painted().At(5, 5), Entry(1));
}

TEST_F(GIFAnimatorTest, SingleFrameStaysStill) {
    Animator->SetAnimate(true);
    Load(GIFBuilder().Screen(2, 2, 2).Descriptor(0, 0, 2, 2).Pixels(2, {1, 1, 1, 1}).Trailer().Data);
    EXPECT_EQ(Animator->Timer().Interval(), 0u);
    EXPECT_FALSE(Animator->Timer().Ticking());
    Animator->TimerTick(nullptr);
    EXPECT_EQ(Animator->FrameIndex(), 0);
    EXPECT_TRUE(Animator->Animate());
}

TEST_F(GIFAnimatorTest, FrameIndexOutsideTheFramesIsIgnored) {
    Load(ThreeFrames(10, 20, 30));
    int changed = 0;
    Animator->OnFrameChanged = [&](TObject*) { ++changed; };
    Animator->SetFrameIndex(3);
    Animator->SetFrameIndex(-1);
    EXPECT_EQ(Animator->FrameIndex(), 0);
    EXPECT_EQ(changed, 0);
    Animator->SetFrameIndex(2);
    EXPECT_EQ(Animator->FrameIndex(), 2);
    EXPECT_EQ(Animator->Timer().Interval(), 300u);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(Painted().At(6, 6), Entry(3));
}

TEST_F(GIFAnimatorTest, TransparentPixelsShowTheParent) {
    // 4x4 screen: frame 0 paints its top-left 2x2 with entry 1, the rest is transparent
    // (entry 3); frame 1 (disposal 2 for frame 0) moves the block to the bottom right.
    std::vector<int> f0 = {1, 1, 3, 3, 1, 1, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
    auto bytes = GIFBuilder()
                     .Screen(4, 4, 2)
                     .GraphicControl(10, 2, 3)
                     .Descriptor(0, 0, 4, 4)
                     .Pixels(2, f0)
                     .GraphicControl(10, 1, 3)
                     .Descriptor(2, 2, 2, 2)
                     .Pixels(2, {2, 2, 2, 2})
                     .Trailer()
                     .Data;
    Animator->SetAnimate(true);
    Load(bytes);
    const uint32_t form = ColorToPixel(kFormColor);
    TPixelImage p = Painted();
    EXPECT_EQ(p.At(5, 5), Entry(1));
    EXPECT_EQ(p.At(8, 8), form);
    EXPECT_EQ(p.At(4, 4), form);  // outside the control
    Animator->TimerTick(nullptr);
    p = Painted();
    EXPECT_EQ(p.At(5, 5), form);  // frame 0 was disposed to the (transparent) background
    EXPECT_EQ(p.At(8, 8), Entry(2));

    // Transparency off: the transparent colour is drawn as it is.
    Animator->SetTransparent(false);
    EXPECT_EQ(Painted().At(5, 5), Entry(3));
}

TEST_F(GIFAnimatorTest, CenterAndStretch) {
    // 4x4 with a different entry in each 2x2 quadrant.
    std::vector<int> px = {0, 0, 1, 1, 0, 0, 1, 1, 2, 2, 3, 3, 2, 2, 3, 3};
    Load(GIFBuilder().Screen(4, 4, 2).Descriptor(0, 0, 4, 4).Pixels(2, px).Trailer().Data);
    Animator->SetAutoSize(false);
    Animator->SetBounds(10, 10, 2, 2);
    Animator->SetCenter(true);
    // Offset (2 - 4) div 2 = -1: the control shows the picture's middle.
    TPixelImage p = Painted();
    EXPECT_EQ(p.At(10, 10), Entry(0));
    EXPECT_EQ(p.At(11, 10), Entry(1));
    EXPECT_EQ(p.At(10, 11), Entry(2));
    EXPECT_EQ(p.At(12, 12), ColorToPixel(kFormColor));  // clipped to the control

    Animator->SetCenter(false);
    Animator->SetBounds(10, 10, 8, 8);
    Animator->SetStretch(true);
    p = Painted();
    EXPECT_EQ(p.At(10, 10), Entry(0));
    EXPECT_EQ(p.At(17, 10), Entry(1));
    EXPECT_EQ(p.At(17, 17), Entry(3));
}

TEST_F(GIFAnimatorTest, LoadingResetsTheFrameButNotTheAnimation) {
    Animator->SetAnimate(true);
    Load(ThreeFrames(10, 20, 30));
    Animator->TimerTick(nullptr);
    Animator->TimerTick(nullptr);
    EXPECT_EQ(Animator->FrameIndex(), 2);
    Load(ThreeFrames(40, 50, 60));
    EXPECT_EQ(Animator->FrameIndex(), 0);
    EXPECT_EQ(Animator->Timer().Interval(), 400u);
    EXPECT_TRUE(Animator->Animate());
    EXPECT_EQ(Painted().At(5, 5), Entry(1));
    // An empty image: frame index -1, nothing but the parent.
    Animator->SetImage(nullptr);
    EXPECT_EQ(Animator->FrameIndex(), -1);
    EXPECT_EQ(Painted().At(5, 5), ColorToPixel(kFormColor));
}

// A frame that cannot be decoded fails on every pass: it is reported once (one exception out
// of the ticks, naming the file and frame), the animation stops on the last good frame, and
// that frame stays painted.
TEST_F(GIFAnimatorTest, AFrameThatFailsStopsTheAnimationOnTheLastGoodFrame) {
    GIFBuilder b;
    b.Screen(2, 2, 2);
    b.GraphicControl(10, 1).Descriptor(0, 0, 2, 2).Pixels(2, std::vector<int>(4, 1));
    b.GraphicControl(10, 1).Descriptor(0, 0, 2, 2).Pixels(2, std::vector<int>(4, 2));
    // Third frame: its data ends after one of its four pixels.
    b.GraphicControl(10, 1).Descriptor(0, 0, 2, 2).Pixels(2, {3}, false);
    Animator->SetSourceName("dbimg1.dat");
    int stops = 0;
    Animator->OnStop = [&](TObject*) { ++stops; };
    Animator->SetAnimate(true);
    Load(b.Trailer().Data);
    // The failure surfaces in the paint that the tick asks for; the window procedure hands it
    // to the application, as it would any failure of a paint.
    std::vector<std::string> failures;
    Application->OnException = [&](TObject*, Exception& e) { failures.push_back(std::string(e.ClassName()) + ": " + e.Message()); };
    for (int i = 0; i < 8; ++i) {
        try {
            Animator->TimerTick(nullptr);
        } catch (const Exception& e) {
            failures.push_back(std::string(e.ClassName()) + ": " + e.Message());
        }
        Animator->Repaint();
    }
    Application->OnException = nullptr;
    EXPECT_EQ(failures, (std::vector<std::string>{
                            "EInvalidGraphicOperation: Cannot show frame 3 of the banner dbimg1.dat: Stream read error"}));
    EXPECT_TRUE(Animator->StoppedByFault());
    EXPECT_FALSE(Animator->Animate());
    EXPECT_FALSE(Animator->Timer().Ticking());
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(Animator->FrameIndex(), 1);
    EXPECT_EQ(Painted().At(5, 5), Entry(2));
    // A new image animates again.
    Load(ThreeFrames(10, 10, 10));
    Animator->SetAnimate(true);
    EXPECT_FALSE(Animator->StoppedByFault());
    Animator->TimerTick(nullptr);
    EXPECT_EQ(Animator->FrameIndex(), 1);
}
