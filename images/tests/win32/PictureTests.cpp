// Pictures by extension, the still image control and banner loading, under Wine.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "BannerLoader.h"
#include "BitmapPicture.h"
#include "Forms.h"
#include "GIFGraphic.h"
#include "Icon.h"
#include "Image.h"
#include "JPEGImage.h"
#include "Metafile.h"
#include "Picture.h"

extern "C" {
#include <jerror.h>
#include <jpeglib.h>
}

using namespace corvelle;

namespace {

std::string DataFile(const std::string& name) { return std::string(CORVELLE_IMAGES_TEST_DATA) + "/" + name; }

// Reads the whole file; a missing file gives an empty vector, because the failed stream yields the
// end iterator at once.
std::vector<char> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A private directory under the system's temporary folder, removed with its files.
class TempDir {
public:
    TempDir() {
        char base[MAX_PATH];
        ::GetTempPathA(MAX_PATH, base);
        // GetTempPathA's result ends in a backslash, so the name is appended directly. The process
        // id keeps concurrent test processes apart.
        Path = std::string(base) + "corvelle-images-" + std::to_string(::GetCurrentProcessId()) + "\\";
        ::CreateDirectoryA(Path.c_str(), nullptr);
    }
    // DeleteFileA fails on the "." and ".." entries and the result is ignored, so only real files
    // go before the directory is removed.
    ~TempDir() {
        WIN32_FIND_DATAA f;
        HANDLE h = ::FindFirstFileA((Path + "*").c_str(), &f);
        if (h != INVALID_HANDLE_VALUE) {
            do ::DeleteFileA((Path + f.cFileName).c_str());
            while (::FindNextFileA(h, &f));
            ::FindClose(h);
        }
        ::RemoveDirectoryA(Path.c_str());
    }
    std::string Put(const std::string& name, const std::vector<char>& bytes) const {
        // The temporary stream is closed at the end of this statement, so the returned path names
        // a complete file.
        std::ofstream(Path + name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return Path + name;
    }
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        WIN32_FIND_DATAA f;
        HANDLE h = ::FindFirstFileA((Path + "*").c_str(), &f);
        if (h == INVALID_HANDLE_VALUE) return names;
        do {
            // Directory entries, "." and ".." among them, are left out, so only files written by
            // Put are listed.
            if (!(f.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(f.cFileName);
        } while (::FindNextFileA(h, &f));
        ::FindClose(h);
        return names;
    }
    std::string Path;
};

// An enhanced metafile of 2 x 1 centimetres drawn with GDI.
std::vector<char> MakeEmf() {
    RECT frame{0, 0, 2000, 1000};  // hundredths of a millimetre
    HDC dc = ::CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
    ::Rectangle(dc, 0, 0, 20, 10);
    HENHMETAFILE emf = ::CloseEnhMetaFile(dc);
    // The first call, with size 0, returns the byte count needed; the second call fills the
    // buffer.
    std::vector<char> bytes(::GetEnhMetaFileBits(emf, 0, nullptr));
    ::GetEnhMetaFileBits(emf, static_cast<UINT>(bytes.size()), reinterpret_cast<BYTE*>(bytes.data()));
    ::DeleteEnhMetaFile(emf);
    return bytes;
}

}  // namespace

TEST(Picture, LoadsByExtension) {
    TempDir dir;
    struct Case {
        std::string File;
        TGraphicClass Class;
        int Width, Height;
    };
    // Only the last extension counts ("ad.old.bmp"), and case is ignored (".JPG", ".jpeg"). The
    // metafile's size in hundredths of a millimetre becomes pixels at 96 per inch: 2000*96/2540 =
    // 75 and 1000*96/2540 = 37, truncated.
    const Case cases[] = {
        {dir.Put("ad.old.bmp", Bytes(DataFile("still.bmp"))), &GraphicClassBitmap, 9, 5},
        {dir.Put("brand.ico", Bytes(DataFile("still.ico"))), &GraphicClassIcon, 20, 10},
        {dir.Put("Banner.JPG", Bytes(DataFile("halves.jpg"))), &GraphicClassJPEG, 16, 8},
        {dir.Put("banner.jpeg", Bytes(DataFile("halves.jpg"))), &GraphicClassJPEG, 16, 8},
        {dir.Put("anim.gif", Bytes(DataFile("anim.gif"))), &GraphicClassGIF, 8, 6},
        {dir.Put("shape.emf", MakeEmf()), &GraphicClassMetafile, 2000 * 96 / 2540, 1000 * 96 / 2540},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.File);
        TPicture picture;
        int changes = 0;
        picture.OnChange = [&](TObject*) { ++changes; };
        picture.LoadFromFile(c.File);
        ASSERT_NE(picture.Graphic(), nullptr);
        EXPECT_EQ(picture.Graphic()->ClassInfo(), c.Class);
        EXPECT_EQ(picture.Width(), c.Width);
        EXPECT_EQ(picture.Height(), c.Height);
        EXPECT_FALSE(picture.Graphic()->Empty());
        // Exactly one change notification is expected per load.
        EXPECT_EQ(changes, 1);
    }
}

TEST(Picture, FailuresKeepThePreviousPicture) {
    TempDir dir;
    const std::string bmp = dir.Put("a.bmp", Bytes(DataFile("still.bmp")));
    struct Case {
        std::string File;
        std::string Message;  // empty: only the class is checked
        bool JPEG;
    };
    // Each case first loads a valid 9-pixel-wide bitmap. Whatever the bad file throws, the
    // previous graphic and its width must survive. GIF bytes lack the JPEG start marker, hence
    // libjpeg's JERR_NO_SOI code in the message.
    const Case cases[] = {
        {dir.Put("banner.jpe", Bytes(DataFile("halves.jpg"))), "Unknown picture file extension (.jpe)", false},
        {dir.Put("Banner.PNG", Bytes(DataFile("halves.jpg"))), "Unknown picture file extension (.PNG)", false},
        {dir.Path + "missing.bmp", "", false},
        {dir.Put("gif.jpg", Bytes(DataFile("anim.gif"))), "JPEG error #" + std::to_string(JERR_NO_SOI), true},
        {dir.Put("jpg.bmp", Bytes(DataFile("halves.jpg"))), "", false},
        {dir.Put("bmp.ico", Bytes(DataFile("still.bmp"))), "Icon image is not valid", false},
        {dir.Put("bmp.wmf", Bytes(DataFile("still.bmp"))), "Metafile is not valid", false},
        {dir.Put("bad.gif", Bytes(DataFile("bad-version.gif"))), "Неизвестная версия изображения GIF", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.File);
        TPicture picture;
        picture.LoadFromFile(bmp);
        TGraphic* before = picture.Graphic();
        try {
            picture.LoadFromFile(c.File);
            ADD_FAILURE() << "loaded";
        } catch (const EJPEG& e) {
            EXPECT_TRUE(c.JPEG);
            EXPECT_EQ(e.Message(), c.Message);
        } catch (const Exception& e) {
            EXPECT_FALSE(c.JPEG);
            if (!c.Message.empty()) {
                EXPECT_EQ(e.Message(), c.Message);
            }
        }
        EXPECT_EQ(picture.Graphic(), before);
        EXPECT_EQ(picture.Width(), 9);
    }
}

TEST(Picture, MissingFileReportsTheSystemReason) {
    TPicture picture;
    try {
        picture.LoadFromFile("Z:\\no\\such\\dir\\banner.bmp");
        ADD_FAILURE();
    } catch (const EFOpenError& e) {
        // rfind with position 0 is a prefix test: only the quoted path and ". " are fixed, and the
        // system's reason that follows is not checked.
        EXPECT_EQ(e.Message().rfind("Cannot open file \"Z:\\no\\such\\dir\\banner.bmp\". ", 0), 0u) << e.Message();
    }
}

class ImageViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetClientSize(80, 60);
        Form->SetColor(clWhite);
        Form->Show();
        Still = new TImage(Form.get());
        Still->SetParent(Form.get());
        // With AutoSize set, these bounds are replaced by the picture's own size once a picture
        // loads.
        Still->SetBounds(4, 4, 105, 105);
        Still->SetAutoSize(true);
        Gif = new TGIFAnimator(Form.get());
        Gif->SetParent(Form.get());
        Gif->SetBounds(40, 4, 98, 140);
    }
    TPixelImage Painted() {
        TBitmap bitmap;
        Form->PaintToBitmap(bitmap);
        return bitmap.ToPixelImage();
    }
    std::unique_ptr<TForm> Form;
    TImage* Still;
    TGIFAnimator* Gif;
};

