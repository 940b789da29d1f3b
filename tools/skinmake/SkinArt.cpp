#include "SkinArt.h"

#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "SkinBitmap.h"

namespace corvelle::skinart {

namespace {

// Colours are 0x00RRGGBB here, as pictures hold them.
const TTheme kThemes[] = {
    {"corvelle", 0xF3F4F6, 0xC2C8D0, 0x2A7F8F, 0x8DBFC8, 0xE4F1F3, 0xFCFCFD, 0xE0E3E8,
     0xFFFFFF, 0xF0F6F7, 0xE0ECEE, 0xC6CCD4, 0x2B2F36, 0xA0A6AF, 0x4D5561, 0xA9AFB8, 0xD9534F, 0xC9CED6, 0xAEB5BF},
    {"example", 0x2E3440, 0x1C2029, 0xE0A030, 0xB98A3C, 0x4A4436, 0x3B4252, 0x262B35,
     0x434C5E, 0x4C566A, 0x5A6478, 0x20252E, 0xECEFF4, 0x7B8394, 0xD8DEE9, 0x7B8394, 0xBF616A, 0x5A6478, 0x6E7A90},
};

struct TCanvas {
    TPixelImage Image;
    TCanvas(int w, int h, uint32_t fill) : Image(w, h, fill) {}
    void Pixel(int x, int y, uint32_t c) {
        if (x >= 0 && y >= 0 && x < Image.Width && y < Image.Height) Image.At(x, y) = c;
    }
    void Fill(int x, int y, int w, int h, uint32_t c) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) Pixel(i, j, c);
    }
    void HLine(int x0, int x1, int y, uint32_t c) { for (int x = x0; x <= x1; ++x) Pixel(x, y, c); }
    void VLine(int x, int y0, int y1, uint32_t c) { for (int y = y0; y <= y1; ++y) Pixel(x, y, c); }
    void Frame(int x, int y, int w, int h, uint32_t c) {
        HLine(x, x + w - 1, y, c);
        HLine(x, x + w - 1, y + h - 1, c);
        VLine(x, y, y + h - 1, c);
        VLine(x + w - 1, y, y + h - 1, c);
    }
    // A box with a one-pixel border whose corner pixels take the surrounding colour.
    void Box(int x, int y, int w, int h, uint32_t fill, uint32_t border, uint32_t outside) {
        Fill(x, y, w, h, fill);
        Frame(x, y, w, h, border);
        for (auto [cx, cy] : {std::pair{x, y}, {x + w - 1, y}, {x, y + h - 1}, {x + w - 1, y + h - 1}}) Pixel(cx, cy, outside);
    }
    // Draws "#" cells of a small pattern at (x, y).
    void Pattern(int x, int y, std::initializer_list<const char*> rows, uint32_t c) {
        int j = 0;
        for (const char* row : rows) {
            for (int i = 0; row[i]; ++i)
                if (row[i] == '#') Pixel(x + i, y + j, c);
            ++j;
        }
    }
};

// Caption-button glyphs, 7 x 7, drawn at (4, 2) of a 15 x 11 cell.
enum TGlyph { gClose, gMaximize, gRestore, gMinimize, gRollUp, gUnroll, gTray, gSysMenu };

void DrawGlyph(TCanvas& cv, int x, int y, TGlyph glyph, uint32_t c, uint32_t accent) {
    switch (glyph) {
        case gClose: cv.Pattern(x, y, {"#.....#", ".#...#.", "..#.#..", "...#...", "..#.#..", ".#...#.", "#.....#"}, c); break;
        case gMaximize: cv.Pattern(x, y, {"#######", "#######", "#.....#", "#.....#", "#.....#", "#.....#", "#######"}, c); break;
        case gRestore: cv.Pattern(x, y, {"..#####", "..#...#", "#####.#", "#...#.#", "#...###", "#...#..", "#####.."}, c); break;
        case gMinimize: cv.Pattern(x, y, {".......", ".......", ".......", ".......", ".......", "#######", "#######"}, c); break;
        case gRollUp: cv.Pattern(x, y, {".......", "...#...", "..###..", ".##.##.", "##...##", ".......", "......."}, c); break;
        case gUnroll: cv.Pattern(x, y, {".......", "##...##", ".##.##.", "..###..", "...#...", ".......", "......."}, c); break;
        case gTray: cv.Pattern(x, y, {"..###..", "..###..", ".......", ".......", ".......", "#######", "#######"}, c); break;
        case gSysMenu:
            // The program's mark: an open ring in the accent colour.
            cv.Pattern(x - 1, y - 1, {"..#####..", ".#######.", "###...###", "##.......", "##.......", "##.......",
                                      "###...###", ".#######.", "..#####.."}, accent);
            break;
    }
}

