#include "TbsSkinScrollBar.h"

#include <algorithm>

namespace corvelle {

namespace {
constexpr UINT_PTR kRepeatTimer = 1;
constexpr int kButtonLength = 17;
}  // namespace

TbsSkinScrollBar::TbsSkinScrollBar(TComponent* owner) : TbsSkinCustomControl(owner) {
    FSkinDataName = "hscrollbar";
    FClickOnMouseUp = false;
    FDefaultHeight = 19;
    SetTabStop(false);
    SetBounds(0, 0, 200, 19);
}

TbsSkinScrollBar::~TbsSkinScrollBar() { StopTimer(); }

void TbsSkinScrollBar::SetKind(TScrollBarKind kind) {
    if (kind == FKind) return;
    FKind = kind;
    if (FSkinDataName == "hscrollbar" || FSkinDataName == "vscrollbar")
        FSkinDataName = kind == TScrollBarKind::sbVertical ? "vscrollbar" : "hscrollbar";
    SetBounds(Left(), Top(), Height(), Width());
    Invalidate();
}

void TbsSkinScrollBar::SetMin(int value) {
    FRange.SetMin(value);
    Invalidate();
}

void TbsSkinScrollBar::SetMax(int value) {
    FRange.SetMax(value);
    Invalidate();
}

void TbsSkinScrollBar::SetPosition(int value) {
    if (!FRange.SetPosition(value)) return;
    Invalidate();
    if (OnChange) OnChange(this);
}

void TbsSkinScrollBar::SetPageSize(int value) {
    if (FRange.SetPageSize(value)) Invalidate();
}

void TbsSkinScrollBar::SetRange(int min, int max, int pageSize, int position) {
    FRange.Min = min;
    FRange.Max = std::max(min, max);
    FRange.PageSize = std::max(0, pageSize);
    FRange.Position = std::clamp(position, min, std::max(min, FRange.MaxPosition()));
    Invalidate();
}

void TbsSkinScrollBar::SetCanFocused(bool value) {
    FCanFocused = value;
    SetTabStop(value);
}

void TbsSkinScrollBar::SetBoth(bool value) {
    FBoth = value;
    Invalidate();
}

void TbsSkinScrollBar::SetBothMarkerWidth(int value) {
    FBothMarkerWidth = std::max(0, value);
    Invalidate();
}

int TbsSkinScrollBar::TrackLength() const {
    int len = FKind == TScrollBarKind::sbHorizontal ? Width() : Height();
    if (FBoth && FKind == TScrollBarKind::sbHorizontal) len -= FBothMarkerWidth;
    return std::max(0, len - 2 * kButtonLength);
}

RECT TbsSkinScrollBar::MarkerRect() const {
    if (!FBoth || FKind != TScrollBarKind::sbHorizontal) return Rect(0, 0, 0, 0);
    RECT up = PartRect(1);
    return Rect(up.right, 0, std::max<int>(up.right, Width()), Height());
}

int TbsSkinScrollBar::ThumbLength() const { return FRange.ThumbLength(TrackLength(), kButtonLength); }

RECT TbsSkinScrollBar::TrackRect() const {
    int len = TrackLength();
    if (FKind == TScrollBarKind::sbHorizontal) return Rect(kButtonLength, 0, kButtonLength + len, Height());
    return Rect(0, kButtonLength, Width(), kButtonLength + len);
}

RECT TbsSkinScrollBar::PartRect(int part) const {
    RECT t = TrackRect();
    bool h = FKind == TScrollBarKind::sbHorizontal;
    switch (part) {
    case 0: {
        int len = ThumbLength(), off = FRange.ThumbOffset(TrackLength(), len);
        return h ? Rect(t.left + off, 0, t.left + off + len, Height()) : Rect(0, t.top + off, Width(), t.top + off + len);
    }
    case 1:
        return h ? Rect(t.right, 0, t.right + kButtonLength, Height()) : Rect(0, t.bottom, Width(), t.bottom + kButtonLength);
    default:
        return h ? Rect(0, 0, kButtonLength, Height()) : Rect(0, 0, Width(), kButtonLength);
    }
}

int TbsSkinScrollBar::PartAt(int x, int y) const {
    for (int i = 0; i < 3; ++i)
        if ((i != 0 || Enabled()) && PtInRectR(PartRect(i), x, y)) return i;
    return -1;
}

bool TbsSkinScrollBar::PointerBeforeThumb() const {
    RECT th = PartRect(0);
    return FKind == TScrollBarKind::sbHorizontal ? FPointer.x < th.left : FPointer.y < th.top;
}

bool TbsSkinScrollBar::PointerAfterThumb() const {
    RECT th = PartRect(0);
    return FKind == TScrollBarKind::sbHorizontal ? FPointer.x >= th.right : FPointer.y >= th.bottom;
}

void TbsSkinScrollBar::UpAction() {
    if (OnUpButtonClick) OnUpButtonClick(this);
    else SetPosition(Position() + FSmallChange);
}

void TbsSkinScrollBar::DownAction() {
    if (OnDownButtonClick) OnDownButtonClick(this);
    else SetPosition(Position() - FSmallChange);
}

void TbsSkinScrollBar::PageUpAction() {
    SetPosition(Position() - FLargeChange);
    if (OnPageUp) OnPageUp(this);
}

void TbsSkinScrollBar::PageDownAction() {
    SetPosition(Position() + FLargeChange);
    if (OnPageDown) OnPageDown(this);
}

void TbsSkinScrollBar::StartTimer(UINT ms) {
    ::SetTimer(Handle(), kRepeatTimer, ms, nullptr);
    FTimerActive = true;
}

void TbsSkinScrollBar::StopTimer() {
    if (FTimerActive && HandleAllocated()) ::KillTimer(Handle(), kRepeatTimer);
    FTimerActive = false;
}

void TbsSkinScrollBar::RepeatAction() {
    switch (FRepeat) {
    case 1:
        DownAction();
        break;
    case 2:
        UpAction();
        break;
    case 3:
        if (PointerBeforeThumb()) PageUpAction();
        else StopTimer();
        break;
    case 4:
        if (PointerAfterThumb()) PageDownAction();
        else StopTimer();
        break;
    }
}

void TbsSkinScrollBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == TMouseButton::mbLeft && Enabled()) {
        if (FCanFocused && !Focused() && CanFocus()) SetFocus();
        FPointer = POINT{x, y};
        int part = PartAt(x, y);
        if (part == 1 || part == 2) {
            FParts[part].Pressed = true;
            FRepeat = part == 1 ? 2 : 1;
            if (part == 1) UpAction();
            else DownAction();
            FFirstTick = true;
            StartTimer(500);
        } else if (part == 0) {
            FParts[0].Pressed = true;
            FDragging = true;
            RECT th = PartRect(0), t = TrackRect();
            bool h = FKind == TScrollBarKind::sbHorizontal;
            FDragStartPointer = h ? x : y;
            FDragStartThumb = h ? th.left - t.left : th.top - t.top;
        } else if (PtInRectR(TrackRect(), x, y)) {
            if (PointerBeforeThumb()) {
                FRepeat = 3;
                PageUpAction();
            } else {
                FRepeat = 4;
                PageDownAction();
            }
            FFirstTick = true;
            StartTimer(500);
        }
        Invalidate();
    }
    TbsSkinCustomControl::MouseDown(button, shift, x, y);
}

