/*
 * Implements component ownership, the control tree and the window-message plumbing beneath the
 * toolkit's controls. TComponent keeps an owner/owned list and symmetric free-notification lists,
 * and its destructor deletes everything it owns. TControl holds bounds, alignment, anchors, font,
 * colour and visibility; property setters turn changes into CM_* messages that Perform sends
 * synchronously through the virtual WndProc. TWinControl creates its window lazily (ancestors
 * first) and routes every system message through StdWndProc, which finds the control in a
 * process-wide table. It also reflects child notifications back to the child as CN_BASE-offset
 * messages and forwards mouse input to windowless children. Handles can be destroyed and rebuilt
 * (reparenting, Unicode switch, RecreateWnd), and DestroyWnd saves the window text so the new
 * window is created with it.
 */
#include "Controls.h"

#include <algorithm>
#include <unordered_map>

#include "Forms.h"
#include "ShellItem.h"
#include "SyncObjects.h"

namespace corvelle {

namespace {

// Window property under which each control's pointer is also stored on its window.
const char* const kControlProp = "CorvelleControl";
// Prefix of the classes registered for controls that name no window class of their own;
// ClassNameForStyle appends the class style in hex.
const char* const kWindowClass = "CorvelleWindow";
// Control whose CreateWindowExA call is running on this thread. Messages sent during creation
// arrive before the call returns the handle, so StdWndProc uses this to adopt the new window on
// its first message.
thread_local TWinControl* gCreating = nullptr;

// Every message to a control's window looks its control up. Window properties live in the
// window server on some systems (a round trip per look-up, a tenth of a millisecond under
// Wine, which a list of 10,000 rows asking for each row's text pays 10,000 times), so the
// controls are also kept in a table of this process. The property stays for tools that
// inspect the windows.
class TControlTable {
public:
    // Writes both stores; adding a window that is already present overwrites its map entry. The
    // property is set outside the lock, and only the map is guarded by FLock.
    void Add(HWND wnd, TWinControl* control) {
        ::SetPropA(wnd, kControlProp, control);
        TLockGuard guard(FLock);
        FControls[wnd] = control;
    }
    // Removing a window that was never added leaves the map unchanged, because erase by key is
    // then a no-op.
    void Remove(HWND wnd) {
        ::RemovePropA(wnd, kControlProp);
        TLockGuard guard(FLock);
        FControls.erase(wnd);
    }
    // Returns null for any window that was never added or has already been removed.
    TWinControl* Find(HWND wnd) {
        TLockGuard guard(FLock);
        auto it = FControls.find(wnd);
        return it == FControls.end() ? nullptr : it->second;
    }

private:
    TCriticalSection FLock;
    std::unordered_map<HWND, TWinControl*> FControls;
};

TControlTable& ControlTable() {
    static TControlTable* table = new TControlTable;  // never destroyed: windows may outlive statics
    return *table;
}

// The class style is formatted in uppercase hex without padding; for example, 0x8 gives
// "CorvelleWindow8", so each distinct style gets its own class.
std::string ClassNameForStyle(UINT classStyle) { return Format("%s%X", kWindowClass, classStyle); }

// Registers each name at most once per module: if the class already exists, the early return keeps
// the first registration.
void RegisterToolkitClass(const std::string& name, UINT classStyle, WNDPROC proc) {
    WNDCLASSEXA wc{};
    HINSTANCE inst = ::GetModuleHandleA(nullptr);
    if (::GetClassInfoExA(inst, name.c_str(), &wc)) return;
    // GetClassInfoExA may have written into wc, so it is reset before the new class is described.
    wc = WNDCLASSEXA{};
    wc.cbSize = sizeof wc;
    wc.style = classStyle;
    wc.lpfnWndProc = proc;
    wc.hInstance = inst;
    wc.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    // The program's icon, when the executable has one; a form's own icon replaces it.
    wc.hIcon = ::LoadIconA(inst, "MAINICON");
    wc.lpszClassName = name.c_str();
    // A failed registration surfaces as EOutOfResources, which CreateWindowHandle does not catch.
    if (!::RegisterClassExA(&wc)) throw EOutOfResources(Format("Cannot register window class %s", name.c_str()));
}

}  // namespace

// Turns the key flags of a mouse message's wParam into a shift state. Alt is not among those
// flags, so it is read from the keyboard state, where a negative value means the key is down.
TShiftState KeysToShiftState(WPARAM keys) {
    TShiftState s = 0;
    if (keys & MK_SHIFT) s |= ssShift;
    if (keys & MK_CONTROL) s |= ssCtrl;
    if (keys & MK_LBUTTON) s |= ssLeft;
    if (keys & MK_RBUTTON) s |= ssRight;
    if (keys & MK_MBUTTON) s |= ssMiddle;
    if (::GetKeyState(VK_MENU) < 0) s |= ssAlt;
    return s;
}

// Reads only the keyboard modifiers (Shift, Ctrl, Alt) from the thread's key state; mouse buttons
// are never included.
TShiftState KeyboardShiftState() {
    TShiftState s = 0;
    if (::GetKeyState(VK_SHIFT) < 0) s |= ssShift;
    if (::GetKeyState(VK_CONTROL) < 0) s |= ssCtrl;
    if (::GetKeyState(VK_MENU) < 0) s |= ssAlt;
    return s;
}

// Returns the character after the first single '&' and skips "&&" pairs. For example, "Save &&
// &Exit" gives 'E', while "A&&B" gives 0. A trailing '&' is ignored because the loop stops before
// the last character.
char AcceleratorChar(const std::string& caption) {
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] == '&') {
            ++i;
            continue;
        }
        return caption[i + 1];
    }
    return 0;
}

// Turns "&&" into a literal '&' and drops every single '&', including a trailing one; for example,
// "&File && Edit" becomes "File & Edit".
std::string StripHotkey(const std::string& caption) {
    std::string out;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += caption[i];
    }
    return out;
}

// ---- TComponent

TComponent::TComponent(TComponent* owner) {
    // Joining the owner's list means the owner deletes this component when the owner is destroyed.
    if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
    // Flagged first so that RemoveComponent calls reaching this component during teardown send no
    // opRemove notifications.
    FState |= csDestroying;
    // Tell everyone holding a reference, then free what we own (newest first).
    std::vector<TComponent*> notifies;
    // Swapping empties the list before any handler runs, so a Notification handler that calls
    // RemoveFreeNotification on this component finds nothing to change.
    notifies.swap(FFreeNotifies);
    for (TComponent* c : notifies) {
        auto& back = c->FFreeNotifies;
        // The peer's back-reference is dropped before it is notified, so the peer never reaches
        // this component again.
        back.erase(std::remove(back.begin(), back.end(), this), back.end());
        c->Notification(this, TOperation::opRemove);
    }
    // Owned components are deleted newest first. Each one's FOwner is cleared before delete, so
    // its destructor does not call RemoveComponent on this owner.
    while (!FComponents.empty()) {
        TComponent* c = FComponents.back();
        FComponents.pop_back();
        c->FOwner = nullptr;
        delete c;
    }
    if (FOwner) FOwner->RemoveComponent(this);
}

// Searches only the directly owned components, case-insensitively through SameText; the first
// match wins, and the result is null when none matches.
TComponent* TComponent::FindComponent(const std::string& name) const {
    for (TComponent* c : FComponents)
        if (SameText(c->FName, name)) return c;
    return nullptr;
}

