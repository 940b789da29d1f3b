// Components, controls and windowed controls: the ownership tree (an owner frees what it owns),
// the parent tree (a parent lays out and paints its children), message dispatch, focus, keys,
// mouse capture and enter/leave tracking. Thin over USER32: one HWND per windowed control.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Graphics.h"

namespace corvelle {

// Internal messages, sent with Perform to windowed and windowless controls alike.
constexpr UINT CM_BASE = 0xB000;
constexpr UINT CM_MOUSEENTER = CM_BASE + 1;
constexpr UINT CM_MOUSELEAVE = CM_BASE + 2;
constexpr UINT CM_ENABLEDCHANGED = CM_BASE + 3;
constexpr UINT CM_VISIBLECHANGED = CM_BASE + 4;
constexpr UINT CM_TEXTCHANGED = CM_BASE + 5;
constexpr UINT CM_FONTCHANGED = CM_BASE + 6;
constexpr UINT CM_FOCUSCHANGED = CM_BASE + 7;  // to the form and all its controls; lParam: new focus TWinControl*
constexpr UINT CM_DIALOGKEY = CM_BASE + 8;     // wParam: virtual key; Result 1 = handled
constexpr UINT CM_DIALOGCHAR = CM_BASE + 9;    // wParam: character (accelerators); Result 1 = handled
constexpr UINT CM_WANTSPECIALKEY = CM_BASE + 10;  // wParam: key; Result 1 = the control keeps it
constexpr UINT CM_ENTER = CM_BASE + 11;
constexpr UINT CM_EXIT = CM_BASE + 12;
constexpr UINT CM_COLORCHANGED = CM_BASE + 13;
constexpr UINT CM_RELEASE = CM_BASE + 14;  // posted to a form: free it
// Notifications reflected from the parent to the child that raised them.
constexpr UINT CN_BASE = 0xBC00;
constexpr UINT CN_COMMAND = CN_BASE + WM_COMMAND;
constexpr UINT CN_NOTIFY = CN_BASE + WM_NOTIFY;
// A common control asks which text form its notifications take; a control that answers
// NFR_UNICODE gets them in UTF-16.
constexpr UINT CN_NOTIFYFORMAT = CN_BASE + WM_NOTIFYFORMAT;
constexpr UINT CN_CTLCOLOREDIT = CN_BASE + WM_CTLCOLOREDIT;
constexpr UINT CN_CTLCOLORLISTBOX = CN_BASE + WM_CTLCOLORLISTBOX;
constexpr UINT CN_CTLCOLORSTATIC = CN_BASE + WM_CTLCOLORSTATIC;
constexpr UINT CN_DRAWITEM = CN_BASE + WM_DRAWITEM;
constexpr UINT CN_MEASUREITEM = CN_BASE + WM_MEASUREITEM;
constexpr UINT CN_VSCROLL = CN_BASE + WM_VSCROLL;
constexpr UINT CN_HSCROLL = CN_BASE + WM_HSCROLL;

struct TMessage {
    UINT Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 0;
};

enum TShiftFlag : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64 };
using TShiftState = unsigned;
enum class TMouseButton { mbLeft, mbRight, mbMiddle };
enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TAnchorKind : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = unsigned;
enum class TOperation { opInsert, opRemove };
enum TComponentStateFlag : unsigned { csLoading = 1, csDesigning = 2, csDestroying = 4 };
using TModalResult = int;  // 0 none; IDOK, IDCANCEL ... as in message boxes
constexpr TModalResult mrNone = 0, mrOk = IDOK, mrCancel = IDCANCEL, mrAbort = IDABORT, mrRetry = IDRETRY,
                       mrIgnore = IDIGNORE, mrYes = IDYES, mrNo = IDNO;

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;

TShiftState KeysToShiftState(WPARAM keys);   // from the MK_ flags of mouse messages
TShiftState KeyboardShiftState();            // from the current keyboard state
// The accelerator character after a single '&' in caption, or 0.
char AcceleratorChar(const std::string& caption);
// Caption without accelerator markers ("&&" stays one '&').
std::string StripHotkey(const std::string& caption);

