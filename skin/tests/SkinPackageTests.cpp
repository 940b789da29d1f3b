// Package files, the inner layout, the builder, zlib streams and the BMP reader.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "CompressedStoredSkin.h"
#include "SkinData.h"
#include "SkinTestSupport.h"

using namespace corvelle;
using corvelle::test::TScratchDir;

namespace {

// Covers the skin package pipeline: a text definition and its bitmaps are built into one zlib
// stream, written to and read from a package file behind a version and length header, and inflated
// back into pictures and definition text applied to a skin. The fixture builds the small skin in a
// scratch directory before every test. Byte-vector helpers let tests assemble expected package
// layouts by hand from little-endian 32-bit integers and BMP images, then compare them byte for
// byte. Failure cases check which exception each bad input raises, and whether the previous buffer
// or skin survives or is cleared. The BMP reader is also tested for each depth, for run-length
// data and for hostile sizes.
std::vector<uint8_t> Bytes(TMemoryStream& s) { return {s.Memory(), s.Memory() + s.Size()}; }

void PutInt32(std::vector<uint8_t>& v, int32_t x) {
    // Appends x as four bytes, least significant first: 3 gives 03 00 00 00 and -1 gives FF FF FF
    // FF. Casting to uint32_t keeps the right shift well defined for negative values.
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(uint32_t(x) >> (8 * i)));
}

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& data) {
    TMemoryStream out;
    TCompressionStream z(out, 9);
    z.WriteBuffer(data.data(), static_cast<int64_t>(data.size()));
    // Finish must run before out is read; without it the tail of the deflate data and the stream
    // trailer would be missing.
    z.Finish();
    return Bytes(out);
}

std::vector<uint8_t> BmpBytes(const TbsBitmap& bmp) {
    TMemoryStream s;
    bmp.SaveToStream(s);
    return Bytes(s);
}

class SkinPackage : public ::testing::Test {
protected:
    void SetUp() override {
        // Every test starts from a package built from the small definition and its four bitmaps,
        // and the assertion guarantees that build succeeded.
        Definition = corvelle::test::WriteSmallSkin(Dir);
        Stored.BuildFromDefinition(Definition);
        ASSERT_FALSE(Stored.IsEmpty());
    }
    TScratchDir Dir;
    std::string Definition;
    TbsCompressedStoredSkin Stored;
};

}  // namespace

TEST_F(SkinPackage, BuiltPackageHasTheDocumentedLayout) {
    // One zlib stream: a two-byte header whose check bits hold.
    const uint8_t* z = Stored.CompressedBytes();
    // The low nibble of the first zlib header byte is the method, where 8 means deflate, and the
    // two header bytes read as one big-endian number must be a multiple of 31.
    EXPECT_EQ(z[0] & 0x0F, 8);
    EXPECT_EQ(((z[0] << 8) | z[1]) % 31, 0);

    TMemoryStream package;
    Stored.InflateTo(package);
    auto bytes = Bytes(package);
    std::vector<uint8_t> expected;
    // Inflated layout: the version, a flag byte per frame, inactive and mask picture (0 means a
    // BMP follows, 1 means none), the active picture count with its BMPs, then the definition
    // text.
    PutInt32(expected, 3);
    auto frame = BmpBytes(test::PalettePicture(138, 92, 8));
    auto mask = BmpBytes(test::PalettePicture(138, 92, 4));
    expected.push_back(0);
    expected.insert(expected.end(), frame.begin(), frame.end());
    expected.push_back(1);  // empty inactive picture: the flag alone
    expected.push_back(0);
    expected.insert(expected.end(), mask.begin(), mask.end());
    PutInt32(expected, 2);
    for (auto pic : {test::RgbPicture(16, 9, 1), test::RgbPicture(40, 20, 2)}) {
        auto b = BmpBytes(pic);
        expected.insert(expected.end(), b.begin(), b.end());
    }
    // The definition text follows the pictures, so the package must be longer than the picture
    // part alone.
    ASSERT_GT(bytes.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bytes.begin()));
    // Offset 5 is four version bytes plus one flag byte, so it must be the first byte of the
    // frame's BMP signature.
    EXPECT_EQ(bytes[5], 'B');
    std::string text(bytes.begin() + static_cast<long>(expected.size()), bytes.end());
    // rfind with position 0 tests for a prefix: the text keeps the definition's leading comment
    // line and its CRLF line ends.
    EXPECT_EQ(text.rfind("; a small skin", 0), 0u);
    EXPECT_NE(text.find("[VERSION]\r\nskinname=Small\r\n"), std::string::npos);
}