// The colour half way between a and b.
uint32_t Mix(uint32_t a, uint32_t b) {
    uint32_t r = 0;
    for (int shift : {0, 8, 16}) r |= ((((a >> shift) & 0xFF) + ((b >> shift) & 0xFF)) / 2) << shift;
    return r;
}

TbsBitmap ToBitmap24(const TPixelImage& image) {
    TbsBitmap bmp(image.Width, image.Height, 24);
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x) bmp.SetPixel(x, y, image.At(x, y));
    return bmp;
}

// An 8-bit picture of at most 256 colours, palette in order of first use.
TbsBitmap ToBitmap8(const TPixelImage& image) {
    std::map<uint32_t, uint8_t> index;
    std::vector<uint32_t> palette;
    for (uint32_t p : image.Pixels)
        if (!index.count(p)) {
            if (palette.size() == 256) throw EInvalidGraphicOperation("frame picture has more than 256 colours");
            index[p] = static_cast<uint8_t>(palette.size());
            palette.push_back(p);
        }
    TbsBitmap bmp(image.Width, image.Height, 8);
    bmp.SetPalette(palette);
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x) bmp.SetIndex(x, y, index[image.At(x, y)]);
    return bmp;
}

constexpr int kFrameW = 138, kFrameH = 92;

// Inside the window shape: the frame picture with rounded corners (radius 6 at the top, 4 below).
bool InsideShape(int x, int y) {
    auto outside = [&](int cx, int cy, int r, bool left, bool top) {
        int dx = left ? cx - x : x - cx, dy = top ? cy - y : y - cy;
        if (dx <= 0 || dy <= 0) return false;
        return dx * dx + dy * dy > r * r;
    };
    const int rt = 6, rb = 4;
    return !(outside(rt, rt, rt, true, true) || outside(kFrameW - 1 - rt, rt, rt, false, true) ||
             outside(rb, kFrameH - 1 - rb, rb, true, false) || outside(kFrameW - 1 - rb, kFrameH - 1 - rb, rb, false, false));
}

void DrawFrame(const TTheme& t, const std::string& dir) {
    TCanvas cv(kFrameW, kFrameH, t.Frame);
    TbsBitmap mask(kFrameW, kFrameH, 4);
    mask.SetPalette({0x000000, 0xFFFFFF});
    for (int y = 0; y < kFrameH; ++y)
        for (int x = 0; x < kFrameW; ++x) {
            if (!InsideShape(x, y)) {
                mask.SetIndex(x, y, 1);
                cv.Pixel(x, y, t.Outline);  // never shown: outside the window shape
                continue;
            }
            bool edge = x == 0 || y == 0 || x == kFrameW - 1 || y == kFrameH - 1 || !InsideShape(x - 1, y) ||
                        !InsideShape(x + 1, y) || !InsideShape(x, y - 1) || !InsideShape(x, y + 1);
            if (edge) cv.Pixel(x, y, t.Outline);
            else if (y <= 2) cv.Pixel(x, y, t.Accent);  // the brand line along the top
        }
    // Client area (8,25)-(130,86) with a hairline around it.
    cv.Frame(7, 24, 124, 63, t.ClientEdge);
    cv.Fill(8, 25, 122, 61, t.Frame);  // the panels laid over it share this colour
    ToBitmap8(cv.Image).SaveToFile(dir + "frame.bmp");
    mask.SaveToFile(dir + "mask.bmp");
}

