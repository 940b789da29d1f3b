/*
 * Computes everything the skinned frame needs for one window size from the skin's picture-based
 * data. CalcFrameGeometry moves the picture's corner points and rectangles by the window's growth
 * over the picture, and the hit-test, layout and shape code work from that result. The object list
 * flows from FrameItemsOf through ApplyButtonVisibility into LayoutFrameItems, which reads
 * Visible, so visibility must be applied before layout. ComposeFramePieces cuts a picture into
 * four edge pieces, shared by ComposeFramePicture for drawing and FrameShapeRuns for the
 * mask-based window shape.
 */
#include "FrameGeometry.h"

#include <algorithm>
#include <cstdlib>

#include "SkinData.h"

namespace corvelle {

namespace {

TSkinPoint Moved(TSkinPoint p, int dx, int dy) { return {p.X + dx, p.Y + dy}; }
TSkinRect Offset(TSkinRect r, int dx, int dy) { return {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy}; }
// Half-open test: a point on the right or bottom edge of r is outside.
bool Inside(const TSkinRect& r, int x, int y) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; }

// Tiles src's rectangle over dst's rectangle from its top-left corner, cut at its far edges.
void TilePixels(const TPixelImage& src, const TSkinRect& from, TPixelImage& dst, const TSkinRect& to) {
    // A tile of zero or negative size would give a loop step that never moves past the target, so
    // such a tile draws nothing.
    if (from.Width() <= 0 || from.Height() <= 0) return;
    for (int y = to.Top; y < to.Bottom; y += from.Height())
        for (int x = to.Left; x < to.Right; x += from.Width()) {
            // The last tile in a row or column is cut to the room left, e.g. a 10-wide tile over a
            // target 0..25 copies 10, 10, then 5 columns at x 20.
            TSkinRect part{from.Left, from.Top, from.Left + std::min(from.Width(), to.Right - x),
                           from.Top + std::min(from.Height(), to.Bottom - y)};
            CopyPixels(src, part, dst, x, y);
        }
}

// The two targets differ: a stretch goes over the span between the corners in piece coordinates,
// while a tile covers the whole piece and relies on the corners being copied over it afterward.
void FillBand(const TPixelImage& src, const TSkinRect& from, TPixelImage& dst, const TSkinRect& stretchTo,
              const TSkinRect& tileTo, bool stretch) {
    if (stretch) StretchPixels(src, from, dst, stretchTo);
    else TilePixels(src, from, dst, tileTo);
}

}  // namespace

void CopyPixels(const TPixelImage& src, const TSkinRect& from, TPixelImage& dst, int x, int y) {
    // Source rows and columns are clipped to src, and each destination pixel is checked against
    // dst. The destination offset is measured from from.Left/from.Top, so clipping the source
    // start keeps the pixels aligned.
    for (int sy = std::max(from.Top, 0); sy < std::min(from.Bottom, src.Height); ++sy) {
        int dy = y + sy - from.Top;
        if (dy < 0 || dy >= dst.Height) continue;
        for (int sx = std::max(from.Left, 0); sx < std::min(from.Right, src.Width); ++sx) {
            int dx = x + sx - from.Left;
            if (dx >= 0 && dx < dst.Width) dst.At(dx, dy) = src.At(sx, sy);
        }
    }
}

void StretchPixels(const TPixelImage& src, const TSkinRect& from, TPixelImage& dst, const TSkinRect& to) {
    if (from.IsEmpty() || to.IsEmpty()) return;
    for (int dy = std::max(to.Top, 0); dy < std::min(to.Bottom, dst.Height); ++dy) {
        // Nearest-neighbour mapping, rounded down, with a 64-bit product against overflow. E.g. a
        // 4-row source over 8 rows: row 5 reads 5*4/8 = 2, so each source row is used twice.
        int sy = from.Top + static_cast<int>(int64_t(dy - to.Top) * from.Height() / to.Height());
        if (sy < 0 || sy >= src.Height) continue;
        for (int dx = std::max(to.Left, 0); dx < std::min(to.Right, dst.Width); ++dx) {
            int sx = from.Left + static_cast<int>(int64_t(dx - to.Left) * from.Width() / to.Width());
            if (sx >= 0 && sx < src.Width) dst.At(dx, dy) = src.At(sx, sy);
        }
    }
}