// A component that belongs to another owner is removed there first, so it is in at most one
// owner's list; the opInsert notification follows.
void TComponent::InsertComponent(TComponent* component) {
    if (component->FOwner) component->FOwner->RemoveComponent(component);
    FComponents.push_back(component);
    component->FOwner = this;
    Notification(component, TOperation::opInsert);
}

// Components not in the list are ignored. While this owner is being destroyed, no opRemove
// notification is sent.
void TComponent::RemoveComponent(TComponent* component) {
    auto it = std::find(FComponents.begin(), FComponents.end(), component);
    if (it == FComponents.end()) return;
    FComponents.erase(it);
    component->FOwner = nullptr;
    if (!IsDestroying()) Notification(component, TOperation::opRemove);
}

// Sets csLoading recursively on every owned component.
void TComponent::BeginLoading() {
    FState |= csLoading;
    for (TComponent* c : FComponents) c->BeginLoading();
}

// Owned components finish first, so Loaded runs bottom-up, and only on components that were still
// flagged as loading.
void TComponent::EndLoading() {
    for (TComponent* c : FComponents) c->EndLoading();
    if (FState & csLoading) {
        FState &= ~csLoading;
        Loaded();
    }
}

// Each side records the other, without duplicates; a null or self argument is ignored. Whichever
// of the two is destroyed first notifies the survivor through its destructor.
void TComponent::FreeNotification(TComponent* other) {
    if (!other || other == this) return;
    if (std::find(other->FFreeNotifies.begin(), other->FFreeNotifies.end(), this) == other->FFreeNotifies.end())
        other->FFreeNotifies.push_back(this);
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), other) == FFreeNotifies.end())
        FFreeNotifies.push_back(other);
}

// Undoes FreeNotification in both directions; entries that are absent are simply not found.
void TComponent::RemoveFreeNotification(TComponent* other) {
    if (!other) return;
    auto drop = [](std::vector<TComponent*>& v, TComponent* c) { v.erase(std::remove(v.begin(), v.end(), c), v.end()); };
    drop(other->FFreeNotifies, this);
    drop(FFreeNotifies, other);
}

// ---- TControl

TControl::TControl(TComponent* owner) : TComponent(owner) {
    // A font change made by anyone except the inherited-font copies (marked by FSettingParentFont)
    // breaks the link to the parent's font.
    FFont.OnChange = [this](TObject*) {
        if (!FSettingParentFont) FParentFont = false;
        Perform(CM_FONTCHANGED);
    };
}

TControl::~TControl() {
    SetDestroying();
    // The parent's control and tab lists must never keep a pointer to a dead control.
    if (FParent) FParent->RemoveControl(this);
}

// The old parent forgets the control before the new one inserts it. With ParentFont set, the
// parent's font is copied under FSettingParentFont so that ParentFont stays true. Anchor distances
// are then measured against the new parent's client area.
void TControl::SetParent(TWinControl* parent) {
    if (parent == FParent) return;
    if (parent == this) throw EInvalidOperation("A control cannot have itself as its parent");
    if (FParent) FParent->RemoveControl(this);
    if (parent) {
        parent->InsertControl(this);
        if (FParentFont) {
            FSettingParentFont = true;
            FFont.Assign(parent->Font());
            FSettingParentFont = false;
        }
        UpdateAnchorRules();
    }
}

void TControl::SetBounds(int left, int top, int width, int height) {
    // Negative sizes are clamped to 0 before the no-change test.
    width = std::max(0, width);
    height = std::max(0, height);
    if (left == FLeft && top == FTop && width == FWidth && height == FHeight) return;
    bool sized = width != FWidth || height != FHeight;
    // The parent is invalidated before and after the move, so both the old and the new area
    // repaint.
    if (FParent && FVisible) FParent->Invalidate();
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
    // Anchor distances are only recorded when the parent is not aligning. This keeps positions set
    // by AlignControls from overwriting the distances the anchors should keep.
    if (FParent && FParent->FAlignLevel == 0) UpdateAnchorRules();
    BoundsChanged();
    if (FParent && FVisible) {
        FParent->Invalidate();
        if (FAlign != TAlign::alNone) FParent->Realign();
    }
    if (sized) Resize();
}

// For example, a parent client area 400 wide with Left 10 and Width 100 gives FAnchorRight 290,
// and AlignControls later keeps that gap to the right edge.
void TControl::UpdateAnchorRules() {
    if (!FParent) return;
    RECT pr = FParent->ClientRect();
    FAnchorRight = RectWidth(pr) - (FLeft + FWidth);
    FAnchorBottom = RectHeight(pr) - (FTop + FHeight);
}

// The difference between the wanted and current client size is added to the outer size, so borders
// are preserved. For example, with Width 200, client width 196 and a wanted width 300, the new
// Width is 304.
void TControl::SetClientSize(int width, int height) {
    RECT c = ClientRect();
    SetBounds(FLeft, FTop, FWidth + width - RectWidth(c), FHeight + height - RectHeight(c));
}

// A windowed control with a handle asks the system directly. A windowless one adds its own offset
// and recurses into its parent. A control without a parent returns the point unchanged.
POINT TControl::ClientToScreen(POINT p) const {
    POINT origin{FLeft, FTop};
    if (auto* w = dynamic_cast<const TWinControl*>(this); w && w->FHandle) {
        ::ClientToScreen(w->FHandle, &p);
        return p;
    }
    if (FParent) {
        p.x += origin.x;
        p.y += origin.y;
        return FParent->ClientToScreen(p);
    }
    return p;
}

// This is the reverse of ClientToScreen: the parent converts first, then this control's offset is
// subtracted.
POINT TControl::ScreenToClient(POINT p) const {
    if (auto* w = dynamic_cast<const TWinControl*>(this); w && w->FHandle) {
        ::ScreenToClient(w->FHandle, &p);
        return p;
    }
    if (FParent) {
        p = FParent->ScreenToClient(p);
        p.x -= FLeft;
        p.y -= FTop;
    }
    return p;
}

void TControl::SetAlign(TAlign align) {
    if (align == FAlign) return;
    FAlign = align;
    if (FParent) FParent->Realign();
}

void TControl::SetAnchors(TAnchors anchors) {
    // The anchor distances are taken from the control's position at the moment the anchors are
    // set.
    FAnchors = anchors;
    UpdateAnchorRules();
}

void TControl::SetVisible(bool visible) {
    if (visible == FVisible) return;
    FVisible = visible;
    // The notification goes first, so a windowed control shows or hides its window before the
    // parent realigns around it.
    Perform(CM_VISIBLECHANGED, visible);
    if (FParent) {
        FParent->Invalidate();
        FParent->Realign();
    }
}

// A windowless control is showing only when it and every ancestor are visible; TWinControl
// overrides this with the window's own visibility.
bool TControl::Showing() const { return FVisible && FParent && FParent->Showing(); }

void TControl::SetEnabled(bool enabled) {
    if (enabled == FEnabled) return;
    FEnabled = enabled;
    Perform(CM_ENABLEDCHANGED, enabled);
}

void TControl::SetText(const std::string& text) {
    if (text == FText) return;
    FText = text;
    Perform(CM_TEXTCHANGED);
}

