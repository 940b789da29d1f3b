/*
 * Implements the timer component and the bevel shape. Each timer that is enabled and has a nonzero
 * interval holds one thread timer from SetTimer with no window. A process-wide map from the
 * returned id to the TTimer lets the shared callback find its object. UpdateTimer alone creates
 * and kills that timer, so every setting change tears it down and starts it anew. TBevel stores
 * shape and style, invalidates on change and draws two-tone lines in Paint.
 */
#include "ExtCtrls.h"

#include <map>

#include "Forms.h"

namespace corvelle {

namespace {
std::map<UINT_PTR, TTimer*>& Timers() {
    static std::map<UINT_PTR, TTimer*> timers;
    return timers;
}

// An id missing from the map (a timer already killed) is ignored.
void CALLBACK TimerProc(HWND, UINT, UINT_PTR id, DWORD) {
    auto it = Timers().find(id);
    if (it == Timers().end()) return;
    TTimer* timer = it->second;
    try {
        timer->Tick();
    } catch (...) {
        // Errors, even from HandleException, are swallowed so that nothing unwinds out of the
        // callback into the system's message dispatch.
        try {
            Application->HandleException(timer);
        } catch (...) {
        }
    }
}
}  // namespace

// The defaults (enabled, 1000 ms) mean that a new timer starts ticking at once.
TTimer::TTimer(TComponent* owner) : TComponent(owner) { UpdateTimer(); }

TTimer::~TTimer() {
    // Marking the timer as destroying first makes UpdateTimer kill the timer and not start a new
    // one.
    SetDestroying();
    UpdateTimer();
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled == FEnabled) return;
    FEnabled = enabled;
    UpdateTimer();
}

void TTimer::SetInterval(unsigned ms) {
    if (ms == FInterval) return;
    FInterval = ms;
    UpdateTimer();
}

void TTimer::Tick() {
    if (OnTimer) OnTimer(this);
}

void TTimer::UpdateTimer() {
    if (FId) {
        ::KillTimer(nullptr, FId);
        Timers().erase(FId);
        FId = 0;
    }
    // An interval of 0 leaves the timer stopped even while Enabled.
    if (FEnabled && FInterval > 0 && !IsDestroying()) {
        FId = ::SetTimer(nullptr, 0, FInterval, &TimerProc);
        if (!FId) throw EOutOfResources("Not enough timers available");
        Timers()[FId] = this;
    }
}

// ---- TBevel

TBevel::TBevel(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 50, 50); }

void TBevel::SetShape(TBevelShape shape) {
    if (shape == FShape) return;
    FShape = shape;
    Invalidate();
}

void TBevel::SetStyle(TBevelStyle style) {
    if (style == FStyle) return;
    FStyle = style;
    Invalidate();
}

void TBevel::Paint() {
    TCanvas& c = Canvas();
    // Lowered draws the shadow first (top/left) and the highlight second; raised swaps them.
    TColor a = FStyle == TBevelStyle::bsLowered ? clBtnShadow : clBtnHighlight;
    TColor b = FStyle == TBevelStyle::bsLowered ? clBtnHighlight : clBtnShadow;
    int w = Width(), h = Height();
    auto line = [&](TColor color, int x1, int y1, int x2, int y2) {
        c.Pen().SetColor(color);
        c.MoveTo(x1, y1);
        c.LineTo(x2, y2);
    };
    switch (FShape) {
    case TBevelShape::bsBox: {
        RECT r = Rect(0, 0, w, h);
        c.Frame3D(r, a, b, 1);
        break;
    }
    case TBevelShape::bsFrame: {
        // Two one-pixel frames, offset by a pixel, give the etched look: for a 50×50 bevel, r1
        // spans 1..50 and r2 spans 0..49.
        RECT r1 = Rect(1, 1, w, h), r2 = Rect(0, 0, w - 1, h - 1);
        c.Frame3D(r1, b, b, 1);
        c.Frame3D(r2, a, a, 1);
        break;
    }
    case TBevelShape::bsTopLine:
        line(a, 0, 0, w, 0);
        line(b, 0, 1, w, 1);
        break;
    case TBevelShape::bsBottomLine:
        // The two lines fill the last two rows: with h = 50, at y = 48 and y = 49.
        line(a, 0, h - 2, w, h - 2);
        line(b, 0, h - 1, w, h - 1);
        break;
    case TBevelShape::bsLeftLine:
        line(a, 0, 0, 0, h);
        line(b, 1, 0, 1, h);
        break;
    case TBevelShape::bsRightLine:
        line(a, w - 2, 0, w - 2, h);
        line(b, w - 1, 0, w - 1, h);
        break;
    case TBevelShape::bsSpacer:
        break;
    }
}

}  // namespace corvelle
