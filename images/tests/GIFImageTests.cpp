/*
 * Checks the GIF reader, LZW decoder and image object by building byte streams with GIFBuilder,
 * loading them through TGIFImage::ReadBytes, and inspecting the frames, extensions, comments and
 * errors that result. Most tests hold their inputs in a table of cases run through one loop, and
 * SCOPED_TRACE names the failing case. Whether a damaged frame is kept or refused depends on the
 * global corvelle::AllowDamagedGIF. AllowDamagedScope overrides that flag for one block and
 * restores it afterwards. The last test runs every file in the seed and regression directories
 * through the same reader.
 */
#include "GIFImage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "GIFBuilder.h"

using corvelle::EInvalidGraphicOperation;
using corvelle::EReadError;
using corvelle::TGIFImage;
using corvelle::test::GIFBuilder;

namespace {

// Produces n indices that cycle through 0..colors-1. For example, Ramp(8, 4) gives 0 1 2 3 0 1 2
// 3, which is the row-major pixel list of a 4x2 frame using every entry of a 4-entry table.
std::vector<int> Ramp(int n, int colors) {
    std::vector<int> v;
    for (int i = 0; i < n; ++i) v.push_back(i % colors);
    return v;
}

// A 4x2, 4-colour GIF with one frame, optionally preceded by extra blocks.
GIFBuilder OneFrame(int width = 4, int height = 2) {
    // Only the logical screen is written, with a third argument of 2 (a 4-entry table in these
    // tests); callers append any extensions, the descriptor, the pixels and the trailer
    // themselves.
    GIFBuilder b;
    b.Screen(width, height, 2);
    return b;
}

// Flattens a bitmap into its palette indices, row by row from the top. This is the same order that
// Ramp and the builder's Pixels use, so the two vectors compare directly.
std::vector<int> Indices(const corvelle::TDIBits& bits) {
    std::vector<int> v;
    for (int y = 0; y < bits.Height; ++y)
        for (int x = 0; x < bits.Width; ++x) v.push_back(bits.Index(x, y));
    return v;
}

// Captures the current flag before overwriting it, and the destructor puts it back even when an
// ASSERT returns early. Later tests therefore start with the flag value they expect.
struct AllowDamagedScope {
    explicit AllowDamagedScope(bool value) : Saved(corvelle::AllowDamagedGIF) { corvelle::AllowDamagedGIF = value; }
    ~AllowDamagedScope() { corvelle::AllowDamagedGIF = Saved; }
    bool Saved;
};

}  // namespace

