/*
 * Adds to the standard edit the handling of read-only input, a context menu of edit commands and
 * an optional see-through background. The see-through background comes from a pattern brush built
 * from the parent's picture under the edit; it is cached and rebuilt on paint, size or move. The
 * skinned edit copies an edit section from the skin data and sizes itself from the section or from
 * its font. It draws its frame and an optional ellipsis button in the non-client area. Focus,
 * hover, enable and skin changes all go through RedrawFrame, which makes the window recompute and
 * repaint that frame.
 */
#include "TbsSkinEdit.h"

#include "Clipbrd.h"
#include "Forms.h"

namespace corvelle {

// ---- TbsCustomEdit

TbsCustomEdit::TbsCustomEdit(TComponent* owner) : TCustomEdit(owner) {
    FMultiLineStyle = true;
    FLeftMargin = 2;
    FRightMargin = 0;
    // The context menu asks the edit itself which commands are available and runs them through
    // EditCommand.
    FEditMenu.Enabled = [this](TbsEditCommand c) { return EditCommandEnabled(c); };
    FEditMenu.Run = [this](TbsEditCommand c) { EditCommand(c); };
}

bool TbsCustomEdit::KeyDown(WORD& key, TShiftState shift) {
    if (TCustomEdit::KeyDown(key, shift)) return true;
    // In a read-only edit Delete is swallowed here, as the editing messages are in WndProc.
    if (ReadOnly() && key == VK_DELETE) return true;
    return false;
}

bool TbsCustomEdit::KeyPress(char& key) {
    if (TCustomEdit::KeyPress(key)) return true;
    // FilterKey sees each character before the Enter, Escape and read-only checks.
    if (FilterKey(key)) return true;
    // Enter and Escape are for OnKeyPress only; a read-only edit takes no characters.
    if (key == '\r' || key == 27) return true;
    if (ReadOnly()) return true;
    // Ctrl+A: the multi-line edit window has no select-all key of its own.
    if (key == 1) {
        SelectAll();
        return true;
    }
    return false;
}

void TbsCustomEdit::MouseEnter() {
    if (!IsDesigning() && OnMouseEnter) OnMouseEnter(this);
}

void TbsCustomEdit::MouseLeave() {
    if (!IsDesigning() && OnMouseLeave) OnMouseLeave(this);
}

bool TbsCustomEdit::EditCommandEnabled(UINT id) {
    bool sel = SelLength() > 0;
    switch (id) {
    case cmUndo:
        return CanUndo();
    case cmCut:
    case cmDelete:
        return sel && !ReadOnly();
    case cmCopy:
        return sel;
    case cmPaste:
        return ClipboardHasText() && !ReadOnly();
    case cmSelectAll:
        // Select All is offered only while less than the whole text is selected: with 5 characters
        // of text and 5 selected it is disabled.
        return SelLength() < static_cast<int>(Text().size());
    }
    return false;
}

void TbsCustomEdit::EditCommand(UINT id) {
    switch (id) {
    case cmUndo:
        Undo();
        break;
    case cmCut:
        CutToClipboard();
        break;
    case cmCopy:
        CopyToClipboard();
        break;
    case cmPaste:
        PasteFromClipboard();
        break;
    case cmDelete:
        ClearSelection();
        break;
    case cmSelectAll:
        SelectAll();
        break;
    }
}

void TbsCustomEdit::SetTransparent(bool value) {
    if (value == FTransparent) return;
    FTransparent = value;
    // The cached brush and bitmap are dropped so the next colour request builds them for the new
    // mode.
    FBackPattern.Reset();
    FBackBitmap.Reset();
    Invalidate();
}

void TbsCustomEdit::UpdateBackBrush() {
    FBackPattern.Reset();
    FBackBitmap.Reset();
    TWinControl* parent = Parent();
    // Both windows must exist to measure the edit and to paint the parent; otherwise the caches
    // stay empty and no brush is used.
    if (!parent || !HandleAllocated() || !parent->HandleAllocated()) return;
    RECT client;
    ::GetClientRect(Handle(), &client);
    int w = RectWidth(client), h = RectHeight(client);
    if (w <= 0 || h <= 0) return;
    TBitmap part;
    part.SetSize(w, h);
    // The parent's colour is the background wherever the parent cannot give its picture.
    part.Canvas().Brush().SetColor(parent->Color());
    part.Canvas().FillRect(Rect(0, 0, w, h));
    // Only painted parents can give their picture; others show their colour.
    if (auto* painted = dynamic_cast<TCustomControl*>(parent)) {
        TBitmap whole;
        painted->PaintToBitmap(whole);
        // The edit's client origin in the parent's client coordinates is the spot in the parent's
        // picture that lies under the edit.
        POINT origin = parent->ScreenToClient(ClientToScreen(POINT{0, 0}));
        ::BitBlt(part.Canvas().Handle(), 0, 0, w, h, whole.Canvas().Handle(), origin.x, origin.y, SRCCOPY);
    }
    HDC screen = ::GetDC(nullptr);
    // The picture is copied into a screen-compatible bitmap, which is what the pattern brush is
    // made from.
    FBackBitmap.Reset(::CreateCompatibleBitmap(screen, w, h));
    ::ReleaseDC(nullptr, screen);
    // If that bitmap cannot be created there is no pattern, and the colour message returns without
    // a brush of its own.
    if (!FBackBitmap) return;
    HDC mem = ::CreateCompatibleDC(part.Canvas().Handle());
    HGDIOBJ old = ::SelectObject(mem, FBackBitmap.Get());
    ::BitBlt(mem, 0, 0, w, h, part.Canvas().Handle(), 0, 0, SRCCOPY);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    FBackPattern.Reset(::CreatePatternBrush(FBackBitmap.Get()));
}

void TbsCustomEdit::WndProc(TMessage& m) {
    switch (m.Msg) {
    case WM_PAINT:
        // A full repaint picks up whatever the parent shows now.
        if (FTransparent) UpdateBackBrush();
        break;
    case CN_CTLCOLOREDIT:
    case CN_CTLCOLORSTATIC:
        if (FTransparent) {
            TCustomEdit::WndProc(m);  // text colour
            if (!FBackPattern) UpdateBackBrush();
            if (FBackPattern) {
                HDC dc = reinterpret_cast<HDC>(m.WParam);
                ::SetBkMode(dc, TRANSPARENT);
                ::SetBrushOrgEx(dc, 0, 0, nullptr);
                m.Result = reinterpret_cast<LRESULT>(FBackPattern.Get());
            }
            return;
        }
        break;
    case CN_COMMAND:
        // The edit scrolls its text with the background; redraw so the picture stays put.
        if (FTransparent && (HIWORD(m.WParam) == EN_HSCROLL || HIWORD(m.WParam) == EN_CHANGE)) {
            TCustomEdit::WndProc(m);
            Invalidate();
            return;
        }
        break;
    case WM_SIZE:
    case WM_MOVE:
        if (FTransparent) {
            // After a resize or move a different part of the parent lies under the edit, so the
            // caches are rebuilt on the next paint.
            FBackPattern.Reset();
            FBackBitmap.Reset();
            Invalidate();
        }
        break;
    case WM_CUT:
    case WM_PASTE:
    case WM_CLEAR:
    case WM_UNDO:
    case EM_UNDO:
        // Editing messages are dropped in a read-only edit, whether they come from the menu, a key
        // or another window.
        if (ReadOnly()) return;
        break;
    case WM_CONTEXTMENU:
        // The menu's commands act on this edit, so it takes the focus first when it can.
        if (!Focused() && CanFocus()) SetFocus();
        FEditMenu.PopupFor(this, MenuSkinData(), m.LParam);
        return;
    }
    TCustomEdit::WndProc(m);
}

// ---- TbsSkinCustomEdit

TbsSkinCustomEdit::TbsSkinCustomEdit(TComponent* owner)
    : TbsCustomEdit(owner), FSkinData([this] {
          // When this edit's skin data is forgotten, it drops its section and reapplies itself,
          // falling back to the default look and size.
          ForgetSkinItem();
          ApplySkin();
      }) {
    FDefaultFont.SetName("Arial");
    FDefaultFont.SetHeight(14);
    FDefaultFont.SetColor(clWindowText);
    // A default font change can change the text height, so the whole skin is reapplied.
    FDefaultFont.OnChange = [this](TObject*) { ApplySkin(); };
    // The initial size is used while no skin or default size replaces it.
    SetBounds(Left(), Top(), 120, 20);
    ApplySkin();
}

TbsSkinCustomEdit::~TbsSkinCustomEdit() = default;

void TbsSkinCustomEdit::SetSkinData(TbsSkinData* data) {
    FSkinData.Set(data);
    if (!IsDesigning()) ApplySkin();
}

void TbsSkinCustomEdit::SetUseSkinFont(bool value) {
    FUseSkinFont = value;
    ApplySkin();
}

void TbsSkinCustomEdit::SetButtonMode(bool value) {
    if (value == FButtonMode) return;
    FButtonMode = value;
    // At design time the section name follows the mode; at run time it stays as set.
    if (IsDesigning()) FSkinDataName = value ? "buttonedit" : "edit";
    // The frame and button live in the non-client area, so the window is recreated to recompute
    // them.
    RecreateWnd();
}

void TbsSkinCustomEdit::LoadSkinItem() {
    FIndex = bsFindControlIndex(SkinData(), FSkinDataName);
    FSkin = bsCopySection<TbsDataSkinEditControl>(SkinData(), FIndex);
    if (FSkin) FSkinPicture.Load(SkinData(), *FSkin);
    else FSkinPicture.Clear();
    // FSkin is kept only with a drawable picture, so a non-empty FSkin always means that
    // FSkinPicture can be drawn.
    if (!FSkinPicture.Ready()) FSkin.reset();
}

void TbsSkinCustomEdit::ForgetSkinItem() {
    FIndex = -1;
    FSkin.reset();
    FSkinPicture.Clear();
}

namespace {
int TextHeightOf(TFont& font) {
    HDC dc = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, font.Handle());
    TEXTMETRICA tm{};
    ::GetTextMetricsA(dc, &tm);
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    // The height of the font's cell on the screen, which sets the edit's height.
    return tm.tmHeight;
}
}  // namespace