TEST_F(ImageViewTest, StillImageTakesThePictureSizeAndShowsIt) {
    Still->Picture().LoadFromFile(DataFile("halves.jpg"));
    EXPECT_EQ(Still->Width(), 16);
    EXPECT_EQ(Still->Height(), 8);
    TPixelImage p = Painted();
    // The picture sits at (4, 4), so (5, 5) falls in its left half and (18, 10) is picture pixel
    // (14, 6), in the right half. The 200 threshold allows for JPEG's lossy colours.
    uint32_t left = p.At(5, 5), right = p.At(18, 10);
    EXPECT_GT((left >> 16) & 0xFF, 200u) << std::hex << left;  // red
    EXPECT_GT(right & 0xFF, 200u) << std::hex << right;         // blue
    // (30, 30) lies beyond the 16x8 picture, so it shows the white form.
    EXPECT_EQ(p.At(30, 30), 0xFFFFFFu);                         // the form around it
}

TEST_F(ImageViewTest, BannerImagesAreLoadedWithoutRenaming) {
    TempDir dir;
    // Files are found by banner number (dbimgN.dat), while the configured BannerPath's extension,
    // with its case ignored, picks GIF or still.
    dir.Put("dbimg1.dat", Bytes(DataFile("anim.gif")));
    dir.Put("dbimg2.dat", Bytes(DataFile("still.bmp")));
    dir.Put("dbimg3.dat", Bytes(DataFile("bad-version.gif")));

    TBannerRotation gif;
    gif.BannerPath = "c:\\x\\Ad.GIF";
    gif.BannerNumber = 1;
    EXPECT_EQ(LoadBannerImage(gif, dir.Path, *Gif, *Still), TBannerView::Animated);
    EXPECT_EQ(Gif->Image().FrameCount(), 3);
    EXPECT_EQ(Gif->Width(), 8);
    EXPECT_EQ(Gif->Height(), 6);

    TBannerRotation bmp;
    bmp.BannerPath = "brand\\Ad.bmp";
    bmp.BannerNumber = 2;
    EXPECT_EQ(LoadBannerImage(bmp, dir.Path, *Gif, *Still), TBannerView::Still);
    EXPECT_EQ(Still->Picture().Graphic()->ClassInfo(), &GraphicClassBitmap);
    EXPECT_EQ(Still->Width(), 9);

    TBannerRotation missing = bmp;
    missing.BannerNumber = 4;
    // Number 4 has no file, and a default rotation chooses nothing; both give None without
    // throwing.
    EXPECT_EQ(LoadBannerImage(missing, dir.Path, *Gif, *Still), TBannerView::None);
    EXPECT_EQ(LoadBannerImage(TBannerRotation{}, dir.Path, *Gif, *Still), TBannerView::None);

    TBannerRotation broken;
    broken.BannerPath = "ad.gif";
    broken.BannerNumber = 3;
    // A .gif name whose file carries an unknown GIF version fails while decoding.
    EXPECT_THROW(LoadBannerImage(broken, dir.Path, *Gif, *Still), EInvalidGraphicOperation);

    // The directory holds the same files as before: nothing was renamed, even on failure.
    std::vector<std::string> files = dir.Files();
    // FindFirstFileA returns names in no defined order, so the list is sorted before comparing.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"dbimg1.dat", "dbimg2.dat", "dbimg3.dat"}));
}