TEST_F(SkinPackage, FileRoundTripRestoresPicturesAndDefinition) {
    Stored.WritePackageFile(Dir.File("dbskin.dat"));
    TbsSkinData skin;
    skin.LoadPackageFile(Dir.File("dbskin.dat"));
    ASSERT_FALSE(skin.Empty());
    EXPECT_TRUE(test::SamePicture(skin.Picture(), test::PalettePicture(138, 92, 8)));
    EXPECT_EQ(skin.Picture().BitCount(), 8);
    EXPECT_TRUE(skin.InActivePicture().Empty());
    EXPECT_TRUE(test::SamePicture(skin.MaskPicture(), test::PalettePicture(138, 92, 4)));
    ASSERT_EQ(skin.ActivePictureCount(), 2);
    EXPECT_TRUE(test::SamePicture(*skin.ActivePicture(1), test::RgbPicture(40, 20, 2)));
    // One past the count and -1 both give nullptr rather than an error.
    EXPECT_EQ(skin.ActivePicture(2), nullptr);
    EXPECT_EQ(skin.ActivePicture(-1), nullptr);
    EXPECT_EQ(skin.SkinName, "Small");
    EXPECT_EQ(skin.MaskName, "mask.bmp");
    EXPECT_EQ(skin.ActivePictureNames().Count(), 2);
}

TEST_F(SkinPackage, BuildWithoutARequiredSectionKeepsThePreviousBuffer) {
    auto before = Stored.CompressedSize();
    // Each required section is hidden by renaming its header; the build must return without
    // throwing and leave the compressed buffer at its old size.
    for (const char* section : {"VERSION", "PICTURES", "FORMINFO", "SKINOBJECTS", "SKINCONTROLS"}) {
        std::string text = test::SmallDefinition();
        std::string header = std::string("[") + section + "]";
        text.replace(text.find(header), header.size(), "[renamed]");
        Dir.Write("broken.skn", text);
        Stored.BuildFromDefinition(Dir.File("broken.skn"));
        EXPECT_EQ(Stored.CompressedSize(), before) << section;
    }
    // A picture that cannot be read fails before the buffer is touched.
    std::string text = test::SmallDefinition();
    // 13 is the length of "0=buttons.bmp", so only the file name changes.
    text.replace(text.find("0=buttons.bmp"), 13, "0=missing.bmp");
    Dir.Write("missing.skn", text);
    // An unreadable picture throws EStreamError, while a missing section fails silently.
    EXPECT_THROW(Stored.BuildFromDefinition(Dir.File("missing.skn")), EStreamError);
    EXPECT_EQ(Stored.CompressedSize(), before);
}