void StretchThreeSlice(const TPixelImage& src, const TSkinRect& from, int leftOffset, int rightOffset, TPixelImage& dst,
                       const TSkinRect& to) {
    // Offsets are clamped so the three slices never overlap or run past either rectangle. E.g.
    // from width 20, to width 10, left 12 and right 8 become 10 and 0, and the middle target has
    // zero width.
    leftOffset = std::clamp(leftOffset, 0, std::min(from.Width(), to.Width()));
    rightOffset = std::clamp(rightOffset, 0, std::min(from.Width() - leftOffset, to.Width() - leftOffset));
    StretchPixels(src, {from.Left, from.Top, from.Left + leftOffset, from.Bottom}, dst,
                  {to.Left, to.Top, to.Left + leftOffset, to.Bottom});
    StretchPixels(src, {from.Left + leftOffset, from.Top, from.Right - rightOffset, from.Bottom}, dst,
                  {to.Left + leftOffset, to.Top, to.Right - rightOffset, to.Bottom});
    StretchPixels(src, {from.Right - rightOffset, from.Top, from.Right, from.Bottom}, dst,
                  {to.Right - rightOffset, to.Top, to.Right, to.Bottom});
}

// Points and rectangles right of or below the stretchable middle move with the growth. E.g. a
// 200x100 picture in a 300x150 window gives dw 100 and dh 50, so RTPoint (180,20) becomes
// (280,20), while LTPoint stays put.
TbsFrameGeometry CalcFrameGeometry(const TbsSkinData& skin, int width, int height) {
    TbsFrameGeometry g;
    g.Width = width;
    g.Height = height;
    g.PictureWidth = skin.Picture().Width();
    g.PictureHeight = skin.Picture().Height();
    g.DW = width - g.PictureWidth;
    g.DH = height - g.PictureHeight;
    const int dw = g.DW, dh = g.DH;
    g.LTPoint = skin.LTPoint;
    g.RTPoint = Moved(skin.RTPoint, dw, 0);
    g.LBPoint = Moved(skin.LBPoint, 0, dh);
    g.RBPoint = Moved(skin.RBPoint, dw, dh);
    g.HitTestLTPoint = skin.HitTestLTPoint;
    g.HitTestRTPoint = Moved(skin.HitTestRTPoint, dw, 0);
    g.HitTestLBPoint = Moved(skin.HitTestLBPoint, 0, dh);
    g.HitTestRBPoint = Moved(skin.HitTestRBPoint, dw, dh);
    g.ClRect = skin.ClRect;
    g.ClRect.Right += dw;
    g.ClRect.Bottom += dh;
    g.CaptionRect = skin.CaptionRect;
    // Only a present caption grows, so an empty caption rect stays empty.
    if (!g.CaptionRect.IsEmpty()) g.CaptionRect.Right += dw;
    g.ButtonsRect = skin.ButtonsRect;
    // The buttons rect follows the right edge only if it starts in the right half of the picture.
    // E.g. with picture width 200, Left 150 moves by dw and Left 10 stays.
    if (!g.ButtonsRect.IsEmpty() && g.ButtonsRect.Left > g.PictureWidth / 2) g.ButtonsRect = Offset(g.ButtonsRect, dw, 0);
    g.ButtonsInLeft = skin.ButtonsInLeft;
    g.ButtonsOffset = skin.ButtonsOffset;
    g.MaskRectArea = skin.MaskRectArea;
    g.MaskRectArea.Right += dw;
    g.MaskRectArea.Bottom += dh;
    return g;
}

// Classifies r's top-left and bottom-right corners against the four corner regions of the picture.
// When both fall in one region, the rectangle moves with that corner. When they span two regions,
// the spanned dimension stretches by dw or dh. When no listed case matches, r comes back
// unchanged. E.g. r {190,5,195,15} in the top-right region with dw 100 maps to {290,5,295,15}.
TSkinRect MapFrameRect(const TbsSkinData& skin, const TbsFrameGeometry& g, const TSkinRect& r) {
    const int pw = g.PictureWidth, ph = g.PictureHeight, dw = g.DW, dh = g.DH;
    const TSkinRect tl{0, 0, skin.LTPoint.X, skin.LTPoint.Y};
    const TSkinRect tr{skin.RTPoint.X, 0, pw, skin.RTPoint.Y};
    const TSkinRect bl{0, skin.LBPoint.Y, skin.LBPoint.X, ph};
    const TSkinRect br{skin.RBPoint.X, skin.RBPoint.Y, pw, ph};
    auto in = [&](const TSkinRect& region, int x, int y) { return Inside(region, x, y); };
    const bool ltTL = in(tl, r.Left, r.Top), ltTR = in(tr, r.Left, r.Top), ltBL = in(bl, r.Left, r.Top),
               ltBR = in(br, r.Left, r.Top);
    const bool rbTL = in(tl, r.Right, r.Bottom), rbTR = in(tr, r.Right, r.Bottom), rbBL = in(bl, r.Right, r.Bottom),
               rbBR = in(br, r.Right, r.Bottom);
    TSkinRect m = r;
    if (ltTL && rbTL) return m;
    if (ltTR && rbTR) return Offset(m, dw, 0);
    if (ltBL && rbBL) return Offset(m, 0, dh);
    if (ltBR && rbBR) return Offset(m, dw, dh);
    if (ltTL && rbBR) {
        m.Right += dw;
        m.Bottom += dh;
    } else if (ltTL && rbTR) {
        m.Right += dw;
    } else if (ltBL && rbBR) {
        // Spans the bottom corners: moved down with them and widened.
        m.Right += dw;
        m.Top += dh;
        m.Bottom += dh;
    } else if (ltTL && rbBL) {
        m.Bottom += dh;
    } else if (ltTR && rbBR) {
        // Spans the right corners: moved right with them and made taller.
        m.Left += dw;
        m.Right += dw;
        m.Bottom += dh;
    }
    return m;
}

