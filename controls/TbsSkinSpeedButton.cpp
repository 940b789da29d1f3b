/*
 * A flat tool-bar button built on TbsSkinButton, which adds a hover hint. Pointer moves over the
 * client area feed the shared hint window. Leaving, disabling, clearing the hint text or turning
 * ShowHint off tells the current hint window, if any, that the pointer has left. A press cancels
 * the hint before the base class handles it. DrawDefault paints the unskinned look.
 */
#include "TbsSkinSpeedButton.h"

#include "TbsSkinHintWindow.h"

namespace corvelle {

// Sized 25 by 25 and never focused. The glyph greys when the button is disabled.
TbsSkinSpeedButton::TbsSkinSpeedButton(TComponent* owner) : TbsSkinButton(owner) {
    FSkinDataName = "toolbutton";
    FGreyDisabledGlyph = true;
    SetCanFocused(false);
    SetBounds(0, 0, 25, 25);
}

namespace {
// The current hint window may not exist, so this does nothing when there is none.
void LeaveHint(TControl* control) {
    if (TbsSkinHintWindow* hint = TbsSkinHintWindow::Current()) hint->MouseLeft(control);
}
}  // namespace

void TbsSkinSpeedButton::SetHint(std::string hint) {
    FHint = std::move(hint);
    if (FHint.empty()) LeaveHint(this);
}

void TbsSkinSpeedButton::SetShowHint(bool value) {
    FShowHint = value;
    if (!value) LeaveHint(this);
}

// The hint is cancelled first, so it does not stay over the pressed button.
void TbsSkinSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (TbsSkinHintWindow* hint = TbsSkinHintWindow::Current()) hint->Cancel(this);
    TbsSkinButton::MouseDown(button, shift, x, y);
}

void TbsSkinSpeedButton::MouseMove(TShiftState shift, int x, int y) {
    TbsSkinButton::MouseMove(shift, x, y);
    // Only moves inside the client rect count while enabled, and the point is passed in screen
    // coordinates.
    if (FShowHint && Enabled() && PtInRectR(ClientRect(), x, y))
        TbsSkinHintWindow::Shared().MouseMovedAt(this, FHint, SkinData(), ClientToScreen(POINT{x, y}));
}

void TbsSkinSpeedButton::MouseLeave() {
    LeaveHint(this);
    TbsSkinButton::MouseLeave();
}

void TbsSkinSpeedButton::EnabledChanged() {
    if (!Enabled()) LeaveHint(this);
    TbsSkinButton::EnabledChanged();
}

void TbsSkinSpeedButton::DrawDefault(TCanvas& c) {
    // Flat: the frame shows only while the pointer is over the button or it is down.
    RECT r = Rect(0, 0, Width(), Height());
    bool down = ShowsDown();
    if (Hot() || down) {
        bsDraw::StateButton(c, r, Hot() && !down, down);
    } else {
        // With no parent, the button face colour stands in for the parent's colour.
        c.Brush().SetColor(Parent() ? Parent()->Color() : clBtnFace);
        c.FillRect(r);
    }
    RECT content = r;
    content.right -= ContentInsetRight();
    // The content shifts one pixel down and right while the button is down, so the glyph and text
    // look pressed.
    if (down) OffsetRect(&content, 1, 1);
    DrawGlyphAndText(c, content, FDefaultFont, Enabled() ? FDefaultFont.Color() : clBtnShadow);
}

}  // namespace corvelle