void TControl::SetParentFont(bool value) {
    FParentFont = value;
    if (value && FParent) {
        FSettingParentFont = true;
        FFont.Assign(FParent->Font());
        FSettingParentFont = false;
    }
}

void TControl::SetColor(TColor color) {
    if (color == FColor) return;
    FColor = color;
    Perform(CM_COLORCHANGED);
}

bool TControl::MouseCapture() const {
    if (auto* w = dynamic_cast<const TWinControl*>(this)) return w->FHandle && ::GetCapture() == w->FHandle;
    // A windowless control holds the capture through its parent's window and is recorded as the
    // parent's FCaptureControl.
    return FParent && FParent->FCaptureControl == this && ::GetCapture() == FParent->FHandle;
}

// For a windowed control, capturing calls Handle(), which creates the window if it is missing. For
// a windowless control, the parent window takes the capture and the parent's WndProc routes every
// mouse message to FCaptureControl.
void TControl::SetMouseCapture(bool capture) {
    if (auto* w = dynamic_cast<TWinControl*>(this)) {
        if (capture) ::SetCapture(w->Handle());
        else if (w->FHandle && ::GetCapture() == w->FHandle) ::ReleaseCapture();
        return;
    }
    if (!FParent) return;
    if (capture) {
        FParent->FCaptureControl = this;
        ::SetCapture(FParent->Handle());
    } else if (FParent->FCaptureControl == this) {
        FParent->FCaptureControl = nullptr;
        if (::GetCapture() == FParent->FHandle) ::ReleaseCapture();
    }
}

void TControl::Invalidate() {
    // Windowless controls draw on their parent, so only their bounds in the parent's client area
    // are invalidated; without a parent window nothing happens.
    if (FParent && FParent->FHandle) {
        RECT r = BoundsRect();
        ::InvalidateRect(FParent->FHandle, &r, FALSE);
    }
}

void TControl::Update() {
    if (FParent) FParent->Update();
}

void TControl::BringToFront() {
    if (!FParent) return;
    // Moves the control to the end of the parent's list. Painting goes in list order and
    // ControlAtPos searches from the end, so the last entry is drawn and hit-tested on top.
    auto& v = FParent->FControls;
    auto it = std::find(v.begin(), v.end(), this);
    if (it != v.end()) {
        v.erase(it);
        v.push_back(this);
    }
    if (auto* w = dynamic_cast<TWinControl*>(this); w && w->FHandle)
        ::SetWindowPos(w->FHandle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Invalidate();
}

// Dispatches synchronously through this control's own WndProc, bypassing the message queue; the
// result is 0 unless a handler sets it.
LRESULT TControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam) {
    TMessage m{msg, wParam, lParam, 0};
    WndProc(m);
    return m.Result;
}

// Walks up to the root control; the result is null unless that root is a TCustomForm.
TCustomForm* TControl::GetParentForm() const {
    const TControl* c = this;
    while (c->FParent) c = c->FParent;
    return dynamic_cast<TCustomForm*>(const_cast<TControl*>(c));
}

// The base version only sizes the bitmap and draws nothing.
void TControl::PaintToBitmap(TBitmap& bitmap) { bitmap.SetSize(FWidth, FHeight); }

void TControl::DoClick() {
    if (OnClick) OnClick(this);
}

void TControl::DblClick() {
    if (OnDblClick) OnDblClick(this);
}

void TControl::Resize() {
    if (OnResize) OnResize(this);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
    if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::HandleMouseMessage(TMessage& m) {
    // Coordinates are sign-extended through short because they can be negative when the mouse is
    // captured and outside the window.
    int x = static_cast<short>(LOWORD(m.LParam));
    int y = static_cast<short>(HIWORD(m.LParam));
    TShiftState shift = KeysToShiftState(m.WParam);
    switch (m.Msg) {
    case WM_MOUSEMOVE:
        MouseMove(shift, x, y);
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // Capturing on press means the release is delivered here even outside the control, which
        // ends the gesture.
        if (FCaptureMouse) SetMouseCapture(true);
        FClicked = true;
        // On a double-click, DblClick fires before MouseDown, and MouseDown receives ssDouble.
        if (m.Msg == WM_LBUTTONDBLCLK) {
            shift |= ssDouble;
            DblClick();
        }
        MouseDown(TMouseButton::mbLeft, shift, x, y);
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        MouseDown(TMouseButton::mbRight, shift, x, y);
        break;
    case WM_MBUTTONDOWN:
        MouseDown(TMouseButton::mbMiddle, shift, x, y);
        break;
    case WM_LBUTTONUP: {
        // A click fires only when the press started here (FClicked), FClickOnMouseUp is set, and
        // the release lies inside the client rectangle.
        bool clicked = FClicked;
        FClicked = false;
        RECT r = ClientRect();
        if (clicked && FClickOnMouseUp && PtInRectR(r, x, y)) DoClick();
        MouseUp(TMouseButton::mbLeft, shift, x, y);
        // Released last, so that the release is handled as part of the same gesture.
        if (FCaptureMouse && MouseCapture()) SetMouseCapture(false);
        break;
    }
    case WM_RBUTTONUP:
        MouseUp(TMouseButton::mbRight, shift, x, y);
        break;
    case WM_MBUTTONUP:
        MouseUp(TMouseButton::mbMiddle, shift, x, y);
        break;
    }
}

// Mouse messages become events and then still reach DefaultHandler. CM_* notifications return
// without default handling. WM_CANCELMODE forgets a pending press, so a later release produces no
// click.
void TControl::WndProc(TMessage& m) {
    switch (m.Msg) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        HandleMouseMessage(m);
        break;
    case CM_MOUSEENTER:
        // The guards make enter and leave fire once per transition, even though TWinControl sends
        // CM_MOUSEENTER on every mouse move.
        if (!FMouseInControl) {
            FMouseInControl = true;
            MouseEnter();
        }
        return;
    case CM_MOUSELEAVE:
        if (FMouseInControl) {
            FMouseInControl = false;
            MouseLeave();
        }
        return;
    case CM_ENABLEDCHANGED:
        EnabledChanged();
        return;
    case CM_VISIBLECHANGED:
        VisibleChanged();
        return;
    case CM_TEXTCHANGED:
        TextChanged();
        return;
    case CM_FONTCHANGED:
        FontChanged();
        return;
    case CM_COLORCHANGED:
        ColorChanged();
        return;
    case WM_CANCELMODE:
        FClicked = false;
        break;
    }
    DefaultHandler(m);
}

// ---- TWinControl

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
    SetDestroying();
    // The parent form's ControlRemoved is called before anything is torn down.
    if (TCustomForm* form = GetParentForm(); form && form != this) form->ControlRemoved(this);
    // Children die with their parent, whoever owns them.
    while (!FControls.empty()) {
        TControl* c = FControls.back();
        delete c;
    }
    if (FHandle) DestroyWnd();
    // Leave the parent while still a windowed control, so it forgets every reference.
    if (Parent()) Parent()->RemoveControl(this);
}

// Looks the control up only through the table; a null handle gives null.
TWinControl* TWinControl::FindControl(HWND wnd) {
    if (!wnd) return nullptr;
    return ControlTable().Find(wnd);
}

