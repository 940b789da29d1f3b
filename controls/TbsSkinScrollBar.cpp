/*
 * Draws and drives a skinned scroll bar with three parts. Part 0 is the thumb, part 1 is the
 * button at the right or bottom end, which raises the position, and part 2 is the button at the
 * left or top end, which lowers it. Geometry runs from ButtonLength and TrackLength through
 * TrackRect and PartRect, and both hit testing and drawing use it. A press on a button or the
 * track starts a 500 ms timer whose first tick turns it into a 50 ms repeat. Dragging maps the
 * thumb offset back to a position held in FRange. SetPosition fires OnChange; SetRange does not.
 */
#include "TbsSkinScrollBar.h"

#include <algorithm>

namespace corvelle {

namespace {
constexpr UINT_PTR kRepeatTimer = 1;
// The button and thumb length used when the skin gives no rectangle for them.
constexpr int kButtonLength = 17;
}  // namespace

TbsSkinScrollBar::TbsSkinScrollBar(TComponent* owner) : TbsSkinCustomControl(owner) {
    FSkinDataName = "hscrollbar";
    FClickOnMouseUp = false;
    FDefaultHeight = 19;
    SetTabStop(false);
    // Starts horizontal, 200 x 19.
    SetBounds(0, 0, 200, 19);
}

TbsSkinScrollBar::~TbsSkinScrollBar() { StopTimer(); }

void TbsSkinScrollBar::SetKind(TScrollBarKind kind) {
    if (kind == FKind) return;
    FKind = kind;
    // A custom section name is kept; only the two standard names follow the orientation.
    if (FSkinDataName == "hscrollbar" || FSkinDataName == "vscrollbar")
        FSkinDataName = kind == TScrollBarKind::sbVertical ? "vscrollbar" : "hscrollbar";
    // Width and height are swapped, so a 200 x 19 horizontal bar becomes a 19 x 200 vertical one.
    SetBounds(Left(), Top(), Height(), Width());
    if (SkinData()) ApplySkin();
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
    // Nothing repaints and OnChange does not fire when the range reports no change, for example
    // when the new position equals the old one.
    if (!FRange.SetPosition(value)) return;
    Invalidate();
    if (OnChange) OnChange(this);
}

void TbsSkinScrollBar::SetPageSize(int value) {
    if (FRange.SetPageSize(value)) Invalidate();
}

// All four values are set together without OnChange, so the linked rich edit can push its range
// without scrolling itself. Max is raised to at least Min, a negative page size becomes 0, and the
// position is clamped between Min and the highest position.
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
    if (SkinData()) ApplySkin();
    Invalidate();
}

void TbsSkinScrollBar::SetBothSkinDataName(const std::string& name) {
    FBothSkinDataName = name;
    if (FBoth && SkinData()) ApplySkin();
}

void TbsSkinScrollBar::LoadSkinItem() {
    // A horizontal bar beside a vertical one has a look of its own.
    bool both = FBoth && FKind == TScrollBarKind::sbHorizontal;
    FIndex = bsFindControlIndex(SkinData(), both ? FBothSkinDataName : FSkinDataName);
    if (const TbsDataSkinControl* section = bsSkinSection(SkinData(), FIndex)) FSkinPicture.Load(SkinData(), *section);
    else FSkinPicture.Clear();
    FSkin = bsCopySection<TbsDataSkinScrollBarControl>(SkinData(), FIndex);
    // Without a ready picture the section is dropped, so DrawSkinned falls back to DrawDefault.
    if (!FSkinPicture.Ready()) FSkin.reset();
}

void TbsSkinScrollBar::ForgetSkinItem() {
    TbsSkinCustomControl::ForgetSkinItem();
    FSkin.reset();
}

int TbsSkinScrollBar::ButtonLength(int part) const {
    if (!FSkin) return kButtonLength;
    const TSkinRect& r = part == 1 ? FSkin->UpButtonRect : FSkin->DownButtonRect;
    if (r.IsEmpty()) return kButtonLength;
    // A horizontal bar takes the button rectangle's width, and a vertical one takes its height.
    return FKind == TScrollBarKind::sbHorizontal ? r.Width() : r.Height();
}

int TbsSkinScrollBar::StandardThumbLength() const {
    if (!FSkin || FSkin->ThumbRect.IsEmpty()) return kButtonLength;
    return FKind == TScrollBarKind::sbHorizontal ? FSkin->ThumbRect.Width() : FSkin->ThumbRect.Height();
}

