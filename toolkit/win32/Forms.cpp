/*
 * Runs top-level forms and the application's message loop. A form builds its window styles from
 * its border settings and places itself once on first Show. It routes focus to its remembered
 * active control and turns Tab and other dialog keys into focus moves or broadcasts. ShowModal
 * disables the thread's other windows and spins HandleMessage until FModalResult is set, while
 * Close and Release decide between hiding and a posted self-delete. TApplication owns the forms,
 * filters key messages through the focused control before translation, and funnels any caught
 * exception to HandleException.
 */
#include "Forms.h"

#include <algorithm>
#include <vector>

namespace corvelle {

// Set around the translation and dispatch of a key message that passed key handling, and cleared
// straight after.
void SetPreprocessedKeyMessage(const MSG* msg);  // Controls.cpp

namespace {
TApplication gApplication;

// Enumeration callback: returning TRUE keeps EnumThreadWindows going over every top-level window
// of the thread.
BOOL CALLBACK CollectEnabledWindow(HWND wnd, LPARAM list) {
    if (::IsWindowVisible(wnd) && ::IsWindowEnabled(wnd)) reinterpret_cast<std::vector<HWND>*>(list)->push_back(wnd);
    return TRUE;
}
}  // namespace

TApplication* Application = &gApplication;

// ---- TCustomForm

TCustomForm::TCustomForm(TComponent* owner) : TCustomControl(owner) {
    // Forms start hidden; ShowModal refuses a form that is already visible.
    SetVisible(false);
    FWidth = 320;
    FHeight = 240;
    // With no parent font to follow, a font change is announced to the form itself.
    Font().OnChange = [this](TObject*) { Perform(CM_FONTCHANGED); };  // forms have no parent font
    SetTabStop(false);
}

TCustomForm::~TCustomForm() {
    // OnDestroy runs inside a destructor, so its exceptions are caught here; one escaping a
    // destructor would end the program.
    SetDestroying();
    if (OnDestroy) {
        try {
            OnDestroy(this);
        } catch (...) {
            Application->HandleException(this);
        }
    }
}

// The style is rebuilt from scratch: WS_CHILD goes, and with no parent window the form is
// top-level. For example, bsSizeable with biSystemMenu|biMinimize gives
// WS_CLIPCHILDREN|WS_CAPTION|WS_THICKFRAME|WS_SYSMENU|WS_MINIMIZEBOX.
void TCustomForm::CreateParams(TCreateParams& p) {
    TWinControl::CreateParams(p);
    p.Style = WS_CLIPCHILDREN;
    p.ExStyle = 0;
    p.WndParent = nullptr;
    switch (FBorderStyle) {
    case TFormBorderStyle::bsNone:
        p.Style |= WS_POPUP;
        break;
    case TFormBorderStyle::bsSingle:
        p.Style |= WS_CAPTION | WS_BORDER;
        break;
    case TFormBorderStyle::bsSizeable:
        p.Style |= WS_CAPTION | WS_THICKFRAME;
        break;
    case TFormBorderStyle::bsDialog:
        p.Style |= WS_CAPTION | WS_POPUP;
        p.ExStyle |= WS_EX_DLGMODALFRAME;
        break;
    case TFormBorderStyle::bsToolWindow:
        p.Style |= WS_CAPTION;
        p.ExStyle |= WS_EX_TOOLWINDOW;
        break;
    case TFormBorderStyle::bsSizeToolWin:
        p.Style |= WS_CAPTION | WS_THICKFRAME;
        p.ExStyle |= WS_EX_TOOLWINDOW;
        break;
    }
    if (FBorderStyle != TFormBorderStyle::bsNone) {
        if (FBorderIcons & biSystemMenu) p.Style |= WS_SYSMENU;
        // A dialog frame never gets minimize or maximize boxes.
        if (FBorderStyle != TFormBorderStyle::bsDialog) {
            if (FBorderIcons & biMinimize) p.Style |= WS_MINIMIZEBOX;
            if (FBorderIcons & biMaximize) p.Style |= WS_MAXIMIZEBOX;
        }
    }
    p.ClassStyle = CS_DBLCLKS;
    // The hook runs last so it sees, and may change, the final styles.
    if (FMessageHook) FMessageHook->HookCreateParams(p.Style, p.ExStyle);
}

void TCustomForm::CreateHandleDone() {
    if (FIcon) {
        ::SendMessageA(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(FIcon));
        ::SendMessageA(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(FIcon));
    }
}

void TCustomForm::SetBorderStyle(TFormBorderStyle style) {
    if (style == FBorderStyle) return;
    // The client size is read before the frame changes and restored after recreation, so the
    // client area keeps its size while the outer window grows or shrinks.
    RECT c = ClientRect();
    FBorderStyle = style;
    RecreateWnd();
    if (HandleAllocated()) SetClientSize(RectWidth(c), RectHeight(c));
}

void TCustomForm::SetBorderIcons(TBorderIcons icons) {
    if (icons == FBorderIcons) return;
    FBorderIcons = icons;
    // Window styles only take effect at creation, hence the recreation.
    RecreateWnd();
}

void TCustomForm::SetIcon(HICON icon) {
    FIcon = icon;
    // Without a window, the icon is applied when CreateHandleDone runs at creation.
    if (HandleAllocated()) CreateHandleDone();
}

void TCustomForm::Paint() {
    if (FMessageHook && FMessageHook->HookPaintBackground(Canvas())) return;
    Canvas().Brush().SetColor(Color());
    Canvas().FillRect(ClientRect());
}

void TCustomForm::SetClientSize(int width, int height) {
    // Frame sizes come from the live window: a window 336 wide with a 320-wide client has a
    // 16-pixel frame, so a width of 400 asks for 416.
    if (FMessageHook && HandleAllocated()) {
        // The hook draws its own frame: the window keeps the frame it has now.
        RECT w, c;
        ::GetWindowRect(Handle(), &w);
        ::GetClientRect(Handle(), &c);
        SetBounds(Left(), Top(), width + RectWidth(w) - c.right, height + RectHeight(w) - c.bottom);
        return;
    }
    TCreateParams p;
    CreateParams(p);
    RECT r = Rect(0, 0, width, height);
    ::AdjustWindowRectEx(&r, p.Style, FALSE, p.ExStyle);
    SetBounds(Left(), Top(), RectWidth(r), RectHeight(r));
}

// A form has no parent to check; its own window and Visible decide.
bool TCustomForm::Showing() const { return HandleAllocated() && Visible(); }

bool TCustomForm::Active() const {
    // HandleAllocated is tested first so that Handle() never creates a window just to answer.
    return HandleAllocated() && ::GetActiveWindow() == const_cast<TCustomForm*>(this)->Handle();
}

void TCustomForm::SetActiveControl(TWinControl* control) {
    FActiveControl = control;
    // A control that cannot take focus yet is still remembered; Show and WM_ACTIVATE focus it
    // later.
    if (control && HandleAllocated() && Visible() && control->CanFocus()) control->SetFocus();
}

void TCustomForm::FocusChanged(TWinControl* control) {
    FActiveControl = control;
    TMessage m{CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(control), 0};
    Broadcast(m);
}

// Clears the active control when the removed control is it or one of its parents, so no pointer
// into a freed subtree remains.
void TCustomForm::ControlRemoved(TWinControl* control) {
    if (!FActiveControl) return;
    for (TControl* c = FActiveControl; c; c = c->Parent())
        if (c == control) {
            FActiveControl = nullptr;
            return;
        }
}

void TCustomForm::SelectNext(TWinControl* current, bool forward) {
    std::vector<TWinControl*> list;
    GetTabOrderList(list);
    // Only tab stops that can take focus remain in the cycle.
    list.erase(std::remove_if(list.begin(), list.end(), [](TWinControl* w) { return !w->TabStop() || !w->CanFocus(); }),
               list.end());
    if (list.empty()) return;
    auto it = std::find(list.begin(), list.end(), current);
    size_t i;
    if (it == list.end()) {
        // With no current control in the list, forward starts at the first entry and backward at
        // the last.
        i = forward ? 0 : list.size() - 1;
    } else {
        size_t at = static_cast<size_t>(it - list.begin());
        // Wraps around: with 3 entries, forward from index 2 gives (2+1)%3 = 0, and backward from
        // 0 gives (0+3-1)%3 = 2.
        i = forward ? (at + 1) % list.size() : (at + list.size() - 1) % list.size();
    }
    list[i]->SetFocus();
}

bool TCustomForm::DialogKey(WORD key, TShiftState shift) {
    // Tab without Ctrl or Alt always counts as used, even when nothing can take focus; Shift+Tab
    // goes backward.
    if (key == VK_TAB && !(shift & (ssCtrl | ssAlt))) {
        SelectNext(FActiveControl, !(shift & ssShift));
        return true;
    }
    TMessage m{CM_DIALOGKEY, key, static_cast<LPARAM>(shift), 0};
    Broadcast(m);
    return m.Result != 0;
}

bool TCustomForm::DialogChar(char ch, TShiftState shift) {
    // The char goes through unsigned char so that code-page characters above 127 do not
    // sign-extend into WParam.
    TMessage m{CM_DIALOGCHAR, static_cast<unsigned char>(ch), static_cast<LPARAM>(shift), 0};
    Broadcast(m);
    return m.Result != 0;
}

void TCustomForm::SetDefaultPosition() {
    // Positioning happens only once, so a form moved by the user is not re-centered on the next
    // Show.
    if (FPositioned) return;
    FPositioned = true;
    // poOwnerFormCenter with an owner that is not a form falls back to the screen center.
    if (FPosition == TPosition::poScreenCenter ||
        (FPosition == TPosition::poOwnerFormCenter && !dynamic_cast<TCustomForm*>(Owner()))) {
        HMONITOR mon = ::MonitorFromWindow(Handle(), MONITOR_DEFAULTTOPRIMARY);
        MONITORINFO mi{};
        mi.cbSize = sizeof mi;
        ::GetMonitorInfoA(mon, &mi);
        const RECT& w = mi.rcWork;
        // Centers on the monitor work area: a 1920×1040 area and a 320×240 form give left 800, top
        // 400.
        SetBounds(w.left + (RectWidth(w) - Width()) / 2, w.top + (RectHeight(w) - Height()) / 2, Width(), Height());
    } else if (FPosition == TPosition::poOwnerFormCenter) {
        auto* o = static_cast<TCustomForm*>(Owner());
        SetBounds(o->Left() + (o->Width() - Width()) / 2, o->Top() + (o->Height() - Height()) / 2, Width(), Height());
    }
}

void TCustomForm::Show() {
    // The window is created and placed before it is shown, so it does not appear first at its old
    // spot.
    HandleNeeded();
    SetDefaultPosition();
    bool wasVisible = Visible();
    SetVisible(true);
    ::ShowWindow(Handle(), SW_SHOW);
    // OnShow fires only on a change from hidden to visible.
    if (!wasVisible && OnShow) OnShow(this);
    ::SetForegroundWindow(Handle());
    // If the focus already sits on the form's own window, no tab stop is chosen.
    if (FActiveControl && FActiveControl->CanFocus()) FActiveControl->SetFocus();
    else if (::GetFocus() != Handle()) SelectNext(nullptr, true);
}

void TCustomForm::DoCreate() {
    if (OnCreate) OnCreate(this);
}

namespace {
// Only Wine waits for a window manager when a window is hidden; Windows hides at once, and a
// window it destroys while marked hidden could leave its picture on the screen.
bool RunsUnderWine() {
    // Checked once per process and cached.
    static const bool wine = ::GetProcAddress(::GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
    return wine;
}
}  // namespace

TModalResult TCustomForm::ShowModal() {
    // A form already in a modal loop or already visible cannot start one.
    if (FInModal || Visible()) throw EInvalidOperation("Cannot make a visible window modal");
    std::vector<HWND> disabled;
    ::EnumThreadWindows(::GetCurrentThreadId(), &CollectEnabledWindow, reinterpret_cast<LPARAM>(&disabled));
    HWND self = Handle();
    // The form must stay enabled, so its own window is taken out of the list if it was collected.
    disabled.erase(std::remove(disabled.begin(), disabled.end(), self), disabled.end());
    for (HWND w : disabled) ::EnableWindow(w, FALSE);
    // The control that opened the window may still hold the mouse (a button pressed on the
    // way here); it would get every click meant for the new window.
    if (HWND captured = ::GetCapture()) {
        ::SendMessageA(captured, WM_CANCELMODE, 0, 0);
        ::ReleaseCapture();
    }
    FInModal = true;
    FModalResult = mrNone;
    // Runs on both normal and exceptional exit; IsWindow skips windows destroyed during the loop.
    auto restore = [&] {
        for (HWND w : disabled)
            if (::IsWindow(w)) ::EnableWindow(w, TRUE);
        FInModal = false;
        // Under Wine, a form that will be freed only has its WS_VISIBLE bit cleared, without a
        // hide request.
        if (HandleAllocated() && FreedAfterModal && RunsUnderWine()) {
            ::SetWindowLongA(Handle(), GWL_STYLE, ::GetWindowLongA(Handle(), GWL_STYLE) & ~WS_VISIBLE);
            SetVisible(false);
        } else if (HandleAllocated()) {
            SetVisible(false);
            ::ShowWindow(Handle(), SW_HIDE);
        }
    };
    try {
        Show();
        // Each pass handles one message; Close or any code setting the modal result ends the loop,
        // unless OnCloseQuery vetoes and the result is reset to mrNone.
        while (FModalResult == mrNone) {
            Application->HandleMessage();
            if (Application->Terminated()) {
                // Application shutdown ends the modal loop as a cancel.
                FModalResult = mrCancel;
                break;
            }
            if (FModalResult != mrNone && !CloseQuery()) FModalResult = mrNone;
        }
    } catch (...) {
        // Without this, an exception would leave the other windows disabled.
        restore();
        throw;
    }
    restore();
    if (OnHide) OnHide(this);
    return FModalResult;
}

bool TCustomForm::CloseQuery() {
    bool can = true;
    if (OnCloseQuery) OnCloseQuery(this, can);
    return can;
}

// In a modal loop Close only sets mrCancel; the loop then asks CloseQuery.
void TCustomForm::Close() {
    if (FInModal) {
        FModalResult = mrCancel;
        return;
    }
    if (!CloseQuery()) return;
    // The main form defaults to caFree and other forms to caHide; OnClose may change this.
    TCloseAction action = Application->MainForm() == this ? TCloseAction::caFree : TCloseAction::caHide;
    if (OnClose) OnClose(this, action);
    switch (action) {
    case TCloseAction::caNone:
        return;
    case TCloseAction::caMinimize:
        ::ShowWindow(Handle(), SW_MINIMIZE);
        return;
    case TCloseAction::caHide:
    case TCloseAction::caFree:
        SetVisible(false);
        if (HandleAllocated()) ::ShowWindow(Handle(), SW_HIDE);
        if (OnHide) OnHide(this);
        // Closing the main form ends the application whether its action is hide or free.
        if (Application->MainForm() == this) Application->Terminate();
        else if (action == TCloseAction::caFree) Release();
        return;
    }
}

void TCustomForm::Release() {
    // Posted, not done at once, so the form is deleted only after the current message handlers
    // have returned. A form without a window is not freed here.
    if (HandleAllocated()) ::PostMessageA(Handle(), CM_RELEASE, 0, 0);
}

void TCustomForm::WndProc(TMessage& m) {
    if (FMessageHook) FMessageHook->HookMessage(m);
    else PreviousWndProc(m);
}

void TCustomForm::PreviousWndProc(TMessage& m) {
    switch (m.Msg) {
    case WM_CLOSE:
        Close();
        return;
    case CM_RELEASE:
        // Nothing may touch members after the delete, hence the immediate return.
        delete this;
        return;
    case WM_ACTIVATE:
        if (LOWORD(m.WParam) != WA_INACTIVE) {
            if (OnActivate) OnActivate(this);
            // On activation the focus goes back to the remembered control, and the message is not
            // passed to default handling.
            if (FActiveControl && FActiveControl->CanFocus() && FActiveControl->HandleAllocated()) {
                ::SetFocus(FActiveControl->Handle());
                m.Result = 0;
                return;
            }
        } else if (OnDeactivate) {
            OnDeactivate(this);
        }
        break;
    case WM_SETFOCUS:
        // The form passes the focus on to its active control (or the first tab stop).
        if (FActiveControl && FActiveControl->CanFocus() && FActiveControl->HandleAllocated()) {
            ::SetFocus(FActiveControl->Handle());
            return;
        }
        break;
    case WM_GETMINMAXINFO:
        break;
    }
    TCustomControl::WndProc(m);
}

// ---- TApplication

namespace {
const char* const kUtilityClass = "CorvelleUtility";

LRESULT CALLBACK UtilityWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return ::DefWindowProcA(wnd, msg, wParam, lParam);
}
}  // namespace

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication() {
    // Destroys the message-only utility window, if it was ever created.
    if (FHandle) ::DestroyWindow(FHandle);
}

void TApplication::Initialize() {
    // Default title is the program file name without extension: "C:\\apps\\tool.exe" gives "tool".
    if (FTitle.empty()) {
        std::string name = ExtractFileName(ExeName());
        FTitle = ChangeFileExt(name, "");
    }
}

void TApplication::AddForm(TCustomForm* form) {
    // The application adopts forms owned elsewhere, and the first form added becomes the main
    // form.
    if (form->Owner() != this) InsertComponent(form);
    if (!FMainForm) FMainForm = form;
}

void TApplication::Notification(TComponent* component, TOperation operation) {
    // Drops the main form pointer when that form is removed, so it is never used after being
    // freed.
    if (operation == TOperation::opRemove && component == FMainForm) FMainForm = nullptr;
}

void TApplication::Run() {
    if (FMainForm) FMainForm->Show();
    while (!FTerminated) HandleMessage();
    // The forms go before the process ends, while the system is still fully there.
    while (ComponentCount() > 0) delete Components(ComponentCount() - 1);
}

void TApplication::Terminate() {
    // Only the first call posts WM_QUIT.
    if (!FTerminated) ::PostQuitMessage(0);
    FTerminated = true;
}

namespace {
// Takes the next message in the form its window reads it: a Unicode window gets its typed
// characters in UTF-16, which the code-page functions would narrow to "?".
bool PeekNextMessage(MSG& msg) {
    // A first look without removal finds the target window, so the message is then removed with
    // the A or W function that matches that window.
    if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) return false;
    if (msg.hwnd && ::IsWindowUnicode(msg.hwnd)) return ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
    return ::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
}

void DispatchToWindow(const MSG& msg) {
    if (msg.hwnd && ::IsWindowUnicode(msg.hwnd)) ::DispatchMessageW(&msg);
    else ::DispatchMessageA(&msg);
}
}  // namespace