// When both windows exist, the window is moved with ::SetParent and keeps its state. Otherwise the
// handle tree is destroyed (DestroyWnd saves the text) and rebuilt only if the new parent has a
// window. Under a parent without a window, the control stays windowless until HandleNeeded.
void TWinControl::SetParent(TWinControl* parent) {
    if (parent == Parent()) return;
    if (FHandle && parent && parent->FHandle) {
        TControl::SetParent(parent);
        ::SetParent(FHandle, parent->FHandle);
        ::SetWindowPos(FHandle, nullptr, FLeft, FTop, FWidth, FHeight, SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    if (FHandle) DestroyHandleTree();
    TControl::SetParent(parent);
    if (parent && parent->FHandle) CreateHandleTree();
}

void TWinControl::InsertControl(TControl* control) {
    FControls.push_back(control);
    control->FParent = this;
    // Windowed children also join the end of the tab list, so the default tab order is insertion
    // order.
    if (auto* w = dynamic_cast<TWinControl*>(control)) FTabList.push_back(w);
    if (control->FAlign != TAlign::alNone) Realign();
}

void TWinControl::RemoveControl(TControl* control) {
    // Clearing these pointers means the parent never routes mouse input to a control it no longer
    // contains.
    if (FMouseControl == control) FMouseControl = nullptr;
    if (FCaptureControl == control) FCaptureControl = nullptr;
    FControls.erase(std::remove(FControls.begin(), FControls.end(), control), FControls.end());
    // Compared as plain controls: a control being destroyed is no TWinControl any more.
    FTabList.erase(std::remove_if(FTabList.begin(), FTabList.end(),
                                  [control](TWinControl* w) { return static_cast<TControl*>(w) == control; }),
                   FTabList.end());
    if (auto* w = dynamic_cast<TWinControl*>(control)) {
        if (TCustomForm* form = GetParentForm()) form->ControlRemoved(w);
        // A removed child's window is destroyed here unless this parent is itself being destroyed;
        // in that case the parent's own teardown deals with it.
        if (w->FHandle && !IsDestroying()) w->DestroyHandleTree();
    }
    control->FParent = nullptr;
    if (!IsDestroying()) {
        Invalidate();
        if (control->FAlign != TAlign::alNone) Realign();
    }
}

HWND TWinControl::Handle() {
    // Reading the handle creates the window, and any missing ancestor windows, on demand.
    HandleNeeded();
    return FHandle;
}

void TWinControl::HandleNeeded() {
    if (FHandle) return;
    // The parent's window must exist first because CreateParams passes Parent()->Handle() as the
    // owner window.
    if (Parent()) Parent()->HandleNeeded();
    CreateHandleTree();
}

void TWinControl::CreateHandleTree() {
    if (!FHandle) CreateWnd();
    // Iterates over a copy because creating windows runs handlers that may change FControls;
    // realigning waits until every child has a window.
    for (TControl* c : std::vector<TControl*>(FControls))
        if (auto* w = dynamic_cast<TWinControl*>(c); w && !w->FHandle) w->CreateHandleTree();
    Realign();
}

void TWinControl::DestroyHandleTree() {
    // Children go before the parent window, so each one saves its text through DestroyWnd while
    // its window is still alive.
    for (TControl* c : FControls)
        if (auto* w = dynamic_cast<TWinControl*>(c); w && w->FHandle) w->DestroyHandleTree();
    if (FHandle) DestroyWnd();
}

void TWinControl::RecreateWnd() {
    if (!FHandle) return;
    // Focus is restored only if the control had it and can still take it after the rebuild.
    bool hadFocus = Focused();
    DestroyHandleTree();
    CreateHandleTree();
    if (hadFocus && CanFocus()) SetFocus();
}

void TWinControl::CreateParams(TCreateParams& p) {
    // FText carries the text that DestroyWnd saved into the next window.
    p.Caption = FText;
    p.X = FLeft;
    p.Y = FTop;
    p.Width = FWidth;
    p.Height = FHeight;
    if (Visible()) p.Style |= WS_VISIBLE;
    if (!Enabled()) p.Style |= WS_DISABLED;
    if (Parent()) p.WndParent = Parent()->Handle();
}

void TWinControl::CreateWnd() {
    TCreateParams p;
    CreateParams(p);
    // A control that is top level (no WS_CHILD style, or no parent) needs no parent window; a
    // child control whose parent has no window is an error.
    if (!(p.Style & WS_CHILD) || !Parent()) {
        // top level: no parent window of ours
    } else if (!p.WndParent) {
        throw EInvalidOperation(Format("Control '%s' has no parent window", Name().c_str()));
    }
    CreateWindowHandle(p);
    if (!FHandle) throw EOutOfResources(Format("Error creating window (%s)", p.WindowClass.c_str()));
    ::SendMessageA(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(Font().Handle()), 0);
    CreateHandleDone();
}

void TWinControl::CreateWindowHandle(const TCreateParams& p) {
    // Control IDs come from a counter starting at 100 and are assigned once per control. They stay
    // the same across recreation, which WM_MEASUREITEM's GetDlgItem look-up relies on.
    static int nextId = 100;
    HMENU id = nullptr;
    if (p.Style & WS_CHILD) {
        if (!FControlId) FControlId = nextId++;
        id = reinterpret_cast<HMENU>(static_cast<INT_PTR>(FControlId));
    }
    // There are three paths: a toolkit class whose class procedure is StdWndProc; a system class
    // created through the wide API and subclassed through the wide function; and a system class
    // created through the ANSI API and subclassed through the ANSI function.
    if (p.WindowClass.empty()) {
        std::string cls = ClassNameForStyle(p.ClassStyle);
        RegisterToolkitClass(cls, p.ClassStyle, &StdWndProc);
        // Set so that messages sent during CreateWindowExA, before it returns, reach this control.
        gCreating = this;
        HWND wnd = ::CreateWindowExA(p.ExStyle, cls.c_str(), p.Caption.c_str(), p.Style, p.X, p.Y, p.Width, p.Height,
                                     p.WndParent, id, ::GetModuleHandleA(nullptr), nullptr);
        gCreating = nullptr;
        // StdWndProc has normally adopted the window already; this only covers the case where no
        // message arrived during creation.
        if (wnd && !FHandle) {
            FHandle = wnd;
            ControlTable().Add(wnd, this);
        }
        FDefWndProc = &::DefWindowProcA;
    } else if (FUnicodeWindow) {
        const std::wstring cls = AnsiToWide(p.WindowClass);
        const std::wstring caption = FWideText.empty() ? AnsiToWide(p.Caption) : FWideText;
        HWND wnd = ::CreateWindowExW(p.ExStyle, cls.c_str(), caption.c_str(), p.Style, p.X, p.Y, p.Width, p.Height,
                                     p.WndParent, id, p.Module ? p.Module : ::GetModuleHandleW(nullptr), nullptr);
        // On failure FHandle stays null, and CreateWnd then throws.
        if (!wnd) return;
        FHandle = wnd;
        ControlTable().Add(wnd, this);
        // Subclassed through the wide function, the window stays a Unicode window.
        FDefWndProc = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&StdWndProc)));
    } else {
        HWND wnd = ::CreateWindowExA(p.ExStyle, p.WindowClass.c_str(), p.Caption.c_str(), p.Style, p.X, p.Y, p.Width,
                                     p.Height, p.WndParent, id, p.Module ? p.Module : ::GetModuleHandleA(nullptr),
                                     nullptr);
        if (!wnd) return;
        FHandle = wnd;
        ControlTable().Add(wnd, this);
        // The replaced procedure is kept so that DefaultHandler and WM_NCDESTROY can pass messages
        // on to it.
        FDefWndProc = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrA(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&StdWndProc)));
    }
}