void TbsSkinCustomEdit::ApplySkin() {
    LoadSkinItem();
    TFont font;
    font.Assign(FDefaultFont);
    font.SetCharset(bsSkinCharset(SkinData(), FDefaultFont.Charset()));
    int w = Width(), h = Height();
    if (FSkin) {
        const TSkinRect& skin = FSkinPicture.Geometry.SkinRect;
        const TSkinRect& cl = FSkinPicture.Geometry.ClRect;
        if (FUseSkinFont) {
            font.SetName(FSkin->Font.Name);
            font.SetHeight(FSkin->Font.Height);
            font.SetStyle(FSkin->Font.Style);
            // With the skin font the edit takes the height of the section's picture.
            h = skin.Height();
        } else {
            // The text height plus the frame around the client part: text 16, picture 24 high,
            // client part 16 high gives 16 + 24 - 16 = 24.
            h = TextHeightOf(font) + skin.Height() - cl.Height();
        }
        // The text sits on the picture's colour in the middle of the client part.
        FSkinBackColor = FSkinPicture.ClientColor(clWindow);
    } else {
        if (FDefaultWidth > 0) w = FDefaultWidth;
        if (FDefaultHeight > 0) h = FDefaultHeight;
        if (!FUseSkinFont) h = TextHeightOf(font) + 4;  // the 2-pixel frame above and below
        FSkinBackColor = clWindow;
    }
    Font().Assign(font);
    SetBounds(Left(), Top(), w, h);
    // Recreating the window applies the new font and frame insets to the edit window.
    RecreateWnd();
}

