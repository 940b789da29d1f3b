// Under Wine: the skinned frame on a real form with the built-in skin and without a skin:
// client insets, caption-button layout and states, hit testing, size rules, the window shape,
// maximize / minimize / restore, the system menu and skin changes reaching nested controls.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "BuiltinSkin.h"
#include "GuiTestSupport.h"
#include "SkinBroadcastWin32.h"
#include "SkinData.h"
#include "TbsSkinForm.h"
#include "TbsSkinPanel.h"
#include "TbsSkinPopupWindow.h"
#include "TbsSkinStdLabel.h"

using namespace corvelle;
using namespace corvelle::test;

namespace {

// One skinned form for the whole suite: creating and destroying windows is slow under Wine.
class SkinForm : public ::testing::Test {
protected:
    // Builds the shared form in dependency order: the built-in skin fills the skin data from the
    // stored skin, the frame gets its border icons and skin, and the form is shown before its
    // handle is stored in OwnerWindow and the broadcast is installed.
    static void SetUpTestSuite() {
        Stored = new TbsCompressedStoredSkin;
        Skin = new TbsSkinData;
        ApplyBuiltinSkin(*Skin, *Stored);
        Form = new TForm(nullptr);
        Frame = new TbsSkinForm(Form);
        // Only the system menu, minimize and maximize icons are asked for; the rollup and tray
        // objects of the skin are then expected to be hidden.
        Frame->SetBorderIcons(biSkinSystemMenu | biSkinMinimize | biSkinMaximize);
        Frame->SetSkinData(Skin);
        Form->SetCaption("Corvelle");
        // Every geometry expectation in the suite is worked out from these bounds; SetUp puts them
        // back before each test.
        Form->SetBounds(100, 100, 753, 553);
        Form->Show();
        Skin->OwnerWindow = Form->Handle();
        InstallWin32SkinBroadcast();
    }
    // Frame is not deleted here; it was created with Form as its owner.
    static void TearDownTestSuite() {
        delete Form;
        delete Skin;
        delete Stored;
    }
    // Tests maximize, minimize, drop the skin, change the caption and resize, so each one starts
    // again from the restored, skinned state with the default caption and bounds.
    void SetUp() override {
        Frame->Restore();
        Frame->SetSkinData(Skin);
        Form->SetCaption("Corvelle");
        Form->SetBounds(100, 100, 753, 553);
        // The handler counts each close request and always refuses it, so a click on the close
        // button can be checked without destroying the shared form.
        Form->OnCloseQuery = [this](TObject*, bool& canClose) {
            ++CloseRequests;
            canClose = false;
        };
        Pump();
    }
    // The close handler captures this fixture object, which is gone after the test, so it is
    // cleared here together with an open skin menu and any mouse capture left by a button press.
    void TearDown() override {
        Frame->SkinMenu().Hide();
        Form->OnCloseQuery = nullptr;
        if (::GetCapture()) ::ReleaseCapture();
        Pump();
    }
    // A window point as the screen point messages carry.
    static LPARAM Screen(int x, int y) {
        // Non-client messages carry screen coordinates, so a window point is offset by the
        // window's top-left: (737, 13) with the window at (100, 100) becomes (837, 113).
        RECT wr;
        ::GetWindowRect(Form->Handle(), &wr);
        return MAKELPARAM(wr.left + x, wr.top + y);
    }
    // Asks the form's own window procedure which part lies at a window point, as the system would
    // before delivering mouse messages.
    static LRESULT HitAt(int x, int y) { return ::SendMessageA(Form->Handle(), WM_NCHITTEST, 0, Screen(x, y)); }
    // An unknown name gives an empty rect, so a missing object fails the comparison instead of
    // dereferencing null.
    static RECT ObjectRect(const char* name) {
        TbsActiveSkinObject* o = Frame->FindObject(name);
        return o ? o->ObjectRect : RECT{};
    }
    // The client origin in screen coordinates minus the window's top-left gives the left and top
    // insets; the window's right and bottom minus that origin and the client size give the others.
    // With the built-in skin a 753-wide window with a left inset of 8 has a client width of 737
    // and a right inset of 8.
    static RECT Insets() {
        RECT wr, cr;
        ::GetWindowRect(Form->Handle(), &wr);
        ::GetClientRect(Form->Handle(), &cr);
        POINT o{0, 0};
        ::ClientToScreen(Form->Handle(), &o);
        return {o.x - wr.left, o.y - wr.top, wr.right - o.x - cr.right, wr.bottom - o.y - cr.bottom};
    }
    // The frame painted off-screen, as a window-sized picture.
    static TPixelImage PaintedFrame() {
        // The bitmap is the size of the whole window, so object rects in window coordinates index
        // it directly.
        TBitmap bmp(Form->Width(), Form->Height());
        Frame->PaintFrame(bmp.Canvas().Handle());
        return bmp.ToPixelImage();
    }
    static uint32_t Pixel(const TPixelImage& image, const RECT& r) {
        // For the close button {730, 8, 745, 19} this reads (740, 13): the centre column 737 moved
        // 3 to the right, with the alpha byte masked off.
        return image.At((r.left + r.right) / 2 + 3, (r.top + r.bottom) / 2) & 0xFFFFFF;  // beside the glyph
    }
    static std::vector<std::string> MenuCaptions() {
        std::vector<std::string> captions;
        // A hidden menu gives an empty list, which no expected list equals.
        if (!Frame->SkinMenu().Visible()) return captions;
        TbsSkinPopupWindow* w = Frame->SkinMenu().Level(0);
        for (int i = 0; i < w->ItemCount(); ++i) {
            const TMenuItem* m = w->Item(i)->MenuItem();
            // A shortcut is appended after "|", so the close item reads "&Close|Alt+F4".
            captions.push_back(m->Caption + (m->ShortCut.empty() ? "" : "|" + m->ShortCut));
        }
        return captions;
    }