// A component belongs to its owner, which deletes it. Components may ask to hear about another
// component's removal (FreeNotification), so references to it can be cleared.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return FOwner; }
    const std::string& Name() const { return FName; }
    void SetName(const std::string& name) { FName = name; }
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int index) const { return FComponents[index]; }
    TComponent* FindComponent(const std::string& name) const;
    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);

    unsigned ComponentState() const { return FState; }
    bool IsLoading() const { return (FState & csLoading) != 0; }
    bool IsDesigning() const { return (FState & csDesigning) != 0; }
    bool IsDestroying() const { return (FState & csDestroying) != 0; }
    // Marks the component (and what it owns) as being loaded; Loaded() runs on EndLoading.
    void BeginLoading();
    void EndLoading();

    // When other is destroyed, this component's Notification(other, opRemove) runs.
    void FreeNotification(TComponent* other);
    void RemoveFreeNotification(TComponent* other);

    intptr_t Tag = 0;

protected:
    virtual void Notification(TComponent* component, TOperation operation) {}
    virtual void Loaded() {}
    void SetDestroying() { FState |= csDestroying; }

private:
    TComponent* FOwner = nullptr;
    std::string FName;
    std::vector<TComponent*> FComponents;
    std::vector<TComponent*> FFreeNotifies;
    unsigned FState = 0;
};

class TWinControl;
class TCustomForm;

// A control has bounds in its parent's client coordinates and receives messages through
// WndProc (windowless controls from their parent). Visible, Enabled, Align and Anchors are
// applied by the parent's layout.
class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;

    TWinControl* Parent() const { return FParent; }
    virtual void SetParent(TWinControl* parent);

    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetLeft(int v) { SetBounds(v, FTop, FWidth, FHeight); }
    void SetTop(int v) { SetBounds(FLeft, v, FWidth, FHeight); }
    void SetWidth(int v) { SetBounds(FLeft, FTop, v, FHeight); }
    void SetHeight(int v) { SetBounds(FLeft, FTop, FWidth, v); }
    virtual void SetBounds(int left, int top, int width, int height);
    RECT BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
    virtual RECT ClientRect() const { return Rect(0, 0, FWidth, FHeight); }
    int ClientWidth() const { return RectWidth(ClientRect()); }
    int ClientHeight() const { return RectHeight(ClientRect()); }
    virtual void SetClientSize(int width, int height);
    POINT ClientToScreen(POINT p) const;
    POINT ScreenToClient(POINT p) const;

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign align);
    TAnchors Anchors() const { return FAnchors; }
    void SetAnchors(TAnchors anchors);

    bool Visible() const { return FVisible; }
    void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible here and in every parent up to a top-level window that is showing.
    virtual bool Showing() const;
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled);

    std::string Caption() const { return Text(); }
    void SetCaption(const std::string& caption) { SetText(caption); }
    virtual std::string Text() const { return FText; }
    // Fires CM_TEXTCHANGED only when the text differs.
    virtual void SetText(const std::string& text);

    TFont& Font() { return FFont; }
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool value);
    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    HCURSOR Cursor() const { return FCursor; }
    void SetCursor(HCURSOR cursor) { FCursor = cursor; }
    bool MouseCapture() const;
    void SetMouseCapture(bool capture);

    // Repaints now (windowed) or asks the parent to (windowless).
    virtual void Invalidate();
    virtual void Update();
    void Repaint() { Invalidate(); Update(); }
    void BringToFront();

    // Runs the message through WndProc synchronously (exceptions propagate to the caller).
    LRESULT Perform(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
    virtual void WndProc(TMessage& message);
    virtual void DefaultHandler(TMessage& message) {}

    // The form the control lies on, or nullptr.
    TCustomForm* GetParentForm() const;
    bool MouseInControl() const { return FMouseInControl; }
    // Renders the control (and its windowless children) into bitmap, sized to the control.
    virtual void PaintToBitmap(TBitmap& bitmap);

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TNotifyEvent OnResize;

    void Click() { DoClick(); }

protected:
    virtual void DoClick();
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseEnter() {}
    virtual void MouseLeave() {}
    virtual void DblClick();
    virtual void Resize();
    virtual void BoundsChanged() {}
    virtual void TextChanged() {}
    virtual void EnabledChanged() { Invalidate(); }
    virtual void VisibleChanged() {}
    virtual void FontChanged() { Invalidate(); }
    virtual void ColorChanged() { Invalidate(); }
    // The control swallows the key instead of the form's dialog key handling.
    virtual bool WantsKey(WORD key) { return false; }
    // A left press captures the mouse and a release inside the control clicks it.
    bool FCaptureMouse = true;
    bool FClickOnMouseUp = true;

    std::string FText;
    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;

private:
    friend class TWinControl;
    void HandleMouseMessage(TMessage& m);
    void UpdateAnchorRules();
    TWinControl* FParent = nullptr;
    TAlign FAlign = TAlign::alNone;
    TAnchors FAnchors = akLeft | akTop;
    int FAnchorRight = 0, FAnchorBottom = 0;  // distance to the parent's right/bottom edge
    bool FVisible = true;
    bool FEnabled = true;
    bool FParentFont = true;
    bool FMouseInControl = false;
    bool FClicked = false;
    bool FSettingParentFont = false;
    TColor FColor = clBtnFace;
    HCURSOR FCursor = nullptr;
    TFont FFont;
};

