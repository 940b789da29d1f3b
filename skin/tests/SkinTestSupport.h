// Fixtures shared by the skin tests: a scratch directory, small bitmaps and a small skin
// definition that exercises every section the package builder needs.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "SkinBitmap.h"

namespace corvelle::test {

// A fresh directory under the system temporary directory, removed with the object.
class TScratchDir {
public:
    TScratchDir() {
        static int counter = 0;
        FPath = std::filesystem::temp_directory_path() /
                ("corvelle-skin-" + std::to_string(std::random_device{}()) + "-" + std::to_string(++counter));
        std::filesystem::remove_all(FPath);
        std::filesystem::create_directories(FPath);
    }
    ~TScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(FPath, ec);
    }
    std::string File(const std::string& name) const { return (FPath / name).string(); }
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(File(name), std::ios::binary) << text;
    }

private:
    std::filesystem::path FPath;
};

// A palettised picture whose pixels cycle through the palette, so every index is checked.
inline TbsBitmap PalettePicture(int w, int h, int bits) {
    TbsBitmap bmp(w, h, bits);
    std::vector<uint32_t> palette;
    for (int i = 0; i < (1 << bits); ++i) palette.push_back(0x010203u * static_cast<uint32_t>(i) ^ 0x00A05000u);
    bmp.SetPalette(palette);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) bmp.SetIndex(x, y, static_cast<uint8_t>((x * 7 + y * 3) % (1 << bits)));
    return bmp;
}

inline TbsBitmap RgbPicture(int w, int h, uint32_t seed) {
    TbsBitmap bmp(w, h, 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) bmp.SetPixel(x, y, (seed * 2654435761u + static_cast<uint32_t>(x * 131 + y * 977)) & 0xFFFFFF);
    return bmp;
}

inline bool SamePicture(const TbsBitmap& a, const TbsBitmap& b) {
    return a.Width() == b.Width() && a.Height() == b.Height() && a.BitCount() == b.BitCount() &&
           a.Image().Pixels == b.Image().Pixels && a.Palette() == b.Palette();
}

// A definition with a frame, a mask, no inactive picture and two further pictures.
inline const char* SmallDefinition() {
    return "; a small skin for the tests\r\n"
           "[VERSION]\r\nskinname=Small\r\nskinauthor=Tests\r\nver=1\r\n"
           "[PICTURES]\r\npicture=frame.bmp\r\ninactivepicture=\r\nmask=mask.bmp\r\n"
           "activepicturescount=2\r\n0=buttons.bmp\r\n1=controls.bmp\r\n"
           "[FORMINFO]\r\nlefttoppoint=10,27\r\nrighttoppoint=126,27\r\nleftbottompoint=11,81\r\n"
           "rightbottompoint=124,81\r\nclientrect=8,25,130,86\r\nmaskrectarea=5,5,134,87\r\n"
           "captionrect=8,8,130,19\r\nbuttonsoffset=2\r\n"
           "[POPUPWINDOW]\r\nwindowpictureindex=1\r\nitemsrect=3,3,20,20\r\n"
           "[HINTWINDOW]\r\nfontname=Tahoma\r\nfontheight=13\r\n"
           "[SKINOBJECTS]\r\ncount=2\r\n0=menuitem:menuitem\r\n1=caption:caption\r\n"
           "[menuitem]\r\nactivepictureindex=0\r\nskinrect=1,22,68,42\r\n"
           "[caption]\r\nskinrect=8,8,129,19\r\nfontcolor=$FF\r\n"
           "[SKINCONTROLS]\r\ncount=4\r\n0=button:button\r\n1=fancy:nosuchkind\r\n2=panel:panel\r\n3=button:label\r\n"
           "[BUTTON]\r\npictureindex=1\r\nskinrect=0,0,20,20\r\nmorphkind=mkgradient\r\n"
           "[panel]\r\npictureindex=1\r\nskinrect=20,0,40,20\r\n";
}

// Writes SmallDefinition and its pictures into dir; returns the definition's path.
inline std::string WriteSmallSkin(const TScratchDir& dir) {
    dir.Write("small.skn", SmallDefinition());
    PalettePicture(138, 92, 8).SaveToFile(dir.File("frame.bmp"));
    PalettePicture(138, 92, 4).SaveToFile(dir.File("mask.bmp"));
    RgbPicture(16, 9, 1).SaveToFile(dir.File("buttons.bmp"));
    RgbPicture(40, 20, 2).SaveToFile(dir.File("controls.bmp"));
    return dir.File("small.skn");
}

}  // namespace corvelle::test
