// The skinned frame's geometry with the built-in skin (frame picture 138 x 92, client rect
// 8,25,130,86, caption rect 8,8,130,19, no buttons rect): the main window's layout at 753 wide,
// hit testing, size rules, composed pieces and the window shape.
#include <gtest/gtest.h>

#include <functional>

#include "BuiltinSkin.h"
#include "FrameGeometry.h"

using namespace corvelle;

namespace {

class FrameGeometry : public ::testing::Test {
protected:
    void SetUp() override { ApplyBuiltinSkin(Skin, Stored); }
    const TbsFrameItem& Item(const std::vector<TbsFrameItem>& items, const std::string& name) {
        for (const auto& i : items)
            if (i.Name == name) return i;
        throw std::runtime_error("no item " + name);
    }
    std::vector<TbsFrameItem> MainWindowItems(int width, int height, TbsFrameGeometry& g) {
        g = CalcFrameGeometry(Skin, width, height);
        std::vector<TbsFrameItem> items = FrameItemsOf(Skin);
        ApplyButtonVisibility(items, biSkinSystemMenu | biSkinMinimize | biSkinMaximize, false, {});
        LayoutFrameItems(Skin, g, items);
        return items;
    }
    TbsCompressedStoredSkin Stored;
    TbsSkinData Skin;
};

// Whether a window point lies in the shape made of these runs.
std::function<bool(int, int)> InShape(const std::vector<TSkinRect>& shape) {
    return [&shape](int x, int y) {
        for (const auto& r : shape)
            if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) return true;
        return false;
    };
}

}  // namespace

TEST_F(FrameGeometry, MainWindowLayoutAt753Wide) {
    TbsFrameGeometry g;
    auto items = MainWindowItems(753, 553, g);
    // Client insets 8 / 25 / 8 / 6.
    EXPECT_EQ(g.ClRect, (TSkinRect{8, 25, 745, 547}));
    EXPECT_EQ(g.CaptionRect.Right, 745);
    EXPECT_EQ(Item(items, "closebutton").Rect, (TSkinRect{730, 8, 745, 19}));
    EXPECT_EQ(Item(items, "maximizebutton").Rect, (TSkinRect{713, 8, 728, 19}));
    EXPECT_EQ(Item(items, "minimizebutton").Rect, (TSkinRect{696, 8, 711, 19}));
    EXPECT_EQ(Item(items, "sysmenubutton").Rect, (TSkinRect{8, 8, 23, 19}));
    const TbsFrameItem& caption = Item(items, "caption");
    EXPECT_EQ(caption.Rect.Left, 23);
    EXPECT_EQ(caption.Rect.Right, 696);
    EXPECT_FALSE(Item(items, "rollupbutton").Visible);
    EXPECT_FALSE(Item(items, "traybutton").Visible);
    EXPECT_TRUE(Item(items, "closebutton").Enabled);
}

TEST_F(FrameGeometry, HideCaptionButtonsAndRollUpIcon) {
    auto items = FrameItemsOf(Skin);
    ApplyButtonVisibility(items, biSkinSystemMenu | biSkinRollUp, false, {});
    EXPECT_TRUE(Item(items, "rollupbutton").Visible);
    EXPECT_FALSE(Item(items, "maximizebutton").Visible);
    EXPECT_TRUE(Item(items, "closebutton").Visible);  // close is always kept
    ApplyButtonVisibility(items, biSkinSystemMenu | biSkinRollUp, true, {});
    for (const auto& i : items)
        if (i.Kind == TbsFrameItem::TKind::StdButton) {
            EXPECT_FALSE(i.Visible) << i.Name;
        }
    // A button drawn in the frame picture stays in sight, disabled.
    items[2].InFramePicture = true;
    ApplyButtonVisibility(items, 0, true, {});
    EXPECT_TRUE(items[2].Visible);
    EXPECT_FALSE(items[2].Enabled);
}