// A control with its own window. Standard window classes are subclassed; others use the
// toolkit's window class. The HWND exists while the control has a parent with a window (or
// is a top-level form) and is recreated by RecreateWnd.
class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* owner);
    ~TWinControl() override;

    void SetParent(TWinControl* parent) override;
    HWND Handle();  // creates the window when needed
    bool HandleAllocated() const { return FHandle != nullptr; }
    void HandleNeeded();
    // Destroys and rebuilds the window, keeping text, bounds and children.
    void RecreateWnd();

    int ControlCount() const { return static_cast<int>(FControls.size()); }
    TControl* Controls(int index) const { return FControls[index]; }
    // Windowless child at the client point, or nullptr.
    TControl* ControlAtPos(POINT p, bool allowDisabled = false) const;

    std::string Text() const override;
    void SetText(const std::string& text) override;
    void SetBounds(int left, int top, int width, int height) override;
    RECT ClientRect() const override;
    bool Showing() const override;

    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool value) { FTabStop = value; }
    int TabOrder() const;
    void SetTabOrder(int order);
    bool Focused() const;
    virtual bool CanFocus() const;
    virtual void SetFocus();
    // Windows (visible and enabled) in tab order below this one, depth first.
    void GetTabOrderList(std::vector<TWinControl*>& list);

    void Invalidate() override;
    void Update() override;
    // Lays out the children by Align (creation order) and Anchors.
    void Realign();
    void DisableAlign() { ++FAlignLevel; }
    void EnableAlign();
    // Sends message to this control's children (windowed and windowless), depth first.
    void Broadcast(TMessage& message);

    void WndProc(TMessage& message) override;
    void DefaultHandler(TMessage& message) override;

    // A Unicode window keeps its text (and the characters typed into it) in UTF-16, so it
    // holds any name whatever the code page; Text() gives that text in the code page.
    // Changing it recreates the window.
    bool UnicodeWindow() const { return FUnicodeWindow; }
    void SetUnicodeWindow(bool value);
    std::wstring TextW() const;
    // Fires CM_TEXTCHANGED only when the text differs.
    void SetTextW(const std::wstring& text);

    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

    // The object behind a window of this toolkit, or nullptr.
    static TWinControl* FindControl(HWND wnd);