void TWinControl::DestroyWnd() {
    // The text is read from the live window before it goes, so the next CreateParams receives it.
    // FDestroyingHandle stops WM_SIZE and WM_MOVE during destruction from overwriting the stored
    // bounds.
    DestroyHandleStarting();
    if (FUnicodeWindow) FWideText = TextW();
    FSavedText = Text();
    FText = FSavedText;
    FDestroyingHandle = true;
    HWND wnd = FHandle;
    ::DestroyWindow(wnd);
    // WM_NCDESTROY normally clears these; make sure nothing points at a dead window.
    if (FHandle == wnd) {
        ControlTable().Remove(wnd);
        FHandle = nullptr;
    }
    FDestroyingHandle = false;
    // Leave tracking belonged to the dead window, so the next mouse move re-arms it on the new
    // one.
    FTrackingLeave = false;
}

// Window procedure of every toolkit window. An unknown window while gCreating is set is being
// created, so it is adopted here. At WM_NCDESTROY the control is unregistered, and the original
// procedure is restored and called through the wide or ANSI function matching the window.
// Exceptions from WndProc go to Application->HandleException.
LRESULT CALLBACK TWinControl::StdWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    TWinControl* self = FindControl(wnd);
    if (!self && gCreating) {
        self = gCreating;
        gCreating = nullptr;
        self->FHandle = wnd;
        self->FDefWndProc = &::DefWindowProcA;
        ControlTable().Add(wnd, self);
    }
    if (!self) return ::DefWindowProcA(wnd, msg, wParam, lParam);
    TMessage m{msg, wParam, lParam, 0};
    if (msg == WM_NCDESTROY) {
        WNDPROC def = self->FDefWndProc;
        ControlTable().Remove(wnd);
        self->FHandle = nullptr;
        if (::IsWindowUnicode(wnd)) {
            ::SetWindowLongPtrW(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(def));
            return ::CallWindowProcW(def, wnd, msg, wParam, lParam);
        }
        // For toolkit classes, StdWndProc is the class procedure itself, so there is no subclass
        // to undo.
        if (def != &::DefWindowProcA) ::SetWindowLongPtrA(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(def));
        return ::CallWindowProcA(def, wnd, msg, wParam, lParam);
    }
    try {
        self->WndProc(m);
    } catch (...) {
        try {
            Application->HandleException(self);
        } catch (...) {
            // The handler itself failed: nothing may unwind through the system's frames.
        }
    }
    return m.Result;
}

void TWinControl::DefaultHandler(TMessage& m) {
    // Without a window the message is dropped and Result keeps its value. Unicode windows are
    // called through CallWindowProcW so the system does not convert their messages.
    if (!FHandle) return;
    if (FUnicodeWindow && FDefWndProc) {
        m.Result = ::CallWindowProcW(FDefWndProc, FHandle, m.Msg, m.WParam, m.LParam);
        return;
    }
    m.Result = ::CallWindowProcA(FDefWndProc ? FDefWndProc : &::DefWindowProcA, FHandle, m.Msg, m.WParam, m.LParam);
}

void TWinControl::SetUnicodeWindow(bool value) {
    if (value == FUnicodeWindow) return;
    // With a window, the whole tree is rebuilt in the new mode; switching to Unicode first
    // captures the text in wide form.
    if (FHandle) {
        // The text is carried over in the form the new window keeps.
        if (value) FWideText = TextW();
        DestroyHandleTree();
        FUnicodeWindow = value;
        if (!value) FWideText.clear();
        CreateHandleTree();
        return;
    }
    FUnicodeWindow = value;
    if (!value) FWideText.clear();
}

std::wstring TWinControl::TextW() const {
    // Without a window, a Unicode window's stored wide text is preferred; otherwise FText is
    // converted.
    if (!FHandle) return FUnicodeWindow && !FWideText.empty() ? FWideText : AnsiToWide(FText);
    int len = ::GetWindowTextLengthW(FHandle);
    // The buffer has room for the terminator and is then cut to the count actually copied, with 0
    // on failure.
    std::wstring s(static_cast<size_t>(len) + 1, L'\0');
    int got = ::GetWindowTextW(FHandle, s.data(), len + 1);
    s.resize(static_cast<size_t>(std::max(0, got)));
    return s;
}

void TWinControl::SetTextW(const std::wstring& text) {
    // Text equal to the current text sends no notification. FInSetText marks the window text
    // change as coming from this setter.
    if (text == TextW()) return;
    FText = WideToAnsi(text);
    if (FUnicodeWindow) FWideText = text;
    if (FHandle) {
        FInSetText = true;
        ::SetWindowTextW(FHandle, text.c_str());
        FInSetText = false;
    }
    Perform(CM_TEXTCHANGED);
}

std::string TWinControl::Text() const {
    if (!FHandle) return FText;
    int len = ::GetWindowTextLengthA(FHandle);
    std::string s(static_cast<size_t>(len) + 1, '\0');
    int got = ::GetWindowTextA(FHandle, s.data(), len + 1);
    s.resize(static_cast<size_t>(std::max(0, got)));
    return s;
}

void TWinControl::SetText(const std::string& text) {
    if (text == Text()) return;
    FText = text;
    // Clearing FWideText makes the ANSI text the source for any later Unicode window.
    FWideText.clear();
    if (FHandle) {
        FInSetText = true;
        ::SetWindowTextA(FHandle, text.c_str());
        FInSetText = false;
    }
    Perform(CM_TEXTCHANGED);
}

// Unlike TControl::SetBounds, this moves the real window. When the size changes, children realign
// and Resize fires; an aligned control also makes its parent realign.
void TWinControl::SetBounds(int left, int top, int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    if (left == FLeft && top == FTop && width == FWidth && height == FHeight) return;
    bool sized = width != FWidth || height != FHeight;
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
    if (Parent() && Parent()->FAlignLevel == 0) UpdateAnchorRules();
    if (FHandle) ::SetWindowPos(FHandle, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    BoundsChanged();
    if (sized) {
        Realign();
        Resize();
    }
    if (Parent() && Align() != TAlign::alNone) Parent()->Realign();
}

// Before the window exists, the whole bounds count as the client area, ignoring borders.
RECT TWinControl::ClientRect() const {
    if (FHandle) {
        RECT r;
        ::GetClientRect(FHandle, &r);
        return r;
    }
    return Rect(0, 0, FWidth, FHeight);
}

// Requires a visible window; with no handle the result is false.
bool TWinControl::Showing() const { return FHandle && ::IsWindowVisible(FHandle); }

int TWinControl::TabOrder() const {
    if (!Parent()) return -1;
    auto& v = Parent()->FTabList;
    // The position in the parent's FTabList; a control missing from that list yields the list's
    // size.
    return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
}

void TWinControl::SetTabOrder(int order) {
    if (!Parent()) return;
    auto& v = Parent()->FTabList;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    // Out-of-range orders are clamped; for example, 99 among 3 other controls places this control
    // last, at index 3.
    order = std::clamp(order, 0, static_cast<int>(v.size()));
    v.insert(v.begin() + order, this);
}

bool TWinControl::Focused() const { return FHandle && ::GetFocus() == FHandle; }

bool TWinControl::CanFocus() const {
    // This control and every ancestor must be visible and enabled; no window is needed for the
    // check.
    for (const TControl* c = this; c; c = c->Parent())
        if (!c->Visible() || !c->Enabled()) return false;
    return true;
}

void TWinControl::SetFocus() {
    if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
    ::SetFocus(Handle());
}

// Depth-first: each visible, enabled control is followed by its own tab list. A hidden or disabled
// control is left out together with all of its descendants.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) {
    for (TWinControl* w : FTabList) {
        if (!w->Visible() || !w->Enabled()) continue;
        list.push_back(w);
        w->GetTabOrderList(list);
    }
}

