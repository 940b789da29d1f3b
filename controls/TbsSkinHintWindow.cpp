/*
 * Runs one shared, top-most hint popup that controls feed with pointer moves. MouseMovedAt tracks
 * which control the pointer is on and arms a rest timer on this window's own handle. When that
 * timer fires, WndProc calls ActivateHint. ActivateHint sizes the text with CalcHintSize, keeps
 * the box inside the monitor's work area, cuts the window to the skin mask and shows it without
 * taking focus. Paint draws either the composed skin picture or a plain framed box, then the text.
 * HideHint, MouseLeft, Cancel and Notification all hide the hint and stop the wait, and differ
 * only in how much of the control state they keep.
 */
#include "TbsSkinHintWindow.h"

#include <algorithm>

#include "FrameGeometry.h"
#include "Forms.h"
#include "SkinData.h"

namespace corvelle {

namespace {
// Made by Shared on first use and cleared by the destructor, so Current returns null once the
// window is gone.
TbsSkinHintWindow* gShared = nullptr;
// Text wider than this wraps (a hint is a line or two, never a page).
constexpr int kMaxTextWidth = 400;
// Plain look only: the gap between the one-pixel frame and the text.
constexpr int kPlainMarginX = 4, kPlainMarginY = 2;
// DT_WORDBREAK together with the fixed width makes long text wrap into more lines rather than a
// wider window.
constexpr UINT kTextFlags = DT_NOPREFIX | DT_WORDBREAK | DT_EDITCONTROL;
}  // namespace

TbsSkinHintWindow::TbsSkinHintWindow(TComponent* owner)
    : TCustomControl(owner), FSkinData([this] { Invalidate(); }) {
    // The window starts hidden; ActivateHint is the only place that shows it.
    SetVisible(false);
    SetColor(clInfoBk);
}

TbsSkinHintWindow::~TbsSkinHintWindow() {
    StopWait();
    if (gShared == this) gShared = nullptr;
}

TbsSkinHintWindow& TbsSkinHintWindow::Shared() {
    // Owned by Application, which frees it; the destructor then clears this pointer.
    if (!gShared) gShared = new TbsSkinHintWindow(Application);
    return *gShared;
}

TbsSkinHintWindow* TbsSkinHintWindow::Current() { return gShared; }

void TbsSkinHintWindow::CreateParams(TCreateParams& p) {
    TWinControl::CreateParams(p);
    // WS_DISABLED together with WS_EX_NOACTIVATE keeps the hint from taking focus or input away
    // from the control under it.
    p.Style = WS_POPUP | WS_DISABLED;
    p.ExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
    p.ClassStyle |= CS_SAVEBITS;
}

void TbsSkinHintWindow::SetSkinData(TbsSkinData* data) {
    FSkinData.Set(data);
    Invalidate();
}

const TPixelImage* TbsSkinHintWindow::Picture() const {
    TbsSkinData* data = SkinData();
    if (!data || data->Empty()) return nullptr;
    const TbsBitmap* pic = data->ActivePicture(data->HintWindow.WindowPictureIndex);
    return pic && !pic->Empty() ? &pic->Image() : nullptr;
}

bool TbsSkinHintWindow::Skinned() const { return Picture() != nullptr; }

void TbsSkinHintWindow::PrepareFont(TFont& font) const {
    TFont plain;
    plain.SetColor(clInfoText);
    // The skin font is used only when a hint picture exists, so the text colour always matches the
    // background being drawn.
    if (Skinned()) bsAssignSkinFont(font, SkinData()->HintWindow.Font, true, plain, SkinData());
    else font.Assign(plain);
}

SIZE TbsSkinHintWindow::CalcHintSize(const std::string& text) {
    // A 1x1 bitmap only supplies a canvas for measuring; DT_CALCRECT grows r to the text's extent
    // and draws nothing.
    TBitmap scratch(1, 1);
    TCanvas& c = scratch.Canvas();
    PrepareFont(c.Font());
    RECT r = Rect(0, 0, kMaxTextWidth, 0);
    // An empty text still gets a line's height.
    c.DrawText(text.empty() ? std::string(" ") : text, r, kTextFlags | DT_CALCRECT);
    int tw = RectWidth(r), th = RectHeight(r);
    if (const TPixelImage* pic = Picture()) {
        const TSkinRect& cr = SkinData()->HintWindow.ClRect;
        // The skin's border widths are added around the text: ClRect.Left and Top on one side, the
        // picture's width and height beyond ClRect.Right and Bottom on the other. For a 50x30
        // picture with ClRect (5,5,45,25) this gives w = tw+12 and h = th+10.
        int w = tw + cr.Left + (pic->Width - cr.Right) + 2;
        int h = th + cr.Top + (pic->Height - cr.Bottom);
        // The corners never overlap.
        return SIZE{std::max(w, pic->Width - cr.Width()), std::max(h, pic->Height - cr.Height())};
    }
    // Plain look: margins on both sides plus one pixel of frame on each side. For example, 100x14
    // text gives 110x20.
    return SIZE{tw + 2 * kPlainMarginX + 2, th + 2 * kPlainMarginY + 2};
}

void TbsSkinHintWindow::ActivateHint(POINT p, const std::string& text) {
    FHintText = text;
    SIZE s = CalcHintSize(text);
    HMONITOR mon = ::MonitorFromPoint(p, MONITOR_DEFAULTTONEAREST);
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    ::GetMonitorInfoA(mon, &mi);
    const RECT& wa = mi.rcWork;
    // A hint is never larger than the work area, so the clamping below can always fit it.
    int w = std::min<int>(s.cx, RectWidth(wa)), h = std::min<int>(s.cy, RectHeight(wa));
    int x = p.x, y = p.y + kCursorOffset;
    // Shift left when the box would cross the right edge. For example, with p.x=1900, w=110 and
    // right=1920, x becomes 1810.
    if (x + w > wa.right) x = wa.right - w;
    // Flip above the pointer when the box would go below the work area.
    if (y + h > wa.bottom) y = p.y - h - 2;
    x = std::max<int>(x, wa.left);
    y = std::max<int>(y, wa.top);
    SetBounds(x, y, w, h);
    // The region and SetWindowPos calls below need a real handle.
    HandleNeeded();
    ::SetWindowRgn(Handle(), nullptr, FALSE);
    if (TbsSkinData* data = SkinData(); Skinned() && data->HintWindow.MaskPictureIndex >= 0) {
        const TbsBitmap* mask = data->ActivePicture(data->HintWindow.MaskPictureIndex);
        if (mask && !mask->Empty()) {
            TBitmap m;
            m.Assign(ComposeFramePicture(HintFrameParts(*data), mask->Image(), w, h));
            TRegion region = TRegion::FromMask(m, clWhite);
            // Release hands ownership of the region to the system, which keeps it with the window.
            if (!region.Empty()) ::SetWindowRgn(Handle(), region.Release(), FALSE);
        }
    }
    ::SetWindowPos(Handle(), HWND_TOPMOST, x, y, w, h, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    SetVisible(true);
    FShown = true;
    Invalidate();
}

void TbsSkinHintWindow::HideHint() {
    // Makes repeated hides harmless; FShown mirrors only what ActivateHint turned on.
    if (!FShown) return;
    FShown = false;
    if (HandleAllocated()) ::ShowWindow(Handle(), SW_HIDE);
    SetVisible(false);
}

void TbsSkinHintWindow::Paint() {
    TCanvas& c = Canvas();
    RECT client = ClientRect();
    RECT text = client;
    if (const TPixelImage* pic = Picture()) {
        TbsSkinData* data = SkinData();
        TBitmap bmp;
        bmp.Assign(ComposeFramePicture(HintFrameParts(*data), *pic, RectWidth(client), RectHeight(client)));
        ::BitBlt(c.Handle(), 0, 0, RectWidth(client), RectHeight(client), bmp.Canvas().Handle(), 0, 0, SRCCOPY);
        const TSkinRect& cr = data->HintWindow.ClRect;
        // The text box keeps the skin's border widths measured from each edge of the actual window
        // size, so it stretches with the window.
        text = Rect(cr.Left, cr.Top, RectWidth(client) - (pic->Width - cr.Right), RectHeight(client) - (pic->Height - cr.Bottom));
        text.left += 1;
    } else {
        c.Brush().SetColor(clInfoBk);
        c.FillRect(client);
        c.Brush().SetColor(clInfoText);
        c.FrameRect(client);
        // Pulls the text in by the margin plus the one-pixel frame, matching what CalcHintSize
        // reserved.
        InflateRect(&text, -(kPlainMarginX + 1), -(kPlainMarginY + 1));
    }
    PrepareFont(c.Font());
    // The clear brush lets the text draw over the skin picture without painting a background box.
    c.Brush().SetStyle(TBrushStyle::bsClear);
    c.DrawText(FHintText, text, kTextFlags);
    c.Brush().SetStyle(TBrushStyle::bsSolid);
}

// ---- the rest wait

void TbsSkinHintWindow::MouseMoved(TControl* control, const std::string& hint, TbsSkinData* data) {
    POINT p{};
    ::GetCursorPos(&p);
    MouseMovedAt(control, hint, data, p);
}

void TbsSkinHintWindow::MouseMovedAt(TControl* control, const std::string& hint, TbsSkinData* data, POINT screen) {
    // A new control (or null) drops everything held for the previous one, including any cancelled
    // state. The new control is registered so that its destruction reaches Notification.
    if (control != FControl) {
        HideHint();
        StopWait();
        ForgetControl();
        FControl = control;
        FCancelled = false;
        if (control) FreeNotification(control);
    }
    if (!control) return;
    FPoint = screen;
    if (hint.empty()) {
        HideHint();
        StopWait();
        return;
    }
    // The hint that is up stays where it is while the pointer moves over its control.
    if (FCancelled || (FShown && hint == FControlHint)) return;
    FControlHint = hint;
    SetSkinData(data);
    ::SetTimer(Handle(), kRestTimer, static_cast<UINT>(std::max(1, RestTime)), nullptr);
    FWaiting = true;
}

void TbsSkinHintWindow::MouseLeft(TControl* control) {
    if (control != FControl) return;
    HideHint();
    StopWait();
    ForgetControl();
}

void TbsSkinHintWindow::Cancel(TControl* control) {
    if (control != FControl) return;
    HideHint();
    StopWait();
    FCancelled = true;
}

void TbsSkinHintWindow::StopWait() {
    // KillTimer needs the handle, so it is skipped when no window exists; no timer can be pending
    // without one.
    if (FWaiting && HandleAllocated()) ::KillTimer(Handle(), kRestTimer);
    FWaiting = false;
}

void TbsSkinHintWindow::ForgetControl() {
    if (FControl) RemoveFreeNotification(FControl);
    FControl = nullptr;
    FControlHint.clear();
    FCancelled = false;
}

void TbsSkinHintWindow::Notification(TComponent* component, TOperation operation) {
    TCustomControl::Notification(component, operation);
    // The control is being destroyed: the pointer is dropped without RemoveFreeNotification, since
    // the link is already going away.
    if (operation == TOperation::opRemove && component == FControl) {
        HideHint();
        StopWait();
        FControl = nullptr;
        FControlHint.clear();
    }
}

void TbsSkinHintWindow::WndProc(TMessage& m) {
    if (m.Msg == WM_TIMER && m.WParam == kRestTimer) {
        // The timer is one-shot in effect: it is killed before the hint is shown.
        StopWait();
        if (FControl && !FControlHint.empty() && !FCancelled) ActivateHint(FPoint, FControlHint);
        return;
    }
    if (m.Msg == WM_MOUSEACTIVATE) {
        // A click on the hint must not activate it and pull focus from the form under it.
        m.Result = MA_NOACTIVATE;
        return;
    }
    if (m.Msg == WM_NCHITTEST) {
        // The pointer passes through to the control below.
        m.Result = HTTRANSPARENT;
        return;
    }
    TCustomControl::WndProc(m);
}

}  // namespace corvelle