TEST_F(FrameGeometry, RectanglesMapByTheirCornerRegions) {
    const TbsFrameGeometry g = CalcFrameGeometry(Skin, 338, 192);  // dw = dh = 200... and 100
    ASSERT_EQ(g.DW, 200);
    ASSERT_EQ(g.DH, 100);
    struct Case {
        TSkinRect in, out;
    } cases[] = {
        {{1, 1, 5, 5}, {1, 1, 5, 5}},              // top-left stays
        {{127, 1, 130, 5}, {327, 1, 330, 5}},      // top-right moves right
        {{1, 83, 5, 88}, {1, 183, 5, 188}},        // bottom-left moves down
        {{127, 83, 130, 88}, {327, 183, 330, 188}},  // bottom-right moves both ways
        {{8, 4, 129, 23}, {8, 4, 329, 23}},        // top-left to top-right widens
        {{2, 2, 127, 84}, {2, 2, 327, 184}},       // top-left to bottom-right grows
        {{2, 2, 5, 84}, {2, 2, 5, 184}},           // top-left to bottom-left grows down
        {{127, 2, 130, 84}, {327, 2, 330, 184}},   // top-right to bottom-right
        {{2, 83, 127, 88}, {2, 183, 327, 188}},    // bottom-left to bottom-right
        {{40, 40, 50, 50}, {40, 40, 50, 50}},      // the middle stays
    };
    for (const Case& c : cases) {
        TSkinRect m = MapFrameRect(Skin, g, c.in);
        EXPECT_EQ(m, c.out) << c.in.Left << "," << c.in.Top << "," << c.in.Right << "," << c.in.Bottom;
    }
}

TEST_F(FrameGeometry, SizeRules) {
    TbsTrackSize t = FrameTrackSize(&Skin, {}, false, false, 1280, 1000);
    EXPECT_EQ(t.MinWidth, 138);
    EXPECT_EQ(t.MinHeight, 31);
    EXPECT_EQ(t.MaxWidth, 1280);
    EXPECT_EQ(t.MaxHeight, 1000);
    t = FrameTrackSize(&Skin, {400, 300, 900, 700}, false, false, 1280, 1000);
    EXPECT_EQ(t.MinWidth, 400);
    EXPECT_EQ(t.MinHeight, 300);
    EXPECT_EQ(t.MaxWidth, 900);
    EXPECT_EQ(t.MaxHeight, 700);
    t = FrameTrackSize(&Skin, {400, 300, 0, 0}, true, false, 1280, 1000);
    EXPECT_EQ(t.MinWidth, 138);  // limits do not hold a minimized frame
    EXPECT_EQ(t.MinHeight, 31);
    TbsSkinData none;
    t = FrameTrackSize(&none, {}, false, false, 800, 600);
    EXPECT_EQ(t.MinWidth, 120);
    EXPECT_EQ(t.MinHeight, 25);
}

TEST_F(FrameGeometry, HitTestWithTheMask) {
    TbsFrameGeometry g;
    auto items = MainWindowItems(753, 553, g);
    std::vector<TSkinRect> shape = FrameShapeRuns(Skin, g);
    ASSERT_FALSE(shape.empty());
    TbsHitTestState s;
    s.CaptionObject = Item(items, "caption").Rect;
    s.InShape = InShape(shape);
    struct Case {
        int x, y;
        TbsFrameHit hit;
    } cases[] = {
        {300, 300, TbsFrameHit::Client}, {300, 12, TbsFrameHit::Caption}, {300, 1, TbsFrameHit::Top},
        {1, 300, TbsFrameHit::Left},     {751, 300, TbsFrameHit::Right},  {300, 551, TbsFrameHit::Bottom},
        {3, 3, TbsFrameHit::TopLeft},    {749, 3, TbsFrameHit::TopRight}, {3, 550, TbsFrameHit::BottomLeft},
        {750, 550, TbsFrameHit::BottomRight}, {20, 22, TbsFrameHit::Object},
    };
    for (const Case& c : cases) EXPECT_EQ(FrameHitTest(Skin, g, s, c.x, c.y), c.hit) << c.x << "," << c.y;
    s.Maximized = true;  // no sizing edges while maximized
    EXPECT_EQ(FrameHitTest(Skin, g, s, 300, 1), TbsFrameHit::Object);
    s.Maximized = false;
    s.ObjectUnderMouse = true;  // a button under the mouse wins over the edge
    EXPECT_EQ(FrameHitTest(Skin, g, s, 740, 9), TbsFrameHit::Object);
    s.InShape = nullptr;  // without a mask, the edge is near the window border
    s.ObjectUnderMouse = false;
    EXPECT_EQ(FrameHitTest(Skin, g, s, 2, 300), TbsFrameHit::Left);
    EXPECT_EQ(FrameHitTest(Skin, g, s, 6, 300), TbsFrameHit::Object);
}

