// glyphmake OUTDIR
// Writes BS_BACK.bmp, BS_UP.bmp, BS_NEWFOLDER.bmp and BS_LVSTYLE.bmp into OUTDIR (the build
// stores them as bitmap resources under those names). Each glyph's lower-left pixel is its
// transparent colour.
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "SkinBitmap.h"

using namespace corvelle;

namespace {

// 0x00RRGGBB.
constexpr uint32_t kKey = 0xFF00FF;     // transparent
constexpr uint32_t kInk = 0x1F3F6F;     // outlines and arrows
constexpr uint32_t kArrow = 0x2A7F8F;   // arrow fill
constexpr uint32_t kFolder = 0xF2C75C;  // folder body
constexpr uint32_t kFolderLight = 0xFBE3A0;
constexpr uint32_t kFolderDark = 0xA8802A;
constexpr uint32_t kPaper = 0xFFFFFF;
constexpr uint32_t kSpark = 0xE0A030;
constexpr uint32_t kDrop = 0x7F8792;    // the drop arrow, seen on light and dark faces

// Rows of characters, one per pixel: '.' transparent, others from the palette.
TbsBitmap Draw(const std::vector<std::string>& rows) {
    const int h = static_cast<int>(rows.size()), w = static_cast<int>(rows.front().size());
    TbsBitmap bmp(w, h, 24);
    for (int y = 0; y < h; ++y) {
        if (static_cast<int>(rows[y].size()) != w) throw std::runtime_error("ragged glyph row " + std::to_string(y));
        for (int x = 0; x < w; ++x) {
            uint32_t c = kKey;
            switch (rows[y][x]) {
                case '.': c = kKey; break;
                case '#': c = kInk; break;
                case 'a': c = kArrow; break;
                case 'f': c = kFolder; break;
                case 'l': c = kFolderLight; break;
                case 'd': c = kFolderDark; break;
                case 'w': c = kPaper; break;
                case '*': c = kSpark; break;
                case 'v': c = kDrop; break;
                default: throw std::runtime_error(std::string("unknown glyph colour ") + rows[y][x]);
            }
            bmp.SetPixel(x, y, c);
        }
    }
    return bmp;
}

// Back: an arrow pointing left.
const std::vector<std::string> kBack = {
    "................",
    "................",
    "................",
    "......#.........",
    ".....##.........",
    "....#a#.........",
    "...#aa#########.",
    "..#aaaaaaaaaaa#.",
    ".#aaaaaaaaaaaa#.",
    "..#aaaaaaaaaaa#.",
    "...#aa#########.",
    "....#a#.........",
    ".....##.........",
    "......#.........",
    "................",
    "................",
};

// Up one level: a folder with an arrow rising out of it.
const std::vector<std::string> kUp = {
    "................",
    "..........#.....",
    ".........#a#....",
    "........#aaa#...",
    ".......#aaaaa#..",
    "..ddd...##a##...",
    ".dlllddd..a.....",
    ".dllllll#aa#dd..",
    ".dffffff#aa#fd..",
    ".dffffff#aa#fd..",
    ".dffffff####fd..",
    ".dffffffffffffd.",
    ".dffffffffffffd.",
    ".dffffffffffffd.",
    ".dddddddddddddd.",
    "................",
};

// New folder: a folder with a spark at its corner.
const std::vector<std::string> kNewFolder = {
    "...........*....",
    "........*..*..*.",
    ".........*.*.*..",
    "..........***...",
    "........*******.",
    "..ddd.....***...",
    ".dlllddd.*.*.*..",
    ".dlllllldd.*..*.",
    ".dffffffffd.....",
    ".dffffffffffffd.",
    ".dffffffffffffd.",
    ".dffffffffffffd.",
    ".dffffffffffffd.",
    ".dffffffffffffd.",
    ".dddddddddddddd.",
    "................",
};

// View: a small list of items and a drop arrow beside it.
const std::vector<std::string> kViewStyle = {
    ".......................",
    ".......................",
    ".##############........",
    ".#wwwwwwwwwwww#........",
    ".#a#w########w#........",
    ".#wwwwwwwwwwww#........",
    ".#a#w######www#........",
    ".#wwwwwwwwwwww#.vvvvv..",
    ".#a#w#####wwww#..vvv...",
    ".#wwwwwwwwwwww#...v....",
    ".#a#w#######ww#........",
    ".#wwwwwwwwwwww#........",
    ".##############........",
    ".......................",
    ".......................",
    ".......................",
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: glyphmake OUTDIR\n";
        return 2;
    }
    try {
        std::string dir = argv[1];
        if (dir.back() != '/' && dir.back() != '\\') dir += '/';
        struct Glyph {
            const char* Name;
            const std::vector<std::string>* Rows;
        } glyphs[] = {{"BS_BACK", &kBack}, {"BS_UP", &kUp}, {"BS_NEWFOLDER", &kNewFolder}, {"BS_LVSTYLE", &kViewStyle}};
        for (const Glyph& g : glyphs) Draw(*g.Rows).SaveToFile(dir + g.Name + ".bmp");
    } catch (const std::exception& e) {
        std::cerr << "glyphmake: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