std::vector<TbsFrameItem> FrameItemsOf(const TbsSkinData& skin) {
    // Menu objects are dropped, and objects of no listed kind are skipped. The first cast that
    // matches decides the kind, so the order of these checks matters for an object that matches
    // several. Items keep the skin's order.
    std::vector<TbsFrameItem> items;
    for (int i = 0; i < skin.ObjectCount(); ++i) {
        TbsDataSkinObject* o = skin.Object(i);
        if (dynamic_cast<TbsDataSkinMenuItem*>(o) || dynamic_cast<TbsDataSkinMainMenuItem*>(o) ||
            dynamic_cast<TbsDataSkinMainMenuBarButton*>(o))
            continue;
        TbsFrameItem item;
        item.Name = o->Name;
        item.NormalRect = o->SkinRect;
        item.InFramePicture = !o->SkinRectInAPicture;
        if (auto* std = dynamic_cast<TbsDataSkinStdButton*>(o)) {
            item.Kind = TbsFrameItem::TKind::StdButton;
            item.Command = std->Command;
        } else if (dynamic_cast<TbsDataSkinButton*>(o)) {
            item.Kind = TbsFrameItem::TKind::Button;
        } else if (dynamic_cast<TbsDataSkinCaption*>(o)) {
            item.Kind = TbsFrameItem::TKind::Caption;
            item.InFramePicture = true;  // the caption's rectangle is always a frame place
        } else if (auto* anim = dynamic_cast<TbsDataSkinAnimate*>(o)) {
            item.Kind = TbsFrameItem::TKind::Animate;
            item.Command = anim->Command;
        } else if (dynamic_cast<TbsDataUserObject*>(o)) {
            item.Kind = TbsFrameItem::TKind::User;
        } else {
            continue;
        }
        items.push_back(item);
    }
    return items;
}

void ApplyButtonVisibility(std::vector<TbsFrameItem>& items, unsigned icons, bool hideCaptionButtons,
                           const std::function<bool(const std::string&)>& customVisible) {
    // Only standard buttons and animated objects are touched; captions, plain buttons and user
    // objects keep their flags.
    for (TbsFrameItem& item : items) {
        if (item.Kind != TbsFrameItem::TKind::StdButton && item.Kind != TbsFrameItem::TKind::Animate) continue;
        bool keep = true;
        // With hideCaptionButtons every such button is disabled, the close button included.
        if (hideCaptionButtons) {
            keep = false;
        } else {
            switch (item.Command) {
            case TbsStdCommand::cmClose: keep = true; break;
            case TbsStdCommand::cmMaximize: keep = (icons & biSkinMaximize) != 0; break;
            case TbsStdCommand::cmMinimize: keep = (icons & biSkinMinimize) != 0; break;
            case TbsStdCommand::cmSysMenu: keep = (icons & biSkinSystemMenu) != 0; break;
            case TbsStdCommand::cmRollUp: keep = (icons & biSkinRollUp) != 0; break;
            case TbsStdCommand::cmMinimizeToTray: keep = (icons & biSkinMinimizeToTray) != 0; break;
            // A default-command button with no callback is hidden; commands not listed here keep
            // keep = true.
            case TbsStdCommand::cmDefault: keep = customVisible && customVisible(item.Name); break;
            }
        }
        item.Enabled = keep;
        // A button drawn in the frame picture itself cannot vanish: it stays, disabled.
        item.Visible = keep || item.InFramePicture;
    }
}