// Only windowless children are tested, because windowed ones receive their own messages. The
// search runs from the end (topmost first), and p is in this control's client coordinates.
TControl* TWinControl::ControlAtPos(POINT p, bool allowDisabled) const {
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
        TControl* c = *it;
        if (dynamic_cast<TWinControl*>(c)) continue;
        if (!c->Visible() || (!allowDisabled && !c->Enabled())) continue;
        if (PtInRectR(c->BoundsRect(), p.x, p.y)) return c;
    }
    return nullptr;
}

void TWinControl::Invalidate() {
    if (FHandle) ::InvalidateRect(FHandle, nullptr, FALSE);
}

void TWinControl::Update() {
    if (FHandle) ::UpdateWindow(FHandle);
}

void TWinControl::EnableAlign() {
    // Calls to DisableAlign and EnableAlign nest, and realignment runs only when the outermost
    // pair ends; extra calls at level 0 are ignored.
    if (FAlignLevel > 0 && --FAlignLevel == 0) Realign();
}

void TWinControl::Realign() {
    if (FAlignLevel > 0) return;
    RECT r = ClientRect();
    // The raised level stops SetBounds calls made by AlignControls from recursing into Realign or
    // rewriting anchor distances; the level is restored even when an exception escapes.
    ++FAlignLevel;
    try {
        AlignControls(r);
    } catch (...) {
        --FAlignLevel;
        throw;
    }
    --FAlignLevel;
}

// Aligned controls are placed in a fixed order (top, bottom, left, right, client), each cutting
// its strip from r. For example, a 300x200 client area with alTop height 30, alLeft width 50 and
// alClient gives (0,0,300,30), then (0,30,50,170), then (50,30,250,170).
void TWinControl::AlignControls(RECT& r) {
    static const TAlign order[] = {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight, TAlign::alClient};
    for (TAlign a : order) {
        for (TControl* c : std::vector<TControl*>(FControls)) {
            if (c->Align() != a || !c->Visible()) continue;
            // The remaining width and height are clamped at 0 once the strips use up the area.
            int w = std::max(0L, r.right - r.left), h = std::max(0L, r.bottom - r.top);
            switch (a) {
            case TAlign::alTop:
                c->SetBounds(r.left, r.top, w, c->Height());
                r.top += c->Height();
                break;
            case TAlign::alBottom:
                c->SetBounds(r.left, r.bottom - c->Height(), w, c->Height());
                r.bottom -= c->Height();
                break;
            case TAlign::alLeft:
                c->SetBounds(r.left, r.top, c->Width(), h);
                r.left += c->Width();
                break;
            case TAlign::alRight:
                c->SetBounds(r.right - c->Width(), r.top, c->Width(), h);
                r.right -= c->Width();
                break;
            case TAlign::alClient:
                // r is not reduced here, so several alClient controls all receive the same
                // remaining rectangle.
                c->SetBounds(r.left, r.top, w, h);
                break;
            default:
                break;
            }
        }
    }
    // Anchored controls keep their distance to the right and bottom edges.
    RECT cr = ClientRect();
    for (TControl* c : std::vector<TControl*>(FControls)) {
        if (c->Align() != TAlign::alNone) continue;
        TAnchors a = c->Anchors();
        int l = c->Left(), t = c->Top(), w = c->Width(), h = c->Height();
        // Anchored both left and right, a control stretches; anchored right only, it moves. For
        // example, a client width 500 with Left 10 and FAnchorRight 290 gives width 200.
        if (a & akRight) {
            if (a & akLeft) w = RectWidth(cr) - l - c->FAnchorRight;
            else l = RectWidth(cr) - w - c->FAnchorRight;
        }
        if (a & akBottom) {
            if (a & akTop) h = RectHeight(cr) - t - c->FAnchorBottom;
            else t = RectHeight(cr) - h - c->FAnchorBottom;
        }
        c->SetBounds(l, t, w, h);
    }
}

// Sends depth-first to every descendant and stops as soon as any handler sets a non-zero Result.
void TWinControl::Broadcast(TMessage& m) {
    for (TControl* c : std::vector<TControl*>(FControls)) {
        c->WndProc(m);
        if (m.Result) return;
        if (auto* w = dynamic_cast<TWinControl*>(c)) {
            w->Broadcast(m);
            if (m.Result) return;
        }
    }
}

void TWinControl::PaintControls(HDC dc, const RECT& clip) {
    // Only visible TGraphicControl children whose bounds meet the clip rectangle are drawn. Each
    // is clipped to its bounds with its origin moved, so it paints in its own coordinates, and
    // TSavedDCState restores the DC afterwards.
    for (TControl* c : FControls) {
        auto* g = dynamic_cast<TGraphicControl*>(c);
        if (!g || !g->Visible()) continue;
        RECT b = g->BoundsRect(), i;
        if (!::IntersectRect(&i, &b, &clip)) continue;
        TSavedDCState saved(dc);
        ::IntersectClipRect(dc, b.left, b.top, b.right, b.bottom);
        ::OffsetViewportOrgEx(dc, b.left, b.top, nullptr);
        g->PaintTo(dc);
    }
}

void TWinControl::EraseBackground(HDC dc) {
    RECT r = ClientRect();
    TGdiHandle<HBRUSH> b(::CreateSolidBrush(ColorToRGB(Color())));
    ::FillRect(dc, &r, b.Get());
}

bool TWinControl::KeyDown(WORD& key, TShiftState shift) {
    if (OnKeyDown) OnKeyDown(this, key, shift);
    // The key counts as handled when a handler set it to 0.
    return key == 0;
}

bool TWinControl::KeyUp(WORD& key, TShiftState shift) {
    if (OnKeyUp) OnKeyUp(this, key, shift);
    return key == 0;
}

bool TWinControl::KeyPress(char& key) {
    if (OnKeyPress) OnKeyPress(this, key);
    return key == 0;
}

void TWinControl::DoEnter() {
    if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
    if (OnExit) OnExit(this);
}

