/*
 * Replaces a form's system caption and border with a frame drawn from skin data, or with a plain
 * built-in frame when there is no skin. It hooks the form's messages, gives its own non-client
 * insets and hit codes, paints the frame strips into bitmaps, copies them to the window DC, and
 * shapes the window with a region from the skin. BuildObjects turns frame items into caption,
 * button and animation objects, and LayoutObjects places them for the current window size. Mouse
 * messages and a polling timer drive them. Normal (0), minimized (1), maximized (2) and rolled-up
 * states are kept by the component itself through SetBounds. Every instance is registered in a
 * shared list that Minimize searches for free slots.
 */
#include "TbsSkinForm.h"

#include <algorithm>

#include "EffectBmp.h"
#include "SkinData.h"
#include "TbsSkinBevel.h"
#include "TbsSkinEdit.h"
#include "TbsSkinRichEdit.h"
#include "TbsSkinStdLabel.h"

namespace corvelle {

namespace {
// Timer ids of the frame on the form's window, far from the ids controls use.
constexpr UINT_PTR kMouseTimerId = 0x5F10, kMorphTimerId = 0x5F11, kAnimationTimerId = 0x5F12;

TSkinRect ToSkinRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

// Turns the frame's hit kind into the WM_NCHITTEST code the system acts on; a value outside the
// switch gives HTNOWHERE.
UINT HitCode(TbsFrameHit hit) {
    switch (hit) {
    case TbsFrameHit::Client: return HTCLIENT;
    case TbsFrameHit::Caption: return HTCAPTION;
    case TbsFrameHit::Object: return HTOBJECT;
    case TbsFrameHit::Left: return HTLEFT;
    case TbsFrameHit::Right: return HTRIGHT;
    case TbsFrameHit::Top: return HTTOP;
    case TbsFrameHit::TopLeft: return HTTOPLEFT;
    case TbsFrameHit::TopRight: return HTTOPRIGHT;
    case TbsFrameHit::Bottom: return HTBOTTOM;
    case TbsFrameHit::BottomLeft: return HTBOTTOMLEFT;
    case TbsFrameHit::BottomRight: return HTBOTTOMRIGHT;
    }
    return HTNOWHERE;
}

// The eight border codes from HTLEFT to HTBOTTOMRIGHT are consecutive, so one range check covers
// every sizing edge and corner.
bool IsSizingCode(WPARAM hit) { return hit >= HTLEFT && hit <= HTBOTTOMRIGHT; }

// Messages to the form that close an open menu.
bool ClosesMenu(UINT msg) {
    switch (msg) {
    case WM_MOVE: case WM_SIZE: case WM_ACTIVATE: case WM_KILLFOCUS: case WM_CANCELMODE: case WM_MOUSEACTIVATE:
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN: case WM_NCLBUTTONDOWN: case WM_NCRBUTTONDOWN:
    case WM_PARENTNOTIFY:
        return true;
    }
    return false;
}

// The skin data a skinned control reads from; false for controls that are not skinned.
bool SkinDataOfControl(TControl* c, TbsSkinData*& data) {
    // The casts are tried in order and the first match supplies the data; any other control
    // reports false and is left out of skin messages.
    if (auto* s = dynamic_cast<TbsSkinControl*>(c)) data = s->SkinData();
    else if (auto* e = dynamic_cast<TbsSkinCustomEdit*>(c)) data = e->SkinData();
    else if (auto* r = dynamic_cast<TbsSkinRichEdit*>(c)) data = r->SkinData();
    else if (auto* l = dynamic_cast<TbsSkinStdLabel*>(c)) data = l->SkinData();
    else if (auto* b = dynamic_cast<TbsSkinBevel*>(c)) data = b->SkinData();
    else return false;
    return true;
}

// A function-local list shared by all instances: the constructor adds this form, the destructor
// removes it, and Minimize reads it to find positions already taken by other minimized forms.
std::vector<TbsSkinForm*>& SkinForms() {
    static std::vector<TbsSkinForm*> forms;
    return forms;
}
}  // namespace

// The callback runs when the linked skin data goes away: the objects built from that data are
// dropped with it and every object index is reset.
TbsSkinForm::TbsSkinForm(TComponent* owner)
    : TComponent(owner), FForm(dynamic_cast<TCustomForm*>(owner)), FSkinData([this] {
          // The data is going away: the default frame until another skin comes.
          FSkinSupport = false;
          FObjects.clear();
          FActiveObject = FCaptureObject = -1;
      }),
      FMenusSkinData({}) {
    // The owner must be a form; otherwise construction throws before anything is registered or
    // hooked.
    if (!FForm) throw EInvalidCast("Invalid class typecast");
    for (TFont* f : {&FDefCaptionFont, &FDefInActiveCaptionFont}) {
        f->SetName("Arial");
        f->SetHeight(14);
        f->SetStyle(fsBold);
    }
    FDefCaptionFont.SetColor(clBtnText);
    FDefInActiveCaptionFont.SetColor(clBtnShadow);
    // Closing the skinned menu lifts any pressed button object and repaints the frame, unless the
    // form's window is gone or going.
    FSkinMenu.OnMenuClose = [this](TObject*) {
        for (auto& o : FObjects)
            if (auto* b = dynamic_cast<TbsSkinButtonObject*>(o.get())) b->Down = false;
        if (FForm->HandleAllocated() && !FForm->IsDestroying()) RepaintFrame();
        if (OnSkinMenuClose) OnSkinMenuClose(this);
    };
    // Order matters: the form is registered and its objects exist before the hook starts routing
    // messages here. A window that already exists has passed WM_CREATE, so its caption is removed
    // now.
    SkinForms().push_back(this);
    BuildObjects();
    FForm->SetMessageHook(this);
    if (FForm->HandleAllocated()) RemoveSystemCaption();
}

TbsSkinForm::~TbsSkinForm() {
    auto& forms = SkinForms();
    // Erase-remove takes this form out of the shared list, so Minimize no longer sees it.
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
    FSkinMenu.Hide();
    // A form being destroyed has no window left to give back.
    if (FForm->IsDestroying()) return;
    // The hook is cleared only if it still points here, so a hook set by someone else is left
    // alone.
    if (FForm->MessageHook() == this) FForm->SetMessageHook(nullptr);
    if (FForm->HandleAllocated()) {
        // The timers live on the form's handle, and the region is removed, before the window is
        // recreated without the hook.
        StopTimers();
        ::SetWindowRgn(FForm->Handle(), nullptr, TRUE);
        FForm->RecreateWnd();  // with the system's frame again
    }
}

void TbsSkinForm::SetSkinData(TbsSkinData* data) {
    FSkinData.Set(data);
    ApplySkin();
}

void TbsSkinForm::SetBorderIcons(unsigned icons) {
    // An unchanged value returns early, which avoids rebuilding the objects and repainting.
    if (icons == FBorderIcons) return;
    FBorderIcons = icons;
    RebuildObjects();
}

void TbsSkinForm::SetHideCaptionButtons(bool value) {
    if (value == FHideCaptionButtons) return;
    FHideCaptionButtons = value;
    RebuildObjects();
}

// Objects must exist before they can be laid out, and they need their rectangles before they are
// painted.
void TbsSkinForm::RebuildObjects() {
    BuildObjects();
    LayoutObjects();
    RepaintFrame();
}

// Only the layout changes, because the icon's room in the caption is reserved by LayoutObjects.
void TbsSkinForm::SetShowIcon(bool value) {
    FShowIcon = value;
    LayoutObjects();
    RepaintFrame();
}

const TPixelImage* TbsSkinForm::FramePicture() const {
    // Null when the form uses the default frame.
    return FSkinSupport ? &SkinData()->Picture().Image() : nullptr;
}

TbsActiveSkinObject* TbsSkinForm::FindObject(const std::string& name) const {
    for (const auto& o : FObjects)
        if (o->Name() == name) return o.get();
    return nullptr;
}

TbsActiveSkinObject* TbsSkinForm::FindCommand(TbsStdCommand command) const {
    for (const auto& o : FObjects)
        if (o->Kind() == TbsFrameItem::TKind::StdButton && o->Command() == command && o->Visible) return o.get();
    return nullptr;
}

bool TbsSkinForm::HasBorder() const { return FForm->BorderStyle() != TFormBorderStyle::bsNone; }

bool TbsSkinForm::Sizable() const {
    return FForm->BorderStyle() == TFormBorderStyle::bsSizeable || FForm->BorderStyle() == TFormBorderStyle::bsSizeToolWin;
}

bool TbsSkinForm::IsMainForm() const { return Application->MainForm() == FForm; }

// With a skin, the insets are the distances from the picture's edges to its client rectangle. A
// 200x150 picture with ClRect {8,30,192,142} gives {8,30,8,8}. Without a skin, the default border
// is used, plus a caption whose height depends on whether this is a tool window.
RECT TbsSkinForm::FrameInsets() const {
    if (!HasBorder()) return {0, 0, 0, 0};
    if (FSkinSupport) {
        const TbsSkinData& s = *SkinData();
        return {s.ClRect.Left, s.ClRect.Top, s.Picture().Width() - s.ClRect.Right, s.Picture().Height() - s.ClRect.Bottom};
    }
    const int b = TbsDefaultFrame::Border;
    const bool tool = FForm->BorderStyle() == TFormBorderStyle::bsToolWindow || FForm->BorderStyle() == TFormBorderStyle::bsSizeToolWin;
    return {b, b + (tool ? TbsDefaultFrame::ToolCaptionHeight : TbsDefaultFrame::CaptionHeight), b, b};
}

RECT TbsSkinForm::WorkArea(bool wholeMonitor) const {
    // Before the handle exists, MonitorFromWindow gets null and falls back to the primary monitor.
    HMONITOR mon = ::MonitorFromWindow(FForm->HandleAllocated() ? FForm->Handle() : nullptr, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    ::GetMonitorInfoA(mon, &mi);
    return wholeMonitor ? mi.rcMonitor : mi.rcWork;
}

RECT TbsSkinForm::MaximizedBounds() const {
    // MaximizeOnFullScreen covers the whole monitor, task bar included.
    if (MaximizeOnFullScreen) return WorkArea(true);
    HMONITOR mon = ::MonitorFromWindow(FForm->HandleAllocated() ? FForm->Handle() : nullptr, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    ::GetMonitorInfoA(mon, &mi);
    RECT r = mi.rcWork;
    // A work area that is the whole primary monitor keeps a pixel free on each side, so an
    // auto-hidden task bar can still be reached.
    if (::EqualRect(&mi.rcWork, &mi.rcMonitor) && (mi.dwFlags & MONITORINFOF_PRIMARY)) ::InflateRect(&r, -1, -1);
    return r;
}

void TbsSkinForm::RemoveSystemCaption() {
    // The system gives every overlapped window a caption as it is made: take it away again.
    HWND h = FForm->Handle();
    const LONG style = ::GetWindowLongA(h, GWL_STYLE);
    if (!(style & WS_CAPTION)) return;
    ::SetWindowLongA(h, GWL_STYLE, style & ~WS_CAPTION);
    ::SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

POINT TbsSkinForm::WindowPoint(LPARAM screenPoint) const {
    RECT wr;
    ::GetWindowRect(FForm->Handle(), &wr);
    // The screen point's halves are read as signed shorts, so monitors left of or above the
    // primary one give negative values. For example, x -10 with a window left edge of -200 becomes
    // 190 in window coordinates.
    return {static_cast<short>(LOWORD(screenPoint)) - wr.left, static_cast<short>(HIWORD(screenPoint)) - wr.top};
}

// ---- objects

void TbsSkinForm::BuildObjects() {
    FObjects.clear();
    // The indexes point into FObjects, which has just been cleared, so all of them are reset.
    FActiveObject = FOldActiveObject = FCaptureObject = -1;
    TbsSkinData* skin = SkinData();
    std::vector<TbsFrameItem> items = FSkinSupport ? FrameItemsOf(*skin) : DefaultFrameItems();
    // Custom items are shown only when OnActivateCustomObject sets visible; without a handler they
    // stay hidden.
    ApplyButtonVisibility(items, FBorderIcons, FHideCaptionButtons, [this](const std::string& name) {
        bool visible = false;
        if (OnActivateCustomObject) OnActivateCustomObject(this, name, visible);
        return visible;
    });
    TbsResourceStrData* strings = skin ? skin->ResourceStrData() : nullptr;
    for (const TbsFrameItem& item : items) {
        TbsDataSkinObject* data = nullptr;
        if (FSkinSupport) data = skin->Object(skin->FindObjectIndex(item.Name));
        std::unique_ptr<TbsActiveSkinObject> o;
        switch (item.Kind) {
        case TbsFrameItem::TKind::StdButton: o = std::make_unique<TbsSkinStdButtonObject>(this, data, item); break;
        case TbsFrameItem::TKind::Button: o = std::make_unique<TbsSkinButtonObject>(this, data, item); break;
        case TbsFrameItem::TKind::Caption: o = std::make_unique<TbsSkinCaptionObject>(this, data, item); break;
        case TbsFrameItem::TKind::Animate: o = std::make_unique<TbsSkinAnimateObject>(this, data, item); break;
        case TbsFrameItem::TKind::User: o = std::make_unique<TbsUserObject>(this, data, item); break;
        }
        // A standard button's hint is the skin's resource string for its key when there is one and
        // it is not empty, otherwise the built-in English text.
        if (item.Kind == TbsFrameItem::TKind::StdButton) {
            static const std::pair<TbsStdCommand, std::pair<const char*, const char*>> hints[] = {
                {TbsStdCommand::cmClose, {"CLOSEBUTTON_HINT", "Close"}},
                {TbsStdCommand::cmMaximize, {"MAXBUTTON_HINT", "Maximize"}},
                {TbsStdCommand::cmMinimize, {"MINBUTTON_HINT", "Minimize"}},
                {TbsStdCommand::cmSysMenu, {"MENUBUTTON_HINT", "System menu"}},
                {TbsStdCommand::cmRollUp, {"ROLLUPBUTTON_HINT", "Roll Up"}},
                {TbsStdCommand::cmMinimizeToTray, {"TRAYBUTTON_HINT", "Minimize to Tray"}}};
            for (const auto& [cmd, text] : hints)
                if (cmd == item.Command) {
                    std::string s = strings ? strings->GetResStr(text.first) : "";
                    o->Hint = s.empty() ? text.second : s;
                }
        }
        FObjects.push_back(std::move(o));
    }
    // New objects start with the form's current active state, so the caption is drawn correctly
    // before the next WM_NCACTIVATE.
    UpdateCaptionActive();
}

void TbsSkinForm::LayoutObjects() {
    if (!FForm->HandleAllocated()) return;
    RECT wr;
    ::GetWindowRect(FForm->Handle(), &wr);
    // The frame size recorded here is what PaintFrame compares against to decide whether the
    // layout is out of date.
    FFrameWidth = RectWidth(wr);
    FFrameHeight = RectHeight(wr);
    std::vector<TbsFrameItem> items;
    // The objects are turned back into frame items in the same order, and the layout results are
    // copied back by index, so items[i] always belongs to FObjects[i].
    for (const auto& o : FObjects) {
        TbsFrameItem i;
        i.Kind = o->Kind();
        i.Name = o->Name();
        i.Command = o->Command();
        i.NormalRect = o->SkinRect;
        i.InFramePicture = !o->RectInAPicture;
        i.Visible = o->Visible;
        i.Enabled = o->Enabled;
        items.push_back(i);
    }
    if (FSkinSupport) {
        FGeometry = CalcFrameGeometry(*SkinData(), FFrameWidth, FFrameHeight);
        int iw = 0, ih = 0;
        // The small icon's size is passed only when an icon is shown, so the layout reserves room
        // for it only then.
        if (FShowIcon) {
            iw = ::GetSystemMetrics(SM_CXSMICON);
            ih = ::GetSystemMetrics(SM_CYSMICON);
        }
        LayoutFrameItems(*SkinData(), FGeometry, items, iw, ih);
    } else {
        const bool tool = FForm->BorderStyle() == TFormBorderStyle::bsToolWindow || FForm->BorderStyle() == TFormBorderStyle::bsSizeToolWin;
        LayoutDefaultFrameItems(items, FFrameWidth, tool);
    }
    for (size_t i = 0; i < items.size(); ++i)
        FObjects[i]->ObjectRect = {items[i].Rect.Left, items[i].Rect.Top, items[i].Rect.Right, items[i].Rect.Bottom};
}

void TbsSkinForm::UpdateRegion() {
    if (!FForm->HandleAllocated()) return;
    // Only a skinned frame with a border has a shape; otherwise the region is removed and the
    // window stays rectangular.
    FShape.clear();
    if (FSkinSupport && HasBorder()) FShape = FrameShapeRuns(*SkinData(), FGeometry);
    if (FShape.empty()) {
        ::SetWindowRgn(FForm->Handle(), nullptr, FALSE);
        return;
    }
    // One call for all the runs.
    std::vector<char> buffer(sizeof(RGNDATAHEADER) + FShape.size() * sizeof(RECT));
    auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
    data->rdh.dwSize = sizeof(RGNDATAHEADER);
    data->rdh.iType = RDH_RECTANGLES;
    data->rdh.nCount = static_cast<DWORD>(FShape.size());
    data->rdh.rcBound = {0, 0, FFrameWidth, FFrameHeight};
    auto* rects = reinterpret_cast<RECT*>(data->Buffer);
    for (size_t i = 0; i < FShape.size(); ++i) rects[i] = {FShape[i].Left, FShape[i].Top, FShape[i].Right, FShape[i].Bottom};
    TRegion region(::ExtCreateRegion(nullptr, static_cast<DWORD>(buffer.size()), data));
    // A failed region is not applied, and the previous region stays.
    if (region.Empty()) return;
    // After SetWindowRgn succeeds, the system owns the region, so the wrapper releases it rather
    // than deleting it.
    if (::SetWindowRgn(FForm->Handle(), region.Handle(), FALSE)) region.Release();
}

// The hot object gets its mouse-leave before the indexes go stale, for example before the objects
// are rebuilt.
void TbsSkinForm::ForgetObjects() {
    SetActiveObject(-1);
    FOldActiveObject = -1;
}

void TbsSkinForm::UpdateCaptionActive() {
    for (auto& o : FObjects)
        if (o->Kind() == TbsFrameItem::TKind::Caption) o->Active = FActive;
}

// ---- applying a skin

void TbsSkinForm::ApplySkin() {
    // Hover state is cleared before BuildObjects replaces the objects. A skin counts only if it is
    // present and not empty. With a window, the minimum size is enforced first (its SetWindowPos
    // also makes the new insets take effect), then layout, region and a full redraw follow.
    ForgetObjects();
    TbsSkinData* skin = SkinData();
    FSkinSupport = skin && !skin->Empty();
    BuildObjects();
    if (FForm->HandleAllocated()) {
        EnforceMinimumSize();
        LayoutObjects();
        UpdateRegion();
        ::RedrawWindow(FForm->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
    }
    UpdateCaptionActive();
    if (OnChangeSkinData) OnChangeSkinData(this);
    // A requested client size is applied after the insets changed, so the client area keeps that
    // size under the new frame; a zero dimension keeps the form's current value.
    if (ClientWidth > 0 || ClientHeight > 0)
        FForm->SetClientSize(ClientWidth > 0 ? ClientWidth : FForm->ClientWidth(), ClientHeight > 0 ? ClientHeight : FForm->ClientHeight());
}

// A minimized window is pinned to the minimum width and height, and a rolled-up one to the minimum
// height. Otherwise only the dimensions below the minimum grow: 100x40 against 120x60 becomes
// 120x60, while 300x40 becomes 300x60.
void TbsSkinForm::EnforceMinimumSize() {
    RECT wr;
    ::GetWindowRect(FForm->Handle(), &wr);
    const RECT wa = WorkArea(MaximizeOnFullScreen);
    const TbsTrackSize t = FrameTrackSize(SkinData(), SizeLimits, FWindowState == 1, FRollUp, RectWidth(wa), RectHeight(wa));
    int w = RectWidth(wr), h = RectHeight(wr);
    if (FRollUp || FWindowState == 1) h = t.MinHeight;
    if (FWindowState == 1) w = t.MinWidth;
    if (w < t.MinWidth && h < t.MinHeight) {
        w = t.MinWidth;
        h = t.MinHeight;
    } else if (h < t.MinHeight) {
        h = t.MinHeight;
    } else if (w < t.MinWidth) {
        w = t.MinWidth;
    }
    if (w != RectWidth(wr) || h != RectHeight(wr)) FForm->SetBounds(FForm->Left(), FForm->Top(), w, h);
    else ::SetWindowPos(FForm->Handle(), nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TbsSkinForm::SetMinimumSize(int width, int height) {
    SizeLimits.MinWidth = width;
    SizeLimits.MinHeight = height;
    // Limits are stored in every case, but only a normal window that is not rolled up or iconic is
    // resized now, and only to grow.
    if (!FForm->HandleAllocated() || FWindowState != 0 || FRollUp || ::IsIconic(FForm->Handle())) return;
    RECT wr;
    ::GetWindowRect(FForm->Handle(), &wr);
    if (RectWidth(wr) < width || RectHeight(wr) < height)
        FForm->SetBounds(FForm->Left(), FForm->Top(), std::max<int>(RectWidth(wr), width), std::max<int>(RectHeight(wr), height));
}

// ---- skin messages

void TbsSkinForm::PassSkinMessage(TWinControl* parent, UINT message, TbsSkinData* data, LPARAM lParam) {
    std::vector<TControl*> children;
    // The children are collected before any message is sent, so the walk covers the children as
    // they were at the start.
    for (int i = 0; i < parent->ControlCount(); ++i) children.push_back(parent->Controls(i));
    for (TControl* c : children) {
        TbsSkinData* uses = nullptr;
        // Null data reaches every skinned control; other data reaches only the controls using it.
        // Every windowed child is searched, skinned or not.
        if (SkinDataOfControl(c, uses) && (!data || uses == data)) c->Perform(message, reinterpret_cast<WPARAM>(data), lParam);
        if (auto* w = dynamic_cast<TWinControl*>(c)) PassSkinMessage(w, message, data, lParam);
    }
}

// ---- window states

void TbsSkinForm::Maximize() {
    if (FWindowState == 2) return;
    CloseMenu();
    // The normal bounds are saved only when none are saved yet, so going from minimized to
    // maximized keeps the original size for Restore.
    if (::IsRectEmpty(&FOldBounds)) FOldBounds = FForm->BoundsRect();
    const RECT wa = MaximizedBounds();
    // The roll-up state is put aside while maximized, and Restore rolls the window up again from
    // FMaxRollUp.
    FMaxRollUp = FRollUp;
    FRollUp = false;
    FWindowState = 2;
    FForm->SetBounds(wa.left, wa.top, RectWidth(wa), RectHeight(wa));
    RepaintFrame();
}

void TbsSkinForm::Minimize() {
    CloseMenu();
    // The main form is minimized by the system to the task bar. FWindowState stays as it was, and
    // Restore later sees the window as iconic.
    if (IsMainForm()) {
        // The application's main window goes to the task bar; the frame keeps its state.
        ::ShowWindow(FForm->Handle(), SW_MINIMIZE);
        return;
    }
    if (FWindowState == 1) return;
    if (::IsRectEmpty(&FOldBounds)) FOldBounds = FForm->BoundsRect();
    const RECT wa = WorkArea(false);
    const TbsTrackSize t = FrameTrackSize(SkinData(), SizeLimits, true, FRollUp, RectWidth(wa), RectHeight(wa));
    // The first free slot along the bottom of the work area, rows upward.
    int x = wa.left, y = wa.bottom - t.MinHeight;
    auto taken = [&](int sx, int sy) {
        for (TbsSkinForm* f : SkinForms())
            if (f != this && f->FWindowState == 1 && f->FForm->Left() == sx && f->FForm->Top() == sy) return true;
        return false;
    };
    while (taken(x, y)) {
        x += t.MinWidth;
        if (x + t.MinWidth > wa.right) {
            x = wa.left;
            y -= t.MinHeight;
        }
    }
    FWindowState = 1;
    FForm->SetBounds(x, y, t.MinWidth, t.MinHeight);
    RepaintFrame();
}

void TbsSkinForm::Restore() {
    CloseMenu();
    // A window the system minimized is given back to the system to restore; the component's own
    // state is left as it was.
    if (FForm->HandleAllocated() && ::IsIconic(FForm->Handle())) {
        ::ShowWindow(FForm->Handle(), SW_RESTORE);
        return;
    }
    if (FWindowState == 0) return;
    const int wasState = FWindowState;
    FWindowState = 0;
    // The saved bounds are used once and then cleared, so the next Maximize or Minimize saves
    // fresh ones.
    if (!::IsRectEmpty(&FOldBounds)) {
        const RECT b = FOldBounds;
        FOldBounds = {};
        FForm->SetBounds(b.left, b.top, RectWidth(b), RectHeight(b));
    }
    if (wasState == 2 && FMaxRollUp) SetRollUp(true);
    // Polling restarts so the hover state catches up with wherever the cursor now is over the
    // frame.
    FMouseTimer = FForm->HandleAllocated() && ::SetTimer(FForm->Handle(), kMouseTimerId, 50, nullptr);
    RepaintFrame();
}

void TbsSkinForm::SetRollUp(bool value) {
    // Roll-up needs the roll-up border icon and is ignored while minimized. The full height is
    // saved so unrolling gives it back.
    if (value == FRollUp || !(FBorderIcons & biSkinRollUp) || FWindowState == 1) return;
    CloseMenu();
    if (value) {
        FRollUpHeight = FForm->Height();
        FRollUp = true;
        const RECT wa = WorkArea(MaximizeOnFullScreen);
        const TbsTrackSize t = FrameTrackSize(SkinData(), SizeLimits, false, true, RectWidth(wa), RectHeight(wa));
        FForm->SetHeight(t.MinHeight);
    } else {
        FRollUp = false;
        FForm->SetHeight(FRollUpHeight);
    }
    RepaintFrame();
    if (OnChangeRollUpState) OnChangeRollUpState(this);
}

void TbsSkinForm::RunCommand(TbsStdCommand command) {
    switch (command) {
    case TbsStdCommand::cmClose:
        ::PostMessageA(FForm->Handle(), WM_CLOSE, 0, 0);
        break;
    case TbsStdCommand::cmMaximize:
        if (FWindowState == 2) Restore();
        else Maximize();
        break;
    case TbsStdCommand::cmMinimize:
    case TbsStdCommand::cmMinimizeToTray:  // no tray here: the task bar
        if (FWindowState == 1) Restore();
        else Minimize();
        break;
    case TbsStdCommand::cmRollUp:
        SetRollUp(!FRollUp);
        break;
    default:
        break;
    }
}

// ---- system menu

void TbsSkinForm::BuildSystemMenu(TMenuItem& menu) {
    menu.Clear();
    TbsSkinData* skin = MenusSkinData();
    TbsResourceStrData* strings = skin ? skin->ResourceStrData() : nullptr;
    auto caption = [&](const char* key, const char* text) {
        std::string s = strings ? strings->GetResStr(key) : "";
        return s.empty() ? std::string(text) : s;
    };
    auto add = [&](const char* name, const char* key, const char* text, TNotifyEvent click) {
        TMenuItem* i = menu.Add(caption(key, text), std::move(click));
        i->Name = name;
        return i;
    };
    // A form minimized by the system also counts, so its menu offers Restore and not Minimize.
    const bool minimized = FWindowState == 1 || (FForm->HandleAllocated() && ::IsIconic(FForm->Handle()));
    if ((FBorderIcons & biSkinMinimize) && !minimized) add("BSF_MINITEM", "MI_MINCAPTION", "Mi&nimize", [this](TObject*) { Minimize(); });
    if ((FBorderIcons & biSkinMaximize) && FWindowState != 2) add("BSF_MAXITEM", "MI_MAXCAPTION", "Ma&ximize", [this](TObject*) { Maximize(); });
    if (minimized || FWindowState == 2 || FRollUp)
        add("BSF_RESTORE", "MI_RESTORECAPTION", "&Restore", [this](TObject*) {
            // A rolled-up normal window is unrolled; any other state goes through Restore.
            if (FRollUp && FWindowState == 0) SetRollUp(false);
            else Restore();
        });
    if ((FBorderIcons & biSkinRollUp) && FWindowState == 0 && !FRollUp)
        add("BSF_ROLLUP", "MI_ROLLUPCAPTION", "Ro&llUp", [this](TObject*) { SetRollUp(true); });
    if (FBorderIcons & biSkinMinimizeToTray) add("BSF_MINTOTRAY", "MI_MINTOTRAYCAPTION", "Minimize to &Tray", [this](TObject*) { Minimize(); });
    // The divider is added only when some item comes before Close. Close is always present.
    if (menu.Count() > 0) menu.AddDivider();
    add("BSF_CLOSE", "MI_CLOSECAPTION", "&Close", [this](TObject*) { ::PostMessageA(FForm->Handle(), WM_CLOSE, 0, 0); })->ShortCut = "Alt+F4";
}

TMenuItem& TbsSkinForm::PrepareSystemMenu() {
    // A user SystemMenu is used unless UseDefaultSysMenu is set. The default menu is rebuilt on
    // every opening, so its items match the window's current state.
    TMenuItem& menu = SystemMenu && !UseDefaultSysMenu ? *SystemMenu : FDefaultSysMenu;
    if (&menu == &FDefaultSysMenu) BuildSystemMenu(FDefaultSysMenu);
    FSkinMenu.UseSkinFont = UseSkinFontInMenu;
    FSkinMenu.DefaultMenuItemHeight = DefMenuItemHeight;
    FSkinMenu.MaxMenuItemsInWindow = MaxMenuItemsInWindow;
    if (OnSkinMenuOpen) OnSkinMenuOpen(this);
    return menu;
}

void TbsSkinForm::TrackSystemMenu(int x, int y) { FSkinMenu.Popup(FForm, MenusSkinData(), PrepareSystemMenu(), x, y); }

void TbsSkinForm::TrackSystemMenuUnder(const RECT& anchor) {
    FSkinMenu.PopupUnder(FForm, MenusSkinData(), PrepareSystemMenu(), anchor);
}

void TbsSkinForm::CloseMenu() { FSkinMenu.Hide(); }

// ---- mouse

TbsFrameHit TbsSkinForm::HitTest(int x, int y) {
    // Without a skin, visible enabled buttons are tested first, so a button lying inside the
    // sizing band still gets the click.
    if (!FSkinSupport) {
        // The caption buttons come before the sizing band, as with a skin.
        for (const auto& o : FObjects)
            if (o->Kind() != TbsFrameItem::TKind::Caption && o->Visible && o->Enabled && PtInRectR(o->ObjectRect, x, y))
                return TbsFrameHit::Object;
        const bool tool = FForm->BorderStyle() == TFormBorderStyle::bsToolWindow || FForm->BorderStyle() == TFormBorderStyle::bsSizeToolWin;
        return DefaultFrameHitTest(FFrameWidth, FFrameHeight, tool, Sizable(), FWindowState == 2, x, y);
    }
    TbsHitTestState s;
    s.Sizable = Sizable();
    s.Maximized = FWindowState == 2;
    s.Minimized = FWindowState == 1;
    s.RolledUp = FRollUp;
    s.MovingOrSizing = FSizeMove;
    for (const auto& o : FObjects) {
        if (o->Kind() == TbsFrameItem::TKind::Caption) {
            // Only the first caption object's rectangle is passed to the skin's hit test.
            if (s.CaptionObject.IsEmpty()) s.CaptionObject = ToSkinRect(o->ObjectRect);
        } else if (o->Visible && o->Enabled && PtInRectR(o->ObjectRect, x, y)) {
            s.ObjectUnderMouse = true;
        }
    }
    // The shape test is given only when a region exists; otherwise FrameHitTest works without it.
    if (!FShape.empty())
        s.InShape = [this](int px, int py) {
            for (const TSkinRect& r : FShape)
                if (px >= r.Left && px < r.Right && py >= r.Top && py < r.Bottom) return true;
            return false;
        };
    return FrameHitTest(*SkinData(), FGeometry, s, x, y);
}

// The first enabled, visible object under the point becomes hot. While an object has the capture,
// only that object can be hot, so dragging off a pressed button un-highlights it until the cursor
// comes back.
void TbsSkinForm::TestActive(int x, int y) {
    int index = -1;
    for (int i = 0; i < ObjectCount(); ++i) {
        const TbsActiveSkinObject& o = *Object(i);
        if (o.Enabled && o.Visible && PtInRectR(o.ObjectRect, x, y)) {
            index = i;
            break;
        }
    }
    if (FCaptureObject >= 0 && index != FCaptureObject) index = -1;
    SetActiveObject(index);
}

void TbsSkinForm::SetActiveObject(int index) {
    if (index == FActiveObject) return;
    const int old = FActiveObject;
    FOldActiveObject = old;
    FActiveObject = index;
    // The old index is range-checked because the objects may have been rebuilt since it was set.
    if (old >= 0 && old < ObjectCount()) Object(old)->MouseLeave();
    if (index >= 0) Object(index)->MouseEnter();
}

void TbsSkinForm::MouseTimer() {
    // The timer does nothing while the form is inactive or in a move or size loop.
    if (!FActive || FSizeMove) return;
    POINT p;
    ::GetCursorPos(&p);
    RECT wr;
    ::GetWindowRect(FForm->Handle(), &wr);
    const RECT insets = FrameInsets();
    const RECT client{wr.left + insets.left, wr.top + insets.top, wr.right - insets.right, wr.bottom - insets.bottom};
    // Hover is tested only while the cursor is over this window and outside its client rectangle;
    // anywhere else, (-1,-1) clears it.
    if (::WindowFromPoint(p) == FForm->Handle() && !PtInRectR(client, p.x, p.y)) TestActive(p.x - wr.left, p.y - wr.top);
    else TestActive(-1, -1);
    // Polling stops once nothing is hot or captured; the next WM_NCHITTEST on an object starts it
    // again.
    if (FActiveObject < 0 && FCaptureObject < 0) {
        ::KillTimer(FForm->Handle(), kMouseTimerId);
        FMouseTimer = false;
    }
}

void TbsSkinForm::StartMorph() {
    // The flag keeps a second timer from starting while one is running.
    if (!FMorphTimer && FForm->HandleAllocated()) FMorphTimer = ::SetTimer(FForm->Handle(), kMorphTimerId, 20, nullptr) != 0;
}

void TbsSkinForm::MorphTimer() {
    bool any = false;
    for (auto& o : FObjects)
        if (o->NeedsMorphStep()) {
            o->MorphStep();
            any = true;
        }
    // The timer keeps running as long as any object still has a step to take, and stops on the
    // first tick with none.
    if (any) RepaintFrame();
    else {
        ::KillTimer(FForm->Handle(), kMorphTimerId);
        FMorphTimer = false;
    }
}

void TbsSkinForm::StopTimers() {
    if (!FForm->HandleAllocated()) return;
    for (UINT_PTR id : {kMouseTimerId, kMorphTimerId, kAnimationTimerId}) ::KillTimer(FForm->Handle(), id);
    FMouseTimer = FMorphTimer = false;
}

void TbsSkinForm::HandleNCButtonDown(TMessage& m, TMouseButton button) {
    const POINT p = WindowPoint(m.LParam);
    const WPARAM hit = m.WParam;
    // The system moves or sizes on a left press; its right-press handling would run the
    // system's own menu, which the skinned one replaces.
    // A maximized window stays where it is: its caption does not move it.
    if (button == TMouseButton::mbLeft && ((hit == HTCAPTION && FWindowState != 2) || IsSizingCode(hit))) {
        RECT before;
        ::GetWindowRect(FForm->Handle(), &before);
        FForm->PreviousWndProc(m);
        RECT after;
        ::GetWindowRect(FForm->Handle(), &after);
        if (!::EqualRect(&before, &after)) return;  // moved or sized: nothing more
    }
    TestActive(p.x, p.y);
    if (FActiveObject >= 0) {
        TbsActiveSkinObject* o = Object(FActiveObject);
        const bool sysMenu = o->Kind() == TbsFrameItem::TKind::StdButton && o->Command() == TbsStdCommand::cmSysMenu;
        // The caption and the system-menu button never take the capture; any other object pressed
        // with the left button gets the following moves and the release.
        if (o->Kind() != TbsFrameItem::TKind::Caption && !sysMenu && button == TMouseButton::mbLeft) {
            FCaptureObject = FActiveObject;
            ::SetCapture(FForm->Handle());
        }
        if (OnMouseDownEvent) OnMouseDownEvent(this, o->Name());
        o->MouseDown(p.x, p.y, button);
    }
    // A right press on the caption opens the skinned system menu at the cursor. The default
    // handler is never called for these presses, so the system menu does not open.
    if (button == TMouseButton::mbRight && hit == HTCAPTION) {
        POINT c;
        ::GetCursorPos(&c);
        TrackSystemMenu(c.x, c.y);
    }
    m.Result = 0;
}

// ---- painting

void TbsSkinForm::RepaintFrame() {
    // Painting is skipped until the window exists and is visible.
    if (FForm->HandleAllocated() && ::IsWindowVisible(FForm->Handle())) PaintWindowFrame();
}

void TbsSkinForm::PaintWindowFrame() {
    HDC dc = ::GetWindowDC(FForm->Handle());
    if (!dc) return;
    // The window DC is released on both the normal and the exception path.
    try {
        PaintFrame(dc);
    } catch (...) {
        ::ReleaseDC(FForm->Handle(), dc);
        throw;
    }
    ::ReleaseDC(FForm->Handle(), dc);
}

void TbsSkinForm::PaintFrame(HDC dc) {
    if (!HasBorder()) return;
    RECT wr;
    ::GetWindowRect(FForm->Handle(), &wr);
    const int W = RectWidth(wr), H = RectHeight(wr);
    // A size different from the last layout means the objects and the region are out of date, so
    // both are redone before painting.
    if (W != FFrameWidth || H != FFrameHeight) {
        LayoutObjects();
        UpdateRegion();
    }
    if (!FSkinSupport) {
        PaintDefaultFrame(dc);
        return;
    }
    TbsSkinData& skin = *SkinData();
    const RECT wa = WorkArea(MaximizeOnFullScreen);
    const TbsTrackSize t = FrameTrackSize(&skin, SizeLimits, FWindowState == 1, FRollUp, RectWidth(wa), RectHeight(wa));
    // A window smaller than the minimum track size is not painted at all.
    if (W < t.MinWidth || H < t.MinHeight) return;
    LayoutObjects();
    // The inactive picture is used only when the form is inactive and the skin has one; otherwise
    // the active picture is used.
    const TbsBitmap& src = !FActive && !skin.InActivePicture().Empty() ? skin.InActivePicture() : skin.Picture();
    TbsFramePieces p = ComposeFramePieces(FormFrameParts(skin), src.Image(), W, H);
    // Without an inactive picture, the skin can have the inactive look computed from the active
    // strips.
    if (!FActive && skin.AutoRenderingInActiveImage) {
        for (TPixelImage* piece : {&p.Top, &p.Bottom, &p.Left, &p.Right}) {
            if (piece->Empty()) continue;
            TbsEffectBmp e(*piece);
            e.ApplyInactiveEffect(skin.InActiveEffect);
            *piece = e.ToImage();
        }
    }
    const int clTop = FGeometry.ClRect.Top, clBottom = FGeometry.ClRect.Bottom;
    for (auto& o : FObjects) {
        if (!o->Visible) continue;
        // An object whose bottom lies below the client top is drawn into the bottom strip, offset
        // by the client bottom; any other is drawn into the top strip. With ClRect.Top 30, a
        // button ending at 25 goes to the top strip.
        if (o->ObjectRect.bottom > clTop && !p.Bottom.Empty()) o->Draw(p.Bottom, clBottom, false);
        else if (!p.Top.Empty()) o->Draw(p.Top, 0, false);
    }
    FTop.Assign(p.Top);
    FBottom.Assign(p.Bottom);
    FLeft.Assign(p.Left);
    FRight.Assign(p.Right);
    for (auto& o : FObjects)
        if (auto* caption = dynamic_cast<TbsSkinCaptionObject*>(o.get()); caption && o->Visible) {
            const bool below = o->ObjectRect.bottom > clTop;
            TBitmap& target = below ? FBottom : FTop;
            if (!target.Empty()) caption->DrawText(target.Canvas(), below ? clBottom : 0);
        }
    if (FShowIcon) DrawFormIcon();
    const int saved = ::SaveDC(dc);
    ::ExcludeClipRect(dc, FGeometry.ClRect.Left, clTop, FGeometry.ClRect.Right, clBottom);
    // The top strip goes at the origin, the side strips start below it, and the bottom strip ends
    // at the window's bottom edge.
    if (!FTop.Empty()) ::BitBlt(dc, 0, 0, FTop.Width(), FTop.Height(), FTop.Canvas().Handle(), 0, 0, SRCCOPY);
    if (!FLeft.Empty()) ::BitBlt(dc, 0, FTop.Height(), FLeft.Width(), FLeft.Height(), FLeft.Canvas().Handle(), 0, 0, SRCCOPY);
    if (!FRight.Empty())
        ::BitBlt(dc, W - FRight.Width(), FTop.Height(), FRight.Width(), FRight.Height(), FRight.Canvas().Handle(), 0, 0, SRCCOPY);
    if (!FBottom.Empty())
        ::BitBlt(dc, 0, H - FBottom.Height(), FBottom.Width(), FBottom.Height(), FBottom.Canvas().Handle(), 0, 0, SRCCOPY);
    ::RestoreDC(dc, saved);
}

void TbsSkinForm::DrawFormIcon() {
    TbsActiveSkinObject* button = FindCommand(TbsStdCommand::cmSysMenu);
    if (!button || FTop.Empty()) return;
    // The form's icon, else the program's, else the system's application icon.
    HWND h = FForm->Handle();
    HICON icon = reinterpret_cast<HICON>(::SendMessageA(h, WM_GETICON, ICON_SMALL, 0));
    if (!icon) icon = reinterpret_cast<HICON>(::SendMessageA(h, WM_GETICON, ICON_BIG, 0));
    if (!icon) icon = ::LoadIconA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1));
    if (!icon) icon = ::LoadIconA(nullptr, IDI_APPLICATION);
    const RECT& r = button->ObjectRect;
    ::DrawIconEx(FTop.Canvas().Handle(), r.left, r.top, icon, RectWidth(r), RectHeight(r), 0, nullptr, DI_NORMAL);
}

// Draws the default frame: the caption band with its buttons is composed off-screen in FTop, and
// the three remaining border strips are filled straight on the window DC.
void TbsSkinForm::PaintDefaultFrame(HDC dc) {
    RECT wr;
    ::GetWindowRect(FForm->Handle(), &wr);
    const int W = RectWidth(wr), H = RectHeight(wr);
    const RECT in = FrameInsets();
    // The caption band with the buttons off-screen first, then the four strips in one go.
    FTop.SetSize(W, in.top);
    TCanvas& c = FTop.Canvas();
    c.Brush().SetColor(clBtnFace);
    c.FillRect({0, 0, W, in.top});
    c.Brush().SetColor(clBtnShadow);
    // The outline is drawn for the full window height, but only its part inside the caption band
    // lands in FTop.
    c.FrameRect({0, 0, W, H});
    for (auto& o : FObjects) {
        if (!o->Visible) continue;
        if (auto* caption = dynamic_cast<TbsSkinCaptionObject*>(o.get())) {
            caption->DrawText(c, 0);
            continue;
        }
        auto* b = dynamic_cast<TbsSkinButtonObject*>(o.get());
        if (!b) continue;
        const RECT& r = o->ObjectRect;
        // A button looks pressed only while it is down and the mouse is over it. It is hot when
        // active or pressed, and a hot button gets a framed, filled background in fixed colours.
        const bool pressed = b->Down && b->MouseIn, hot = o->Active || pressed;
        if (hot) {
            c.Brush().SetColor(8388608);
            c.FrameRect(r);
            c.Brush().SetColor(pressed ? 11899781 : 13811126);
            c.FillRect({r.left + 1, r.top + 1, r.right - 1, r.bottom - 1});
        }
        const TColor ink = o->Enabled ? clBtnText : clBtnShadow;
        c.Pen().SetColor(ink);
        c.Brush().SetColor(ink);
        // The glyphs are drawn with fixed offsets around the button's centre, whatever the
        // button's size.
        const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
        auto line = [&](int x0, int y0, int x1, int y1) {
            c.MoveTo(x0, y0);
            c.LineTo(x1, y1);
        };
        // Only standard buttons report a restored state, which switches the maximize glyph to two
        // overlapping boxes and flips the roll-up arrow.
        const bool restored = dynamic_cast<TbsSkinStdButtonObject*>(b) && static_cast<TbsSkinStdButtonObject*>(b)->Restored();
        switch (o->Command()) {
        case TbsStdCommand::cmClose:
            for (int d = 0; d < 2; ++d) {
                line(cx - 4 + d, cy - 4, cx + 4 + d, cy + 4);
                line(cx + 3 + d, cy - 4, cx - 5 + d, cy + 4);
            }
            break;
        case TbsStdCommand::cmMaximize:
            if (restored) {
                c.FrameRect({cx - 2, cy - 5, cx + 5, cy + 2});
                c.FrameRect({cx - 5, cy - 2, cx + 2, cy + 5});
            } else {
                c.FrameRect({cx - 5, cy - 5, cx + 5, cy + 5});
                c.FillRect({cx - 5, cy - 5, cx + 5, cy - 3});
            }
            break;
        case TbsStdCommand::cmMinimize: c.FillRect({cx - 4, cy + 2, cx + 4, cy + 4}); break;
        case TbsStdCommand::cmSysMenu: c.FillRect({cx - 5, cy - 1, cx + 5, cy + 2}); break;
        case TbsStdCommand::cmRollUp:
            for (int d = 0; d < 4; ++d) line(cx - d, (restored ? cy + 2 - d : cy - 2 + d), cx + d + 1, (restored ? cy + 2 - d : cy - 2 + d));
            break;
        case TbsStdCommand::cmMinimizeToTray:
            c.FillRect({cx - 4, cy + 2, cx + 4, cy + 4});
            c.FillRect({cx - 1, cy - 4, cx + 2, cy - 1});
            break;
        default: break;
        }
    }
    // The client rectangle is clipped out before the caption band is copied and the three strips
    // are filled, so the client area is left untouched.
    const int saved = ::SaveDC(dc);
    ::ExcludeClipRect(dc, in.left, in.top, W - in.right, H - in.bottom);
    ::BitBlt(dc, 0, 0, W, in.top, c.Handle(), 0, 0, SRCCOPY);
    TCanvas border;
    border.SetHandle(dc);
    border.Brush().SetColor(clBtnFace);
    border.FillRect({0, in.top, in.left, H});
    border.FillRect({W - in.right, in.top, W, H});
    border.FillRect({0, H - in.bottom, W, H});
    border.Brush().SetColor(clBtnShadow);
    border.FrameRect({0, 0, W, H});
    // The canvas is detached before it goes out of scope; the DC stays with the caller, who
    // releases it.
    border.SetHandle(nullptr);
    ::RestoreDC(dc, saved);
}

void TbsSkinForm::PaintClientBackground(HDC dc, const RECT& client) {
    TCanvas c;
    c.SetHandle(dc);
    TbsSkinData* skin = SkinData();
    const TPixelImage* tile = nullptr;
    TSkinRect from;
    // The tile comes from the skin's background picture when an index is set, else from the frame
    // picture's client rectangle. With no skin, or an empty source, the area is filled with the
    // button-face colour.
    if (FSkinSupport) {
        if (skin->BGPictureIndex >= 0) {
            if (const TbsBitmap* bg = skin->ActivePicture(skin->BGPictureIndex)) {
                tile = &bg->Image();
                from = {0, 0, bg->Width(), bg->Height()};
            }
        } else if (!skin->ClRect.IsEmpty()) {
            tile = &skin->Picture().Image();
            from = skin->ClRect;
        }
    }
    if (tile && !from.IsEmpty()) {
        // One tile as a bitmap, copied across the client area.
        TPixelImage piece(from.Width(), from.Height());
        CopyPixels(*tile, from, piece, 0, 0);
        TBitmap bmp;
        bmp.Assign(piece);
        // Tiles are laid from the origin, one tile size apart, and the last row and column run
        // past the client edge. A client 300 wide with a 128-wide tile gets tiles at x=0, 128 and
        // 256.
        for (int y = 0; y < client.bottom; y += from.Height())
            for (int x = 0; x < client.right; x += from.Width())
                ::BitBlt(dc, x, y, from.Width(), from.Height(), bmp.Canvas().Handle(), 0, 0, SRCCOPY);
    } else {
        c.Brush().SetColor(clBtnFace);
        c.FillRect(client);
    }
    if (!FLogo.Empty()) {
        FLogo.SetTransparent(LogoBitMapTransparent);
        // The logo is centred, and its position is clamped to 0, so a logo larger than the client
        // starts at the top-left corner.
        c.Draw(std::max(0L, (client.right - FLogo.Width()) / 2), std::max(0L, (client.bottom - FLogo.Height()) / 2), FLogo);
    }
    c.SetHandle(nullptr);
}

bool TbsSkinForm::HookPaintBackground(TCanvas& canvas) {
    PaintClientBackground(canvas.Handle(), FForm->ClientRect());
    return true;
}

// Adjusts the creation style for every window the form creates, so the caption is off even before
// WM_CREATE.
void TbsSkinForm::HookCreateParams(DWORD& style, DWORD& exStyle) {
    // The system draws no caption: the frame is ours. The sizing border stays, so the
    // system still runs its sizing loop from our hit codes.
    style &= ~WS_CAPTION;
}

// ---- the hook

void TbsSkinForm::HookMessage(TMessage& m) {
    // Moves, size changes, activation changes and clicks close an open skinned menu before the
    // message is handled.
    if (FSkinMenu.Visible() && ClosesMenu(m.Msg)) FSkinMenu.Hide();
    switch (m.Msg) {
    case WM_CREATE:
        // The default creation runs first, and then the caption the system added is taken off.
        FForm->PreviousWndProc(m);
        RemoveSystemCaption();
        return;
    case WM_NCCALCSIZE: {
        if (!HasBorder()) break;
        // With a non-zero wParam, lParam points to NCCALCSIZE_PARAMS and its first rectangle is
        // the one to shrink. Otherwise lParam is the rectangle itself.
        RECT* r = m.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(m.LParam)->rgrc[0] : reinterpret_cast<RECT*>(m.LParam);
        const RECT in = FrameInsets();
        r->left += in.left;
        r->top += in.top;
        // The clamp keeps the client from having a negative size. With insets of 4 each, a
        // 400-wide window gets a client from 4 to 396, while a window only 6 wide gets right =
        // left = 4.
        r->right = std::max(r->left, r->right - in.right);
        r->bottom = std::max(r->top, r->bottom - in.bottom);
        m.Result = 0;
        return;
    }
    case WM_NCPAINT:
        // The whole frame is painted here, and the default handler is skipped so the system border
        // is never drawn over it.
        if (!HasBorder()) break;
        PaintWindowFrame();
        m.Result = 0;
        return;
    case WM_NCACTIVATE:
        // The default handler is never called, so the system does not paint its own active or
        // inactive caption. Returning 1 lets the activation change go ahead.
        FActive = m.WParam != 0;
        UpdateCaptionActive();
        if (!FActive) SetActiveObject(-1);
        RepaintFrame();
        if (FActive && OnActivate) OnActivate(this);
        if (!FActive && OnDeActivate) OnDeActivate(this);
        m.Result = 1;
        return;
    case WM_ACTIVATE:
        FForm->PreviousWndProc(m);
        // Hover state from before the activation change is cleared once the system has handled it.
        ForgetObjects();
        UpdateCaptionActive();
        return;
    case WM_NCHITTEST: {
        if (!HasBorder()) break;
        const POINT p = WindowPoint(m.LParam);
        const TbsFrameHit hit = HitTest(p.x, p.y);
        m.Result = HitCode(hit);
        // A hit on an object starts polling, because the cursor leaving the frame has to end the
        // hover; a running timer is not started twice.
        if (hit == TbsFrameHit::Object && !FMouseTimer) {
            TestActive(p.x, p.y);
            FMouseTimer = ::SetTimer(FForm->Handle(), kMouseTimerId, 50, nullptr) != 0;
        }
        return;
    }
    case WM_NCMOUSEMOVE: {
        const POINT p = WindowPoint(m.LParam);
        // While an object holds the capture, it gets every move. Otherwise hover is tested only
        // while the form is active.
        if (FCaptureObject >= 0) {
            Object(FCaptureObject)->MouseMove(p.x, p.y);
        } else {
            if (FActive) TestActive(p.x, p.y);
            if (FActiveObject >= 0) Object(FActiveObject)->MouseMove(p.x, p.y);
        }
        if (FActiveObject >= 0 && OnMouseMoveEvent) OnMouseMoveEvent(this, Object(FActiveObject)->Name());
        m.Result = 0;
        return;
    }
    case WM_NCLBUTTONDOWN:
        HandleNCButtonDown(m, TMouseButton::mbLeft);
        return;
    case WM_NCRBUTTONDOWN:
        HandleNCButtonDown(m, TMouseButton::mbRight);
        return;
    case WM_MOUSEMOVE:
        // While an object holds the capture, the mouse arrives as client messages, so the client
        // point is shifted by the insets into window coordinates. Client (5,-10) with insets
        // (4,30) becomes (9,20) in the caption band.
        if (FCaptureObject >= 0) {
            const RECT in = FrameInsets();
            Object(FCaptureObject)->MouseMove(static_cast<short>(LOWORD(m.LParam)) + in.left,
                                              static_cast<short>(HIWORD(m.LParam)) + in.top);
            return;
        }
        break;
    case WM_NCLBUTTONUP:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        if (FCaptureObject >= 0) {
            POINT p;
            if (m.Msg == WM_NCLBUTTONUP) {
                p = WindowPoint(m.LParam);
            } else {
                const RECT in = FrameInsets();
                p = {static_cast<short>(LOWORD(m.LParam)) + in.left, static_cast<short>(HIWORD(m.LParam)) + in.top};
            }
            // The capture is cleared before the object's MouseUp runs, so a handler that starts a
            // new capture or rebuilds the objects finds no old capture index.
            const int index = FCaptureObject;
            FCaptureObject = -1;
            if (::GetCapture() == FForm->Handle()) ::ReleaseCapture();
            TbsActiveSkinObject* o = Object(index);
            if (OnMouseUpEvent) OnMouseUpEvent(this, o->Name());
            o->MouseUp(p.x, p.y, m.Msg == WM_RBUTTONUP ? TMouseButton::mbRight : TMouseButton::mbLeft);
            TestActive(p.x, p.y);
            m.Result = 0;
            return;
        }
        // A non-client left release without a capture is swallowed and does not reach the default
        // handler.
        if (m.Msg == WM_NCLBUTTONUP) {
            m.Result = 0;
            return;
        }
        break;
    case WM_CAPTURECHANGED:
        // Losing the capture to another window cancels the press: the button is lifted and no
        // MouseUp or click follows.
        if (FCaptureObject >= 0 && reinterpret_cast<HWND>(m.LParam) != FForm->Handle()) {
            if (auto* b = dynamic_cast<TbsSkinButtonObject*>(Object(FCaptureObject))) b->Down = false;
            FCaptureObject = -1;
            RepaintFrame();
        }
        break;
    case WM_NCLBUTTONDBLCLK: {
        const POINT p = WindowPoint(m.LParam);
        TestActive(p.x, p.y);
        // An object hit is a double-click on it. On the caption of a sizable form, a minimized
        // window is restored, a normal one is maximized if it has that border icon, and a
        // maximized one is restored unless it was rolled up before; any other case toggles
        // roll-up.
        if (m.WParam == HTOBJECT && FActiveObject >= 0) {
            Object(FActiveObject)->DblClick();
        } else if (m.WParam == HTCAPTION && Sizable()) {
            const bool iconic = ::IsIconic(FForm->Handle()) || FWindowState == 1;
            if (iconic) Restore();
            else if (FWindowState == 0 && !FRollUp && (FBorderIcons & biSkinMaximize)) Maximize();
            else if (FWindowState == 2 && !FMaxRollUp) Restore();
            else SetRollUp(!FRollUp);
        }
        m.Result = 0;
        return;
    }
    case WM_GETMINMAXINFO: {
        // The default fills the structure first, and then the track and maximized sizes from the
        // frame's limits replace its values.
        FForm->PreviousWndProc(m);
        auto* mmi = reinterpret_cast<MINMAXINFO*>(m.LParam);
        const RECT wa = WorkArea(MaximizeOnFullScreen);
        const TbsTrackSize t = FrameTrackSize(SkinData(), SizeLimits, FWindowState == 1, FRollUp, RectWidth(wa), RectHeight(wa));
        mmi->ptMinTrackSize = {t.MinWidth, t.MinHeight};
        mmi->ptMaxTrackSize = {t.MaxWidth, t.MaxHeight};
        mmi->ptMaxSize = {t.MaxWidth, t.MaxHeight};
        mmi->ptMaxPosition = {wa.left, wa.top};
        m.Result = 0;
        return;
    }
    case WM_SIZE: {
        CloseMenu();
        FForm->PreviousWndProc(m);
        // The new shape now; the frame itself is painted by the WM_NCPAINT the size change brings.
        if (FForm->HandleAllocated() && m.WParam != SIZE_MINIMIZED) {
            LayoutObjects();
            UpdateRegion();
        }
        return;
    }
    case WM_ENTERSIZEMOVE:
    case WM_EXITSIZEMOVE: {
        const bool entering = m.Msg == WM_ENTERSIZEMOVE;
        // Entering a move or size loop stops hover polling and clears hover. The full-drag setting
        // is read once per loop, and it defaults to on if the query fails.
        if (entering) {
            ::KillTimer(FForm->Handle(), kMouseTimerId);
            FMouseTimer = false;
            ForgetObjects();
            BOOL full = TRUE;
            ::SystemParametersInfoA(SPI_GETDRAGFULLWINDOWS, 0, &full, 0);
            FFullDrag = full != FALSE;
        }
        // FSizeMove is set before the default handler runs, so MouseTimer and the skin hit test
        // see the loop; after the loop, the frame is repainted.
        FSizeMove = entering;
        FForm->PreviousWndProc(m);
        if (!entering) RepaintFrame();
        return;
    }
    case WM_MOVING:
        // While Magnetic is set, the dragged rectangle is snapped to the work area's edges within
        // MagneticSize, and the default handler is skipped.
        if (Magnetic) {
            RECT* r = reinterpret_cast<RECT*>(m.LParam);
            TSkinRect s = ToSkinRect(*r);
            SnapToWorkArea(s, ToSkinRect(WorkArea(false)), MagneticSize);
            *r = {s.Left, s.Top, s.Right, s.Bottom};
            m.Result = TRUE;
            return;
        }
        break;
    case WM_ERASEBKGND:
        // The client background is painted with the rest of the client, off-screen.
        m.Result = 1;
        return;
    case WM_SETTEXT:
        // The default handler stores the new text first, so the repainted caption shows it.
        FForm->PreviousWndProc(m);
        RepaintFrame();
        return;
    case WM_SHOWWINDOW:
        FForm->PreviousWndProc(m);
        // Showing the window recalculates the frame, so the insets apply even if the style changed
        // while it was hidden.
        if (m.WParam)
            ::SetWindowPos(FForm->Handle(), nullptr, 0, 0, 0, 0,
                           SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    case WM_SETCURSOR:
        // Non-client hits other than the sizing edges are reported as client hits, so the form's
        // own cursor shows over the frame instead of the default one.
        if (UseFormCursorInNCArea && reinterpret_cast<HWND>(m.WParam) == FForm->Handle() && !IsSizingCode(LOWORD(m.LParam)))
            m.LParam = MAKELPARAM(HTCLIENT, HIWORD(m.LParam));
        break;
    case WM_CONTEXTMENU: {
        // The frame opens its own system menu on the right button; the system's must not follow.
        if (reinterpret_cast<HWND>(m.WParam) == FForm->Handle() && m.LParam != -1) {
            const POINT p = WindowPoint(m.LParam);
            const RECT in = FrameInsets();
            if (!PtInRectR({in.left, in.top, FFrameWidth - in.right, FFrameHeight - in.bottom}, p.x, p.y)) {
                m.Result = 0;
                return;
            }
        }
        break;
    }
    case WM_SYSCOMMAND:
        // The low four bits of a system command are masked off, so only the command itself is
        // compared.
        switch (m.WParam & 0xFFF0) {
        case SC_KEYMENU:
            // No system menu loop: Alt+Space opens the skinned system menu, other keys close it.
            if (m.LParam == ' ') {
                // With a skin and a visible system-menu button, the menu opens under the button,
                // converted to screen coordinates; otherwise it opens at the client area's
                // top-left corner.
                if (TbsActiveSkinObject* b = FindCommand(TbsStdCommand::cmSysMenu); b && FSkinSupport) {
                    RECT wr, anchor = b->ObjectRect;
                    ::GetWindowRect(FForm->Handle(), &wr);
                    ::OffsetRect(&anchor, wr.left, wr.top);
                    TrackSystemMenuUnder(anchor);
                } else {
                    RECT wr;
                    ::GetWindowRect(FForm->Handle(), &wr);
                    TrackSystemMenu(wr.left + FrameInsets().left, wr.top + FrameInsets().top);
                }
            } else {
                CloseMenu();
            }
            m.Result = 0;
            return;
        case SC_MOUSEMENU:
            // The system's own mouse-driven system menu is suppressed; the skinned one opens from
            // the right-press handling.
            m.Result = 0;
            return;
        case SC_MAXIMIZE:
            Maximize();
            return;
        case SC_MOVE:
            // A maximized window cannot be moved by the system's move command.
            if (FWindowState == 2) {
                m.Result = 0;
                return;
            }
            break;
        case SC_RESTORE:
            // Only the component's own minimized or maximized states are restored here; a window
            // the system minimized goes to the default handler.
            if (FWindowState != 0 && !::IsIconic(FForm->Handle())) {
                Restore();
                return;
            }
            break;
        case SC_MINIMIZE:
            Minimize();
            return;
        }
        break;
    case WM_TIMER:
        if (m.WParam == kMouseTimerId) {
            MouseTimer();
            return;
        }
        if (m.WParam == kMorphTimerId) {
            MorphTimer();
            return;
        }
        // The animation timer's ticks are swallowed here and are not passed on.
        if (m.WParam == kAnimationTimerId) return;
        break;
    case WM_DESTROY:
        StopTimers();
        CloseMenu();
        break;
    case SkinChanging: {
        // Before the data changes, a form using that data drops its objects and timers and falls
        // back to the default frame, and the message is then passed on to the child controls.
        auto* data = reinterpret_cast<TbsSkinData*>(m.WParam);
        if (data && data == SkinData()) {
            FSkinSupport = false;
            StopTimers();
            FObjects.clear();
            FActiveObject = FOldActiveObject = FCaptureObject = -1;
        }
        PassSkinMessage(FForm, SkinChanging, data, m.LParam);
        return;
    }
    case SkinChanged: {
        auto* data = reinterpret_cast<TbsSkinData*>(m.WParam);
        // The skin is applied again only when the changed data is this form's; child controls get
        // the message in every case.
        if (data && data == SkinData()) ApplySkin();
        PassSkinMessage(FForm, SkinChanged, data, m.LParam);
        return;
    }
    case SkinChangedFinal:
        PassSkinMessage(FForm, SkinChangedFinal, reinterpret_cast<TbsSkinData*>(m.WParam), m.LParam);
        return;
    case StringsChanged:
        // Objects are rebuilt, so hints pick up the new resource strings, before the child
        // controls are told.
        RebuildObjects();
        PassSkinMessage(FForm, StringsChanged, reinterpret_cast<TbsSkinData*>(m.WParam), m.LParam);
        return;
    }
    // Every case that breaks out of the switch, and every unhandled message, goes on to the form's
    // previous window procedure.
    FForm->PreviousWndProc(m);
}

}  // namespace corvelle