    // Shared by every test of the suite; inline static members need no definition outside the
    // class.
    static inline TbsCompressedStoredSkin* Stored = nullptr;
    static inline TbsSkinData* Skin = nullptr;
    static inline TForm* Form = nullptr;
    static inline TbsSkinForm* Frame = nullptr;
    // Per-test count of the close requests seen by OnCloseQuery, starting at zero with each
    // fixture object.
    int CloseRequests = 0;
};

}  // namespace

TEST_F(SkinForm, MainWindowGeometryWithTheBuiltInSkin) {
    EXPECT_EQ(Form->Width(), 753);
    const RECT in = Insets();
    EXPECT_EQ(in.left, 8);
    EXPECT_EQ(in.top, 25);
    EXPECT_EQ(in.right, 8);
    EXPECT_EQ(in.bottom, 6);
    struct Expect {
        const char* name;
        RECT r;
    } objects[] = {{"closebutton", {730, 8, 745, 19}},
                   {"maximizebutton", {713, 8, 728, 19}},
                   {"minimizebutton", {696, 8, 711, 19}},
                   {"sysmenubutton", {8, 8, 23, 19}}};
    // The three right buttons are 15 wide with 2-pixel gaps, and the close button ends at 745,
    // which is the 753 width minus the right inset of 8.
    for (const Expect& e : objects) {
        RECT r = ObjectRect(e.name);
        EXPECT_TRUE(::EqualRect(&r, &e.r)) << e.name << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
    // The caption fills the gap between the system menu button's right edge and the minimize
    // button's left edge.
    EXPECT_EQ(ObjectRect("caption").left, 23);
    EXPECT_EQ(ObjectRect("caption").right, 696);
    EXPECT_FALSE(Frame->FindObject("rollupbutton")->Visible);
    EXPECT_FALSE(Frame->FindObject("traybutton")->Visible);
    MINMAXINFO mmi{};
    ::SendMessageA(Form->Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    // The same 138 x 31 is the size a minimized form takes in the minimize test.
    EXPECT_EQ(mmi.ptMinTrackSize.x, 138);
    EXPECT_EQ(mmi.ptMinTrackSize.y, 31);
    // The system draws no caption of its own.
    EXPECT_EQ(::GetWindowLongA(Form->Handle(), GWL_STYLE) & WS_CAPTION, 0);
}

TEST_F(SkinForm, HitTestingFindsButtonsCaptionEdgesAndClient) {
    struct Case {
        int x, y;
        LRESULT hit;
    } cases[] = {{737, 13, HTOBJECT}, {300, 13, HTCAPTION}, {300, 300, HTCLIENT}, {1, 300, HTLEFT},
                 {751, 300, HTRIGHT}, {300, 1, HTTOP},      {300, 551, HTBOTTOM}, {750, 550, HTBOTTOMRIGHT},
                 {3, 3, HTTOPLEFT}};
    // (737, 13) lies inside the close button, (300, 13) in the caption strip. Points within the
    // 8-pixel side insets or near the outer edge give sizing codes, and (300, 1) gives HTTOP even
    // though it is above the caption.
    for (const Case& c : cases) EXPECT_EQ(HitAt(c.x, c.y), c.hit) << c.x << "," << c.y;
}

TEST_F(SkinForm, WindowShapeFollowsTheMask) {
    HRGN rgn = ::CreateRectRgn(0, 0, 0, 0);
    // GetWindowRgn returns ERROR when the window has no region, so this proves the mask set one.
    ASSERT_NE(::GetWindowRgn(Form->Handle(), rgn), ERROR);
    EXPECT_FALSE(::PtInRegion(rgn, 0, 0));      // rounded corners are cut
    EXPECT_FALSE(::PtInRegion(rgn, 752, 552));
    EXPECT_TRUE(::PtInRegion(rgn, 376, 0));
    EXPECT_TRUE(::PtInRegion(rgn, 376, 276));
    // The larger size needs a new region: its right edge must now reach 899 and its new
    // bottom-right corner must be cut.
    Form->SetBounds(100, 100, 900, 600);  // rebuilt for the new size
    ASSERT_NE(::GetWindowRgn(Form->Handle(), rgn), ERROR);
    EXPECT_TRUE(::PtInRegion(rgn, 899, 300));
    EXPECT_FALSE(::PtInRegion(rgn, 899, 599));
    ::DeleteObject(rgn);
}

TEST_F(SkinForm, CaptionButtonsHoverPressAndRelease) {
    const RECT close = ObjectRect("closebutton");
    const uint32_t normal = Pixel(PaintedFrame(), close);
    // The mouse over the button (the system asks for a hit test first).
    HitAt(737, 13);
    ::SendMessageA(Form->Handle(), WM_NCMOUSEMOVE, HTOBJECT, Screen(737, 13));
    TbsActiveSkinObject* o = Frame->FindObject("closebutton");
    ASSERT_TRUE(o->Active);
    // MorphKf must be exactly 1.0 after six ticks, so the morph stops at its end instead of
    // overshooting.
    for (int i = 0; i < 6; ++i) Timer(Form, 0x5F11);  // the morph runs to its end
    EXPECT_EQ(o->MorphKf, 1.0);
    const uint32_t hover = Pixel(PaintedFrame(), close);
    EXPECT_NE(hover, normal);
    ::SendMessageA(Form->Handle(), WM_NCLBUTTONDOWN, HTOBJECT, Screen(737, 13));
    const uint32_t down = Pixel(PaintedFrame(), close);
    EXPECT_NE(down, hover);
    // Released outside the button: nothing happens.
    ::SendMessageA(Form->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(300, 300));
    Pump();
    EXPECT_EQ(CloseRequests, 0);
    // Pressed and released on it: the window is asked to close.
    ::SendMessageA(Form->Handle(), WM_NCLBUTTONDOWN, HTOBJECT, Screen(737, 13));
    ::SendMessageA(Form->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(737 - 8, 13 - 25));
    Pump();
    EXPECT_EQ(CloseRequests, 1);
}

TEST_F(SkinForm, DoubleClickOnTheCaptionMaximizesAndRestores) {
    const RECT before = Form->BoundsRect();
    ::SendMessageA(Form->Handle(), WM_NCLBUTTONDBLCLK, HTCAPTION, Screen(300, 13));
    // 2 is the state read after a maximize, 0 after a restore and 1 after a minimize.
    EXPECT_EQ(Frame->WindowState(), 2);
    RECT wa;
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &wa, 0);
    HMONITOR mon = ::MonitorFromWindow(Form->Handle(), MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    ::GetMonitorInfoA(mon, &mi);
    // When the work area equals the whole monitor, the expected maximized bounds are the work area
    // shrunk by one pixel on each side.
    if (::EqualRect(&mi.rcWork, &mi.rcMonitor)) ::InflateRect(&wa, -1, -1);  // the 1-pixel margin
    RECT now = Form->BoundsRect();
    EXPECT_TRUE(::EqualRect(&now, &wa)) << now.left << "," << now.top << "," << now.right << "," << now.bottom;
    // The maximize button shows its restore look now, and no sizing edges are offered.
    EXPECT_TRUE(static_cast<TbsSkinStdButtonObject*>(Frame->FindObject("maximizebutton"))->Restored());
    // (300, 1) gave HTTOP in the normal state; while maximized the same point gives HTOBJECT.
    EXPECT_EQ(HitAt(300, 1), HTOBJECT);
    ::SendMessageA(Form->Handle(), WM_NCLBUTTONDBLCLK, HTCAPTION, Screen(300, 13));
    EXPECT_EQ(Frame->WindowState(), 0);
    now = Form->BoundsRect();
    // Restore returns to exactly the bounds the form had before the double click.
    EXPECT_TRUE(::EqualRect(&now, &before));
}

TEST_F(SkinForm, MinimizeOfAFormThatIsNotTheMainOneShrinksItToTheBottom) {
    Frame->Minimize();
    EXPECT_EQ(Frame->WindowState(), 1);
    // The minimized form takes the 138 x 31 minimum track size and sits with its bottom on the
    // work area's bottom.
    EXPECT_EQ(Form->Width(), 138);
    EXPECT_EQ(Form->Height(), 31);
    RECT wa;
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &wa, 0);
    EXPECT_EQ(Form->Top() + Form->Height(), wa.bottom);
    Frame->Restore();
    EXPECT_EQ(Frame->WindowState(), 0);
    EXPECT_EQ(Form->Width(), 753);
}

TEST_F(SkinForm, SystemMenuFromTheCaptionAndTheButton) {
    ::SendMessageA(Form->Handle(), WM_NCRBUTTONDOWN, HTCAPTION, Screen(300, 13));
    // A right click on the caption opens the skin menu while the form is in its normal state, so
    // Maximize is offered.
    EXPECT_EQ(MenuCaptions(), (std::vector<std::string>{"Mi&nimize", "Ma&ximize", "-", "&Close|Alt+F4"}));
    Frame->SkinMenu().Hide();
    // (15, 13) lies inside the system menu button {8, 8, 23, 19}; the hit test comes first, as in
    // the hover test.
    HitAt(15, 13);
    ::SendMessageA(Form->Handle(), WM_NCLBUTTONDOWN, HTOBJECT, Screen(15, 13));
    ASSERT_TRUE(Frame->SkinMenu().Visible());
    TbsSkinPopupWindow* w = Frame->SkinMenu().Level(0);
    RECT wr;
    ::GetWindowRect(Form->Handle(), &wr);
    // The menu opens at the button's left edge (8) and just below its bottom (19), both relative
    // to the window.
    EXPECT_EQ(w->Top(), wr.top + 19);  // under the button
    EXPECT_EQ(w->Left(), wr.left + 8);
    // Choosing Maximize runs it after the menu has gone; the menu then offers Restore.
    Frame->SkinMenu().KeyChar('x');
    EXPECT_FALSE(Frame->SkinMenu().Visible());
    EXPECT_EQ(Frame->WindowState(), 2);
    // Opened at a given point while maximized, the menu offers Restore in place of Maximize.
    Frame->TrackSystemMenu(300, 300);
    EXPECT_EQ(MenuCaptions(), (std::vector<std::string>{"Mi&nimize", "&Restore", "-", "&Close|Alt+F4"}));
    // A move or size of the form closes the menu.
    Form->SetBounds(100, 100, 700, 500);
    EXPECT_FALSE(Frame->SkinMenu().Visible());
}

TEST_F(SkinForm, LongCaptionEndsInEllipsis) {
    Form->SetCaption(std::string(300, 'W'));
    // The picture is not used; ShownText is read only after the frame has been painted.
    PaintedFrame();
    auto* caption = static_cast<TbsSkinCaptionObject*>(Frame->FindObject("caption"));
    // At least four characters means something of the caption is kept before the "...".
    ASSERT_GE(caption->ShownText.size(), 4u);
    EXPECT_EQ(caption->ShownText.substr(caption->ShownText.size() - 3), "...");
    EXPECT_LT(caption->ShownText.size(), 300u);
}

TEST_F(SkinForm, DefaultFrameWithoutSkin) {
    Frame->SetSkinData(nullptr);
    // With no skin data the frame reports no skin support, and the default insets, size limits and
    // button layout take over.
    EXPECT_FALSE(Frame->SkinSupport());
    const RECT in = Insets();
    EXPECT_EQ(in.left, 3);
    EXPECT_EQ(in.top, 22);
    EXPECT_EQ(in.right, 3);
    EXPECT_EQ(in.bottom, 3);
    HRGN rgn = ::CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(::GetWindowRgn(Form->Handle(), rgn), ERROR);  // no shape without a mask
    ::DeleteObject(rgn);
    EXPECT_EQ(HitAt(1, 300), HTLEFT);
    EXPECT_EQ(HitAt(300, 10), HTCAPTION);
    const RECT close = ObjectRect("closebutton");
    // The close rect here comes from the default layout, not from the built-in skin.
    EXPECT_EQ(HitAt(close.left + 3, close.top + 3), HTOBJECT);
    MINMAXINFO mmi{};
    ::SendMessageA(Form->Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    EXPECT_EQ(mmi.ptMinTrackSize.x, 120);
    EXPECT_EQ(mmi.ptMinTrackSize.y, 25);
    // The close button shows the hot fill under the mouse.
    HitAt(close.left + 3, close.top + 3);
    ::SendMessageA(Form->Handle(), WM_NCMOUSEMOVE, HTOBJECT, Screen(close.left + 3, close.top + 3));
    // The fill is read 2 pixels inside the button's top-left corner, away from the glyph.
    EXPECT_EQ(PaintedFrame().At(close.left + 2, close.top + 2) & 0xFFFFFF, ColorToPixel(13811126));
}

TEST_F(SkinForm, SkinChangesReachNestedControls) {
    auto* panel = new TbsSkinPanel(Form);
    panel->SetParent(Form);
    panel->SetBounds(10, 10, 300, 100);
    auto* label = new TbsSkinStdLabel(Form);
    label->SetParent(panel);
    label->SetCaption("Minimun Length Of the Matching Parts = ");
    // Both controls need the skin before the broadcast so that losing and regaining a section can
    // be seen.
    panel->SetSkinData(Skin);
    label->SetSkinData(Skin);
    ASSERT_GE(label->SkinIndex(), 0);
    // Before the data changes every nested control forgets its section; after, it finds it again.
    Skin->BroadcastSkinMessage(SkinChanging);
    EXPECT_EQ(label->SkinIndex(), -1);
    EXPECT_FALSE(Frame->SkinSupport());
    Skin->BroadcastSkinMessage(SkinChanged);
    EXPECT_GE(label->SkinIndex(), 0);
    EXPECT_TRUE(Frame->SkinSupport());
    // The label is deleted before the panel that is its parent.
    delete label;
    delete panel;
}

TEST_F(SkinForm, TheOpenMenuLeavesTheFormActive) {
    ::SetForegroundWindow(Form->Handle());
    Pump();
    ASSERT_EQ(::GetActiveWindow(), Form->Handle());
    HitAt(15, 13);
    ::SendMessageA(Form->Handle(), WM_NCLBUTTONDOWN, HTOBJECT, Screen(15, 13));
    // Several short sleeps with message handling give the menu time to appear before the form's
    // activation is checked.
    for (int i = 0; i < 5; ++i) {
        ::Sleep(20);
        Pump();
    }
    EXPECT_EQ(::GetActiveWindow(), Form->Handle());
    EXPECT_TRUE(Frame->FormActive());
    EXPECT_TRUE(Frame->SkinMenu().Visible());
}

TEST_F(SkinForm, ShowIconMakesTheSystemMenuButtonTheIcon) {
    Frame->SetShowIcon(true);
    // The system's small-icon size, not the skin's 15-pixel button, sizes the object while the
    // icon is shown.
    const int w = ::GetSystemMetrics(SM_CXSMICON), h = ::GetSystemMetrics(SM_CYSMICON);
    const RECT r = ObjectRect("sysmenubutton");
    EXPECT_EQ(RectWidth(r), w);
    EXPECT_EQ(RectHeight(r), h);
    EXPECT_EQ(r.left, 8);
    // The caption now starts right after the icon instead of at 23.
    EXPECT_EQ(ObjectRect("caption").left, 8 + w);
    // Something of the icon is drawn where the skin's button picture was.
    const TPixelImage withIcon = PaintedFrame();
    Frame->SetShowIcon(false);
    const TPixelImage withButton = PaintedFrame();
    // Counts the pixels inside the icon rect that differ between the two paints; one is enough.
    int differing = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) differing += withIcon.At(x, y) != withButton.At(x, y);
    EXPECT_GT(differing, 0);
    // Turning the icon off brings back the skin's 15-pixel button.
    EXPECT_EQ(RectWidth(ObjectRect("sysmenubutton")), 15);
}