TEST_F(SkinPackage, PackageFileHeaderCases) {
    const uint8_t* z = Stored.CompressedBytes();
    const int32_t n = static_cast<int32_t>(Stored.CompressedSize());
    // version and length fill the 8-byte file header, bytes is how much follows it, applies says
    // whether the loaded skin replaces the current one, and raises says whether EReadError is
    // expected.
    struct Case { const char* name; int32_t version; int32_t length; int64_t bytes; bool applies; bool raises; };
    const Case cases[] = {
        {"current version", 3, n, n, true, false},
        {"version 0", 0, n, n, true, false},
        {"negative version", -7, n, n, true, false},
        {"trailing bytes ignored", 3, n, n + 100, true, false},
        {"version 4 is not read", 4, n, n, false, false},
        {"length 0", 3, 0, n, false, true},
        {"negative length", 3, -1, n, false, true},
        {"length beyond the file", 3, n + 1, n, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The skin already applied must survive every file that is not applied.
        TbsSkinData skin;
        // SkinName is then overwritten with "previous", so only a load that applies brings back
        // "Small".
        TbsCompressedStoredSkin current;
        current.BuildFromDefinition(Definition);
        skin.ApplyStoredSkin(current);
        skin.SkinName = "previous";

        std::vector<uint8_t> file;
        PutInt32(file, c.version);
        PutInt32(file, c.length);
        // At most n real compressed bytes are copied; resize then pads with 0xEE up to 8 + bytes,
        // giving 100 junk bytes in the trailing case and one byte short of the declared length in
        // the n + 1 case.
        file.insert(file.end(), z, z + std::min<int64_t>(c.bytes, n));
        file.resize(8 + static_cast<size_t>(c.bytes), 0xEE);
        std::string path = Dir.File("case.dat");
        Dir.Write("case.dat", std::string(file.begin(), file.end()));
        if (c.raises) {
            EXPECT_THROW(skin.LoadPackageFile(path), EReadError);
        } else {
            skin.LoadPackageFile(path);
        }
        EXPECT_EQ(skin.SkinName, c.applies ? "Small" : "previous");
        EXPECT_FALSE(skin.Empty());
        // Whether or not the file applied, the skin still holds three controls from the
        // definition's four SKINCONTROLS entries.
        EXPECT_EQ(skin.ControlCount(), 3);
    }
}

TEST_F(SkinPackage, ReadPackageFileErrorsLeaveTheBufferAlone) {
    auto before = Stored.CompressedSize();
    // Version 3 and length 16 with only three bytes after the header; the explicit length 11 is
    // needed because the literal holds NULs.
    Dir.Write("short.dat", std::string("\x03\0\0\0\x10\0\0\0abc", 11));
    EXPECT_THROW(Stored.ReadPackageFile(Dir.File("short.dat")), EReadError);
    EXPECT_EQ(Stored.CompressedSize(), before);
    EXPECT_THROW(Stored.ReadPackageFile(Dir.File("absent.dat")), EFOpenError);
    // Version 9 raises nothing, yet leaves the stored buffer empty, unlike the failed reads above,
    // which keep it.
    Dir.Write("v9.dat", std::string("\x09\0\0\0\x10\0\0\0", 8));
    Stored.ReadPackageFile(Dir.File("v9.dat"));
    EXPECT_TRUE(Stored.IsEmpty());
}

TEST_F(SkinPackage, CorruptCompressedDataClearsTheSkin) {
    TbsSkinData skin;
    skin.ApplyStoredSkin(Stored);
    ASSERT_FALSE(skin.Empty());
    std::vector<uint8_t> z(Stored.CompressedBytes(), Stored.CompressedBytes() + Stored.CompressedSize());
    // One half of a valid stream, and one header whose check holds (0x78DA is 31 × 998) followed
    // by bytes that are not valid deflate data.
    for (auto corrupt : {std::vector<uint8_t>(z.begin(), z.begin() + static_cast<long>(z.size() / 2)),  // cut short
                         std::vector<uint8_t>{0x78, 0xDA, 0xFF, 0xFF, 0xFF}}) {                     // bad deflate data
        TbsCompressedStoredSkin bad;
        bad.SetCompressedData(corrupt.data(), corrupt.size());
        try {
            // Unlike the file-header failures, a decompression failure clears the skin: no
            // controls, no picture, Empty() true.
            skin.ApplyStoredSkin(bad);
            ADD_FAILURE() << "corrupt data accepted";
        } catch (const EDecompressionError& e) {
            EXPECT_EQ(e.Message(), "compression error");
        }
        EXPECT_TRUE(skin.Empty());
        EXPECT_EQ(skin.ControlCount(), 0);
        EXPECT_TRUE(skin.Picture().Empty());
    }
    TbsCompressedStoredSkin empty;
    skin.ApplyStoredSkin(Stored);
    // The first call restores a good skin; the second, with nothing stored, must leave it in
    // place.
    skin.ApplyStoredSkin(empty);  // an empty stored skin changes nothing
    EXPECT_FALSE(skin.Empty());
}

TEST(SkinPackageLayout, VersionTwoSkipsTwoLegacyPictures) {
    std::vector<uint8_t> p;
    // A version 2 package carries two more flag-prefixed pictures after the mask; they are read
    // and dropped, so the active count and the text still line up.
    PutInt32(p, 2);
    auto frame = BmpBytes(test::RgbPicture(3, 2, 5));
    p.push_back(0);
    p.insert(p.end(), frame.begin(), frame.end());
    p.push_back(1);  // inactive: none
    p.push_back(1);  // mask: none
    p.push_back(0);  // first legacy picture
    p.insert(p.end(), frame.begin(), frame.end());
    p.push_back(7);  // second legacy picture: any non-zero flag means none
    // No active pictures follow, so the definition text starts right here.
    PutInt32(p, 0);
    std::string def = "[VERSION]\r\nskinname=Two\r\n";
    p.insert(p.end(), def.begin(), def.end());

    TbsCompressedStoredSkin stored;
    auto z = Deflate(p);
    stored.SetCompressedData(z.data(), z.size());
    TbsSkinData skin;
    skin.ApplyStoredSkin(stored);
    EXPECT_EQ(skin.SkinName, "Two");
    EXPECT_EQ(skin.PackageVersion(), 2);
    EXPECT_TRUE(test::SamePicture(skin.Picture(), test::RgbPicture(3, 2, 5)));
    EXPECT_EQ(skin.ActivePictureCount(), 0);
}

TEST(SkinPackageLayout, TruncatedOrNewerPackagesLeaveTheSkinEmpty) {
    // Replaces the broadcast hook to record each message ApplyPackage sends; the previous hook is
    // put back at the end.
    struct Recorder : TbsSkinBroadcastHook {
        std::vector<unsigned> Messages;
        void Broadcast(TbsSkinData&, unsigned m) override { Messages.push_back(m); }
    } recorder;
    auto* old = SetSkinBroadcastHook(&recorder);

    std::vector<uint8_t> newer;
    // The newer package is version 4 plus one byte; the truncated one is version 3 and a frame BMP
    // missing its last three bytes.
    PutInt32(newer, 4);
    newer.push_back(1);
    std::vector<uint8_t> truncated;
    PutInt32(truncated, 3);
    truncated.push_back(0);
    auto frame = BmpBytes(test::RgbPicture(3, 2, 5));
    truncated.insert(truncated.end(), frame.begin(), frame.end() - 3);
    for (const auto& bytes : {newer, truncated}) {
        recorder.Messages.clear();
        TbsSkinData skin;
        TMemoryStream s;
        s.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
        s.SetPosition(0);
        // Version 4 returns quietly, while the truncated package throws EReadError; both leave the
        // skin empty after broadcasting SkinChanging alone.
        if (bytes[0] == 4) {
            skin.ApplyPackage(s);
        } else {
            EXPECT_THROW(skin.ApplyPackage(s), EReadError);
        }
        EXPECT_TRUE(skin.Empty());
        EXPECT_TRUE(skin.Picture().Empty());
        EXPECT_EQ(recorder.Messages, std::vector<unsigned>{SkinChanging});
    }
    SetSkinBroadcastHook(old);
}

TEST(ZLibStreams, RestrictedOperations) {
    TMemoryStream out;
    {
        TCompressionStream z(out);
        z.WriteBuffer("hello hello hello", 17);
        // Position counts uncompressed bytes written, not compressed output.
        EXPECT_EQ(z.Position(), 17);
        char c;
        EXPECT_THROW(z.Read(&c, 1), ECompressionError);
        EXPECT_THROW(z.Seek(0, TSeekOrigin::soBeginning), ECompressionError);
        // The message is checked only if the relative seek throws; the test does not require it to
        // throw.
        try {
            z.Seek(3, TSeekOrigin::soCurrent);
        } catch (const ECompressionError& e) {
            EXPECT_EQ(e.Message(), "Invalid stream operation");
        }
    }
    out.SetPosition(0);
    TDecompressionStream in(out);
    char buf[32] = {};
    EXPECT_EQ(in.Read(buf, 5), 5);
    EXPECT_EQ(std::string(buf, 5), "hello");
    // A forward seek reads and discards one byte and returns the new position, 6.
    EXPECT_EQ(in.Seek(1, TSeekOrigin::soCurrent), 6);  // forward
    EXPECT_EQ(in.Read(buf, 5), 5);
    EXPECT_EQ(std::string(buf, 5), "hello");
    // From position 11, seeking to 2 would go backwards; only a seek to 0 from the beginning is
    // accepted, as a rewind.
    EXPECT_THROW(in.Seek(2, TSeekOrigin::soBeginning), EDecompressionError);  // backwards, not a rewind
    EXPECT_THROW(in.Seek(-1, TSeekOrigin::soCurrent), EDecompressionError);
    EXPECT_THROW(in.Seek(0, TSeekOrigin::soEnd), EDecompressionError);
    EXPECT_THROW(in.Write("x", 1), EDecompressionError);
    EXPECT_EQ(in.Seek(0, TSeekOrigin::soBeginning), 0);  // rewind
    // After the rewind decompression restarts, so all 17 bytes come back, and a further read
    // returns 0 at the end.
    EXPECT_EQ(in.Read(buf, 32), 17);
    EXPECT_EQ(std::string(buf, 17), "hello hello hello");
    EXPECT_EQ(in.Read(buf, 32), 0);
}

TEST(SkinBitmap, ReadsEachDepthAndConsumesExactlyOneImage) {
    for (int bits : {1, 4, 8}) {
        auto bmp = test::PalettePicture(13, 5, bits);
        TMemoryStream s;
        bmp.SaveToStream(s);
        // The trailing bytes show the reader stops at the image's end: exactly four remain unread.
        s.WriteBuffer("tail", 4);
        s.SetPosition(0);
        TbsBitmap back;
        back.LoadFromStream(s);
        EXPECT_TRUE(test::SamePicture(back, bmp)) << bits;
        EXPECT_EQ(s.Size() - s.Position(), 4) << bits;
    }
    // 24-bit and 32-bit, bottom-up and top-down, written by hand.
    for (int bits : {24, 32}) {
        for (bool topDown : {false, true}) {
            // Rows are padded to whole 32-bit words: for w = 3, both 24 bits, (72 + 31) / 32 = 3,
            // and 32 bits, (96 + 31) / 32 = 3, give 12 bytes per row.
            const int w = 3, h = 2, stride = ((w * bits + 31) / 32) * 4;
            std::vector<uint8_t> f = {'B', 'M'};
            PutInt32(f, 54 + stride * h);
            PutInt32(f, 0);
            // Pixel data starts at 54, the 14-byte file header plus the 40-byte info header.
            PutInt32(f, 54);
            PutInt32(f, 40);
            PutInt32(f, w);
            // A negative height marks rows stored top row first.
            PutInt32(f, topDown ? -h : h);
            f.push_back(1), f.push_back(0), f.push_back(static_cast<uint8_t>(bits)), f.push_back(0);
            // Compression, image size, both resolutions and both colour counts are all zero,
            // meaning uncompressed with no palette.
            for (int i = 0; i < 6; ++i) PutInt32(f, 0);
            for (int row = 0; row < h; ++row) {
                // Bottom-up files store the last picture row first; y is always the picture row,
                // so each pixel encodes its own coordinates.
                int y = topDown ? row : h - 1 - row;
                for (int x = 0; x < w; ++x) {
                    f.push_back(static_cast<uint8_t>(x));        // blue
                    f.push_back(static_cast<uint8_t>(y));        // green
                    f.push_back(static_cast<uint8_t>(0x80));     // red
                    if (bits == 32) f.push_back(0);
                }
                while ((f.size() - 54) % 4) f.push_back(0);
            }
            TMemoryStream s;
            s.WriteBuffer(f.data(), static_cast<int64_t>(f.size()));
            s.SetPosition(0);
            TbsBitmap bmp;
            bmp.LoadFromStream(s);
            ASSERT_EQ(bmp.Width(), w);
            ASSERT_EQ(bmp.Height(), h);
            // At x = 2, y = 1 blue is 2, green 1 and red 0x80, which Pixel returns packed as
            // 0x800102.
            EXPECT_EQ(bmp.Pixel(2, 1), 0x800102u) << bits << topDown;
            EXPECT_EQ(bmp.Pixel(0, 0), 0x800000u) << bits << topDown;
        }
    }
}

TEST(SkinBitmap, RejectsMalformedImages) {
    auto good = BmpBytes(test::PalettePicture(4, 4, 8));
    // offset is the header byte to overwrite; stream marks the case that fails with EReadError
    // instead of EInvalidGraphic.
    struct Case { const char* name; size_t offset; uint32_t value; bool stream; };
    const Case cases[] = {
        {"signature", 0, 0x4D41, false},
        {"file size beyond the stream", 2, 100000, true},
        {"pixel offset beyond the file", 10, 5000, false},
        {"zero width", 18, 0, false},
        {"bit count 7", 28, 7, false},
        {"JPEG compression", 30, 4, false},
        {"RLE4 on an 8-bit picture", 30, 2, false},
        {"palette larger than the depth", 46, 300, false},
    };
    for (const auto& c : cases) {
        auto bytes = good;
        for (int i = 0; i < 4 && c.offset + i < bytes.size(); ++i)
            if (!(c.offset == 0 && i >= 2) && !(c.offset == 28 && i >= 2)) bytes[c.offset + i] = static_cast<uint8_t>(c.value >> (8 * i));
        TMemoryStream s;
        s.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
        s.SetPosition(0);
        TbsBitmap bmp;
        if (c.stream) {
            EXPECT_THROW(bmp.LoadFromStream(s), EReadError) << c.name;
        } else {
            EXPECT_THROW(bmp.LoadFromStream(s), EInvalidGraphic) << c.name;
        }
    }
}

namespace {

std::vector<uint8_t> FixtureBytes(const std::string& name) {
    std::ifstream in(std::string(CORVELLE_SKIN_FIXTURES) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TbsBitmap LoadBitmap(const std::vector<uint8_t>& bytes) {
    TMemoryStream s;
    s.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    s.SetPosition(0);
    TbsBitmap bmp;
    bmp.LoadFromStream(s);
    return bmp;
}

}  // namespace

// The fixtures use every RLE escape (make-rle.py); the expected pixels are ImageMagick's
// decoding of the same files. magick-rle8.bmp was written by ImageMagick itself, which codes
// each row's padding as pixels past its end.
TEST(SkinBitmap, ReadsRunLengthEncodedPicturesAsImageMagickDoes) {
    for (const char* name : {"rle4", "rle8", "magick-rle8"}) {
        SCOPED_TRACE(name);
        const TbsBitmap bmp = LoadBitmap(FixtureBytes(std::string(name) + ".bmp"));
        const std::vector<uint8_t> ppm = FixtureBytes(std::string(name) + ".ppm");
        int w = 0, h = 0, maxval = 0, used = 0;
        // %n records how many characters the header used; the +1 below skips the single whitespace
        // byte that ends a PPM header.
        ASSERT_EQ(std::sscanf(reinterpret_cast<const char*>(ppm.data()), "P6 %d %d %d%n", &w, &h, &maxval, &used), 3);
        const uint8_t* rgb = ppm.data() + used + 1;
        ASSERT_EQ(bmp.Width(), w);
        ASSERT_EQ(bmp.Height(), h);
        EXPECT_EQ(bmp.BitCount(), std::string(name) == "rle4" ? 4 : 8);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x, rgb += 3)
                ASSERT_EQ(bmp.Pixel(x, y), (uint32_t(rgb[0]) << 16) | (uint32_t(rgb[1]) << 8) | rgb[2]) << x << "," << y;
        // A package keeps it as plain rows with the same pixels.
        EXPECT_TRUE(corvelle::test::SamePicture(LoadBitmap(BmpBytes(bmp)), bmp));
    }
}

TEST(SkinBitmap, RefusesMalformedRunLengthData) {
    const std::vector<uint8_t> good = FixtureBytes("rle8.bmp");
    // Each case keeps the headers and palette and replaces those 28 bytes with its own RLE8
    // stream.
    const size_t data = good.size() - 28;  // the 28 bytes of RLE8 data end the file
    struct Case {
        const char* name;
        std::vector<uint8_t> rle;
        const char* reason;
    } cases[] = {
        {"move past the right edge", {0, 2, 11, 0, 0, 1}, "moves outside the picture"},
        {"move past the top", {0, 2, 0, 5, 0, 1}, "moves outside the picture"},
        {"pixels past the top", {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 1}, "past the top"},
        {"no end-of-bitmap mark", {4, 1, 0, 0}, "ends without an end-of-bitmap mark"},
        {"stored pixels cut short", {0, 6, 1, 2}, "ends without an end-of-bitmap mark"},
        {"missing padding before the end", {0, 3, 1, 2, 3}, "ends without an end-of-bitmap mark"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes(good.begin(), good.begin() + static_cast<long>(data));
        bytes.insert(bytes.end(), c.rle.begin(), c.rle.end());
        const uint32_t size = static_cast<uint32_t>(bytes.size());
        // The file size at offset 2 is updated so the size check does not reject the file before
        // the RLE decoder runs.
        std::memcpy(bytes.data() + 2, &size, 4);
        try {
            LoadBitmap(bytes);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const EInvalidGraphic& e) {
            EXPECT_NE(e.Message().find(c.reason), std::string::npos) << c.name << ": " << e.Message();
        }
    }
    // RLE8 needs 8 bits per pixel and RLE4 needs 4; RLE pictures are never top-down.
    std::vector<uint8_t> wrongDepth = good;
    // Offset 30 is the compression field; 2 means RLE4, which does not fit this 8-bit picture.
    wrongDepth[30] = 2;
    EXPECT_THROW(LoadBitmap(wrongDepth), EInvalidGraphic);
    std::vector<uint8_t> topDown = good;
    const int32_t negative = -4;
    // Offset 22 is the height; -4 would make the RLE picture top-down.
    std::memcpy(topDown.data() + 22, &negative, 4);
    EXPECT_THROW(LoadBitmap(topDown), EInvalidGraphic);
}

TEST(SkinPackageLimits, HostileSizesAreRefusedWithClearErrors) {
    // A 1-bit picture of 4100 x 4100 holds its pixel rows, but is larger than any skin picture.
    const int side = 4100, stride = ((side + 31) / 32) * 4;
    std::vector<uint8_t> f = {'B', 'M'};
    PutInt32(f, 62 + stride * side);
    PutInt32(f, 0);
    PutInt32(f, 62);
    PutInt32(f, 40);
    PutInt32(f, side);
    PutInt32(f, side);
    f.push_back(1), f.push_back(0), f.push_back(1), f.push_back(0);
    for (int i = 0; i < 6; ++i) PutInt32(f, 0);
    PutInt32(f, 0), PutInt32(f, 0xFFFFFF);
    // The pixel rows are all present, so only the picture's size can cause the refusal.
    f.resize(static_cast<size_t>(62 + stride * side), 0);
    TMemoryStream s;
    s.WriteBuffer(f.data(), static_cast<int64_t>(f.size()));
    s.SetPosition(0);
    TbsBitmap bmp;
    EXPECT_THROW(bmp.LoadFromStream(s), EInvalidGraphic);

    // A small zlib stream that inflates beyond any package stops at the limit.
    std::vector<uint8_t> zeros(static_cast<size_t>(kMaxInflatedPackage) + 4096, 0);
    auto z = Deflate(zeros);
    ASSERT_LT(z.size(), 100000u);
    TbsCompressedStoredSkin stored;
    stored.SetCompressedData(z.data(), z.size());
    TbsSkinData skin;
    EXPECT_THROW(skin.ApplyStoredSkin(stored), EDecompressionError);
    EXPECT_TRUE(skin.Empty());
}