// Items drawn in the frame picture are only mapped with MapFrameRect. The remaining visible
// buttons are laid out in a row in the buttons rect, or in the caption rect when there is none,
// and the first caption item is shortened to the room left. With no area, only the mapping
// happens.
void LayoutFrameItems(const TbsSkinData& skin, const TbsFrameGeometry& g, std::vector<TbsFrameItem>& items,
                      int sysMenuWidth, int sysMenuHeight) {
    TbsFrameItem* caption = nullptr;
    for (TbsFrameItem& item : items) {
        if (item.Kind == TbsFrameItem::TKind::Caption && !caption) caption = &item;
        if (item.InFramePicture) item.Rect = MapFrameRect(skin, g, item.NormalRect);
    }
    const bool inCaption = g.ButtonsRect.IsEmpty();
    const TSkinRect area = inCaption ? g.CaptionRect : g.ButtonsRect;
    if (area.IsEmpty()) return;

    auto laidOut = [](const TbsFrameItem& i) { return i.IsButton() && !i.InFramePicture && i.Visible; };
    std::vector<TbsFrameItem*> row;
    // At most one item per standard command is taken, in this fixed order. Then all
    // default-command items and plain buttons are added in list order.
    for (TbsStdCommand cmd : {TbsStdCommand::cmClose, TbsStdCommand::cmMaximize, TbsStdCommand::cmMinimize,
                              TbsStdCommand::cmRollUp, TbsStdCommand::cmMinimizeToTray})
        for (TbsFrameItem& item : items)
            if (laidOut(item) && item.Command == cmd && item.Kind != TbsFrameItem::TKind::Button) {
                row.push_back(&item);
                break;
            }
    for (TbsFrameItem& item : items)
        if (laidOut(item) && (item.Command == TbsStdCommand::cmDefault || item.Kind == TbsFrameItem::TKind::Button))
            row.push_back(&item);
    TbsFrameItem* sysMenu = nullptr;
    for (TbsFrameItem& item : items)
        if (laidOut(item) && item.Kind != TbsFrameItem::TKind::Button && item.Command == TbsStdCommand::cmSysMenu) {
            sysMenu = &item;
            break;
        }
    auto sizeOf = [&](const TbsFrameItem& i, int& w, int& h) {
        w = i.NormalRect.Width();
        h = i.NormalRect.Height();
        // The override applies only when both sizes are positive, and only to the system-menu
        // button.
        if (&i == sysMenu && sysMenuWidth > 0 && sysMenuHeight > 0) {
            w = sysMenuWidth;
            h = sysMenuHeight;
        }
    };
    const int offset = g.ButtonsOffset;
    // Buttons are laid out leftward from area.Right, top-aligned, with offset pixels between them.
    // E.g. area.Right 300, widths 20 and offset 2 give 280..300 and 258..278, with x ending at
    // 256.
    if (!g.ButtonsInLeft) {
        int x = area.Right;
        for (TbsFrameItem* b : row) {
            int w, h;
            sizeOf(*b, w, h);
            b->Rect = {x - w, area.Top, x, area.Top + h};
            x -= w + offset;
        }
        // x + offset is the left edge of the last button (258 above). The caption is cut only when
        // the buttons share its rect.
        if (inCaption && caption) caption->Rect.Right = x + offset;
        if (sysMenu && !g.CaptionRect.IsEmpty()) {
            int w, h;
            sizeOf(*sysMenu, w, h);
            // Centred vertically in the caption rect: caption top 4, height 20 and h 16 give top
            // 4+10-8 = 6.
            int top = g.CaptionRect.Top + g.CaptionRect.Height() / 2 - h / 2;
            sysMenu->Rect = {g.CaptionRect.Left, top, g.CaptionRect.Left + w, top + h};
            // The caption starts where the next button would (right + offset), less the offset.
            if (caption) caption->Rect.Left = sysMenu->Rect.Right;
        }
    } else {
        // With a separate buttons rect, the system-menu button is not placed here, and its Rect
        // stays as it was.
        if (inCaption && sysMenu) row.insert(row.begin(), sysMenu);
        int x = area.Left;
        for (TbsFrameItem* b : row) {
            int w, h;
            sizeOf(*b, w, h);
            b->Rect = {x, area.Top, x + w, area.Top + h};
            x += w + offset;
        }
        // After the loop, x already includes the offset following the last button.
        if (inCaption && caption) caption->Rect.Left = x;  // end of the row plus the offset
    }
}

// E.g. width 200, not a tool window: {3, 3, 197, 22}.
TSkinRect DefaultCaptionRect(int width, bool toolWindow) {
    const int b = TbsDefaultFrame::Border;
    return {b, b, width - b, b + (toolWindow ? TbsDefaultFrame::ToolCaptionHeight : TbsDefaultFrame::CaptionHeight)};
}