void DrawCaptionButtons(const TTheme& t, const std::string& dir) {
    // Rows: close, maximize, minimize, roll-up, system menu, tray. Columns: normal, active,
    // down, inactive, then the same four for the restored state.
    TCanvas cv(120, 66, t.Frame);
    const TGlyph normal[] = {gClose, gMaximize, gMinimize, gRollUp, gSysMenu, gTray};
    const TGlyph restored[] = {gClose, gRestore, gRestore, gUnroll, gSysMenu, gTray};
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 8; ++col) {
            int x = col * 15, y = row * 11, state = col % 4;
            TGlyph g = col < 4 ? normal[row] : restored[row];
            uint32_t glyph = state == 3 ? t.GlyphInactive : t.Glyph;
            bool closeRow = row == 0;
            uint32_t mark = state == 3 ? t.GlyphInactive : t.Accent;
            if (closeRow && (state == 1 || state == 2)) {
                uint32_t fill = state == 1 ? t.Close : (t.Close & 0xFEFEFE) >> 1 | 0x202020;
                cv.Box(x, y, 15, 11, fill, fill, t.Frame);
                glyph = 0xFFFFFF;
            } else if (state == 1) {
                // Under the mouse: an accent-tinted key with an accent rim, plain to see on the frame.
                cv.Box(x, y, 15, 11, Mix(t.AccentSoft, t.AccentLight), t.AccentLight, t.Frame);
                glyph = t.Accent;
            } else if (state == 2) {
                cv.Box(x, y, 15, 11, t.Accent, t.Accent, t.Frame);
                glyph = mark = 0xFFFFFF;
            }
            DrawGlyph(cv, x + 4, y + 2, g, glyph, mark);
        }
    ToBitmap24(cv.Image).SaveToFile(dir + "captionbuttons.bmp");
}

void DrawMenu(const TTheme& t, const std::string& dir) {
    TCanvas cv(70, 74, t.Client);
    cv.Fill(0, 0, 70, 22, t.Frame);                      // menu bar item (1,1)-(68,21)
    cv.Box(1, 44, 67, 20, t.AccentSoft, t.AccentLight, t.Client);  // active item (1,44)-(68,64)
    cv.HLine(4, 64, 68, t.ClientEdge);                   // divider (1,66)-(68,71)
    ToBitmap24(cv.Image).SaveToFile(dir + "menu.bmp");

    TCanvas popup(40, 40, t.Client);
    popup.Frame(0, 0, 40, 40, t.Outline);
    ToBitmap24(popup.Image).SaveToFile(dir + "popup.bmp");

    TCanvas hint(30, 20, t.Client);
    hint.Frame(0, 0, 30, 20, t.Outline);
    hint.HLine(1, 28, 1, t.AccentLight);
    ToBitmap24(hint.Image).SaveToFile(dir + "hint.bmp");
}

void Arrow(TCanvas& cv, int x, int y, char dir, uint32_t c) {
    switch (dir) {
        case 'u': cv.Pattern(x, y, {"..#..", ".###.", "#####"}, c); break;
        case 'd': cv.Pattern(x, y, {"#####", ".###.", "..#.."}, c); break;
        case 'l': cv.Pattern(x, y, {"..#", ".##", "###", ".##", "..#"}, c); break;
        case 'r': cv.Pattern(x, y, {"#..", "##.", "###", "##.", "#.."}, c); break;
    }
}