// Whole files that load without error, and what the image then reports.
TEST(GIFReader, AcceptedFiles) {
    // Version is 0 when nothing was read, 1 for 87a and 2 for 89a. An image with no frames reports
    // logical width 0, even when its screen block says 7, as the header-only case shows.
    struct Case {
        const char* Name;
        std::vector<uint8_t> Bytes;
        int Frames;
        int Version;
        int LogicalWidth;
    };
    const std::vector<int> px = Ramp(8, 4);
    const Case cases[] = {
        {"empty file", {}, 0, 0, 0},
        {"header and trailer only", GIFBuilder().Screen(7, 3, 1).Trailer().Data, 0, 2, 0},
        {"lower-case signature", GIFBuilder("gif89A").Screen(4, 2, 2).Descriptor(0, 0, 4, 2).Pixels(2, px).Trailer().Data, 1, 2, 4},
        {"version 87a", GIFBuilder("GIF87a").Screen(4, 2, 2).Descriptor(0, 0, 4, 2).Pixels(2, px).Trailer().Data, 1, 1, 4},
        {"garbage after a frame is ignored",
         GIFBuilder().Screen(4, 2, 2).Descriptor(0, 0, 4, 2).Pixels(2, px).Byte(0).Byte(0).Raw("junk!").Data, 1, 2, 4},
        {"no trailer", GIFBuilder().Screen(4, 2, 2).Descriptor(0, 0, 4, 2).Pixels(2, px).Data, 1, 2, 4},
        {"plain text extension dropped with the run",
         GIFBuilder().Screen(4, 2, 2).GraphicControl(5, 0).Byte(0x21).Byte(0x01).Byte(12).Raw("abcdefghijkl").Byte(2).Raw("hi").Byte(0)
             .Descriptor(0, 0, 4, 2).Pixels(2, px).Trailer().Data, 1, 2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TGIFImage image;
        int changes = 0;
        // Each read must raise OnChange exactly once, including the read of an empty input.
        image.OnChange = [&](TGIFImage&) { ++changes; };
        ASSERT_NO_THROW(image.ReadBytes(c.Bytes.data(), c.Bytes.size()));
        EXPECT_EQ(image.FrameCount(), c.Frames);
        EXPECT_EQ(image.Version(), c.Version);
        EXPECT_EQ(image.LogicalWidth(), c.LogicalWidth);
        EXPECT_EQ(image.Empty(), c.Frames == 0);
        // -1 means there is no current frame; otherwise the first frame is selected after a read.
        EXPECT_EQ(image.CurrentFrameIndex(), c.Frames ? 0 : -1);
        EXPECT_EQ(changes, 1);
        // Every accepted read, even an empty one, leaves the palette marked as modified.
        EXPECT_TRUE(image.PaletteModified());
    }
}

TEST(GIFReader, RejectedFiles) {
    struct Case {
        const char* Name;
        std::vector<uint8_t> Bytes;
        std::string Message;
        bool ReadError;  // EReadError rather than EInvalidGraphicOperation
        // Frames appended before the failure stay in the image after the exception, so a fault in
        // the second frame leaves 1.
        int FramesKept;
    };
    const std::vector<int> px = Ramp(8, 4);
    // The same "Stream read error" text comes with either exception type. A block cut off by the
    // end of input raises EReadError, while a stray byte or a bad code stream raises
    // EInvalidGraphicOperation. In the local-table case, 0x81 sets the local-table flag with size
    // field 1, that is 2^(1+1) = 4 entries = 12 bytes, but only one byte follows. The bad label
    // 0x3A is reported in lower-case hex. With minimum code size 2, code 4 is clear and code 5 is
    // end.
    const Case cases[] = {
        {"wrong signature", GIFBuilder("GIX89a").Screen(4, 2, 2).Trailer().Data, "Неизвестная версия изображения GIF", false, 0},
        {"unknown version", GIFBuilder("GIF88a").Screen(4, 2, 2).Trailer().Data, "Неизвестная версия изображения GIF", false, 0},
        {"short signature", GIFBuilder("GI").Data, "Неизвестная версия изображения GIF", false, 0},
        {"undefined extension label", GIFBuilder().Screen(4, 2, 2).Byte(0x21).Byte(0x3A).Byte(0).Trailer().Data,
         "Неопределенное расширение GIF: 3a", false, 0},
        {"stray byte where a block starts", GIFBuilder().Screen(4, 2, 2).Raw("X").Trailer().Data, "Stream read error", false, 0},
        {"image descriptor cut short", GIFBuilder().Screen(4, 2, 2).Byte(0x2C).Word(0).Word(0).Data, "Stream read error", true, 0},
        {"local colour table cut short", GIFBuilder().Screen(4, 2, 0).Byte(0x2C).Word(0).Word(0).Word(4).Word(2).Byte(0x81).Byte(1).Data,
         "Stream read error", true, 0},
        {"no colour table at all",
         GIFBuilder().Screen(4, 2, 0).Descriptor(0, 0, 4, 2).Pixels(2, px).Trailer().Data,
         "Неверное число цветов; должно быть степенью числа 2", false, 0},
        {"second frame cut short keeps the first",
         GIFBuilder().Screen(4, 2, 2).Descriptor(0, 0, 4, 2).Pixels(2, px).Byte(0x2C).Word(0).Data, "Stream read error", true, 1},
        // A stream decodes as if a clear code came first, so the end code first ends it no sooner.
        {"code stream starts with the end code", GIFBuilder().Screen(4, 2, 2).Descriptor(0, 0, 4, 2).ImageData(2, {5}).Trailer().Data,
         "Stream read error", false, 0},
        {"code stream is a clear code and the end code", GIFBuilder().Screen(4, 2, 2).Descriptor(0, 0, 4, 2).ImageData(2, {4, 5}).Trailer().Data,
         "Stream read error", false, 0},
        // Sizes that could never be shown are refused when the file is read, not when it is drawn.
        {"logical screen too large", GIFBuilder().Screen(5000, 4000, 2).Descriptor(0, 0, 4, 2).Pixels(2, px).Trailer().Data,
         "GIF logical screen too large (5000 x 4000)", false, 0},
        {"second frame too large", GIFBuilder().Screen(4, 2, 2).Descriptor(0, 0, 4, 2).Pixels(2, px).Descriptor(0, 0, 4100, 4100).Pixels(2, px).Trailer().Data,
         "GIF frame too large (4100 x 4100)", false, 1},
        {"frame 0 codes run out before the last row",
         GIFBuilder().Screen(4, 2, 2).Descriptor(0, 0, 4, 2).Pixels(2, Ramp(5, 4), false).Trailer().Data, "Stream read error", false, 0},
    };
    // Only the two picture exceptions are caught; any other exception escapes and gtest reports
    // the test as failed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TGIFImage image;
        try {
            image.ReadBytes(c.Bytes.data(), c.Bytes.size());
            ADD_FAILURE() << "no exception";
        } catch (const EReadError& e) {
            EXPECT_TRUE(c.ReadError);
            EXPECT_EQ(e.Message(), c.Message);
        } catch (const EInvalidGraphicOperation& e) {
            EXPECT_FALSE(c.ReadError);
            EXPECT_EQ(e.Message(), c.Message);
        }
        // Checked on both paths, so a partial load is verified as well as the message.
        EXPECT_EQ(image.FrameCount(), c.FramesKept);
    }
}