// Every item starts visible with an empty rect until LayoutDefaultFrameItems places it.
std::vector<TbsFrameItem> DefaultFrameItems() {
    std::vector<TbsFrameItem> items;
    TbsFrameItem caption;
    caption.Kind = TbsFrameItem::TKind::Caption;
    caption.Name = "caption";
    items.push_back(caption);
    const std::pair<TbsStdCommand, const char*> buttons[] = {
        {TbsStdCommand::cmClose, "closebutton"},   {TbsStdCommand::cmMaximize, "maximizebutton"},
        {TbsStdCommand::cmMinimize, "minimizebutton"}, {TbsStdCommand::cmRollUp, "rollupbutton"},
        {TbsStdCommand::cmSysMenu, "sysmenubutton"}, {TbsStdCommand::cmMinimizeToTray, "traybutton"}};
    for (auto [cmd, name] : buttons) {
        TbsFrameItem b;
        b.Kind = TbsFrameItem::TKind::StdButton;
        b.Command = cmd;
        b.Name = name;
        items.push_back(b);
    }
    return items;
}

void LayoutDefaultFrameItems(std::vector<TbsFrameItem>& items, int width, bool toolWindow) {
    const TSkinRect cap = DefaultCaptionRect(width, toolWindow);
    const int size = toolWindow ? TbsDefaultFrame::ToolButtonSize : TbsDefaultFrame::ButtonSize;
    // Buttons are centred in the caption: (19 - 17) / 2 = 1, so top is 4.
    const int top = cap.Top + (cap.Height() - size) / 2;
    int right = cap.Right - 1, left = cap.Left + 1;
    TbsFrameItem* caption = nullptr;
    for (TbsFrameItem& i : items)
        if (i.Kind == TbsFrameItem::TKind::Caption) caption = &i;
    // Unlike LayoutFrameItems, every visible item with the command gets a slot, not just the
    // first. Slots are 1 pixel apart, e.g. width 200 gives close 179..196 and maximize 161..178.
    for (TbsStdCommand cmd : {TbsStdCommand::cmClose, TbsStdCommand::cmMaximize, TbsStdCommand::cmMinimize,
                              TbsStdCommand::cmRollUp, TbsStdCommand::cmMinimizeToTray})
        for (TbsFrameItem& i : items)
            if (i.IsButton() && i.Command == cmd && i.Visible) {
                i.Rect = {right - size, top, right, top + size};
                right -= size + 1;
            }
    for (TbsFrameItem& i : items)
        if (i.IsButton() && i.Command == TbsStdCommand::cmSysMenu && i.Visible) {
            i.Rect = {left, top, left + size, top + size};
            left += size + 1;
        }
    // The caption fills what the buttons leave on both sides. When several caption items exist,
    // the last one found gets the rect.
    if (caption) caption->Rect = {left, cap.Top, right, cap.Bottom};
}

// Corners are tested before sides, so a point in an edge band near a corner sizes both ways. In a
// 300x200 window, (2,10) and (10,2) give TopLeft, while (2,50) is past the 16-pixel corner zone
// and gives Left.
TbsFrameHit SizingBandHit(int width, int height, int x, int y) {
    const bool l = x < kSizingBand, r = x >= width - kSizingBand, t = y < kSizingBand, b = y >= height - kSizingBand;
    if (!l && !r && !t && !b) return TbsFrameHit::Client;
    const bool nearL = x < kSizingCorner, nearR = x >= width - kSizingCorner;
    const bool nearT = y < kSizingCorner, nearB = y >= height - kSizingCorner;
    if ((l || t) && nearL && nearT) return TbsFrameHit::TopLeft;
    if ((r || t) && nearR && nearT) return TbsFrameHit::TopRight;
    if ((l || b) && nearL && nearB) return TbsFrameHit::BottomLeft;
    if ((r || b) && nearR && nearB) return TbsFrameHit::BottomRight;
    if (l) return TbsFrameHit::Left;
    if (r) return TbsFrameHit::Right;
    if (t) return TbsFrameHit::Top;
    return TbsFrameHit::Bottom;
}