void TbsSkinScrollBar::MouseMove(TShiftState shift, int x, int y) {
    FPointer = POINT{x, y};
    if (FDragging) {
        bool h = FKind == TScrollBarKind::sbHorizontal;
        int start = (h ? x : y) - FDragStartPointer + FDragStartThumb;
        SetPosition(FRange.PositionFromThumb(start, TrackLength(), ThumbLength()));
    } else {
        int part = PartAt(x, y);
        bool changed = false;
        for (int i = 0; i < 3; ++i) {
            bool hot = i == part;
            changed = changed || hot != FParts[i].Hot;
            FParts[i].Hot = hot;
        }
        if (changed) Invalidate();
    }
    TbsSkinCustomControl::MouseMove(shift, x, y);
}

void TbsSkinScrollBar::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == TMouseButton::mbLeft) {
        StopTimer();
        FRepeat = 0;
        bool wasDragging = FDragging;
        FDragging = false;
        for (Part& p : FParts) p.Pressed = false;
        Invalidate();
        if (wasDragging && OnLastChange) OnLastChange(this);
    }
    TbsSkinCustomControl::MouseUp(button, shift, x, y);
}

void TbsSkinScrollBar::MouseLeave() {
    for (Part& p : FParts) p.Hot = false;
    if (FRepeat >= 3) {
        StopTimer();
        FRepeat = 0;
    }
    Invalidate();
    TbsSkinCustomControl::MouseLeave();
}

bool TbsSkinScrollBar::KeyDown(WORD& key, TShiftState shift) {
    if (TbsSkinCustomControl::KeyDown(key, shift)) return true;
    if (!FCanFocused) return false;
    if (key == VK_LEFT || key == VK_UP) {
        SetPosition(Position() - FSmallChange);
        return true;
    }
    if (key == VK_RIGHT || key == VK_DOWN) {
        SetPosition(Position() + FSmallChange);
        return true;
    }
    return false;
}

void TbsSkinScrollBar::WndProc(TMessage& m) {
    switch (m.Msg) {
    case WM_TIMER:
        if (m.WParam == kRepeatTimer) {
            if (FFirstTick) {
                FFirstTick = false;
                StartTimer(50);
            } else {
                RepeatAction();
            }
            return;
        }
        break;
    case WM_MOUSEWHEEL:
        if (FCanFocused && Focused()) {
            short delta = static_cast<short>(HIWORD(m.WParam));
            SetPosition(Position() + (delta <= 0 ? FSmallChange : -FSmallChange));
            return;
        }
        break;
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(m.LParam) != Handle() && (FDragging || FRepeat)) {
            StopTimer();
            FRepeat = 0;
            FDragging = false;
            for (Part& p : FParts) p.Pressed = false;
            Invalidate();
        }
        break;
    }
    TbsSkinCustomControl::WndProc(m);
}

void TbsSkinScrollBar::DrawDefault(TCanvas& c) {
    RECT r = Rect(0, 0, Width(), Height());
    c.Brush().SetColor(cl3DLight);
    c.FillRect(r);
    bool h = FKind == TScrollBarKind::sbHorizontal;
    TColor arrow = Enabled() ? clBlack : clBtnShadow;
    for (int part = 1; part <= 2; ++part) {
        RECT b = PartRect(part);
        bsDraw::StateButton(c, b, FParts[part].Hot && !FParts[part].Pressed, FParts[part].Pressed);
        bsDraw::TArrow dir = part == 1 ? (h ? bsDraw::TArrow::Right : bsDraw::TArrow::Down)
                                       : (h ? bsDraw::TArrow::Left : bsDraw::TArrow::Up);
        bsDraw::Arrow(c, b, dir, arrow);
    }
    RECT marker = MarkerRect();
    if (!IsRectEmpty(&marker)) {
        c.Brush().SetColor(clBtnFace);
        c.FillRect(marker);
    }
    if (Enabled() && TrackLength() > 0) {
        RECT th = PartRect(0);
        bsDraw::StateButton(c, th, FParts[0].Hot && !FParts[0].Pressed, FParts[0].Pressed);
    }
}

}  // namespace corvelle
