/*
 * Tests the picture-format registry that maps file extensions to graphic classes and descriptions,
 * and the PictureHeaders size readers. GetFileFormats gives the shared default list, while tests
 * that add or remove entries build their own TFileFormatsList so the shared one is untouched.
 * Errors are checked by the exact EInvalidGraphic message text. Header sizes come from fixture
 * files and a hand-built metafile header.
 */
#include "FileFormats.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "PictureHeaders.h"
#include "SysUtils.h"

using namespace corvelle;

TEST(FileFormats, RegistryOrder) {
    const TFileFormatsList& list = GetFileFormats();
    // The order of the default entries is asserted. Descriptions come as text, since every
    // DescResID is 0.
    const std::pair<const char*, TGraphicClass> expected[] = {
        {"wmf", &GraphicClassMetafile}, {"emf", &GraphicClassMetafile}, {"ico", &GraphicClassIcon}, {"bmp", &GraphicClassBitmap},
        {"jpeg", &GraphicClassJPEG},    {"jpg", &GraphicClassJPEG},     {"gif", &GraphicClassGIF},
    };
    ASSERT_EQ(list.Count(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(list.Items(i).Extension, expected[i].first);
        EXPECT_EQ(list.Items(i).GraphicClass, expected[i].second);
        EXPECT_EQ(list.Items(i).DescResID, 0);
    }
    EXPECT_EQ(list.Items(6).Description, "CompuServe GIF Image");
    EXPECT_EQ(list.Items(4).Description, "JPEG Image File");
}

TEST(FileFormats, ClassForFileName) {
    struct Case {
        const char* File;
        TGraphicClass Class;  // nullptr: the error below
        const char* Error;
    };
    // Matching ignores case and uses the last dot of the file name only. The error keeps the
    // extension's original case, and no extension at all gives "(.)", even when a directory
    // contains a dot.
    const Case cases[] = {
        {"Banner.JPG", &GraphicClassJPEG, nullptr},
        {"banner.jpg", &GraphicClassJPEG, nullptr},
        {"c:\\x\\ad.old.bmp", &GraphicClassBitmap, nullptr},
        {"/srv/Ad.GIF", &GraphicClassGIF, nullptr},
        {"brand.ico", &GraphicClassIcon, nullptr},
        {"banner.jpe", nullptr, "Unknown picture file extension (.jpe)"},
        {"Banner.PNG", nullptr, "Unknown picture file extension (.PNG)"},
        {"banner", nullptr, "Unknown picture file extension (.)"},
        {"dir.gif\\banner", nullptr, "Unknown picture file extension (.)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.File);
        // A null Class means the case expects an exception instead.
        if (c.Class) {
            EXPECT_EQ(GraphicClassForFile(c.File), c.Class);
            continue;
        }
        try {
            GraphicClassForFile(c.File);
            // This is reached only if nothing was thrown.
            ADD_FAILURE();
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(e.Message(), c.Error);
        }
    }
}

TEST(FileFormats, LaterRegistrationWinsAndRemovalTakesDerivedClasses) {
    static const TGraphicClassInfo special{"TSpecialBitmap", &GraphicClassBitmap};
    TFileFormatsList list;
    // Add stores the extension in lower case. FindExt ignores case and returns the later
    // registration for a duplicate extension.
    list.Add("BMP", "Special", 0, &special);
    EXPECT_EQ(list.Items(4).Extension, "bmp");
    EXPECT_EQ(list.FindExt("Bmp"), &special);
    // Remove takes entries whose class is the given one or names it as parent, as special does.
    list.Remove(&GraphicClassBitmap);  // removes the base entry and the derived one
    EXPECT_EQ(list.FindExt("bmp"), nullptr);
    // Three entries remain once both bitmap entries are gone.
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.FindExt("ico"), &GraphicClassIcon);
}

namespace {
// A missing fixture yields an empty vector rather than an error.
std::vector<uint8_t> Fixture(const std::string& name) {
    std::ifstream in(std::string(CORVELLE_IMAGES_TEST_DATA) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
}  // namespace

TEST(PictureHeaders, SizesAndErrors) {
    auto bmp = Fixture("still.bmp");
    TPictureSize s = ReadBitmapSize(bmp.data(), bmp.size());
    EXPECT_EQ(s.Width, 9);
    EXPECT_EQ(s.Height, 5);
    auto ico = Fixture("still.ico");
    s = ReadIconSize(ico.data(), ico.size());
    EXPECT_EQ(s.Width, 20);
    EXPECT_EQ(s.Height, 10);

    // Placeable metafile: bounding box 0,0 .. 1440,720 at 1440 units per inch = 96 x 48 pixels.
    std::vector<uint8_t> wmf = {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0, 0xA0, 0x05, 0xD0, 0x02, 0xA0, 0x05, 0, 0, 0, 0, 0, 0};
    // The reader needs at least 22 + 18 bytes, so the tail after the placeable header is padded
    // with zeros.
    wmf.resize(22 + 18, 0);
    s = ReadMetafileSize(wmf.data(), wmf.size());
    EXPECT_EQ(s.Width, 96);
    EXPECT_EQ(s.Height, 48);

    struct Bad {
        const char* Name;
        std::vector<uint8_t> Data;
        TPictureSize (*Reader)(const uint8_t*, size_t);
        const char* Message;
    };
    // Twenty bytes is below the 26 the bitmap reader requires.
    std::vector<uint8_t> cutBmp(bmp.begin(), bmp.begin() + 20);
    std::vector<uint8_t> notIcon = ico;
    notIcon[2] = 2;  // a cursor directory
    const Bad bad[] = {
        {"bitmap header cut", cutBmp, ReadBitmapSize, "Bitmap image is not valid"},
        {"bitmap of a GIF", Fixture("anim.gif"), ReadBitmapSize, "Bitmap image is not valid"},
        {"cursor as icon", notIcon, ReadIconSize, "Icon image is not valid"},
        {"metafile of a bitmap", bmp, ReadMetafileSize, "Metafile is not valid"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.Name);
        try {
            b.Reader(b.Data.data(), b.Data.size());
            ADD_FAILURE();
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(e.Message(), b.Message);
        }
    }
}