TbsFrameHit FrameHitTest(const TbsSkinData& skin, const TbsFrameGeometry& g, const TbsHitTestState& s, int x, int y) {
    const bool onCaption = !s.CaptionObject.IsEmpty() && Inside(s.CaptionObject, x, y);
    const bool inClient = Inside(g.ClRect, x, y);
    // A rolled-up or minimized frame never sizes and never reports Client.
    if (s.RolledUp || s.Minimized) return onCaption ? TbsFrameHit::Caption : TbsFrameHit::Object;
    // An object under the mouse wins over sizing, except on the caption, in the client area or
    // while a move or size is running.
    if (s.ObjectUnderMouse && !onCaption && !inClient && !s.MovingOrSizing) return TbsFrameHit::Object;
    auto inner = [&] {
        if (inClient) return TbsFrameHit::Client;
        if (onCaption) return TbsFrameHit::Caption;
        return TbsFrameHit::Object;
    };
    if (!s.Sizable || s.Maximized) return inner();
    // The fixed bands are tested before the skin's border, so they size even where the skin's
    // border is thinner.
    if (const TbsFrameHit band = SizingBandHit(g.Width, g.Height, x, y); band != TbsFrameHit::Client) return band;
    const int b = skin.BorderWidth;
    // Probe points one border width left, right, above and below the point.
    const int px[] = {x - b, x + b, x, x}, py[] = {y, y, y - b, y + b};
    bool nearEdge = false;
    // Without a shape, the point is near an edge when a probe leaves the window. E.g. width 300,
    // BorderWidth 10 and x 290 probe x 300, which is outside. With a shape, points inside the mask
    // rect area never count as near an edge, and elsewhere any probe outside the shape does.
    if (!s.InShape) {
        for (int i = 0; i < 4; ++i)
            if (px[i] < 0 || py[i] < 0 || px[i] >= g.Width || py[i] >= g.Height) nearEdge = true;
    } else if (!Inside(g.MaskRectArea, x, y)) {
        for (int i = 0; i < 4; ++i)
            if (!s.InShape(px[i], py[i])) nearEdge = true;
    }
    if (!nearEdge) return inner();
    const TSkinPoint lt = g.HitTestLTPoint, rt = g.HitTestRTPoint, lb = g.HitTestLBPoint, rb = g.HitTestRBPoint;
    // Corner tests include the corner points themselves (<=, >=), and the side strips between them
    // follow.
    if (x <= lt.X && y <= lt.Y) return TbsFrameHit::TopLeft;
    if (x >= rt.X && y <= rt.Y) return TbsFrameHit::TopRight;
    if (x <= lb.X && y >= lb.Y) return TbsFrameHit::BottomLeft;
    if (x >= rb.X && y >= rb.Y) return TbsFrameHit::BottomRight;
    if (Inside({lt.X, 0, rt.X, g.ClRect.Top}, x, y)) return TbsFrameHit::Top;
    if (Inside({lb.X, g.ClRect.Bottom, rb.X, g.Height}, x, y)) return TbsFrameHit::Bottom;
    if (Inside({0, lt.Y, g.ClRect.Left, lb.Y}, x, y)) return TbsFrameHit::Left;
    if (Inside({g.ClRect.Right, rt.Y, g.Width, rb.Y}, x, y)) return TbsFrameHit::Right;
    return inner();
}

// Bands first when sizable and not maximized, then the caption, then the client area inside the
// border below the caption; everything else is Object.
TbsFrameHit DefaultFrameHitTest(int width, int height, bool toolWindow, bool sizable, bool maximized, int x, int y) {
    const int b = TbsDefaultFrame::Border;
    const TSkinRect cap = DefaultCaptionRect(width, toolWindow);
    if (sizable && !maximized)
        if (const TbsFrameHit band = SizingBandHit(width, height, x, y); band != TbsFrameHit::Client) return band;
    if (Inside(cap, x, y)) return TbsFrameHit::Caption;
    if (Inside({b, cap.Bottom, width - b, height - b}, x, y)) return TbsFrameHit::Client;
    return TbsFrameHit::Object;
}

TbsTrackSize FrameTrackSize(const TbsSkinData* skin, const TbsSizeLimits& limits, bool minimized, bool rolledUp,
                            int workWidth, int workHeight) {
    TbsTrackSize t;
    const bool skinned = skin && !skin->Empty();
    // A skinned frame is at least as wide as its picture and as tall as its picture less the
    // client height. E.g. a 200x150 picture with a 100-pixel client gives a minimum of 200x50.
    if (skinned) {
        t.MinWidth = skin->Picture().Width();
        t.MinHeight = skin->Picture().Height() - skin->ClRect.Height();
    } else {
        t.MinWidth = limits.MinWidth > 0 ? limits.MinWidth : 120;
        t.MinHeight = TbsDefaultFrame::CaptionHeight + 6;
    }
    // Without a skin the width limit is already in the minimum. A minimized frame keeps the skin
    // minimum, and a minimized or rolled-up frame ignores the height limit.
    if (skinned && !minimized && limits.MinWidth > t.MinWidth) t.MinWidth = limits.MinWidth;
    if (!minimized && !rolledUp && limits.MinHeight > t.MinHeight) t.MinHeight = limits.MinHeight;
    t.MaxWidth = workWidth;
    t.MaxHeight = workHeight;
    // Positive maximum limits can only shrink the work-area maximum, never grow it.
    if (limits.MaxWidth > 0) t.MaxWidth = std::min(t.MaxWidth, limits.MaxWidth);
    if (limits.MaxHeight > 0) t.MaxHeight = std::min(t.MaxHeight, limits.MaxHeight);
    return t;
}

