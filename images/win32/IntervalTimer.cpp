/*
 * Runs a notify handler at an interval, from either a window timer on a hidden message-only window
 * or a worker thread that waits on two events with the interval as timeout. The worker runs a tick
 * itself or, with FSyncEvent, sends it to the GUI thread. Failures on the worker are stored and
 * sent to the window to be reported there. UpdateTimer recomputes whether ticking is active after
 * each change of enabled state, interval, threaded mode, priority or handler presence.
 */
#include "IntervalTimer.h"


#include "Forms.h"

namespace corvelle {

namespace {

constexpr UINT kTimerId = 1;
constexpr UINT WM_SYNC_TICK = WM_APP + 1;    // a worker tick run on the GUI thread
constexpr UINT WM_RUN_METHOD = WM_APP + 2;   // lParam: std::function<void()>*
constexpr UINT WM_REPORT_ERROR = WM_APP + 3;  // lParam: std::exception_ptr*
const char* const kWindowClass = "CorvelleIntervalTimer";

int PriorityValue(TThreadPriority p) {
    switch (p) {
        case TThreadPriority::tpIdle: return THREAD_PRIORITY_IDLE;
        case TThreadPriority::tpLowest: return THREAD_PRIORITY_LOWEST;
        case TThreadPriority::tpLower: return THREAD_PRIORITY_BELOW_NORMAL;
        case TThreadPriority::tpNormal: return THREAD_PRIORITY_NORMAL;
        case TThreadPriority::tpHigher: return THREAD_PRIORITY_ABOVE_NORMAL;
        case TThreadPriority::tpHighest: return THREAD_PRIORITY_HIGHEST;
        case TThreadPriority::tpTimeCritical: return THREAD_PRIORITY_TIME_CRITICAL;
    }
    // Any value outside the enumeration gives normal priority.
    return THREAD_PRIORITY_NORMAL;
}

// Reports the exception in flight through the application, as a failed handler would be.
void ReportCurrentException(TObject* sender) {
    try {
        // Valid only while an exception is being handled. EAbort is swallowed silently; anything
        // else goes to the application's handler if there is an application.
        throw;
    } catch (const EAbort&) {
    } catch (...) {
        if (Application) Application->HandleException(sender);
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------

TTimerThread::TTimerThread(TIntervalTimer* owner)
    : FOwner(owner),
      FWakeUp(::CreateEventA(nullptr, TRUE, FALSE, nullptr)),
      FReconfig(::CreateEventA(nullptr, FALSE, FALSE, nullptr)) {
    // FWakeUp is manual-reset, so once the destructor sets it, it stays signalled. FReconfig is
    // auto-reset, so each Configure wakes a single wait.
    if (!FWakeUp || !FReconfig) throw EOutOfResources("Cannot create the timer events");
    // Through CreateThread, so the exception reporter tracks the timer's thread like any other.
    DWORD id = 0;
    HANDLE thread = ::CreateThread(nullptr, 0, &TTimerThread::Main, this, 0, &id);
    if (!thread) throw EOutOfResources("Cannot create the timer thread");
    FThread.Reset(thread);
    FThreadId = id;
}

TTimerThread::~TTimerThread() {
    // The flags are set before the event so that the woken worker sees termination and leaves its
    // loop.
    FTerminated = true;
    FActive = false;
    ::SetEvent(FWakeUp.Get());
    // The worker may be waiting for this thread to run a tick: keep taking sent messages.
    HANDLE thread = FThread.Get();
    // A result of WAIT_OBJECT_0 + 1 means sent messages are pending, and PeekMessage processes
    // them. Without this, a worker blocked in SendMessage to this thread would never let the wait
    // end.
    while (::MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
        MSG msg;
        ::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

void TTimerThread::Configure(bool active, uint32_t interval, TThreadPriority priority) {
    // The interval is stored before FActive and the event, so the worker's next wait uses it.
    FInterval = interval;
    if (active) ::SetThreadPriority(FThread.Get(), PriorityValue(priority));
    FActive = active;
    ::SetEvent(FReconfig.Get());
}

std::exception_ptr TTimerThread::LastException() const {
    // Locked because the worker writes FException.
    TLockGuard guard(FLock);
    return FException;
}

DWORD WINAPI TTimerThread::Main(void* self) {
    static_cast<TTimerThread*>(self)->Execute();
    return 0;
}

void TTimerThread::Execute() {
    HANDLE events[2] = {FWakeUp.Get(), FReconfig.Get()};
    while (!FTerminated) {
        // While inactive, the worker waits without timeout until an event arrives.
        DWORD timeout = FActive ? FInterval.load() : INFINITE;
        DWORD r = ::WaitForMultipleObjects(2, events, FALSE, timeout);
        // Any result other than a timeout skips the tick. A set FWakeUp ends the loop through
        // FTerminated, while FReconfig only restarts the wait.
        if (r != WAIT_TIMEOUT) continue;  // ended, or reconfigured: wait again with the new interval
        // Checked again because these flags may have changed during the wait.
        if (FTerminated || !FActive || FOwner->FDestroying) continue;
        try {
            FOwner->DeliverFromWorker();
        } catch (...) {
            // Whatever failed (ours or the runtime's, such as a failed allocation) is reported
            // in the GUI thread; letting it leave the worker would end the process.
            std::exception_ptr e = std::current_exception();
            {
                TLockGuard guard(FLock);
                FException = e;
            }
            ::SendMessageA(FOwner->FWindow.Get(), WM_REPORT_ERROR, 0, reinterpret_cast<LPARAM>(&e));
        }
    }
}

// ---------------------------------------------------------------------------------------------

TIntervalTimer::TIntervalTimer(TComponent* owner) : TComponent(owner), FGuiThreadId(::GetCurrentThreadId()) {
    // A function-local static, so the window class is registered once per process, on the first
    // construction.
    static const ATOM atom = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = &TIntervalTimer::WindowProc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = kWindowClass;
        return ::RegisterClassA(&wc);
    }();
    (void)atom;
    // A message-only window, whose messages arrive on this constructing thread, recorded as the
    // GUI thread.
    HWND hwnd = ::CreateWindowExA(0, kWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, ::GetModuleHandleA(nullptr), nullptr);
    if (!hwnd) throw EOutOfResources("Cannot create the timer window");
    ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    FWindow.Reset(hwnd);
    FThread = std::make_unique<TTimerThread>(this);
}

TIntervalTimer::~TIntervalTimer() {
    // Disabling and clearing the handler first makes any tick arriving meanwhile do nothing.
    // Resetting FThread then waits for the worker while serving its sent messages. Only after that
    // is the window timer killed and the window unlinked.
    FDestroying = true;
    FEnabled = false;
    {
        TLockGuard guard(FHandlerLock);
        FOnTimer = nullptr;
    }
    FThread.reset();
    if (FWindowTimer) ::KillTimer(FWindow.Get(), kTimerId);
    ::SetWindowLongPtrA(FWindow.Get(), GWLP_USERDATA, 0);
}

void TIntervalTimer::SetEnabled(bool value) {
    if (value == FEnabled) return;
    FEnabled = value;
    UpdateTimer();
}

void TIntervalTimer::SetInterval(uint32_t value) {
    if (value == FInterval) return;
    FInterval = value;
    UpdateTimer();
}

void TIntervalTimer::SetThreaded(bool value) {
    if (value == FThreaded) return;
    FThreaded = value;
    UpdateTimer();
}

void TIntervalTimer::SetThreadPriority(TThreadPriority value) {
    FPriority = value;
    if (FThreaded) UpdateTimer();
}

void TIntervalTimer::SetOnTimer(TNotifyEvent handler) {
    bool changed;
    {
        TLockGuard guard(FHandlerLock);
        // Only a change between having and lacking a handler affects whether the timer is active.
        // Swapping one handler for another leaves the timer undisturbed.
        changed = static_cast<bool>(handler) != static_cast<bool>(FOnTimer);
        FOnTimer.swap(handler);
    }
    // The previous handler (now in handler) may be the one running this call: it is destroyed
    // when this function returns, not while it runs.
    if (changed) UpdateTimer();
}

void TIntervalTimer::UpdateTimer() {
    ++FReconfigureCount;
    // For example, an enabled timer with interval 0 or without a handler is inactive.
    const bool active = FEnabled && FOnTimer && FInterval != 0 && !FDestroying;
    // The window timer is always killed first, so at most one of the two sources ticks: threaded
    // mode configures the worker; otherwise the worker is made inactive and a window timer
    // started.
    if (FWindowTimer) {
        ::KillTimer(FWindow.Get(), kTimerId);
        FWindowTimer = false;
    }
    if (FThreaded) {
        FThread->Configure(active, FInterval, FPriority);
        return;
    }
    FThread->Configure(false, FInterval, FPriority);
    if (active) {
        if (!::SetTimer(FWindow.Get(), kTimerId, FInterval, nullptr)) throw EOutOfResources("Not enough timers available");
        FWindowTimer = true;
    }
}

bool TIntervalTimer::Ticking() const { return FThreaded ? FThread->Active() : FWindowTimer; }

void TIntervalTimer::Tick() {
    // Checked again because a WM_TIMER or a sent tick may already be on its way when the timer is
    // disabled.
    if (!FEnabled || FDestroying) return;
    // A copy: the handler may replace or clear OnTimer while it runs.
    TNotifyEvent handler;
    {
        TLockGuard guard(FHandlerLock);
        handler = FOnTimer;
    }
    if (handler) handler(this);
}

void TIntervalTimer::DeliverFromWorker() {
    // SendMessage makes the worker wait until the GUI thread has run the tick.
    if (FSyncEvent) ::SendMessageA(FWindow.Get(), WM_SYNC_TICK, 0, 0);
    else Tick();
}

void TIntervalTimer::RunOnGUIThread(const std::function<void()>& method) {
    // Runs directly on the GUI thread or when the worker is inactive. Otherwise the reference is
    // passed to the window and stays valid because SendMessage waits.
    if (::GetCurrentThreadId() == FGuiThreadId || !FThread || !FThread->Active()) {
        method();
        return;
    }
    ::SendMessageA(FWindow.Get(), WM_RUN_METHOD, 0, reinterpret_cast<LPARAM>(&method));
}

void TIntervalTimer::ReportTickFailure() { ReportCurrentException(this); }

LRESULT CALLBACK TIntervalTimer::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<TIntervalTimer*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    // The pointer is zero once the destructor has unlinked the window.
    if (!self) return ::DefWindowProcA(hwnd, msg, wParam, lParam);
    // Nothing may leave a window procedure: failures go to the application's handling.
    try {
        switch (msg) {
            case WM_TIMER:
                // Other timer ids get default handling.
                if (wParam != kTimerId) break;
                [[fallthrough]];
            case WM_SYNC_TICK:
                self->Tick();
                return 0;
            case WM_RUN_METHOD:
                (*reinterpret_cast<const std::function<void()>*>(lParam))();
                return 0;
            case WM_REPORT_ERROR:
                // Rethrown inside the try, so the catch below reports the worker's failure like a
                // failing tick.
                std::rethrow_exception(*reinterpret_cast<std::exception_ptr*>(lParam));
            default:
                break;
        }
    } catch (...) {
        self->ReportTickFailure();
        return 0;
    }
    return ::DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace corvelle
