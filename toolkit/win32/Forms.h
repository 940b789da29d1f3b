// Forms (top-level windows with dialog-key handling and a modal loop) and the application
// object: message loop, message processing, and the catch-all every message handler runs in.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "Controls.h"

namespace corvelle {

enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum class TPosition { poDesigned, poScreenCenter, poOwnerFormCenter };
enum class TCloseAction { caNone, caHide, caFree, caMinimize };
enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };
using TBorderIcons = unsigned;
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

// Takes over a form's messages before the form's own handling (the skinned frame); what it
// does not handle it passes to the form's PreviousWndProc.
class TFormMessageHook {
public:
    virtual ~TFormMessageHook() = default;
    virtual void HookMessage(TMessage& message) = 0;
    // The style bits of the form's window as it is created.
    virtual void HookCreateParams(DWORD& style, DWORD& exStyle) {}
    // Paints the client background instead of the form's colour; false: not painted.
    virtual bool HookPaintBackground(TCanvas& canvas) { return false; }
};

// A top-level window. Width/Height are the outer size; ClientWidth/ClientHeight the client.
// Dialog keys (Tab, Enter, Escape, accelerators) that the focused control does not keep are
// offered to the form's controls (CM_DIALOGKEY / CM_DIALOGCHAR) and Tab moves the focus.
class TCustomForm : public TCustomControl {
public:
    explicit TCustomForm(TComponent* owner);
    ~TCustomForm() override;

    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle style);
    TBorderIcons BorderIcons() const { return FBorderIcons; }
    void SetBorderIcons(TBorderIcons icons);
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition position) { FPosition = position; }
    void SetIcon(HICON icon);  // not owned

    // The control that has (or gets, when the form activates) the focus.
    TWinControl* ActiveControl() const { return FActiveControl; }
    void SetActiveControl(TWinControl* control);
    // Moves the focus to the next (or previous) tab stop.
    void SelectNext(TWinControl* current, bool forward);
    bool Active() const;

    void Show();
    // Runs a modal loop until ModalResult is set; returns it.
    TModalResult ShowModal();
    // Set for a window freed right after ShowModal. Under Wine without a window manager,
    // hiding a shown top-level window waits 2 s for a manager to confirm it before the window
    // goes; there the end of ShowModal only marks such a window hidden, and it leaves the
    // screen at once when it is destroyed. Elsewhere it is hidden as usual.
    bool FreedAfterModal = false;
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult result) { FModalResult = result; }
    // Asks OnCloseQuery, runs OnClose; hides or frees the form by the close action.
    void Close();
    // Frees the form once the current message is handled.
    void Release();

    bool Showing() const override;
    // The outer size follows from the border style even before the window exists.
    void SetClientSize(int width, int height) override;
    bool KeyPreview = false;  // the form's OnKeyDown/OnKeyPress see keys first

    TNotifyEvent OnCreate;  // run by CreateForm-style callers once the controls exist
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

    // Runs OnCreate (call after building the controls).
    void DoCreate();
    void WndProc(TMessage& message) override;
    // The hook (not owned) sees every message first; null removes it.
    void SetMessageHook(TFormMessageHook* hook) { FMessageHook = hook; }
    TFormMessageHook* MessageHook() const { return FMessageHook; }
    // The form's own handling of a message, without the hook.
    void PreviousWndProc(TMessage& message);
    // Dialog key handling, also used by controls that get a key they do not want.
    bool DialogKey(WORD key, TShiftState shift);
    bool DialogChar(char ch, TShiftState shift);
    void FocusChanged(TWinControl* control);
    // A control of the form is going away: forget it as the active control.
    void ControlRemoved(TWinControl* control);

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateHandleDone() override;
    void Paint() override;
    virtual bool CloseQuery();
    void SetDefaultPosition();

private:
    TFormBorderStyle FBorderStyle = TFormBorderStyle::bsSizeable;
    TBorderIcons FBorderIcons = biSystemMenu | biMinimize | biMaximize;
    TPosition FPosition = TPosition::poDesigned;
    TWinControl* FActiveControl = nullptr;
    TModalResult FModalResult = mrNone;
    HICON FIcon = nullptr;
    bool FInModal = false;
    bool FPositioned = false;
    TFormMessageHook* FMessageHook = nullptr;
};

class TForm : public TCustomForm {
public:
    explicit TForm(TComponent* owner) : TCustomForm(owner) {}
};

using TExceptionEvent = std::function<void(TObject* Sender, Exception& E)>;

// The application: owns the forms created through it, runs the message loop, and is the
// catch-all for exceptions leaving message handlers.
class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    void Initialize();
    // Takes ownership of form; the first one becomes the main form.
    void AddForm(TCustomForm* form);
    template <typename F>
    F* CreateForm() {
        F* form = new F(this);
        AddForm(form);
        return form;
    }
    TCustomForm* MainForm() const { return FMainForm; }
    // Shows the main form and runs the loop until it closes or Terminate.
    void Run();
    void Terminate();
    bool Terminated() const { return FTerminated; }
    // Dispatches every pending message, then returns.
    void ProcessMessages();
    // Waits for one message and dispatches it.
    void HandleMessage();
    bool ProcessMessage(MSG& msg);

    // Called with an exception in flight (inside a catch block). OnException takes it when set;
    // EAbort is ignored; anything else goes to ShowException. These two are patched at run
    // time by the exception reporter: they must stay real, out-of-line functions.
    void HandleException(TObject* sender);
    void ShowException(Exception* e);

    std::string Title() const { return FTitle; }
    void SetTitle(const std::string& title) { FTitle = title; }
    std::string ExeName() const;
    HWND Handle();  // hidden utility window (timers, posted calls)

    TExceptionEvent OnException;
    TNotifyEvent OnIdle;

    void Notification(TComponent* component, TOperation operation) override;

private:
    TCustomForm* FMainForm = nullptr;
    bool FTerminated = false;
    std::string FTitle;
    HWND FHandle = nullptr;
};

extern TApplication* Application;

// A message for the screen as UTF-16, readable whatever the system's code page: the program's
// messages are text of the system code page, except a few fixed ones written in UTF-8 (the
// GIF reader's), so well-formed UTF-8 is read as UTF-8 and anything else as the code page.
std::wstring DisplayText(const std::string& message);

}  // namespace corvelle
