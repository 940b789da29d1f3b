// Building a control's skin picture at any size: the section's part of the picture divided by
// its corner points into fixed corners and edges and tiled middles, and the sub-rectangles
// (buttons, captions, client area) moved with the size gains. Portable: no platform headers.
#pragma once

#include <cstddef>  // before PixelImage.h, which uses size_t

#include "PixelImage.h"
#include "SkinTypes.h"

namespace corvelle {

// Where a section sits in its picture and how it divides. The points and the client rectangle
// are relative to SkinRect.
struct TbsSkinGeometry {
    TSkinRect SkinRect;
    TSkinPoint LTPoint, RTPoint, LBPoint, RBPoint;
    TSkinRect ClRect;
};

// -1 no picture part (empty SkinRect); 1 grows both ways (RBPoint given); 2 horizontally only
// (RTPoint given); 3 vertically only (LBPoint given); 0 fixed size. A point counts as given
// when either coordinate is non-zero.
int bsResizeMode(const TbsSkinGeometry& geometry);

// The size a control takes for its section: fixed-size sections give the picture's size, a
// section that grows in one direction only fixes the other one.
void bsSizeForSkin(const TbsSkinGeometry& geometry, int& width, int& height);

// A rectangle given relative to SkinRect, moved for a control of width x height: whatever
// lies right of the left edge part moves by the width gain, whatever lies below the top edge
// part by the height gain (a rectangle spanning the tiled middle grows with it).
TSkinRect bsMoveSkinRect(const TSkinRect& r, const TbsSkinGeometry& geometry, int width, int height);

// The section's client rectangle for a control of width x height.
inline TSkinRect bsSkinClientRect(const TbsSkinGeometry& g, int width, int height) {
    return bsMoveSkinRect(g.ClRect, g, width, height);
}

// The part of the picture at source (a rectangle of picture, same size as geometry.SkinRect
// unless it is a state picture of other size) built at width x height by the resize mode:
// the parts before the first and after the second dividing point along each growing
// direction copied unchanged, the part between tiled (the last copy cropped). Pixels of the
// source outside the picture read as black; an empty source gives a black image.
TPixelImage bsBuildSkinImage(const TPixelImage& picture, const TSkinRect& source, const TbsSkinGeometry& geometry,
                             int width, int height);

// The same along explicit dividing offsets: [0, x1) and [x2, source width) fixed, [x1, x2)
// tiled; likewise for y. Used for parts with their own offsets (list items, scroll thumbs).
TPixelImage bsBuildTiledImage(const TPixelImage& picture, const TSkinRect& source, int x1, int x2, int y1, int y2,
                              int width, int height);

// The whole picture part tiled over width x height (background pictures).
TPixelImage bsTileImage(const TPixelImage& picture, const TSkinRect& source, int width, int height);

}  // namespace corvelle