// Every edge sizes over a band of 6 pixels and every corner over 16 pixels along both of its
// edges, with and without a mask (whose rounded corners cut the outermost pixels away).
TEST_F(FrameGeometry, SizingBandsAndCornerZonesAreWideEnoughToHit) {
    TbsFrameGeometry g;
    auto items = MainWindowItems(753, 553, g);
    std::vector<TSkinRect> shape = FrameShapeRuns(Skin, g);
    TbsHitTestState masked;
    masked.CaptionObject = Item(items, "caption").Rect;
    masked.InShape = InShape(shape);
    TbsHitTestState plain = masked;
    plain.InShape = nullptr;
    struct Case {
        int x, y;
        TbsFrameHit hit;
    } cases[] = {
        {5, 300, TbsFrameHit::Left},          {747, 300, TbsFrameHit::Right},       {300, 5, TbsFrameHit::Top},
        {300, 547, TbsFrameHit::Bottom},      {15, 2, TbsFrameHit::TopLeft},        {2, 15, TbsFrameHit::TopLeft},
        {737, 1, TbsFrameHit::TopRight},      {751, 15, TbsFrameHit::TopRight},     {1, 537, TbsFrameHit::BottomLeft},
        {15, 551, TbsFrameHit::BottomLeft},   {737, 550, TbsFrameHit::BottomRight}, {750, 538, TbsFrameHit::BottomRight},
        {16, 2, TbsFrameHit::Top},            {2, 16, TbsFrameHit::Left},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FrameHitTest(Skin, g, masked, c.x, c.y), c.hit) << c.x << "," << c.y;
        EXPECT_EQ(FrameHitTest(Skin, g, plain, c.x, c.y), c.hit) << c.x << "," << c.y;
    }
    // The default frame has the same bands; maximized, none.
    for (const Case& c : cases) EXPECT_EQ(DefaultFrameHitTest(753, 553, false, true, false, c.x, c.y), c.hit) << c.x << "," << c.y;
    EXPECT_EQ(DefaultFrameHitTest(753, 553, false, true, true, 1, 300), TbsFrameHit::Object);
}

TEST_F(FrameGeometry, ComposedPiecesKeepCornersAndFillTheEdges) {
    const TbsFrameGeometry g = CalcFrameGeometry(Skin, 500, 300);
    const TPixelImage& src = Skin.Picture().Image();
    TbsFramePieces p = ComposeFramePieces(FormFrameParts(Skin), src, g.Width, g.Height);
    ASSERT_EQ(p.Top.Width, 500);
    ASSERT_EQ(p.Top.Height, 25);
    ASSERT_EQ(p.Bottom.Height, 6);
    ASSERT_EQ(p.Left.Width, 8);
    ASSERT_EQ(p.Right.Width, 8);
    EXPECT_EQ(p.Left.Height, 300 - 25 - 6);
    // Corners come unchanged: top-left from the picture's top-left, top-right ends at the edge.
    for (int y = 0; y < 25; ++y) {
        for (int x = 0; x < 10; ++x) ASSERT_EQ(p.Top.At(x, y), src.At(x, y)) << x << "," << y;
        for (int x = 126; x < 138; ++x) ASSERT_EQ(p.Top.At(x + 362, y), src.At(x, y)) << x << "," << y;
    }
    for (int y = 0; y < 6; ++y) ASSERT_EQ(p.Bottom.At(499, y), src.At(137, 86 + y));
    // The top band is tiled from the picture's middle columns.
    EXPECT_EQ(p.Top.At(200, 1), src.At(10 + 200 % 116, 1));
}