// The form's preview handler (KeyPreview) runs first, then the control's own event, and a zeroed
// key stops processing. A changed key is written back to WParam, so the window's default handling
// sees the replacement. Tab, Enter and Escape go to the form's DialogKey unless the control wants
// them. The result is true when the message was consumed.
bool TWinControl::HandleKeyMessage(TMessage& m) {
    TCustomForm* form = GetParentForm();
    TShiftState shift = KeyboardShiftState();
    switch (m.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        WORD key = static_cast<WORD>(m.WParam);
        if (m.Msg == WM_SYSKEYDOWN) shift |= ssAlt;
        if (form && form != this && form->KeyPreview && form->OnKeyDown) {
            form->OnKeyDown(form, key, shift);
            if (key == 0) return true;
        }
        if (KeyDown(key, shift)) return true;
        m.WParam = key;
        if ((key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE) && !WantsKey(key) && form)
            return form->DialogKey(key, shift);
        return false;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        WORD key = static_cast<WORD>(m.WParam);
        if (m.Msg == WM_SYSKEYUP) shift |= ssAlt;
        if (form && form != this && form->KeyPreview && form->OnKeyUp) {
            form->OnKeyUp(form, key, shift);
            if (key == 0) return true;
        }
        return KeyUp(key, shift);
    }
    case WM_CHAR: {
        // A Unicode window's characters beyond ASCII have no code-page byte to hand to the
        // key events: they go to the window as typed.
        if (FUnicodeWindow && m.WParam >= 0x80) return false;
        char ch = static_cast<char>(m.WParam);
        if (form && form != this && form->KeyPreview && form->OnKeyPress) {
            form->OnKeyPress(form, ch);
            if (ch == 0) return true;
        }
        if (KeyPress(ch)) return true;
        m.WParam = static_cast<unsigned char>(ch);
        // For controls that do not want characters, printable characters (32 and above) are
        // offered to the form's DialogChar first.
        if (!WantsChars() && form && static_cast<unsigned char>(ch) >= 32 && form->DialogChar(ch, shift)) return true;
        return false;
    }
    case WM_SYSCHAR:
        // Alt+character combinations always go to the form, with ssAlt added.
        return form && form->DialogChar(static_cast<char>(m.WParam), shift | ssAlt);
    }
    return false;
}

namespace {
// The key message the loop has already run through HandleKeyMessage.
thread_local const MSG* gPreprocessed = nullptr;
}  // namespace

// The message loop records the key message it has already run through HandleKeyMessage, so WndProc
// does not handle it a second time when it is dispatched.
void SetPreprocessedKeyMessage(const MSG* msg) { gPreprocessed = msg; }

// Notifications from a child window arrive at the parent and are forwarded to the child's control
// as m.Msg + CN_BASE. If the child is unknown or is this control, the result is false and the
// parent handles the message.
bool TWinControl::ReflectToChild(TMessage& m, HWND child) {
    TWinControl* c = FindControl(child);
    if (!c || c == this) return false;
    TMessage r{m.Msg + CN_BASE, m.WParam, m.LParam, 0};
    c->WndProc(r);
    m.Result = r.Result;
    return true;
}

void TWinControl::UpdateMouseTracking(TControl* over) {
    if (over == FMouseControl) return;
    TControl* old = FMouseControl;
    FMouseControl = over;
    // The old control always hears the leave before the new one hears the enter.
    if (old) old->Perform(CM_MOUSELEAVE);
    if (over) over->Perform(CM_MOUSEENTER);
}

void TWinControl::WndProc(TMessage& m) {
    switch (m.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        const MSG* pre = gPreprocessed;
        // A key message the loop already handled skips straight to default handling.
        if (pre && pre->hwnd == FHandle && pre->message == m.Msg && pre->wParam == m.WParam) break;
        if (HandleKeyMessage(m)) return;
        break;
    }
    case WM_CHAR:
    case WM_SYSCHAR:
        if (HandleKeyMessage(m)) return;
        break;
    case WM_SETFOCUS:
        if (TCustomForm* form = GetParentForm(); form && form != this) form->FocusChanged(this);
        DoEnter();
        break;
    case WM_KILLFOCUS:
        DoExit();
        break;
    case WM_COMMAND:
        if (m.LParam && ReflectToChild(m, reinterpret_cast<HWND>(m.LParam))) return;
        break;
    case WM_NOTIFY:
        if (ReflectToChild(m, reinterpret_cast<NMHDR*>(m.LParam)->hwndFrom)) return;
        break;
    case WM_NOTIFYFORMAT:
        if (m.LParam == NF_QUERY && ReflectToChild(m, reinterpret_cast<HWND>(m.WParam)) && m.Result) return;
        break;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
        // Colour messages are consumed only when the child returned a brush (a non-zero Result).
        if (ReflectToChild(m, reinterpret_cast<HWND>(m.LParam)) && m.Result) return;
        break;
    case WM_DRAWITEM:
        if (ReflectToChild(m, reinterpret_cast<DRAWITEMSTRUCT*>(m.LParam)->hwndItem)) return;
        break;
    case WM_MEASUREITEM:
        // WM_MEASUREITEM carries the control ID rather than a window handle, so the child is found
        // through GetDlgItem.
        if (ReflectToChild(m, ::GetDlgItem(FHandle, static_cast<int>(m.WParam)))) return;
        break;
    case WM_VSCROLL:
    case WM_HSCROLL:
        if (m.LParam && ReflectToChild(m, reinterpret_cast<HWND>(m.LParam))) return;
        break;
    case WM_SIZE:
    case WM_MOVE:
        // Size and position changes made by the user or the system are copied into the stored
        // bounds: parent-client coordinates for child windows, screen coordinates for top-level
        // ones. Only WM_SIZE realigns the children.
        if (FHandle && !FDestroyingHandle) {
            RECT wr;
            ::GetWindowRect(FHandle, &wr);
            if (HWND parent = ::GetParent(FHandle); parent && (::GetWindowLongA(FHandle, GWL_STYLE) & WS_CHILD))
                ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&wr), 2);
            bool sized = RectWidth(wr) != FWidth || RectHeight(wr) != FHeight;
            FLeft = wr.left;
            FTop = wr.top;
            FWidth = RectWidth(wr);
            FHeight = RectHeight(wr);
            if (m.Msg == WM_SIZE) {
                Realign();
                if (sized) Resize();
            }
        }
        break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: {
        POINT p{static_cast<short>(LOWORD(m.LParam)), static_cast<short>(HIWORD(m.LParam))};
        if (m.Msg == WM_MOUSEMOVE) {
            // Leave tracking is armed once per entry so that WM_MOUSELEAVE arrives when the
            // pointer leaves; the flag is cleared again there.
            if (!FTrackingLeave && FHandle) {
                TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, FHandle, 0};
                FTrackingLeave = ::TrackMouseEvent(&t) != FALSE;
            }
            Perform(CM_MOUSEENTER);
        }
        // A capturing windowless child receives every mouse message; otherwise the child under the
        // pointer does.
        TControl* target = FCaptureControl;
        if (!target) target = ControlAtPos(p);
        // While a child holds the capture, it keeps the hover state only while the pointer is
        // actually over it.
        if (m.Msg == WM_MOUSEMOVE) UpdateMouseTracking(FCaptureControl ? (ControlAtPos(p) == FCaptureControl ? FCaptureControl : nullptr) : target);
        if (target) {
            TMessage cm = m;
            // Coordinates are moved into the child's own origin; for example, point (120,40) over
            // a child at (100,30) becomes (20,10).
            cm.LParam = MAKELPARAM(p.x - target->Left(), p.y - target->Top());
            target->WndProc(cm);
            m.Result = 0;
            // Releasing the left button ends a windowless child's capture.
            if (m.Msg == WM_LBUTTONUP && FCaptureControl == target) {
                FCaptureControl = nullptr;
                if (::GetCapture() == FHandle) ::ReleaseCapture();
            }
            return;
        }
        TControl::WndProc(m);
        return;
    }
    case WM_MOUSELEAVE:
        FTrackingLeave = false;
        UpdateMouseTracking(nullptr);
        Perform(CM_MOUSELEAVE);
        break;
    case WM_CAPTURECHANGED:
        // When the capture passes to another window, the capturing child gets WM_CANCELMODE, which
        // drops its pending click.
        if (reinterpret_cast<HWND>(m.LParam) != FHandle && FCaptureControl) {
            TControl* c = FCaptureControl;
            FCaptureControl = nullptr;
            c->Perform(WM_CANCELMODE);
        }
        break;
    case WM_SETCURSOR:
        // A wait cursor overrides every other cursor over the client area.
        if (ScreenCursor() && LOWORD(m.LParam) == HTCLIENT) {
            ::SetCursor(ScreenCursor());
            m.Result = TRUE;
            return;
        }
        // Applies only to this window's own client area; a hovered windowless child's cursor takes
        // precedence over the control's own.
        if (reinterpret_cast<HWND>(m.WParam) == FHandle && LOWORD(m.LParam) == HTCLIENT) {
            HCURSOR cur = Cursor();
            if (FMouseControl && FMouseControl->Cursor()) cur = FMouseControl->Cursor();
            if (cur) {
                ::SetCursor(cur);
                m.Result = TRUE;
                return;
            }
        }
        break;
    case CM_ENABLEDCHANGED:
        if (FHandle) ::EnableWindow(FHandle, Enabled());
        break;
    case CM_VISIBLECHANGED:
        if (FHandle) ::ShowWindow(FHandle, Visible() ? SW_SHOWNA : SW_HIDE);
        break;
    case CM_FONTCHANGED:
        if (FHandle) ::SendMessageA(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(Font().Handle()), TRUE);
        // Children that follow the parent font copy it again.
        for (TControl* c : FControls)
            if (c->ParentFont()) c->SetParentFont(true);
        break;
    }
    TControl::WndProc(m);
}

