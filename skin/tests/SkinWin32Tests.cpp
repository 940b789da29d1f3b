// Under Wine: skin messages reach the form windows in order, and effect bitmaps draw exactly.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "BuiltinSkin.h"
#include "EffectBmpDraw.h"
#include "SkinBroadcastWin32.h"

using namespace corvelle;

namespace {

// One skin message as it arrived, kept for comparing order and parameters.
struct TReceived {
    HWND Window;
    UINT Message;
    WPARAM WParam;
    LPARAM LParam;
};
std::vector<TReceived> gReceived;

// Records only messages numbered from SkinChanging to StringsChanged and passes every message on
// to the default procedure.
LRESULT CALLBACK RecordingProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg >= SkinChanging && msg <= StringsChanged) gReceived.push_back({wnd, msg, wp, lp});
    return DefWindowProcW(wnd, msg, wp, lp);
}

// A top-level window of a class of its own, destroyed with the object.
class TTestForm {
public:
    // The static initialiser registers the class once per process, since registering the same
    // class name again would fail. The window is never shown, yet as a top-level window of the
    // process it still gets the broadcasts.
    TTestForm() {
        static ATOM atom = [] {
            WNDCLASSW wc{};
            wc.lpfnWndProc = RecordingProc;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = L"CorvelleSkinTestForm";
            return RegisterClassW(&wc);
        }();
        (void)atom;
        FWnd = CreateWindowExW(0, L"CorvelleSkinTestForm", L"form", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    }
    ~TTestForm() { DestroyWindow(FWnd); }
    TTestForm(const TTestForm&) = delete;
    TTestForm& operator=(const TTestForm&) = delete;
    HWND Handle() const { return FWnd; }

private:
    HWND FWnd;
};

class TMemoryCanvas {
public:
    // A 32-bit DIB section. The negative height makes it top-down, so row 0 of FBits is the top
    // row, and 32-bit rows need no padding, which Pixel relies on.
    TMemoryCanvas(int w, int h) : FDC(CreateCompatibleDC(nullptr)) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        FBitmap = CreateDIBSection(FDC, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&FBits), nullptr, 0);
        FOld = SelectObject(FDC, FBitmap);
        FWidth = w;
    }
    ~TMemoryCanvas() {
        SelectObject(FDC, FOld);
        DeleteObject(FBitmap);
        DeleteDC(FDC);
    }
    TMemoryCanvas(const TMemoryCanvas&) = delete;
    TMemoryCanvas& operator=(const TMemoryCanvas&) = delete;
    HDC DC() const { return FDC; }
    HBITMAP Bitmap() const { return FBitmap; }
    uint32_t Pixel(int x, int y) const {
        // GDI may batch drawing, so flushing first makes the bits reflect what was drawn; the mask
        // drops the unused top byte.
        GdiFlush();
        return FBits[y * FWidth + x] & 0xFFFFFF;
    }

private:
    HDC FDC;
    HBITMAP FBitmap;
    HGDIOBJ FOld;
    uint32_t* FBits = nullptr;
    int FWidth;
};

}  // namespace

// ApplyBuiltinSkin sends its three messages through the installed broadcaster. Each carries the
// skin data's address in wParam and 1000 in lParam, as the broadcaster sends them.
TEST(SkinWin32, MessagesGoToTheOwnerFirstThenToEveryForm) {
    TTestForm owner, other;
    ASSERT_TRUE(owner.Handle() && other.Handle());
    InstallWin32SkinBroadcast();
    TbsSkinData skin;
    skin.OwnerWindow = owner.Handle();
    TbsCompressedStoredSkin stored;
    gReceived.clear();
    ApplyBuiltinSkin(skin, stored);
    ASSERT_FALSE(skin.Empty());

    // Each message reaches the owner, then the other form, before the next one is sent.
    std::vector<std::pair<HWND, UINT>> order;
    for (const auto& r : gReceived) {
        EXPECT_EQ(r.WParam, reinterpret_cast<WPARAM>(&skin));
        EXPECT_EQ(r.LParam, 1000);
        order.emplace_back(r.Window, r.Message);
    }
    const std::vector<std::pair<HWND, UINT>> expected = {
        {owner.Handle(), SkinChanging},     {other.Handle(), SkinChanging}, {owner.Handle(), SkinChanged},
        {other.Handle(), SkinChanged},      {owner.Handle(), SkinChangedFinal}, {other.Handle(), SkinChangedFinal}};
    EXPECT_EQ(order, expected);

    // Setting the resource strings sends one StringsChanged, again to the owner first and then to
    // the other form.
    gReceived.clear();
    TbsResourceStrData strings;
    skin.SetResourceStrData(&strings);
    ASSERT_EQ(gReceived.size(), 2u);
    EXPECT_EQ(gReceived[0].Message, StringsChanged);
    EXPECT_EQ(gReceived[0].Window, owner.Handle());
    // Detaches the hook installed above, before both forms are destroyed at the end of the test.
    SetSkinBroadcastHook(nullptr);
}

TEST(SkinWin32, EffectBitmapDrawsAndReadsBackExactly) {
    // The colours 0x102030 * (x + 1) + y stay inside 24 bits (at most 0x5090F2) and differ per
    // pixel, so a misplaced pixel shows.
    TbsEffectBmp effect(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) effect.SetPixel(x, y, 0x102030u * static_cast<uint32_t>(x + 1) + static_cast<uint32_t>(y));
    effect.ApplyInactiveEffect(TbsInactiveEffect::ieInvert);

    TMemoryCanvas canvas(8, 6);
    PatBlt(canvas.DC(), 0, 0, 8, 6, WHITENESS);
    // Drawn at (2, 1), the 5 by 3 buffer covers x 2 to 6 and y 1 to 3 of the white 8 by 6 canvas.
    DrawEffectBmp(effect, canvas.DC(), 2, 1);
    EXPECT_EQ(canvas.Pixel(0, 0), 0xFFFFFFu);  // outside the drawn area
    EXPECT_EQ(canvas.Pixel(7, 5), 0xFFFFFFu);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(canvas.Pixel(x + 2, y + 1), effect.Pixel(x, y)) << x << "," << y;

    // Reads the whole canvas back, so canvas pixel (4, 2) is buffer pixel (2, 1).
    TbsEffectBmp back = EffectBmpFromBitmap(canvas.Bitmap());
    ASSERT_EQ(back.Width(), 8);
    ASSERT_EQ(back.Height(), 6);
    EXPECT_EQ(back.Pixel(4, 2), effect.Pixel(2, 1));
    EXPECT_EQ(back.Pixel(0, 0), 0xFFFFFFu);
    EXPECT_THROW(EffectBmpFromBitmap(nullptr), EInvalidGraphic);
}