RECT TbsSkinCustomEdit::FrameInsets() {
    if (!FSkin) return RECT{2, 2, 2, 2};
    const TSkinRect& skin = FSkinPicture.Geometry.SkinRect;
    const TSkinRect& cl = FSkinPicture.Geometry.ClRect;
    // The distances from each edge of the picture to its client part: a 60 x 22 picture with
    // client rectangle (3, 3, 57, 19) gives insets 3, 3, 3, 3.
    return RECT{cl.Left, cl.Top, skin.Width() - cl.Right, skin.Height() - cl.Bottom};
}

bool TbsSkinCustomEdit::Active() { return MouseInControl() || Focused(); }

RECT TbsSkinCustomEdit::ButtonRect() {
    // The rectangle is in window coordinates, covering the whole control with its non-client area;
    // it is empty outside button mode.
    if (!FButtonMode) return RECT{0, 0, 0, 0};
    if (FSkin && !FSkin->ButtonRect.IsEmpty()) {
        // The skin's button stands inside the right frame, vertically centred.
        RECT in = FrameInsets();
        int bw = FSkin->ButtonRect.Width(), bh = FSkin->ButtonRect.Height();
        int top = (Height() - bh) / 2;
        return Rect(Width() - in.right - bw, top, Width() - in.right, top + bh);
    }
    // Without a skin button the button is a square as high as the control at its right edge.
    return Rect(Width() - Height(), 0, Width(), Height());
}