TbsFrameParts FormFrameParts(const TbsSkinData& skin) {
    return {skin.LTPoint, skin.RTPoint, skin.LBPoint, skin.RBPoint, skin.ClRect,
            skin.TopStretch, skin.LeftStretch, skin.RightStretch, skin.BottomStretch};
}

// The popup window uses its items rect in place of a client rect.
TbsFrameParts PopupFrameParts(const TbsSkinData& skin) {
    const TbsDataSkinPopupWindow& w = skin.PopupWindow;
    return {w.LTPoint, w.RTPoint, w.LBPoint, w.RBPoint, w.ItemsRect, w.TopStretch, w.LeftStretch, w.RightStretch, w.BottomStretch};
}

TbsFrameParts HintFrameParts(const TbsSkinData& skin) {
    const TbsDataSkinHintWindow& w = skin.HintWindow;
    return {w.LTPoint, w.RTPoint, w.LBPoint, w.RBPoint, w.ClRect, w.TopStretch, w.LeftStretch, w.RightStretch, w.BottomStretch};
}

// Each piece is skipped, left default-constructed, when its size or its middle span is not
// positive. The middle edge is filled first, then the corner parts are copied over both ends at
// their picture size.
TbsFramePieces ComposeFramePieces(const TbsFrameParts& parts, const TPixelImage& src, int W, int H) {
    TbsFramePieces p;
    const int pw = src.Width, ph = src.Height, dw = W - pw, dh = H - ph;
    const TSkinRect cr = parts.ClRect;
    const TSkinPoint lt = parts.LTPoint, rt = parts.RTPoint, lb = parts.LBPoint, rb = parts.RBPoint;
    const int topH = cr.Top, bottomH = ph - cr.Bottom;
    const int leftW = cr.Left, rightW = pw - cr.Right;
    const int sideH = H - topH - bottomH;

    if (W > 0 && topH > 0 && rt.X - lt.X > 0) {
        p.Top = TPixelImage(W, topH);
        // E.g. pw 200, W 300, lt.X 30, rt.X 170: source 30..170 stretches to 30..270, and the
        // right corner lands at 300 - 30 = 270.
        FillBand(src, {lt.X, 0, rt.X, cr.Top}, p.Top, {lt.X, 0, rt.X + dw, topH}, {0, 0, W, topH}, parts.TopStretch);
        CopyPixels(src, {0, 0, lt.X, cr.Top}, p.Top, 0, 0);
        CopyPixels(src, {rt.X, 0, pw, cr.Top}, p.Top, W - (pw - rt.X), 0);
    }
    if (W > 0 && bottomH > 0 && rb.X - lb.X > 0) {
        p.Bottom = TPixelImage(W, bottomH);
        const int sy = ph - bottomH;
        FillBand(src, {lb.X, sy, rb.X, ph}, p.Bottom, {lb.X, 0, rb.X + dw, bottomH}, {0, 0, W, bottomH}, parts.BottomStretch);
        CopyPixels(src, {0, sy, lb.X, ph}, p.Bottom, 0, 0);
        CopyPixels(src, {rb.X, sy, pw, ph}, p.Bottom, W - (pw - rb.X), 0);
    }
    if (leftW > 0 && sideH > 0 && lb.Y - lt.Y > 0) {
        p.Left = TPixelImage(leftW, sideH);
        // Side pieces start at the client top, so picture y values are shifted by cr.Top, and the
        // stretch span grows by dh.
        FillBand(src, {0, lt.Y, leftW, lb.Y}, p.Left, {0, lt.Y - cr.Top, leftW, lb.Y + dh - cr.Top}, {0, 0, leftW, sideH},
                 parts.LeftStretch);
        CopyPixels(src, {0, cr.Top, leftW, lt.Y}, p.Left, 0, 0);
        // The lower corner part is pinned to the piece's bottom, at sideH minus its picture
        // height.
        CopyPixels(src, {0, lb.Y, leftW, cr.Bottom}, p.Left, 0, sideH - (cr.Bottom - lb.Y));
    }
    if (rightW > 0 && sideH > 0 && rb.Y - rt.Y > 0) {
        p.Right = TPixelImage(rightW, sideH);
        const int sx = cr.Right;
        FillBand(src, {sx, rt.Y, pw, rb.Y}, p.Right, {0, rt.Y - cr.Top, rightW, rb.Y + dh - cr.Top}, {0, 0, rightW, sideH},
                 parts.RightStretch);
        CopyPixels(src, {sx, cr.Top, pw, rt.Y}, p.Right, 0, 0);
        CopyPixels(src, {sx, rb.Y, pw, cr.Bottom}, p.Right, 0, sideH - (cr.Bottom - rb.Y));
    }
    return p;
}