// ---- TGraphicControl

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner) {}
// Invalidates the area of the parent that this control covered, so it is redrawn.
TGraphicControl::~TGraphicControl() { Invalidate(); }

void TGraphicControl::WndProc(TMessage& m) { TControl::WndProc(m); }

void TGraphicControl::PaintTo(HDC dc) {
    // The canvas is bound to the DC only while Paint runs, and it is unbound even when Paint
    // throws.
    FCanvas.SetHandle(dc);
    try {
        FCanvas.Font().Assign(Font());
        Paint();
    } catch (...) {
        FCanvas.SetHandle(nullptr);
        throw;
    }
    FCanvas.SetHandle(nullptr);
}

void TGraphicControl::PaintToBitmap(TBitmap& bitmap) {
    bitmap.SetSize(FWidth, FHeight);
    // A graphic control draws on its parent, so the bitmap is first filled with the parent's
    // colour.
    TColor back = Parent() ? Parent()->Color() : Color();
    bitmap.Canvas().Brush().SetColor(back);
    bitmap.Canvas().FillRect(Rect(0, 0, FWidth, FHeight));
    PaintTo(bitmap.Canvas().Handle());
}

// ---- TCustomControl

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner) {}
TCustomControl::~TCustomControl() = default;

void TCustomControl::Paint() {
    Canvas().Brush().SetColor(Color());
    Canvas().FillRect(ClientRect());
}

// The control paints itself first, then its windowless children on top, limited by the clip
// rectangle.
void TCustomControl::PaintInto(HDC dc, const RECT& clip) {
    FCanvas.SetHandle(dc);
    try {
        FCanvas.Font().Assign(Font());
        FCanvas.Brush().SetColor(Color());
        FCanvas.Pen().SetColor(clBlack);
        Paint();
        FCanvas.SetHandle(nullptr);
    } catch (...) {
        FCanvas.SetHandle(nullptr);
        throw;
    }
    PaintControls(dc, clip);
}

void TCustomControl::PaintToBitmap(TBitmap& bitmap) {
    RECT r = ClientRect();
    bitmap.SetSize(RectWidth(r), RectHeight(r));
    PaintInto(bitmap.Canvas().Handle(), r);
}

void TCustomControl::WndProc(TMessage& m) {
    switch (m.Msg) {
    case WM_ERASEBKGND:
        // Erasing is claimed as done because WM_PAINT covers the whole client area from the
        // buffer.
        m.Result = 1;
        return;
    case WM_SIZE:
        // A control drawn to its edges looks different at every size: the system would
        // repaint only the uncovered strip and leave the old edge lines behind.
        if (HandleAllocated()) ::InvalidateRect(Handle(), nullptr, FALSE);
        break;
    case WM_PAINT:
    case WM_PRINTCLIENT: {
        PAINTSTRUCT ps{};
        // WM_PRINTCLIENT supplies its DC in wParam, so BeginPaint and EndPaint are used only for
        // WM_PAINT.
        HDC dc = m.Msg == WM_PAINT ? ::BeginPaint(Handle(), &ps) : reinterpret_cast<HDC>(m.WParam);
        RECT r = ClientRect();
        try {
            // The buffer is at least 1x1, even for an empty client area. The whole client area is
            // painted and copied, and the clip only limits which children draw.
            FBuffer.SetSize(std::max(1L, r.right), std::max(1L, r.bottom));
            RECT clip = m.Msg == WM_PAINT ? ps.rcPaint : r;
            PaintInto(FBuffer.Canvas().Handle(), clip);
            ::BitBlt(dc, 0, 0, r.right, r.bottom, FBuffer.Canvas().Handle(), 0, 0, SRCCOPY);
        } catch (...) {
            if (m.Msg == WM_PAINT) ::EndPaint(Handle(), &ps);
            throw;
        }
        if (m.Msg == WM_PAINT) ::EndPaint(Handle(), &ps);
        return;
    }
    }
    TWinControl::WndProc(m);
}

namespace {
// Number of live TWaitCursor objects on this process's UI.
int WaitCursorDepth = 0;
}  // namespace

// The cursor shown before this wait cursor is kept for the outermost object to restore.
TWaitCursor::TWaitCursor() : FPrevious(::SetCursor(::LoadCursor(nullptr, IDC_WAIT))) { ++WaitCursorDepth; }

TWaitCursor::~TWaitCursor() {
    // For example, with two nested objects, the inner destructor keeps the wait cursor and the
    // outer one restores its saved cursor.
    --WaitCursorDepth;
    ::SetCursor(WaitCursorDepth > 0 ? ScreenCursor() : FPrevious);
}

// Returns null when no wait cursor is active, so WM_SETCURSOR falls back to the control cursors.
HCURSOR ScreenCursor() { return WaitCursorDepth > 0 ? ::LoadCursor(nullptr, IDC_WAIT) : nullptr; }

void SetWindowOpacity(HWND h, bool layered, BYTE alpha) {
    // The extended style is rewritten only when it changes, and alpha is applied only to layered
    // windows, from 0 (transparent) to 255 (opaque).
    LONG ex = ::GetWindowLongA(h, GWL_EXSTYLE);
    LONG want = layered ? (ex | WS_EX_LAYERED) : (ex & ~WS_EX_LAYERED);
    if (want != ex) ::SetWindowLongA(h, GWL_EXSTYLE, want);
    if (layered) ::SetLayeredWindowAttributes(h, 0, alpha, LWA_ALPHA);
}

}  // namespace corvelle