TEST(GIFReader, GraphicControlAndLoopExtensions) {
    struct Case {
        const char* Name;
        GIFBuilder Prefix;  // blocks written before the single 4x2 frame
        // The delay as the frame reports it: ten times the extension's value, reduced modulo
        // 65536.
        uint16_t Delay;
        int Disposal;
        bool Transparent;  // frame transparent colour is entry 3
        bool Looping;
        int Repeat;
    };
    // Each case gets a fresh builder holding only the screen, so prefixes never share bytes.
    auto screen = [] { return OneFrame(); };
    // Worked cases: 6554 × 10 = 65540, and 65540 − 65536 = 4. In the next case that stored 4 is
    // compared with 100 × 10 = 1000, so 1000 wins. A loop count of 65535 is reported as 30000.
    // With no loop extension, or with an unrecognised application block, Looping is false and
    // RepeatCount is 1. Transparent index 4 lies outside the 4-entry table, so no transparency is
    // set.
    Case cases[] = {
        {"no extensions", screen(), 0, 0, false, false, 1},
        {"larger delay wins, transparency and disposal from the last",
         screen().GraphicControl(50, 1).GraphicControl(7, 2, 3), 500, 2, true, false, 1},
        {"last extension without transparency clears it", screen().GraphicControl(1, 0, 3).GraphicControl(1, 3), 10, 3, false, false, 1},
        {"transparent index beyond the table leaves none", screen().GraphicControl(0, 0, 4), 0, 0, false, false, 1},
        {"delay stored modulo 65536", screen().GraphicControl(6554, 0), 4, 0, false, false, 1},
        {"each delay is stored before the next compares", screen().GraphicControl(6554, 0).GraphicControl(100, 0), 1000, 0, false, false, 1},
        {"loop count 0", screen().Loop("NETSCAPE2.0", 0), 0, 0, false, true, 0},
        {"loop count capped", screen().Loop("NETSCAPE2.0", 65535), 0, 0, false, true, 30000},
        {"other loop identifier", screen().Loop("ANIMEXTS1.0", 7), 0, 0, false, true, 7},
        {"unknown application", screen().Loop("XMP DataXMP", 7), 0, 0, false, false, 1},
    };
    // The reference is not const because the builder chain below continues from the case's own
    // Prefix.
    for (Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The frame is appended after the prefix, so every extension in the case comes before the
        // single image descriptor.
        auto bytes = c.Prefix.Descriptor(0, 0, 4, 2).Pixels(2, Ramp(8, 4)).Trailer().Data;
        TGIFImage image;
        image.ReadBytes(bytes.data(), bytes.size());
        ASSERT_EQ(image.FrameCount(), 1);
        const auto& f = image.Frame(0);
        EXPECT_EQ(f.Delay(), c.Delay);
        EXPECT_EQ(f.Disposal(), c.Disposal);
        // Entry 3 of the builder's table is (3, 6, 9): colour 0x090603.
        EXPECT_EQ(f.TransparentColor(), c.Transparent ? 0x090603u : TGIFImage::clNone);
        // The image-level flag follows the frame's transparency.
        EXPECT_EQ(image.Transparent(), c.Transparent);
        EXPECT_EQ(image.Looping(), c.Looping);
        EXPECT_EQ(image.RepeatCount(), c.Repeat);
    }
}