void DrawControls(const TTheme& t, const std::string& dir) {
    TCanvas cv(240, 260, t.Frame);
    // Push buttons, 60 x 22: normal, active, down, disabled.
    cv.Box(0, 0, 60, 22, t.Face, t.Border, t.Frame);
    cv.Box(0, 22, 60, 22, t.FaceHot, t.AccentLight, t.Frame);
    cv.Box(0, 44, 60, 22, t.FaceDown, t.Accent, t.Frame);
    cv.Box(0, 66, 60, 22, t.Frame, t.ClientEdge, t.Frame);
    // Panel (60,0) 40 x 40: the flat window colour.
    cv.Fill(60, 0, 40, 40, t.Frame);
    // Group box (100,0) 60 x 50: caption strip with an accent marker and a rule under it.
    cv.Fill(100, 0, 60, 50, t.Frame);
    cv.Fill(100, 5, 3, 12, t.Accent);
    cv.HLine(100, 159, 21, t.Border);
    // Edit (160,0) 40 x 20, focused below.
    cv.Box(160, 0, 40, 20, t.Face, t.Border, t.Frame);
    cv.Box(160, 20, 40, 20, t.Face, t.Accent, t.Frame);
    // Spin edit body (0,88) 60 x 20, focused below; buttons 14 x 10 from (60,88).
    cv.Box(0, 88, 60, 20, t.Face, t.Border, t.Frame);
    cv.Box(0, 108, 60, 20, t.Face, t.Accent, t.Frame);
    const uint32_t states[] = {t.Face, t.FaceHot, t.FaceDown};
    for (int s = 0; s < 3; ++s) {
        cv.Fill(60 + 14 * s, 88, 14, 10, states[s]);
        Arrow(cv, 64 + 14 * s, 91, 'u', t.Glyph);
        cv.Fill(60 + 14 * s, 98, 14, 10, states[s]);
        Arrow(cv, 64 + 14 * s, 101, 'd', t.Glyph);
    }
    // Combo box body (0,130) 80 x 20; its button 17 x 20 from (80,130): normal, active, down, disabled.
    cv.Box(0, 130, 80, 20, t.Face, t.Border, t.Frame);
    for (int s = 0; s < 4; ++s) {
        cv.Fill(80 + 17 * s, 130, 17, 20, s == 3 ? t.Frame : states[s]);
        Arrow(cv, 86 + 17 * s, 139, 'd', s == 3 ? t.GlyphInactive : t.Glyph);
    }
    // List box body (0,152) 60 x 40; items 60 x 16 from (60,152): normal, active, focused.
    cv.Box(0, 152, 60, 40, t.Face, t.Border, t.Frame);
    cv.Fill(60, 152, 60, 16, t.Face);
    cv.Fill(60, 168, 60, 16, t.AccentSoft);
    cv.Box(60, 184, 60, 16, t.AccentSoft, t.AccentLight, t.Face);
    // Vertical scroll bar (160,40) 19 x 60; top buttons (179,40..), bottom buttons (198,40..),
    // thumbs 19 x 30 at (217,40), (217,70), (217,100).
    cv.Fill(160, 40, 19, 60, t.Face);
    cv.VLine(160, 40, 99, t.ClientEdge);
    const uint32_t thumbs[] = {t.Thumb, t.ThumbHot, t.Accent};
    for (int s = 0; s < 3; ++s) {
        cv.Fill(179, 40 + 19 * s, 19, 19, states[s]);
        cv.VLine(179, 40 + 19 * s, 58 + 19 * s, t.ClientEdge);
        Arrow(cv, 186, 48 + 19 * s, 'u', t.Glyph);
        cv.Fill(198, 40 + 19 * s, 19, 19, states[s]);
        cv.VLine(198, 40 + 19 * s, 58 + 19 * s, t.ClientEdge);
        Arrow(cv, 205, 48 + 19 * s, 'd', t.Glyph);
        cv.Fill(217, 40 + 30 * s, 19, 30, t.Face);
        cv.VLine(217, 40 + 30 * s, 69 + 30 * s, t.ClientEdge);
        cv.Box(222, 42 + 30 * s, 9, 26, thumbs[s], thumbs[s], t.Face);
    }
    // Horizontal scroll bar (0,200) 60 x 19; left buttons (60,200..), right buttons (117,200..),
    // thumbs 30 x 19 at (174,200), (204,200), (0,219).
    cv.Fill(0, 200, 60, 19, t.Face);
    cv.HLine(0, 59, 200, t.ClientEdge);
    for (int s = 0; s < 3; ++s) {
        // Buttons and thumbs carry the track's edge line, as the vertical bar's do: the edge then
        // runs the whole width under the list instead of breaking at each of them.
        cv.Fill(60 + 19 * s, 200, 19, 19, states[s]);
        cv.HLine(60 + 19 * s, 78 + 19 * s, 200, t.ClientEdge);
        Arrow(cv, 68 + 19 * s, 207, 'l', t.Glyph);
        cv.Fill(117 + 19 * s, 200, 19, 19, states[s]);
        cv.HLine(117 + 19 * s, 135 + 19 * s, 200, t.ClientEdge);
        Arrow(cv, 125 + 19 * s, 207, 'r', t.Glyph);
        int tx = s == 2 ? 0 : 174 + 30 * s, ty = s == 2 ? 219 : 200;
        cv.Fill(tx, ty, 30, 19, t.Face);
        cv.HLine(tx, tx + 29, ty, t.ClientEdge);
        cv.Box(tx + 2, ty + 5, 26, 9, thumbs[s], thumbs[s], t.Face);
    }
    // Check boxes and radio buttons, 13 x 13 from (0,240): unchecked and checked, in the
    // normal, active and disabled looks; radio buttons from (78,240).
    for (int s = 0; s < 3; ++s) {
        uint32_t border = s == 0 ? t.Border : s == 1 ? t.Accent : t.ClientEdge;
        uint32_t fill = s == 2 ? t.Frame : t.Face;
        uint32_t on = s == 2 ? t.GlyphInactive : t.Accent;
        int x = 26 * s;
        cv.Box(x, 240, 13, 13, fill, border, t.Frame);
        cv.Box(x + 13, 240, 13, 13, on, on, t.Frame);
        cv.Pattern(x + 15, 243, {"........#", ".......##", "#.....##.", "##...##..", ".##.##...", "..###....", "...#....."}, 0xFFFFFF);
        int rx = 78 + 26 * s;
        cv.Pattern(rx, 240, {"....#####....", "..##.....##..", ".#.........#.", ".#.........#.", "#...........#",
                             "#...........#", "#...........#", "#...........#", "#...........#", ".#.........#.",
                             ".#.........#.", "..##.....##..", "....#####...."}, border);
        cv.Pattern(rx + 13, 240, {"....#####....", "..##.....##..", ".#.........#.", ".#...###...#.", "#...#####...#",
                                  "#..#######..#", "#..#######..#", "#..#######..#", "#...#####...#", ".#...###...#.",
                                  ".#.........#.", "..##.....##..", "....#####...."}, border);
        cv.Pattern(rx + 13, 240, {".............", ".............", ".............", ".....###.....", "....#####....",
                                  "...#######...", "...#######...", "...#######...", "....#####....", ".....###.....",
                                  ".............", ".............", "............."}, on);
    }
    // Gauge (160,140) 60 x 14 and its progress (160,154); track-bar thumb 12 x 18 at (220,140).
    cv.Box(160, 140, 60, 14, t.Face, t.Border, t.Frame);
    cv.Box(160, 154, 60, 14, t.Accent, t.Accent, t.Frame);
    cv.Box(220, 140, 12, 18, t.Face, t.Border, t.Frame);
    cv.Box(220, 158, 12, 18, t.FaceHot, t.Accent, t.Frame);
    ToBitmap24(cv.Image).SaveToFile(dir + "controls.bmp");
}

}  // namespace

const TTheme* FindTheme(const std::string& name) {
    for (const auto& t : kThemes)
        if (name == t.Name) return &t;
    return nullptr;
}

void DrawSkinPictures(const TTheme& theme, const std::string& dir) {
    DrawFrame(theme, dir);
    DrawCaptionButtons(theme, dir);
    DrawMenu(theme, dir);
    DrawControls(theme, dir);
}

}  // namespace corvelle::skinart