void TbsSkinScrollBar::SetBothMarkerWidth(int value) {
    FBothMarkerWidth = std::max(0, value);
    Invalidate();
}

int TbsSkinScrollBar::TrackLength() const {
    int len = FKind == TScrollBarKind::sbHorizontal ? Width() : Height();
    // On a horizontal bar paired with a vertical one, the corner marker is taken from the track.
    // For example, a width of 200, buttons of 17 and a marker of 19 leave 147.
    if (FBoth && FKind == TScrollBarKind::sbHorizontal) len -= FBothMarkerWidth;
    return std::max(0, len - ButtonLength(1) - ButtonLength(2));
}

RECT TbsSkinScrollBar::MarkerRect() const {
    if (!FBoth || FKind != TScrollBarKind::sbHorizontal) return Rect(0, 0, 0, 0);
    RECT up = PartRect(1);
    // The marker is the space from the up button's right edge to the bar's end.
    return Rect(up.right, 0, std::max<int>(up.right, Width()), Height());
}

int TbsSkinScrollBar::ThumbLength() const {
    // A track too short for the standard thumb gets no thumb longer than itself.
    return std::min(TrackLength(), FRange.ThumbLength(TrackLength(), StandardThumbLength()));
}

RECT TbsSkinScrollBar::TrackRect() const {
    int len = TrackLength(), start = ButtonLength(2);
    if (FKind == TScrollBarKind::sbHorizontal) return Rect(start, 0, start + len, Height());
    return Rect(0, start, Width(), start + len);
}