TEST_F(FrameGeometry, MaskRunsAndTheirLimit) {
    TPixelImage piece(6, 2, 0xFFFFFF);
    piece.At(1, 0) = piece.At(2, 0) = piece.At(4, 0) = 0;
    piece.At(0, 1) = 0;
    auto runs = MaskRuns(piece, 10, 20);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0], (TSkinRect{11, 20, 13, 21}));
    EXPECT_EQ(runs[1], (TSkinRect{14, 20, 15, 21}));
    EXPECT_EQ(runs[2], (TSkinRect{10, 21, 11, 22}));
    // More runs than allowed: the whole piece counts as inside, the window stays usable.
    TPixelImage stripes(200, 120, 0xFFFFFF);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; x += 2) stripes.At(x, y) = 0;
    runs = MaskRuns(stripes, 0, 0);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], (TSkinRect{0, 0, 200, 120}));
}

TEST_F(FrameGeometry, ShapeCutsTheRoundedCorners) {
    const TbsFrameGeometry g = CalcFrameGeometry(Skin, 753, 553);
    std::vector<TSkinRect> shape = FrameShapeRuns(Skin, g);
    auto inside = [&](int x, int y) {
        for (const auto& r : shape)
            if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) return true;
        return false;
    };
    EXPECT_FALSE(inside(0, 0));
    EXPECT_FALSE(inside(752, 0));
    EXPECT_FALSE(inside(752, 552));
    EXPECT_TRUE(inside(6, 6));
    EXPECT_TRUE(inside(376, 0));
    EXPECT_TRUE(inside(752, 300));
    EXPECT_TRUE(inside(376, 300));
}

TEST(FrameCaption, LongTextEndsInEllipsis) {
    auto measure = [](const std::string& s) { return static_cast<int>(s.size()) * 7; };
    EXPECT_EQ(FitCaptionText("Corvelle", 100, measure), "Corvelle");
    EXPECT_EQ(FitCaptionText("Corvelle duplicate checker", 100, measure), "Corvelle du...");
    EXPECT_EQ(FitCaptionText("Corvelle", 10, measure), "...");
}

TEST(FrameDefault, ButtonsAndHitTestWithoutSkin) {
    auto items = DefaultFrameItems();
    LayoutDefaultFrameItems(items, 400, false);
    for (const auto& i : items) {
        if (i.Command == TbsStdCommand::cmClose && i.IsButton()) {
            EXPECT_EQ(i.Rect, (TSkinRect{379, 4, 396, 21}));
        }
        if (i.Command == TbsStdCommand::cmSysMenu) {
            EXPECT_EQ(i.Rect.Left, 4);
        }
    }
    EXPECT_EQ(DefaultFrameHitTest(400, 300, false, true, false, 1, 150), TbsFrameHit::Left);
    EXPECT_EQ(DefaultFrameHitTest(400, 300, false, true, false, 0, 0), TbsFrameHit::TopLeft);
    EXPECT_EQ(DefaultFrameHitTest(400, 300, false, true, false, 200, 10), TbsFrameHit::Caption);
    EXPECT_EQ(DefaultFrameHitTest(400, 300, false, true, false, 200, 100), TbsFrameHit::Client);
    EXPECT_EQ(DefaultFrameHitTest(400, 300, false, true, true, 1, 150), TbsFrameHit::Object);
}

TEST(FrameMagnetic, EdgesCloserThanTheSizeSnap) {
    const TSkinRect work{0, 0, 1280, 1000};
    struct Case {
        TSkinRect in, out;
    } cases[] = {
        {{4, 50, 504, 450}, {0, 50, 500, 450}},          // 4 from the left edge
        {{5, 50, 505, 450}, {5, 50, 505, 450}},          // 5 is not closer than 5
        {{700, 997, 1277, 1003}, {703, 994, 1280, 1000}},  // right and bottom
        {{-3, -2, 300, 300}, {0, 0, 303, 302}},          // outside by a little comes back
    };
    for (const Case& c : cases) {
        TSkinRect r = c.in;
        SnapToWorkArea(r, work, 5);
        EXPECT_EQ(r, c.out) << c.in.Left << "," << c.in.Top;
    }
}