void TbsSkinCustomEdit::PaintFrame(TCanvas& c) {
    LoadSkinItem();
    if (FSkin) {
        // The active picture is used while hovered or focused, and only when the section has one.
        const TSkinRect& source = Active() && !FSkin->ActiveSkinRect.IsEmpty() ? FSkin->ActiveSkinRect : FSkinPicture.Geometry.SkinRect;
        bsDrawPixels(c, 0, 0, FSkinPicture.Image(source, Width(), Height()));
        if (FButtonMode && !FSkin->ButtonRect.IsEmpty()) {
            RECT b = ButtonRect();
            const TSkinRect* art = &FSkin->ButtonRect;
            // Disabled takes precedence over pressed, and pressed over hover; each state falls
            // back to the normal button picture when the section has none.
            if (!Enabled() && !FSkin->UnEnabledButtonRect.IsEmpty()) art = &FSkin->UnEnabledButtonRect;
            else if (FButtonDown && !FSkin->DownButtonRect.IsEmpty()) art = &FSkin->DownButtonRect;
            else if (MouseInControl() && !FSkin->ActiveButtonRect.IsEmpty()) art = &FSkin->ActiveButtonRect;
            bsDrawPicturePart(c, b.left, b.top, *FSkinPicture.Picture, *art);
        }
        return;
    }
    RECT r = Rect(0, 0, Width(), Height());
    RECT f = r;
    // The frame is drawn to the left of the button, whose square takes the control's height.
    if (FButtonMode) f.right -= Height();
    c.Brush().SetColor(clBtnShadow);
    c.FrameRect(f);
    InflateRect(&f, -1, -1);
    c.Brush().SetColor(clBtnFace);
    c.FrameRect(f);
    if (FButtonMode) {
        RECT b = ButtonRect();
        bsDraw::StateButton(c, b, MouseInControl(), FButtonDown);
        c.Font().Assign(FDefaultFont);
        c.Font().SetColor(Enabled() ? clBtnText : clBtnShadow);
        c.Brush().SetStyle(TBrushStyle::bsClear);
        c.DrawText("...", b, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}

void TbsSkinCustomEdit::RedrawFrame() {
    // The text changes colour with the picture when the skin gives it another active colour.
    if (FSkin && FSkin->ActiveFontColor != FSkin->Font.Color) Invalidate();
    // SWP_FRAMECHANGED makes the window recompute its non-client area and draw its frame again,
    // with the size and position kept.
    if (HandleAllocated())
        ::SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                       SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TbsSkinCustomEdit::CreateHandleDone() {
    TbsCustomEdit::CreateHandleDone();
    // The window computed its frame before it was subclassed: ask again.
    RedrawFrame();
}

TColor TbsSkinCustomEdit::EditTextColor() {
    // Without a skin the default font colour is used, and gray text while disabled.
    if (!FSkin) return Enabled() ? FDefaultFont.Color() : clGrayText;
    if (!Enabled()) return FSkin->DisabledFontColor;
    return Active() ? FSkin->ActiveFontColor : FSkin->Font.Color;
}

TColor TbsSkinCustomEdit::EditBackColor() { return FSkin ? FSkinBackColor : clWindow; }

void TbsSkinCustomEdit::DoEnter() {
    TbsCustomEdit::DoEnter();
    RedrawFrame();
}

void TbsSkinCustomEdit::DoExit() {
    TbsCustomEdit::DoExit();
    RedrawFrame();
}

void TbsSkinCustomEdit::MouseEnter() {
    TbsCustomEdit::MouseEnter();
    RedrawFrame();
}

void TbsSkinCustomEdit::MouseLeave() {
    TbsCustomEdit::MouseLeave();
    RedrawFrame();
}

void TbsSkinCustomEdit::EnabledChanged() {
    TbsCustomEdit::EnabledChanged();
    RedrawFrame();
}

void TbsSkinCustomEdit::WndProc(TMessage& m) {
    switch (m.Msg) {
    case WM_NCCALCSIZE: {
        // The frame (and the ellipsis button) live in the non-client area.
        auto* r = reinterpret_cast<RECT*>(m.LParam);
        // The first rectangle arrives as the proposed window rectangle and is shrunk in place to
        // become the client rectangle.
        RECT& client = r[0];
        RECT in = FrameInsets();
        int right = 0;
        // The button's width is the skin button's width, or else the window's height as in the
        // default square button.
        if (FButtonMode) right = FSkin && !FSkin->ButtonRect.IsEmpty() ? FSkin->ButtonRect.Width() : RectHeight(client);
        client.left += in.left;
        client.top += in.top;
        client.right -= in.right + right;
        client.bottom -= in.bottom;
        // The client rectangle is clamped so a control smaller than its frame gets an empty client
        // area rather than an inverted one.
        if (client.right < client.left) client.right = client.left;
        if (client.bottom < client.top) client.bottom = client.top;
        m.Result = 0;
        return;
    }
    case WM_NCPAINT: {
        HDC dc = ::GetWindowDC(Handle());
        RECT cr;
        ::GetClientRect(Handle(), &cr);
        POINT o{0, 0};
        ::ClientToScreen(Handle(), &o);
        RECT wr;
        ::GetWindowRect(Handle(), &wr);
        // The client rectangle is moved into window coordinates so it can be excluded from the
        // window DC, leaving only the frame to draw.
        OffsetRect(&cr, o.x - wr.left, o.y - wr.top);
        ::ExcludeClipRect(dc, cr.left, cr.top, cr.right, cr.bottom);
        // The frame is painted off-screen at the full window size and copied in one step.
        TBitmap buffer(Width(), Height());
        PaintFrame(buffer.Canvas());
        ::BitBlt(dc, 0, 0, Width(), Height(), buffer.Canvas().Handle(), 0, 0, SRCCOPY);
        ::ReleaseDC(Handle(), dc);
        m.Result = 0;
        return;
    }
    case WM_NCHITTEST:
        TbsCustomEdit::WndProc(m);
        // Points on the frame and button that the edit reports as nowhere become border hits, so
        // the non-client mouse messages reach this window.
        if (m.Result == HTNOWHERE) m.Result = HTBORDER;  // the frame and the button
        return;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: {
        // The screen coordinates are turned into window coordinates to compare them with
        // ButtonRect.
        POINT p{static_cast<short>(LOWORD(m.LParam)), static_cast<short>(HIWORD(m.LParam))};
        RECT wr;
        ::GetWindowRect(Handle(), &wr);
        RECT b = ButtonRect();
        if (FButtonMode && PtInRectR(b, p.x - wr.left, p.y - wr.top)) {
            // The pressed look is drawn, then the normal one, before the edit takes the focus and
            // OnButtonClick runs; the click is not passed on.
            FButtonDown = true;
            RedrawFrame();
            FButtonDown = false;
            if (CanFocus()) SetFocus();
            RedrawFrame();
            if (OnButtonClick) OnButtonClick(this);
            return;
        }
        break;
    }
    case WM_NCMOUSEMOVE: {
        // The pointer can leave through the frame without crossing the client area, whose
        // tracking alone would miss it and leave the frame drawn active.
        TRACKMOUSEEVENT t{sizeof t, TME_LEAVE | TME_NONCLIENT, Handle(), 0};
        ::TrackMouseEvent(&t);
        Perform(CM_MOUSEENTER);
        break;
    }
    case WM_NCMOUSELEAVE: {
        POINT p;
        // Leaving the frame for the client area keeps the edit hovered; only a pointer over
        // another window counts as leaving.
        if (::GetCursorPos(&p) && ::WindowFromPoint(p) != Handle()) Perform(CM_MOUSELEAVE);
        break;
    }
    case SkinChanging:
        ForgetSkinItem();
        return;
    case SkinChanged:
        ApplySkin();
        return;
    case SkinChangedFinal:
        RedrawFrame();
        return;
    }
    TbsCustomEdit::WndProc(m);
}

}  // namespace corvelle