TPixelImage ComposeFramePicture(const TbsFrameParts& parts, const TPixelImage& src, int W, int H) {
    TPixelImage image(W, H);
    const TSkinRect cr = parts.ClRect;
    // The client part is stretched first, so the frame pieces drawn afterward cover its edges; the
    // sides go below the top piece and the bottom piece sits at H minus its height.
    StretchPixels(src, cr, image, {cr.Left, cr.Top, cr.Right + W - src.Width, cr.Bottom + H - src.Height});
    const TbsFramePieces p = ComposeFramePieces(parts, src, W, H);
    CopyPixels(p.Top, {0, 0, p.Top.Width, p.Top.Height}, image, 0, 0);
    CopyPixels(p.Left, {0, 0, p.Left.Width, p.Left.Height}, image, 0, p.Top.Height);
    CopyPixels(p.Right, {0, 0, p.Right.Width, p.Right.Height}, image, W - p.Right.Width, p.Top.Height);
    CopyPixels(p.Bottom, {0, 0, p.Bottom.Width, p.Bottom.Height}, image, 0, H - p.Bottom.Height);
    return image;
}

// A pixel is black when its low 24 bits are zero, whatever the top byte holds. E.g. a row white,
// black, black, white, black gives runs x 1..3 and 4..5. Finding another run once maxRuns are
// stored returns the whole piece rectangle instead.
std::vector<TSkinRect> MaskRuns(const TPixelImage& piece, int dx, int dy, int maxRuns) {
    std::vector<TSkinRect> runs;
    for (int y = 0; y < piece.Height; ++y) {
        int x = 0;
        while (x < piece.Width) {
            while (x < piece.Width && (piece.At(x, y) & 0xFFFFFF) != 0) ++x;
            if (x >= piece.Width) break;
            const int start = x;
            while (x < piece.Width && (piece.At(x, y) & 0xFFFFFF) == 0) ++x;
            if (static_cast<int>(runs.size()) == maxRuns) return {{dx, dy, dx + piece.Width, dy + piece.Height}};
            runs.push_back({dx + start, dy + y, dx + x, dy + y + 1});
        }
    }
    return runs;
}

std::vector<TSkinRect> FrameShapeRuns(const TbsSkinData& skin, const TbsFrameGeometry& g) {
    std::vector<TSkinRect> runs;
    if (skin.MaskPicture().Empty()) return runs;
    // The mask is composed with the form's parts, so the shape grows exactly like the drawn frame.
    const TbsFramePieces m = ComposeFramePieces(FormFrameParts(skin), skin.MaskPicture().Image(), g.Width, g.Height);
    if (!g.MaskRectArea.IsEmpty()) runs.push_back(g.MaskRectArea);
    // ClRect.Top equals the top piece's height, because CalcFrameGeometry moves only the client
    // rect's right and bottom.
    const int topH = g.ClRect.Top;
    auto add = [&](const TPixelImage& piece, int x, int y) {
        // The run cap applies to each piece separately.
        std::vector<TSkinRect> r = MaskRuns(piece, x, y);
        runs.insert(runs.end(), r.begin(), r.end());
    };
    add(m.Top, 0, 0);
    add(m.Left, 0, topH);
    add(m.Right, g.Width - m.Right.Width, topH);
    add(m.Bottom, 0, g.Height - m.Bottom.Height);
    return runs;
}

void SnapToWorkArea(TSkinRect& r, const TSkinRect& work, int size) {
    // Distances of exactly size do not snap. E.g. size 10, work.Left 0 and r.Left 7 give dx -7.
    // The left edge is tested before the right and the top before the bottom, and r only moves,
    // keeping its size.
    auto snap = [size](int edge, int target) { return std::abs(edge - target) < size ? target - edge : 0; };
    int dx = snap(r.Left, work.Left);
    if (dx == 0) dx = snap(r.Right, work.Right);
    int dy = snap(r.Top, work.Top);
    if (dy == 0) dy = snap(r.Bottom, work.Bottom);
    r = Offset(r, dx, dy);
}

std::string FitCaptionText(const std::string& text, int maxWidth, const std::function<int(const std::string&)>& measure) {
    if (measure(text) <= maxWidth) return text;
    std::string s = text;
    while (!s.empty() && measure(s + "...") > maxWidth) s.pop_back();
    return s + "...";
}

}  // namespace corvelle
