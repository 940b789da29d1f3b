#include "SkinImage.h"

#include <algorithm>
#include <vector>

namespace corvelle {

namespace {

bool Given(const TSkinPoint& p) { return p.X != 0 || p.Y != 0; }

// The dividing offsets of a geometry along each axis; an axis that does not grow is one
// tiled part.
struct TDivision {
    int X1, X2, Y1, Y2;
    bool GrowsX, GrowsY;
};

TDivision DivisionOf(const TbsSkinGeometry& g) {
    int sw = g.SkinRect.Width(), sh = g.SkinRect.Height();
    int mode = bsResizeMode(g);
    TDivision d{0, sw, 0, sh, mode == 1 || mode == 2, mode == 1 || mode == 3};
    if (d.GrowsX) {
        d.X1 = std::clamp(g.LTPoint.X, 0, sw);
        d.X2 = std::clamp(mode == 1 ? std::max(g.RTPoint.X, g.RBPoint.X) : g.RTPoint.X, d.X1, sw);
    }
    if (d.GrowsY) {
        d.Y1 = std::clamp(g.LTPoint.Y, 0, sh);
        d.Y2 = std::clamp(mode == 1 ? std::max(g.LBPoint.Y, g.RBPoint.Y) : g.LBPoint.Y, d.Y1, sh);
    }
    return d;
}

// For each output coordinate, the source offset: the leading part [0, a) and the trailing
// part [b, size) copied (the trailing one wins when the output is too small for both), the
// middle [a, b) repeated.
std::vector<int> AxisMap(int size, int a, int b, int out) {
    std::vector<int> map(static_cast<size_t>(std::max(0, out)));
    int trailing = size - b;
    int middle = b - a;
    for (int i = 0; i < out; ++i) {
        int s;
        if (i >= out - trailing) s = b + (i - (out - trailing));
        else if (i < a) s = i;
        else if (middle > 0) s = a + (i - a) % middle;
        else s = std::max(0, a - 1);  // nothing to tile: repeat the last leading pixel
        map[static_cast<size_t>(i)] = std::clamp(s, 0, std::max(0, size - 1));
    }
    return map;
}

}  // namespace

int bsResizeMode(const TbsSkinGeometry& g) {
    if (g.SkinRect.IsEmpty()) return -1;
    if (Given(g.RBPoint)) return 1;
    if (Given(g.RTPoint)) return 2;
    if (Given(g.LBPoint)) return 3;
    return 0;
}

void bsSizeForSkin(const TbsSkinGeometry& g, int& width, int& height) {
    switch (bsResizeMode(g)) {
    case 0:
        width = g.SkinRect.Width();
        height = g.SkinRect.Height();
        break;
    case 2:
        height = g.SkinRect.Height();
        break;
    case 3:
        width = g.SkinRect.Width();
        break;
    default:
        break;
    }
}

TSkinRect bsMoveSkinRect(const TSkinRect& r, const TbsSkinGeometry& g, int width, int height) {
    if (bsResizeMode(g) < 0) return r;
    TDivision d = DivisionOf(g);
    int dw = d.GrowsX ? width - g.SkinRect.Width() : 0;
    int dh = d.GrowsY ? height - g.SkinRect.Height() : 0;
    TSkinRect m = r;
    // Leading edges move once they lie in the trailing part, trailing edges once they leave
    // the leading part: a rectangle across the middle stretches with it.
    if (r.Left >= d.X2 && d.X2 < g.SkinRect.Width()) m.Left += dw;
    if (r.Right > d.X1) m.Right += dw;
    if (r.Top >= d.Y2 && d.Y2 < g.SkinRect.Height()) m.Top += dh;
    if (r.Bottom > d.Y1) m.Bottom += dh;
    return m;
}

TPixelImage bsBuildTiledImage(const TPixelImage& picture, const TSkinRect& source, int x1, int x2, int y1, int y2,
                              int width, int height) {
    TPixelImage out(std::max(0, width), std::max(0, height), 0);
    int sw = source.Width(), sh = source.Height();
    if (out.Empty() || sw <= 0 || sh <= 0) return out;
    x1 = std::clamp(x1, 0, sw);
    x2 = std::clamp(x2, x1, sw);
    y1 = std::clamp(y1, 0, sh);
    y2 = std::clamp(y2, y1, sh);
    std::vector<int> xs = AxisMap(sw, x1, x2, width), ys = AxisMap(sh, y1, y2, height);
    for (int y = 0; y < height; ++y) {
        int py = source.Top + ys[static_cast<size_t>(y)];
        uint32_t* row = &out.At(0, y);
        if (py < 0 || py >= picture.Height) continue;
        const uint32_t* src = &picture.Pixels[static_cast<size_t>(py) * static_cast<size_t>(picture.Width)];
        for (int x = 0; x < width; ++x) {
            int px = source.Left + xs[static_cast<size_t>(x)];
            row[x] = px >= 0 && px < picture.Width ? src[px] & 0xFFFFFF : 0;
        }
    }
    return out;
}

TPixelImage bsBuildSkinImage(const TPixelImage& picture, const TSkinRect& source, const TbsSkinGeometry& g, int width,
                             int height) {
    TDivision d = DivisionOf(g);
    // A state picture of another size than the section divides the same way at its own scale.
    int extraX = source.Width() - g.SkinRect.Width(), extraY = source.Height() - g.SkinRect.Height();
    return bsBuildTiledImage(picture, source, d.X1, d.X2 + extraX, d.Y1, d.Y2 + extraY, width, height);
}

TPixelImage bsTileImage(const TPixelImage& picture, const TSkinRect& source, int width, int height) {
    return bsBuildTiledImage(picture, source, 0, source.Width(), 0, source.Height(), width, height);
}

}  // namespace corvelle