TEST(GIFReader, CommentsGoToTheImageOrToTheirFrame) {
    // A comment block before a descriptor belongs to that frame; comment blocks after the last
    // frame go to the image comment.
    auto bytes = OneFrame()
                     .Comment({"frame note"})
                     .Descriptor(0, 0, 4, 2)
                     .Pixels(2, Ramp(8, 4))
                     .Comment({"first", "second"})
                     .Comment({"third"})
                     .Trailer()
                     .Data;
    TGIFImage image;
    image.ReadBytes(bytes.data(), bytes.size());
    ASSERT_EQ(image.FrameCount(), 1);
    EXPECT_EQ(image.Frame(0).Comment(), std::vector<std::string>{"frame note"});
    const auto& c = image.ImageComment();
    ASSERT_EQ(c.Count(), 4);
    EXPECT_EQ(c.Strings(0), "first");
    EXPECT_EQ(c.Strings(1), "second");
    // Sub-blocks of one comment block become consecutive strings. A separate "\r\n\r\n" entry is
    // inserted between two comment blocks, which makes 4 strings from 3 sub-blocks.
    EXPECT_EQ(c.Strings(2), "\r\n\r\n");
    EXPECT_EQ(c.Strings(3), "third");
}

TEST(GIFReader, FrameGeometryAndTables) {
    // The screen has 3 colour bits, giving 8 global entries, and background index 5. Entry i of
    // the builder's table is (i, 2i, 3i).
    auto bytes = GIFBuilder()
                     .Screen(10, 6, 3, 5)
                     .Descriptor(0, 0, 0, 0)  // 0 takes the logical size
                     .Pixels(3, Ramp(60, 8))
                     .Descriptor(2, 1, 3, 2, 1)  // local 2-entry table
                     .Pixels(2, {1, 0, 1, 0, 1, 0})
                     .Trailer()
                     .Data;
    TGIFImage image;
    image.ReadBytes(bytes.data(), bytes.size());
    ASSERT_EQ(image.FrameCount(), 2);
    // BackgroundColor keeps red in the low byte: (5, 10, 15) gives 0x0F0A05.
    EXPECT_EQ(image.BackgroundColor(), 0x0F0A05u);  // entry 5: (5, 10, 15)
    EXPECT_EQ(image.Data().BitsPerPixel, 3);
    auto& f0 = image.Frame(0);
    EXPECT_EQ(f0.Width(), 10);
    EXPECT_EQ(f0.Height(), 6);
    EXPECT_FALSE(f0.LocalColorTable());
    // An 8-entry table is stored in a 4-bit bitmap, so palette entries 8 to 15 are fillers.
    EXPECT_EQ(f0.Bitmap().BitCount, 4);
    EXPECT_EQ(Indices(f0.Bitmap()), Ramp(60, 8));
    // Unused palette entries of the 4-bit bitmap are mid grey.
    EXPECT_EQ(f0.Bitmap().Palette[8], 0x80808080u);
    // The bitmap palette holds the same entry with red in the third byte, the reverse of
    // BackgroundColor's layout.
    EXPECT_EQ(f0.Bitmap().Palette[5], 0x050A0Fu);
    auto& f1 = image.Frame(1);
    EXPECT_FALSE(f1.HasBitmap());  // later frames are built on request
    EXPECT_TRUE(f1.LocalColorTable());
    EXPECT_EQ(f1.Left(), 2);
    EXPECT_EQ(f1.Top(), 1);
    // The local table has 2 entries, so the bitmap needs only 1 bit per pixel.
    EXPECT_EQ(f1.Bitmap().BitCount, 1);
    EXPECT_EQ(Indices(f1.Bitmap()), (std::vector<int>{1, 0, 1, 0, 1, 0}));
    EXPECT_EQ(image.Width(), 10);
    // Width comes from the file; trying to set it raises an exception instead of resizing.
    EXPECT_THROW(image.SetWidth(3), EInvalidGraphicOperation);
}