RECT TbsSkinScrollBar::PartRect(int part) const {
    RECT t = TrackRect();
    bool h = FKind == TScrollBarKind::sbHorizontal;
    switch (part) {
    case 0: {
        // The thumb's offset within the track comes from the range, given the track and thumb
        // lengths.
        int len = ThumbLength(), off = FRange.ThumbOffset(TrackLength(), len);
        return h ? Rect(t.left + off, 0, t.left + off + len, Height()) : Rect(0, t.top + off, Width(), t.top + off + len);
    }
    case 1:
        // The track lies between the buttons: part 2 at the start and part 1 right after the
        // track.
        return h ? Rect(t.right, 0, t.right + ButtonLength(1), Height()) : Rect(0, t.bottom, Width(), t.bottom + ButtonLength(1));
    default:
        return h ? Rect(0, 0, ButtonLength(2), Height()) : Rect(0, 0, Width(), ButtonLength(2));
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
    // A handler replaces the default step instead of running after it; the rich edit uses this to
    // send line scrolls.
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
        // Page repeat continues only while the pointer is still beyond the thumb, so paging stops
        // once the thumb reaches the pointer.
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
            // FRepeat codes: 1 is the down button, 2 the up button, 3 page before the thumb, 4
            // page after it.
            FRepeat = part == 1 ? 2 : 1;
            if (part == 1) UpAction();
            else DownAction();
            FFirstTick = true;
            // One step happens at once, and the first timer tick only switches to the fast repeat.
            StartTimer(500);
        } else if (part == 0) {
            FParts[0].Pressed = true;
            FDragging = true;
            RECT th = PartRect(0), t = TrackRect();
            bool h = FKind == TScrollBarKind::sbHorizontal;
            FDragStartPointer = h ? x : y;
            // The thumb's offset within the track at the press; MouseMove adds the pointer's
            // travel to it.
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
        // For example, a thumb that started at offset 40 with the press at 100 and the pointer now
        // at 130 is placed at offset 70 and turned back into a position.
        int start = (h ? x : y) - FDragStartPointer + FDragStartThumb;
        SetPosition(FRange.PositionFromThumb(start, TrackLength(), ThumbLength()));
    } else {
        int part = PartAt(x, y);
        bool changed = false;
        for (int i = 0; i < 3; ++i) {
            bool hot = i == part;
            // Only a change in some part's hot state causes a repaint.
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
        // OnLastChange fires once, at the end of a thumb drag, and not for button or page steps.
        if (wasDragging && OnLastChange) OnLastChange(this);
    }
    TbsSkinCustomControl::MouseUp(button, shift, x, y);
}

void TbsSkinScrollBar::MouseLeave() {
    for (Part& p : FParts) p.Hot = false;
    // Leaving the bar stops page repeat but not button repeat.
    if (FRepeat >= 3) {
        StopTimer();
        FRepeat = 0;
    }
    Invalidate();
    TbsSkinCustomControl::MouseLeave();
}

bool TbsSkinScrollBar::KeyDown(WORD& key, TShiftState shift) {
    if (TbsSkinCustomControl::KeyDown(key, shift)) return true;
    // Arrow keys step the position only when the bar can take focus.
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
                // Re-arming the same timer id replaces the 500 ms delay with a 50 ms repeat.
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
            // A wheel delta of 0 or less (rolled toward the user) raises the position by one small
            // step.
            SetPosition(Position() + (delta <= 0 ? FSmallChange : -FSmallChange));
            return;
        }
        break;
    case WM_CAPTURECHANGED:
        // When capture moves to another window during a drag or repeat, the press is cancelled,
        // because the mouse-up may never arrive.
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

void TbsSkinScrollBar::DrawSkinned(TCanvas& c) {
    if (!FSkin) return DrawDefault(c);
    const TbsBitmap& pic = *FSkinPicture.Picture;
    bool h = FKind == TScrollBarKind::sbHorizontal;
    bsDrawPixels(c, 0, 0, FSkinPicture.Image(Width(), Height()));
    // A part's state picture: pressed, hot or normal, falling back to the normal one.
    auto state = [&](int part, const TSkinRect& normal, const TSkinRect& active, const TSkinRect& down) -> const TSkinRect& {
        // The pressed picture comes first, then the hot one, and the normal picture is the
        // fallback when the chosen one is empty.
        if (FParts[part].Pressed && !down.IsEmpty()) return down;
        if (FParts[part].Hot && !active.IsEmpty()) return active;
        return normal;
    };
    auto drawPart = [&](const RECT& r, const TSkinRect& art, int off1, int off2) {
        if (art.IsEmpty() || IsRectEmptyR(r)) return;
        // Stretched along the bar with its fixed ends, centred across it.
        int across = h ? art.Height() : art.Width();
        TPixelImage img = h ? bsBuildTiledImage(pic.Image(), art, off1, art.Width() - off2, 0, art.Height(), RectWidth(r), across)
                            : bsBuildTiledImage(pic.Image(), art, 0, art.Width(), off1, art.Height() - off2, across, RectHeight(r));
        int x = h ? r.left : r.left + (RectWidth(r) - across) / 2;
        int y = h ? r.top + (RectHeight(r) - across) / 2 : r.top;
        bsDrawPixels(c, x, y, img);
    };
    const TbsDataSkinScrollBarControl& s = *FSkin;
    drawPart(PartRect(1), state(1, s.UpButtonRect, s.ActiveUpButtonRect, s.DownUpButtonRect), 0, 0);
    drawPart(PartRect(2), state(2, s.DownButtonRect, s.ActiveDownButtonRect, s.DownDownButtonRect), 0, 0);
    if (Enabled() && TrackLength() > 0) {
        RECT th = PartRect(0);
        drawPart(th, state(0, s.ThumbRect, s.ActiveThumbRect, s.DownThumbRect), s.ThumbOffset1, s.ThumbOffset2);
        const TSkinRect& glyph = state(0, s.GlyphRect, s.ActiveGlyphRect, s.DownGlyphRect);
        // The glyph is drawn only when it fits inside the thumb, centred.
        if (!glyph.IsEmpty() && glyph.Width() <= RectWidth(th) && glyph.Height() <= RectHeight(th))
            bsDrawPicturePart(c, th.left + (RectWidth(th) - glyph.Width()) / 2, th.top + (RectHeight(th) - glyph.Height()) / 2, pic, glyph);
    }
}

void TbsSkinScrollBar::DrawDefault(TCanvas& c) {
    RECT r = Rect(0, 0, Width(), Height());
    c.Brush().SetColor(cl3DLight);
    c.FillRect(r);
    bool h = FKind == TScrollBarKind::sbHorizontal;
    // Arrows turn grey while the bar is disabled.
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
    // A disabled bar, or one with no track room, shows its buttons but no thumb.
    if (Enabled() && TrackLength() > 0) {
        RECT th = PartRect(0);
        bsDraw::StateButton(c, th, FParts[0].Hot && !FParts[0].Pressed, FParts[0].Pressed);
    }
}

}  // namespace corvelle
