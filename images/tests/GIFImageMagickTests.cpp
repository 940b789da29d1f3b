// Frame-by-frame comparison with ImageMagick: files written by its encoder must decode to the
// pixels, placement, delays and disposal methods that ImageMagick itself reads back.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <unistd.h>
#include <sstream>
#include <string>
#include <vector>

#include "GIFComposer.h"
#include "GIFImage.h"

namespace fs = std::filesystem;
using corvelle::TGIFImage;

namespace {

// Runs a shell command and returns everything it writes to stdout. Stderr is captured only where
// the command redirects it, the exit status is ignored, and a command that cannot start yields an
// empty string.
std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[65536];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

// One frame as ImageMagick reports it: size, page offset, delay in hundredths, disposal name, and
// raw RGBA bytes.
struct ReferenceFrame {
    int Width, Height, Left, Top, DelayHundredths;
    std::string Dispose;
    std::string Rgba;  // Width * Height * 4 bytes
};

// identify prints one line per frame; each parsed line triggers a convert of file[n] to RGBA.
// Parsing stops at the first line that does not read as five numbers and a word.
std::vector<ReferenceFrame> Reference(const fs::path& file) {
    std::vector<ReferenceFrame> frames;
    std::istringstream lines(Shell("identify -format '%w %h %X %Y %T %D\\n' '" + file.string() + "'"));
    ReferenceFrame f;
    while (lines >> f.Width >> f.Height >> f.Left >> f.Top >> f.DelayHundredths >> f.Dispose) {
        f.Rgba = Shell("convert '" + file.string() + "[" + std::to_string(frames.size()) + "]' -depth 8 rgba:-");
        frames.push_back(f);
    }
    return frames;
}

// This maps ImageMagick disposal names to GIF disposal codes; "Undefined" and any unknown name
// give 0.
int DisposalOf(const std::string& name) {
    if (name == "None") return 1;
    if (name == "Background") return 2;
    if (name == "Previous") return 3;
    return 0;
}

class GIFImageMagick : public ::testing::Test {
protected:
    void SetUp() override {
        // Tests are skipped rather than failed on machines without ImageMagick.
        if (Shell("command -v convert").empty()) GTEST_SKIP() << "ImageMagick is not installed (scripts/setup.sh installs it)";
        // The process id keeps the directories of parallel test processes apart.
        Dir = fs::temp_directory_path() / ("corvelle-gif-im-" + std::to_string(::getpid()));
        fs::create_directories(Dir);
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        fs::remove_all(Dir, ec);
    }

    // Makes the file with `convert ARGS out.gif` and compares every frame.
    void Compare(const std::string& name, const std::string& args, const std::function<void(TGIFImage&)>& extra = {}) {
        SCOPED_TRACE(name + ": convert " + args);
        fs::path file = Dir / (name + ".gif");
        // Stderr is merged into the discarded output; success is judged only by the file existing
        // afterwards.
        Shell("convert " + args + " '" + file.string() + "' 2>&1");
        ASSERT_TRUE(fs::exists(file));
        std::vector<ReferenceFrame> ref = Reference(file);
        ASSERT_FALSE(ref.empty());

        TGIFImage image;
        image.LoadFromFile(file.string());
        // The frame counts must agree before any per-frame comparison; a failed ASSERT returns
        // from Compare and skips extra.
        ASSERT_EQ(image.FrameCount(), static_cast<int>(ref.size()));
        for (int i = 0; i < image.FrameCount(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(i));
            auto& frame = image.Frame(i);
            const ReferenceFrame& r = ref[static_cast<size_t>(i)];
            const corvelle::TDIBits& bits = frame.Bitmap();
            ASSERT_EQ(bits.Width, r.Width);
            ASSERT_EQ(bits.Height, r.Height);
            EXPECT_EQ(frame.Left(), r.Left);
            EXPECT_EQ(frame.Top(), r.Top);
            // ImageMagick reports hundredths of a second and Delay is in milliseconds, so 7
            // becomes 70.
            EXPECT_EQ(frame.Delay(), r.DelayHundredths * 10);
            EXPECT_EQ(frame.Disposal(), DisposalOf(r.Dispose));
            EXPECT_FALSE(frame.Damaged());
            ASSERT_EQ(r.Rgba.size(), static_cast<size_t>(r.Width * r.Height * 4));
            int mismatches = 0;
            for (int y = 0; y < r.Height; ++y) {
                for (int x = 0; x < r.Width; ++x) {
                    // Each reference pixel is 4 bytes in R, G, B, A order, row by row.
                    const auto* p = reinterpret_cast<const uint8_t*>(r.Rgba.data()) + (y * r.Width + x) * 4;
                    uint32_t ours = corvelle::PixelToColor(bits.Pixel(x, y));  // 0x00BBGGRR
                    // Where ImageMagick shows full transparency, the decoded pixel must hold the
                    // frame's transparent colour.
                    if (p[3] == 0) {
                        if (ours != frame.TransparentColor()) ++mismatches;
                    } else if (ours != (uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16))) {
                        ++mismatches;
                    }
                }
            }
            EXPECT_EQ(mismatches, 0);
        }
        if (extra) extra(image);
    }

    fs::path Dir;
};

}  // namespace