protected:
    struct TCreateParams {
        std::string WindowClass;  // empty: the toolkit's class
        std::string Caption;
        DWORD Style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
        DWORD ExStyle = 0;
        int X = 0, Y = 0, Width = 0, Height = 0;
        HWND WndParent = nullptr;
        UINT ClassStyle = CS_DBLCLKS;
        HINSTANCE Module = nullptr;  // for system classes living in a DLL
    };
    virtual void CreateParams(TCreateParams& params);
    virtual void CreateWnd();
    virtual void CreateWindowHandle(const TCreateParams& params);
    virtual void DestroyWnd();
    // Runs after the window exists (children not yet created): send settings to the window.
    virtual void CreateHandleDone() {}
    // Runs before the window is destroyed: read settings back that RecreateWnd must keep.
    virtual void DestroyHandleStarting() {}

    // Key handling: return true when the key was used (it is then not passed on).
    virtual bool KeyDown(WORD& key, TShiftState shift);
    virtual bool KeyUp(WORD& key, TShiftState shift);
    virtual bool KeyPress(char& key);
    // Printable characters the control does not want act as accelerators of the form.
    virtual bool WantsChars() { return false; }
    virtual void DoEnter();
    virtual void DoExit();
    virtual void PaintControls(HDC dc, const RECT& clip);  // windowless children
    virtual void AlignControls(RECT& clientRect);
    virtual void EraseBackground(HDC dc);

    bool FInSetText = false;

private:
    friend class TControl;
    static LRESULT CALLBACK StdWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK InitWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);
    void CreateHandleTree();
    void DestroyHandleTree();
    void UpdateMouseTracking(TControl* over);
    bool ReflectToChild(TMessage& m, HWND child);
public:
    // Key handling of one key message (OnKeyDown/KeyPress, then the form's dialog keys);
    // true when the message was used up. The message loop runs it before translation.
    bool HandleKeyMessage(TMessage& m);
private:

    HWND FHandle = nullptr;
    WNDPROC FDefWndProc = nullptr;
    std::vector<TControl*> FControls;
    std::vector<TWinControl*> FTabList;
    int FControlId = 0;
    bool FTabStop = false;
    bool FTrackingLeave = false;
    bool FDestroyingHandle = false;
    int FAlignLevel = 0;
    TControl* FMouseControl = nullptr;    // windowless child under the pointer
    TControl* FCaptureControl = nullptr;  // windowless child holding the capture
    std::string FSavedText;
    bool FUnicodeWindow = false;
    std::wstring FWideText;  // the text of a Unicode window while it has no window
};

// A windowless control drawn by its parent onto the parent's canvas.
class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent* owner);
    ~TGraphicControl() override;
    TCanvas& Canvas() { return FCanvas; }
    void WndProc(TMessage& message) override;

    void PaintToBitmap(TBitmap& bitmap) override;
    // Draws the control into dc with the control's top-left corner at the DC origin.
    void PaintTo(HDC dc);

protected:
    // Draw into Canvas(), whose origin is the control's top-left corner.
    virtual void Paint() {}

private:
    TCanvas FCanvas;
};

// A windowed control that paints itself on a canvas (WM_PAINT runs Paint()).
// Painting goes to an off-screen bitmap first and reaches the screen in one copy.
class TCustomControl : public TWinControl {
public:
    explicit TCustomControl(TComponent* owner);
    ~TCustomControl() override;
    TCanvas& Canvas() { return FCanvas; }
    void WndProc(TMessage& message) override;
    void PaintToBitmap(TBitmap& bitmap) override;

protected:
    virtual void Paint();  // fills with Color by default
    bool WantsChars() override { return false; }

private:
    void PaintInto(HDC dc, const RECT& clip);
    TCanvas FCanvas;
    TBitmap FBuffer;
};

// Shows the hourglass over every window of the program for as long as it lives: a command that
// keeps the GUI thread busy for a noticeable time holds one. Scopes nest.
class TWaitCursor {
public:
    TWaitCursor();
    ~TWaitCursor();
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;

private:
    HCURSOR FPrevious;
};

// The cursor that overrides every control's own while a TWaitCursor lives; nullptr otherwise.
HCURSOR ScreenCursor();

// Makes a top-level window layered at the opacity alpha (0-255), or plain when layered is false.
void SetWindowOpacity(HWND window, bool layered, BYTE alpha);

}  // namespace corvelle