bool TApplication::ProcessMessage(MSG& msg) {
    if (msg.message == WM_QUIT) {
        FTerminated = true;
        return true;
    }
    // Key messages to toolkit windows are offered to HandleKeyMessage first; an exception there
    // counts as handled.
    bool isKey = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN || msg.message == WM_KEYUP ||
                 msg.message == WM_SYSKEYUP;
    if (isKey) {
        if (TWinControl* target = TWinControl::FindControl(msg.hwnd)) {
            // Keys are handled before translation, so a used-up key makes no character.
            TMessage m{msg.message, msg.wParam, msg.lParam, 0};
            bool handled = false;
            try {
                handled = target->HandleKeyMessage(m);
            } catch (...) {
                HandleException(target);
                handled = true;
            }
            if (handled) return true;
            // The handler may have changed the key, so the possibly changed value is what gets
            // translated and dispatched.
            msg.wParam = m.WParam;
            SetPreprocessedKeyMessage(&msg);
            ::TranslateMessage(&msg);
            DispatchToWindow(msg);
            SetPreprocessedKeyMessage(nullptr);
            return true;
        }
    }
    ::TranslateMessage(&msg);
    DispatchToWindow(msg);
    return true;
}

// Drains the queue without waiting. On WM_QUIT it posts the quit again so that the outer loop sees
// it too.
void TApplication::ProcessMessages() {
    MSG msg;
    while (PeekNextMessage(msg)) {
        if (msg.message == WM_QUIT) {
            FTerminated = true;
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        ProcessMessage(msg);
    }
}

void TApplication::HandleMessage() {
    MSG msg;
    // OnIdle runs once when the queue is empty, before the wait; then exactly one message is
    // handled.
    if (!::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        if (OnIdle) {
            try {
                OnIdle(this);
            } catch (...) {
                HandleException(this);
            }
        }
    }
    while (!PeekNextMessage(msg)) ::WaitMessage();
    if (msg.message == WM_QUIT) {
        FTerminated = true;
        return;
    }
    ProcessMessage(msg);
}

__attribute__((noinline)) void TApplication::HandleException(TObject* sender) {
    // Meant to be called from inside a catch block; outside one there is no current exception and
    // nothing happens.
    std::exception_ptr p = std::current_exception();
    if (!p) return;
    try {
        // EAbort is dropped silently; standard and unknown exceptions are wrapped in an Exception
        // for OnException or the message box.
        std::rethrow_exception(p);
    } catch (EAbort&) {
    } catch (Exception& e) {
        if (OnException) OnException(sender, e);
        else ShowException(&e);
    } catch (std::exception& e) {
        Exception wrapped(e.what());
        if (OnException) OnException(sender, wrapped);
        else ShowException(&wrapped);
    } catch (...) {
        Exception wrapped("Unknown exception");
        if (OnException) OnException(sender, wrapped);
        else ShowException(&wrapped);
    }
}

__attribute__((noinline)) void TApplication::ShowException(Exception* e) {
    std::string msg = e ? e->Message() : std::string();
    // Adds a closing period after letters and digits: "Disk full" becomes "Disk full.", while text
    // ending in '.' or '!' is left alone.
    if (!msg.empty() && static_cast<unsigned char>(msg.back()) > '.') msg += '.';
    // The main form owns the box while it has a window; MB_TASKMODAL blocks the thread's other
    // windows either way.
    HWND owner = FMainForm && FMainForm->HandleAllocated() ? FMainForm->Handle() : nullptr;
    ::MessageBoxW(owner, DisplayText(msg).c_str(), DisplayText(FTitle).c_str(), MB_OK | MB_ICONSTOP | MB_TASKMODAL);
}

std::wstring DisplayText(const std::string& message) {
    if (message.empty()) return {};
    // Text is read as UTF-8 when it is valid UTF-8, otherwise in the ANSI code page. The first
    // call measures the result and the second fills it, and the early return spares a zero-length
    // conversion.
    const UINT codePage = IsValidUtf8(message) ? CP_UTF8 : CP_ACP;
    const int n = ::MultiByteToWideChar(codePage, 0, message.data(), int(message.size()), nullptr, 0);
    std::wstring wide(size_t(n), L'\0');
    ::MultiByteToWideChar(codePage, 0, message.data(), int(message.size()), wide.data(), n);
    return wide;
}

std::string TApplication::ExeName() const {
    char path[MAX_PATH * 2] = {};
    // n counts characters without the terminating null.
    DWORD n = ::GetModuleFileNameA(nullptr, path, sizeof path);
    return std::string(path, n);
}

HWND TApplication::Handle() {
    if (!FHandle) {
        HINSTANCE inst = ::GetModuleHandleA(nullptr);
        WNDCLASSA wc{};
        // The class is registered only once per module; later calls find it through GetClassInfoA.
        if (!::GetClassInfoA(inst, kUtilityClass, &wc)) {
            wc = WNDCLASSA{};
            wc.lpfnWndProc = &UtilityWndProc;
            wc.hInstance = inst;
            wc.lpszClassName = kUtilityClass;
            ::RegisterClassA(&wc);
        }
        // HWND_MESSAGE makes it a message-only window: it is never shown and gets no broadcast
        // messages.
        FHandle = ::CreateWindowExA(0, kUtilityClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, inst, nullptr);
        if (!FHandle) throw EOutOfResources("Cannot create the application window");
    }
    return FHandle;
}

}  // namespace corvelle