TEST(GIFDecoder, InterlacedRowOrder) {
    // Row r of the stream carries the value r + 1, so the bitmap shows where each row went.
    struct Case {
        int Height;
        std::vector<int> RowValues;  // per bitmap row, top first
    };
    // GIF interlacing stores rows 0, 8, … first, then 4, 12, …, then 2, 6, 10, …, then the odd
    // rows. For height 9, stream rows 0–1 go to rows 0 and 8, row 2 goes to row 4, rows 3–4 go to
    // rows 2 and 6, and rows 5–8 go to rows 1, 3, 5 and 7. That gives 1 6 4 7 3 8 5 9 2.
    const Case cases[] = {
        {1, {1}},
        {3, {1, 3, 2}},
        {5, {1, 4, 3, 5, 2}},
        {9, {1, 6, 4, 7, 3, 8, 5, 9, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Height);
        std::vector<int> px;
        for (int r = 0; r < c.Height; ++r)
            for (int x = 0; x < 2; ++x) px.push_back(r + 1);
        // With a code size of 4, values up to 9 fit as plain pixel codes. Both columns of a row
        // carry the same value, so column 0 is enough to check.
        auto bytes = GIFBuilder().Screen(2, c.Height, 4).Descriptor(0, 0, 2, c.Height, 0, true).Pixels(4, px).Trailer().Data;
        TGIFImage image;
        image.ReadBytes(bytes.data(), bytes.size());
        const auto& bits = image.Frame(0).Bitmap();
        for (int y = 0; y < c.Height; ++y) EXPECT_EQ(bits.Index(0, y), c.RowValues[static_cast<size_t>(y)]) << "row " << y;
    }
}

TEST(GIFDecoder, CodesAbovePixelRangeAreTableCodes) {
    // Two colours with minimum code size 2: codes 2 and 3 are unset table entries that
    // expand to two zero pixels, not to pixels 2 and 3.
    auto bytes = GIFBuilder().Screen(5, 1, 1).Descriptor(0, 0, 5, 1).ImageData(2, {4, 1, 2, 1, 5}).Trailer().Data;
    TGIFImage image;
    image.ReadBytes(bytes.data(), bytes.size());
    const auto& bits = image.Frame(0).Bitmap();
    // Two colours give a 1-bit bitmap.
    EXPECT_EQ(bits.BitCount, 1);
    // The codes give 1, then two zeros from code 2, then 1. The fifth pixel receives no code and
    // keeps index 0.
    EXPECT_EQ(Indices(bits), (std::vector<int>{1, 0, 0, 1, 0}));
}

TEST(GIFDecoder, CompressedCodesAndCodeSizeGrowth) {
    // A real LZW stream: 1 1 1 1 ... built from table entries, with the code size growing
    // from 3 to 4 bits when entry 7 is added.
    // clear, 1, 6 (=1 1), 7 (=1 1 1), 8 (=1 1 1 1) at 4 bits, end.
    auto bytes = GIFBuilder()
                     .Screen(10, 1, 2)
                     .Descriptor(0, 0, 10, 1)
                     .ImageDataSized(2, {{4, 3}, {1, 3}, {6, 3}, {7, 3}, {8, 4}, {5, 4}})
                     .Trailer()
                     .Data;
    TGIFImage image;
    image.ReadBytes(bytes.data(), bytes.size());
    EXPECT_EQ(Indices(image.Frame(0).Bitmap()), std::vector<int>(10, 1));
    EXPECT_FALSE(image.Frame(0).Damaged());
}

TEST(GIFDecoder, DamagedData) {
    // The last sub-block claims more bytes than the file has.
    auto cut = GIFBuilder().Screen(4, 2, 2).Descriptor(0, 0, 4, 2).Pixels(2, Ramp(8, 4)).Data;
    cut.resize(cut.size() - 2);  // drop the terminator and one data byte
    // All rows arrive before the cut: the frame is kept and flagged.
    // Codes clear, 1, 6 (= 1 1) fill the row; then a sub-block of 9 announced bytes has one.
    auto complete = GIFBuilder().Screen(3, 1, 2).Descriptor(0, 0, 3, 1).Byte(2).Byte(2).Byte(0x8C).Byte(0x01).Byte(9).Byte(1).Data;

    {
        TGIFImage image;
        // With the third argument false the read itself succeeds. The frame is kept and flagged,
        // and the error surfaces when Bitmap() decodes it.
        image.ReadBytes(cut.data(), cut.size(), false);
        ASSERT_EQ(image.FrameCount(), 1);
        EXPECT_TRUE(image.Frame(0).Damaged());
        try {
            image.Frame(0).Bitmap();
            ADD_FAILURE() << "decoded a frame whose codes ran out";
        } catch (const EInvalidGraphicOperation& e) {
            EXPECT_EQ(e.Message(), "Stream read error");
        }
    }
    {
        TGIFImage image;
        // With the default flag the frame is accepted because every pixel arrived, but it is still
        // marked damaged.
        image.ReadBytes(complete.data(), complete.size());
        ASSERT_EQ(image.FrameCount(), 1);
        EXPECT_TRUE(image.Frame(0).Damaged());
        EXPECT_EQ(Indices(image.Frame(0).Bitmap()), (std::vector<int>{1, 1, 1}));
    }
    {
        // With damaged frames disallowed, the same input fails the whole read.
        AllowDamagedScope off(false);
        TGIFImage image;
        EXPECT_THROW(image.ReadBytes(complete.data(), complete.size()), EInvalidGraphicOperation);
    }
}

TEST(GIFDecoder, CodeSizeOutOfRange) {
    // Each of these minimum code sizes lies outside the range the decoder accepts.
    for (int m : {0, 1, 10, 255}) {
        SCOPED_TRACE(m);
        auto bytes = GIFBuilder().Screen(1, 1, 2).Descriptor(0, 0, 1, 1).ImageData(m, {4, 2, 5}, 3).Trailer().Data;
        {
            TGIFImage image;
            // By default a bad code size only marks the frame as damaged.
            ASSERT_NO_THROW(image.ReadBytes(bytes.data(), bytes.size()));
            EXPECT_TRUE(image.Frame(0).Damaged());
        }
        {
            AllowDamagedScope off(false);
            TGIFImage image;
            try {
                image.ReadBytes(bytes.data(), bytes.size());
                ADD_FAILURE() << "accepted code size " << m;
            } catch (const EInvalidGraphicOperation& e) {
                EXPECT_EQ(e.Message(), "Размер кода GIF не принадлежит диапазону от 2 до 9");
            }
        }
    }
}

// Clear is 4 and end is 5, so entry 6 is the first free one when code 7 is read.
TEST(GIFDecoder, SelfReferencingTableEntryStopsAtTheStackLimit) {
    // Code 7 arrives when entry 6 is the next free one, so entry 7 is later defined with
    // itself as prefix; expanding it would never reach a pixel.
    auto bytes = GIFBuilder()
                     .Screen(64, 64, 2)
                     .Descriptor(0, 0, 64, 64)
                     .ImageDataSized(2, {{4, 3}, {0, 3}, {7, 3}, {0, 3}, {7, 4}, {5, 4}})
                     .Trailer()
                     .Data;
    {
        TGIFImage image;
        image.ReadBytes(bytes.data(), bytes.size());
        EXPECT_TRUE(image.Frame(0).Damaged());
        // Decoded pixels stay, the rest keeps index 0.
        EXPECT_EQ(image.Frame(0).Bitmap().Index(63, 63), 0);
    }
    {
        AllowDamagedScope off(false);
        TGIFImage image;
        try {
            image.ReadBytes(bytes.data(), bytes.size());
            ADD_FAILURE();
        } catch (const EInvalidGraphicOperation& e) {
            // With the flag off, the read is refused with the invalid-data message instead of
            // flagging the frame.
            EXPECT_EQ(e.Message(), "Неверные данные в формате GIF");
        }
    }
}

// A logical screen and frame of width 0 (found by fuzzing: the decoder wrote into a row of
// no bytes): the frame loads with no pixels and composes to nothing.
TEST(GIFDecoder, FrameWithoutWidthHasNoPixels) {
    // Screen and frame are 0 wide and 3 high. The pixel values given have no place to go, and the
    // result is not marked damaged.
    auto bytes = GIFBuilder().Screen(0, 3, 2).Descriptor(0, 0, 0, 3).Pixels(2, {1, 2, 3}).Trailer().Data;
    TGIFImage image;
    ASSERT_NO_THROW(image.ReadBytes(bytes.data(), bytes.size()));
    const auto& bits = image.Frame(0).Bitmap();
    EXPECT_EQ(bits.Width, 0);
    EXPECT_TRUE(bits.Bits.empty());
    EXPECT_FALSE(image.Frame(0).Damaged());
}

TEST(GIFDecoder, HugeFrameIsRefusedBeforeAllocating) {
    // A descriptor of zeros takes the logical size, 65535 x 65535. The read fails before the frame
    // is added, so no frames remain.
    auto bytes = GIFBuilder().Screen(65535, 65535, 1).Descriptor(0, 0, 0, 0).Pixels(2, {0}).Trailer().Data;
    TGIFImage image;
    EXPECT_THROW(image.ReadBytes(bytes.data(), bytes.size()), EInvalidGraphicOperation);
    EXPECT_EQ(image.FrameCount(), 0);
}

TEST(GIFImage, AssignSharesDataAndCopiesFrames) {
    // The extension gives delay 3, disposal 2 and transparent index 1. The loop block after the
    // frame still sets the repeat count to 4.
    auto bytes = OneFrame().GraphicControl(3, 2, 1).Descriptor(0, 0, 4, 2).Pixels(2, Ramp(8, 4)).Loop("NETSCAPE2.0", 4).Trailer().Data;
    TGIFImage a, b;
    a.ReadBytes(bytes.data(), bytes.size());
    int changes = 0;
    b.OnChange = [&](TGIFImage&) { ++changes; };
    // Assign raises OnChange once, and Assign(nullptr) raises it once more below.
    b.Assign(&a);
    EXPECT_TRUE(b.Equals(a));
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(b.FrameCount(), 1);
    // Both frames report the same Item.
    EXPECT_EQ(b.Frame(0).Item(), a.Frame(0).Item());
    EXPECT_EQ(b.Frame(0).Delay(), 30);
    EXPECT_EQ(b.Frame(0).Disposal(), 2);
    EXPECT_EQ(b.Frame(0).TransparentColor(), a.Frame(0).TransparentColor());
    EXPECT_EQ(b.RepeatCount(), 4);
    EXPECT_EQ(Indices(b.Frame(0).Bitmap()), Ramp(8, 4));
    // Assigning null empties the image, and it then no longer equals the source.
    b.Assign(nullptr);
    EXPECT_TRUE(b.Empty());
    EXPECT_FALSE(b.Equals(a));
    EXPECT_EQ(changes, 2);
}

TEST(GIFImage, StreamedPictureDataAndProgress) {
    auto gif = OneFrame().Descriptor(0, 0, 4, 2).Pixels(2, Ramp(8, 4)).Trailer().Data;
    // Layout: a 4-byte length in host byte order, then the GIF bytes, then four unrelated bytes.
    corvelle::TMemoryStream stream;
    uint32_t n = static_cast<uint32_t>(gif.size());
    stream.Write(&n, 4);
    stream.Write(gif.data(), static_cast<int64_t>(gif.size()));
    stream.Write("tail", 4);  // what follows the picture in the form data is left alone
    // The stream must be rewound, because ReadData starts at the current position.
    stream.SetPosition(0);
    TGIFImage image;
    std::vector<int> stages;
    int lastPercent = -1;
    image.OnProgress = [&](int stage, int percent, const std::string&) {
        // Consecutive callbacks of one stage are merged, so {0, 1, 2} means three distinct stages
        // in that order.
        if (stages.empty() || stages.back() != stage) stages.push_back(stage);
        lastPercent = percent;
    };
    image.ReadData(stream);
    EXPECT_EQ(image.FrameCount(), 1);
    // ReadData consumes exactly the prefix plus the announced length, leaving "tail" unread.
    EXPECT_EQ(stream.Position(), 4 + static_cast<int64_t>(gif.size()));
    EXPECT_EQ(stages, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(lastPercent, 100);
}

// The fuzzer's seeds are valid files and must decode completely; inputs it once found
// troublesome (kept in regressions/) must load or fail with a picture error, nothing worse.
TEST(GIFImage, FuzzSeedsAndRegressions) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(CORVELLE_IMAGES_FUZZ_DIR);
    int seeds = 0;
    for (const char* kind : {"seeds", "regressions"}) {
        const bool valid = std::string(kind) == "seeds";
        fs::path dir = root / kind / "fuzz_gif";
        // A missing directory is skipped. If the seeds directory is missing or empty, the final
        // check fails.
        if (!fs::exists(dir)) continue;
        for (const auto& entry : fs::directory_iterator(dir)) {
            SCOPED_TRACE(entry.path().string());
            std::ifstream in(entry.path(), std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            TGIFImage image;
            try {
                image.ReadBytes(bytes.data(), bytes.size());
                for (int i = 0; i < image.FrameCount(); ++i) {
                    const auto& bits = image.Frame(i).Bitmap();
                    // Every bitmap that loads, damaged or not, must hold exactly Height × Stride
                    // bytes.
                    EXPECT_EQ(bits.Bits.size(), static_cast<size_t>(bits.Height) * static_cast<size_t>(bits.Stride));
                    if (valid) {
                        EXPECT_FALSE(image.Frame(i).Damaged());
                    }
                }
                if (valid) {
                    EXPECT_GT(image.FrameCount(), 0);
                }
            } catch (const corvelle::Exception& e) {
                if (valid) ADD_FAILURE() << e.Message();
            }
            // Only seed files are counted.
            seeds += valid;
        }
    }
    EXPECT_GT(seeds, 0);
}