TEST_F(GIFImageMagick, EveryBitDepth) {
    // A fixed seed makes the plasma image, and so the quantised palette, the same on every run.
    for (int colors : {2, 4, 8, 16, 32, 64, 128, 256}) {
        Compare("depth" + std::to_string(colors), "-seed 7 -size 37x23 plasma:fractal -colors " + std::to_string(colors),
                [&](TGIFImage& image) {
                    // ImageMagick may drop unused colours, but the table must not be larger.
                    EXPECT_LE(image.Frame(0).Item()->ColorTable.Count, colors < 2 ? 2 : colors);
                    // Expected bit depth: 2 colours give 1 bit, up to 16 give 4 bits, and more
                    // give 8 bits. For example, 32 colours give 8.
                    EXPECT_EQ(image.Frame(0).Bitmap().BitCount, colors == 2 ? 1 : colors <= 16 ? 4 : 8);
                });
    }
}

TEST_F(GIFImageMagick, Interlaced) {
    // Short and odd heights leave some of the four interlace passes empty or only one row long.
    // For example, a height of 1 uses only the first pass.
    for (int height : {1, 2, 3, 5, 9, 17, 31}) {
        Compare("interlaced" + std::to_string(height),
                "-size 13x" + std::to_string(height) + " gradient:red-blue -colors 64 -interlace GIF",
                [](TGIFImage& image) { EXPECT_TRUE(image.Frame(0).Interlaced()); });
    }
}

TEST_F(GIFImageMagick, FramesWithLocalTablesDelaysAndLooping) {
    // Three frames, each with its own delay and colour count. Differing palettes should make the
    // encoder write at least one local table.
    Compare("local",
            "-loop 3 -delay 7 -size 19x11 gradient:red-blue -colors 16 -delay 150 -size 19x11 gradient:green-white -colors 200 "
            "-delay 0 -seed 3 -size 19x11 plasma:fractal -colors 5",
            [](TGIFImage& image) {
                EXPECT_TRUE(image.Looping());
                // The file's count is the number of repeats after the first pass: ImageMagick
                // writes -loop 3 as 2.
                EXPECT_EQ(image.RepeatCount(), 2);
                bool anyLocal = false;
                for (int i = 0; i < image.FrameCount(); ++i) anyLocal = anyLocal || image.Frame(i).LocalColorTable();
                EXPECT_TRUE(anyLocal);
            });
}

TEST_F(GIFImageMagick, TransparencyAndEachDisposal) {
    // Each disposal mode gets three frames on a 12 x 10 screen: a red rectangle on a transparent
    // canvas, a 5 x 4 patch with two blue points at +4+3, and an opaque 7 x 2 yellow strip at
    // +0+8.
    for (const char* dispose : {"Undefined", "None", "Background", "Previous"}) {
        Compare(std::string("dispose") + dispose,
                std::string("-dispose ") + dispose +
                    " -delay 20 -size 12x10 xc:none -fill red -draw 'rectangle 1,1 8,6'"
                    " \\( -size 5x4 xc:none -fill blue -draw 'point 2,1' -draw 'point 0,3' -repage 12x10+4+3 \\)"
                    " \\( -size 7x2 xc:yellow -repage 12x10+0+8 \\)",
                [](TGIFImage& image) {
                    // The canvas starts as xc:none, so the image as a whole and frame 1 both carry
                    // transparency.
                    EXPECT_TRUE(image.Transparent());
                    EXPECT_NE(image.Frame(1).TransparentColor(), TGIFImage::clNone);
                });
    }
}

// Composition against ImageMagick's -coalesce: where ImageMagick shows a pixel the composed
// screen has the same colour, where it shows nothing the screen has the transparent colour.
TEST_F(GIFImageMagick, CompositionMatchesCoalesce) {
    for (const char* dispose : {"None", "Background", "Previous"}) {
        SCOPED_TRACE(dispose);
        fs::path file = Dir / (std::string("coalesce") + dispose + ".gif");
        Shell(std::string("convert -dispose ") + dispose +
              " -delay 10 -size 12x10 xc:none -fill red -draw 'rectangle 1,1 8,6'"
              " \\( -size 5x4 xc:none -fill blue -draw 'rectangle 0,0 2,3' -repage 12x10+4+3 \\)"
              " \\( -size 7x3 xc:yellow -repage 12x10+0+7 \\)"
              " \\( -size 3x3 xc:lime -repage 12x10+9+0 \\) '" + file.string() + "'");
        ASSERT_TRUE(fs::exists(file));
        // -coalesce writes every frame as a full screen, one after another, so frame i starts at
        // byte i * w * h * 4.
        std::string all = Shell("convert '" + file.string() + "' -coalesce -depth 8 rgba:-");
        TGIFImage image;
        image.LoadFromFile(file.string());
        const int w = image.ScreenWidth(), h = image.ScreenHeight();
        ASSERT_EQ(all.size(), static_cast<size_t>(w * h * 4 * image.FrameCount()));
        corvelle::TGIFComposer stepping;
        for (int i = 0; i < image.FrameCount(); ++i) {
            SCOPED_TRACE(i);
            uint32_t t = 0;
            // A single composer steps through all frames in order, as the animator does; the
            // window colour is white.
            const corvelle::TPixelImage& screen = stepping.Compose(image, i, true, 0xFFFFFF, t);
            // The first frame has transparent pixels, so the composition must report a transparent
            // colour.
            ASSERT_NE(t, TGIFImage::clNone);
            int mismatches = 0;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const auto* p = reinterpret_cast<const uint8_t*>(all.data()) + ((i * h + y) * w + x) * 4;
                    // Screen pixels are 0x00RRGGBB, with red at bit 16, so fully transparent
                    // reference pixels are compared against t converted by ColorToPixel.
                    uint32_t expected = p[3] == 0 ? corvelle::ColorToPixel(t) : (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
                    mismatches += screen.At(x, y) != expected;
                }
            }
            EXPECT_EQ(mismatches, 0);
        }
    }
}
