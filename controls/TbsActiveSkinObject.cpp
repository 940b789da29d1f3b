/*
 * Drawing and mouse handling of the objects on a skinned form's frame: active areas, buttons, the
 * standard window buttons, the caption and animations. Each object copies its rectangles from a
 * skin data object when constructed. It draws into a piece of the frame image whose top row is
 * originY in frame coordinates, choosing among its looks by the form's state and its own. Pixels
 * come from the object's state picture when RectInAPicture is set, otherwise from the parent's
 * frame picture. SetActive asks the parent to start morphing, and MorphStep moves MorphKf by 0.2
 * toward the new state.
 */
#include "TbsActiveSkinObject.h"

#include <algorithm>

#include "EffectBmp.h"
#include "SkinData.h"
#include "TbsSkinForm.h"

namespace corvelle {

namespace {
// Matching sizes let DrawRect copy pixels instead of stretching them.
bool SameSize(const TSkinRect& a, const RECT& b) { return a.Width() == RectWidth(b) && a.Height() == RectHeight(b); }
}  // namespace

// ---- TbsActiveSkinObject

TbsActiveSkinObject::TbsActiveSkinObject(TbsSkinForm* parent, TbsDataSkinObject* data, const TbsFrameItem& item)
    : FParent(parent), FData(data), FName(item.Name), FKind(item.Kind), FCommand(item.Command) {
    // The item alone gives placement and flags; without data nothing else is taken.
    Enabled = item.Enabled;
    Visible = item.Visible;
    // Objects not inside the frame picture draw from the state picture found by
    // ActivePictureIndex.
    RectInAPicture = !item.InFramePicture;
    ObjectRect = {item.Rect.Left, item.Rect.Top, item.Rect.Right, item.Rect.Bottom};
    if (!data) return;
    Hint = data->Hint;
    SkinRect = data->SkinRect;
    ActiveSkinRect = data->ActiveSkinRect;
    InActiveSkinRect = data->InActiveSkinRect;
    MorphKind = data->MorphKind;
    if (TbsSkinData* skin = parent->SkinData()) {
        if (const TbsBitmap* pic = skin->ActivePicture(data->ActivePictureIndex)) FStatePicture = &pic->Image();
    }
    // Without its state picture an object that keeps its images there has nothing to show.
    if (RectInAPicture && !FStatePicture) ActiveSkinRect = {};
    // Morphing needs an active look to blend to, so an empty ActiveSkinRect turns it off whatever
    // the data asks.
    Morphing = data->Morphing && !ActiveSkinRect.IsEmpty();
}

const TPixelImage* TbsActiveSkinObject::SourcePicture() const {
    return RectInAPicture ? FStatePicture : FParent->FramePicture();
}

bool TbsActiveSkinObject::NeedsMorphStep() const {
    // True while MorphKf has yet to reach 1 for an active object, or 0 for an inactive one.
    return Morphing && ((Active && MorphKf < 1) || (!Active && MorphKf > 0));
}

void TbsActiveSkinObject::MorphStep() {
    if (!NeedsMorphStep()) return;
    // Steps of 0.2 are clamped at the ends, so a full change takes five steps.
    MorphKf = Active ? std::min(1.0, MorphKf + 0.2) : std::max(0.0, MorphKf - 0.2);
}

void TbsActiveSkinObject::SetActive(bool value) {
    if (Active == value) return;
    Active = value;
    // Without morphing, MorphKf jumps straight to the end value so Draw's MorphKf tests agree with
    // Active.
    if (Morphing) FParent->StartMorph();
    else MorphKf = value ? 1 : 0;
    FParent->RepaintFrame();
}

void TbsActiveSkinObject::MouseEnter() {
    MouseIn = true;
    // The parent's enter and leave events receive the object's name.
    if (FParent->OnMouseEnterEvent) FParent->OnMouseEnterEvent(FParent, FName);
}

void TbsActiveSkinObject::MouseLeave() {
    MouseIn = false;
    if (FParent->OnMouseLeaveEvent) FParent->OnMouseLeaveEvent(FParent, FName);
}

void TbsActiveSkinObject::DrawRect(TPixelImage& piece, int originY, const TSkinRect& from) const {
    const TPixelImage* src = SourcePicture();
    if (!src || from.IsEmpty()) return;
    // The target is placed in piece coordinates. For example, an object at frame row 30 in a piece
    // starting at row 20 lands at row 10.
    if (SameSize(from, ObjectRect)) CopyPixels(*src, from, piece, ObjectRect.left, ObjectRect.top - originY);
    else StretchPixels(*src, from, piece, {ObjectRect.left, ObjectRect.top - originY, ObjectRect.right, ObjectRect.bottom - originY});
}

void TbsActiveSkinObject::DrawMorph(TPixelImage& piece, int originY, const TSkinRect& normal, const TSkinRect& active) const {
    const TPixelImage* src = SourcePicture();
    if (!src) return;
    const int w = RectWidth(ObjectRect), h = RectHeight(ObjectRect);
    const TSkinRect local{0, 0, w, h};
    // Both looks are stretched to the object's size first, so the morph blends two images of equal
    // size by MorphKf.
    TPixelImage a(w, h), b(w, h);
    StretchPixels(*src, normal, a, local);
    StretchPixels(*src, active, b, local);
    TbsEffectBmp ea(a), eb(b);
    ea.ApplyMorph(MorphKind, eb, MorphKf);
    CopyPixels(ea.ToImage(), local, piece, ObjectRect.left, ObjectRect.top - originY);
}

// Priority: the inactive-form look (enabled objects only), a blend while mid-morph, the active
// look, then the normal look. Inside the frame picture the normal look is drawn only on a full
// redraw.
void TbsActiveSkinObject::Draw(TPixelImage& piece, int originY, bool fullRedraw) {
    if (!FParent->FormActive() && Enabled && !InActiveSkinRect.IsEmpty()) {
        DrawRect(piece, originY, InActiveSkinRect);
    } else if (Morphing && MorphKf > 0 && MorphKf < 1) {
        DrawMorph(piece, originY, SkinRect, ActiveSkinRect);
    } else if ((Morphing ? MorphKf >= 1 : Active) && !ActiveSkinRect.IsEmpty()) {
        DrawRect(piece, originY, ActiveSkinRect);
    } else if (RectInAPicture || fullRedraw) {
        DrawRect(piece, originY, SkinRect);
    }
}

// ---- TbsSkinButtonObject

TbsSkinButtonObject::TbsSkinButtonObject(TbsSkinForm* parent, TbsDataSkinObject* data, const TbsFrameItem& item)
    : TbsActiveSkinObject(parent, data, item) {
    // The down and disabled rectangles are read only when data is a button record.
    if (auto* b = dynamic_cast<TbsDataSkinButton*>(data)) {
        DownRect = b->DownRect;
        DisableSkinRect = b->DisableSkinRect;
    }
}

// Supplies the rectangles Draw chooses from; the standard button has its own version that swaps in
// the restore looks.
void TbsSkinButtonObject::StateRects(TSkinRect& normal, TSkinRect& active, TSkinRect& down, TSkinRect& inactive) const {
    normal = SkinRect;
    active = ActiveSkinRect;
    down = DownRect;
    inactive = InActiveSkinRect;
}

void TbsSkinButtonObject::Draw(TPixelImage& piece, int originY, bool fullRedraw) {
    TSkinRect normal, active, down, inactive;
    StateRects(normal, active, down, inactive);
    // The down look shows only while pressed with the pointer still inside. The last branch also
    // draws when normal differs from SkinRect, so a restore look replaces the frame's own picture
    // even without a full redraw.
    if (!FParent->FormActive() && Enabled && !inactive.IsEmpty()) DrawRect(piece, originY, inactive);
    else if (Down && MouseIn && !down.IsEmpty()) DrawRect(piece, originY, down);
    else if (!Enabled && !DisableSkinRect.IsEmpty()) DrawRect(piece, originY, DisableSkinRect);
    else if (Morphing && MorphKf > 0 && MorphKf < 1 && !active.IsEmpty()) DrawMorph(piece, originY, normal, active);
    else if ((Morphing ? MorphKf >= 1 : Active) && !active.IsEmpty()) DrawRect(piece, originY, active);
    else if (RectInAPicture || fullRedraw || normal != SkinRect) DrawRect(piece, originY, normal);
}

void TbsSkinButtonObject::MouseDown(int x, int y, TMouseButton button) {
    // Only a left press on an enabled button that is not already down is taken.
    if (button != TMouseButton::mbLeft || !Enabled || Down) return;
    Down = true;
    MouseIn = PtInRectR(ObjectRect, x, y);
    FParent->RepaintFrame();
}

void TbsSkinButtonObject::MouseUp(int x, int y, TMouseButton button) {
    if (button != TMouseButton::mbLeft || !Down) return;
    Down = false;
    MouseIn = PtInRectR(ObjectRect, x, y);
    FParent->RepaintFrame();  // drawn up again before its command runs
    // The command runs only when released inside while enabled; releasing outside cancels the
    // click.
    if (MouseIn && Enabled) Run();
}

void TbsSkinButtonObject::MouseMove(int x, int y) {
    const bool in = PtInRectR(ObjectRect, x, y);
    if (in == MouseIn) return;
    MouseIn = in;
    // A move repaints only while pressed, because only the down look depends on MouseIn.
    if (Down) FParent->RepaintFrame();
}

void TbsSkinButtonObject::MouseEnter() {
    TbsActiveSkinObject::MouseEnter();
    // Buttons light up while hovered through SetActive.
    SetActive(true);
}

void TbsSkinButtonObject::MouseLeave() {
    TbsActiveSkinObject::MouseLeave();
    SetActive(false);
}

// ---- TbsSkinStdButtonObject

TbsSkinStdButtonObject::TbsSkinStdButtonObject(TbsSkinForm* parent, TbsDataSkinObject* data, const TbsFrameItem& item)
    : TbsSkinButtonObject(parent, data, item) {
    if (auto* b = dynamic_cast<TbsDataSkinStdButton*>(data)) {
        RestoreRect = b->RestoreRect;
        RestoreActiveRect = b->RestoreActiveRect;
        RestoreDownRect = b->RestoreDownRect;
        RestoreInActiveRect = b->RestoreInActiveRect;
    }
}

// The maximize button shows its restore look when WindowState() is 2, and minimize when it is 1.
// Roll-up does so while RollUpState() is true; other commands never do.
bool TbsSkinStdButtonObject::Restored() const {
    switch (FCommand) {
    case TbsStdCommand::cmMaximize: return FParent->WindowState() == 2;
    case TbsStdCommand::cmMinimize: return FParent->WindowState() == 1;
    case TbsStdCommand::cmRollUp: return FParent->RollUpState();
    default: return false;
    }
}

void TbsSkinStdButtonObject::StateRects(TSkinRect& normal, TSkinRect& active, TSkinRect& down, TSkinRect& inactive) const {
    // Restore rectangles are used only when RestoreRect is given; otherwise the button's own
    // rectangles apply.
    if (Restored() && !RestoreRect.IsEmpty()) {
        normal = RestoreRect;
        active = RestoreActiveRect;
        down = RestoreDownRect;
        inactive = RestoreInActiveRect;
        return;
    }
    TbsSkinButtonObject::StateRects(normal, active, down, inactive);
}

void TbsSkinStdButtonObject::MouseDown(int x, int y, TMouseButton button) {
    TbsSkinButtonObject::MouseDown(x, y, button);
    // A press on the system-menu button opens the system menu under it. ObjectRect is shifted by
    // the window's screen origin to give the anchor.
    if (Down && FCommand == TbsStdCommand::cmSysMenu) {
        RECT wr;
        ::GetWindowRect(FParent->Form()->Handle(), &wr);
        RECT anchor = ObjectRect;
        ::OffsetRect(&anchor, wr.left, wr.top);
        FParent->TrackSystemMenuUnder(anchor);
    }
}

void TbsSkinStdButtonObject::DblClick() {
    if (FCommand == TbsStdCommand::cmSysMenu) {
        // A double click hides the menu opened by the first press, then posts WM_CLOSE so the form
        // closes after the current message.
        FParent->SkinMenu().Hide();
        ::PostMessageA(FParent->Form()->Handle(), WM_CLOSE, 0, 0);
    }
}

// Called from MouseUp after a completed click.
void TbsSkinStdButtonObject::Run() { FParent->RunCommand(FCommand); }

// ---- TbsSkinCaptionObject

TbsSkinCaptionObject::TbsSkinCaptionObject(TbsSkinForm* parent, TbsDataSkinObject* data, const TbsFrameItem& item)
    : TbsActiveSkinObject(parent, data, item) {}

void TbsSkinCaptionObject::Draw(TPixelImage& piece, int originY, bool fullRedraw) {
    auto* c = dynamic_cast<TbsDataSkinCaption*>(FData);
    // Without caption data no frame is drawn; TextRect and DrawText fall back to defaults.
    if (!c) return;
    // Caption pictures of their own: the active or inactive look of the strip.
    if (RectInAPicture) TbsActiveSkinObject::Draw(piece, originY, fullRedraw);
    if (c->FrameRect.IsEmpty()) return;
    const TPixelImage* src = SourcePicture();
    if (!src) return;
    const TSkinRect& frame = Active && !c->ActiveFrameRect.IsEmpty() ? c->ActiveFrameRect : c->FrameRect;
    const RECT tr = TextRect();
    // The width is the text rectangle's width, or 0 when ShownText is empty. ShownText is set by
    // DrawText, so the frame follows the text fitted at the last DrawText.
    const int width = std::min<int>(RectWidth(tr), ShownText.empty() ? 0 : RectWidth(tr));
    if (width <= 0) return;
    // The frame image grows with the text: its ends kept, the middle widened.
    const int left = tr.left - c->FrameTextRect.Left, top = tr.top - c->FrameTextRect.Top - originY;
    // The frame spans the text plus its left margin and right margin. For example, a frame 40 wide
    // with text at 5 to 35 and text 100 wide gives 100 + 5 + 40 - 35 = 110.
    StretchThreeSlice(*src, frame, c->FrameLeftOffset, c->FrameRightOffset, piece,
                      {left, top, left + width + c->FrameTextRect.Left + frame.Width() - c->FrameTextRect.Right,
                       top + frame.Height()});
}

RECT TbsSkinCaptionObject::TextRect() const {
    auto* c = dynamic_cast<TbsDataSkinCaption*>(FData);
    // Without caption data the text keeps 2 pixels from each side of the object.
    if (!c) return {ObjectRect.left + 2, ObjectRect.top, ObjectRect.right - 2, ObjectRect.bottom};
    RECT r{ObjectRect.left + c->TextRect.Left, ObjectRect.top + c->TextRect.Top, ObjectRect.left + c->TextRect.Right,
           ObjectRect.top + c->TextRect.Bottom};
    // The right edge moves by the object's width gain over the section, so the text area grows
    // with the caption.
    r.right += RectWidth(ObjectRect) - c->SkinRect.Width();
    // With a frame, the text area shrinks by the frame's margins so the text sits inside the
    // frame.
    if (!c->FrameRect.IsEmpty()) {
        r.left += c->FrameTextRect.Left;
        r.top += c->FrameTextRect.Top;
        r.right -= c->FrameRect.Width() - c->FrameTextRect.Right;
        r.bottom -= c->FrameRect.Height() - c->FrameTextRect.Bottom;
    }
    return r;
}

void TbsSkinCaptionObject::DrawText(TCanvas& canvas, int originY) {
    auto* c = dynamic_cast<TbsDataSkinCaption*>(FData);
    // Colours follow whether the form is active, not the object's Active flag.
    const bool active = FParent->FormActive();
    TFont& font = canvas.Font();
    TAlignment alignment = TAlignment::taLeftJustify;
    bool shadow = false;
    TColor shadowColor = 0;
    if (c) {
        font.SetName(c->Font.Name);
        font.SetHeight(c->Font.Height);
        font.SetStyle(c->Font.Style);
        font.SetColor(active ? c->ActiveFontColor : c->Font.Color);
        alignment = c->Alignment;
        shadow = c->Shadow;
        shadowColor = active ? c->ActiveShadowColor : c->ShadowColor;
    } else {
        font.Assign(active ? FParent->DefCaptionFont() : FParent->DefInActiveCaptionFont());
    }
    RECT r = TextRect();
    ::OffsetRect(&r, 0, -originY);
    const int room = RectWidth(r);
    // The form caption is shortened to fit the room, measured with this canvas's font, and kept in
    // ShownText for Draw.
    ShownText = room > 0 ? FitCaptionText(FParent->Form()->Caption(), room, [&](const std::string& s) { return canvas.TextWidth(s); }) : "";
    if (ShownText.empty()) return;
    const int w = canvas.TextWidth(ShownText);
    int x = r.left;
    if (alignment == TAlignment::taRightJustify) x = r.right - w;
    else if (alignment == TAlignment::taCenter) x = r.left + (room - w) / 2;
    const int y = r.top + (RectHeight(r) - canvas.TextHeight(ShownText)) / 2;
    // A clear brush draws the text without a background; the brush is set back to solid at the
    // end.
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    // The shadow is drawn one pixel right and down first, then the text colour is restored for the
    // main text.
    if (shadow) {
        const TColor textColor = font.Color();
        font.SetColor(shadowColor);
        canvas.TextOut(x + 1, y + 1, ShownText);
        font.SetColor(textColor);
    }
    canvas.TextOut(x, y, ShownText);
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
}

// ---- TbsSkinAnimateObject

TbsSkinAnimateObject::TbsSkinAnimateObject(TbsSkinForm* parent, TbsDataSkinObject* data, const TbsFrameItem& item)
    : TbsActiveSkinObject(parent, data, item) {
    if (auto* a = dynamic_cast<TbsDataSkinAnimate*>(data)) {
        // At least one frame, so the division in Draw cannot be by zero.
        CountFrames = std::max(1, a->CountFrames);
        Cycle = a->Cycle;
        ButtonStyle = a->ButtonStyle;
        TimerInterval = a->TimerInterval;
    }
    // Animations never morph, whatever the data says.
    Morphing = false;
}

void TbsSkinAnimateObject::Draw(TPixelImage& piece, int originY, bool fullRedraw) {
    // The first frame of the strip: frames lie side by side in the skin rect.
    TSkinRect first = SkinRect;
    // For example, a skin rect 120 wide with 4 frames gives a first frame 30 wide.
    first.Right = first.Left + SkinRect.Width() / CountFrames;
    if (RectInAPicture || fullRedraw) DrawRect(piece, originY, first);
}

void TbsSkinAnimateObject::MouseUp(int x, int y, TMouseButton button) {
    // The command runs on a left release inside an enabled object; no earlier press is checked
    // here.
    if (button == TMouseButton::mbLeft && Enabled && PtInRectR(ObjectRect, x, y)) FParent->RunCommand(FCommand);
}

}  // namespace corvelle
