// A timer component that ticks every Interval milliseconds, either from a worker thread of its
// own (handing each tick to the GUI thread, or running it on the worker) or from a system
// window timer.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

#include "Controls.h"
#include "SyncObjects.h"

namespace corvelle {

enum class TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

// Owns a window and destroys it.
class TWindowHandle {
public:
    TWindowHandle() = default;
    explicit TWindowHandle(HWND handle) : FHandle(handle) {}
    ~TWindowHandle() {
        if (FHandle) ::DestroyWindow(FHandle);
    }
    TWindowHandle(const TWindowHandle&) = delete;
    TWindowHandle& operator=(const TWindowHandle&) = delete;
    HWND Get() const { return FHandle; }
    void Reset(HWND handle) {
        if (FHandle) ::DestroyWindow(FHandle);
        FHandle = handle;
    }

private:
    HWND FHandle = nullptr;
};

class TIntervalTimer;

// The worker: waits on its wake-up event for the interval and delivers a tick on each
// time-out. While the timer is disabled, without handler or at interval 0 it waits without
// time-out; every reconfiguration restarts the wait with the new interval.
class TTimerThread {
public:
    explicit TTimerThread(TIntervalTimer* owner);
    ~TTimerThread();  // ends the thread and waits for it
    TTimerThread(const TTimerThread&) = delete;
    TTimerThread& operator=(const TTimerThread&) = delete;

    // Active: wait with the interval and tick; inactive: wait until reconfigured.
    void Configure(bool active, uint32_t interval, TThreadPriority priority);
    bool Active() const { return FActive.load(); }
    DWORD ThreadId() const { return FThreadId; }
    // The last exception caught from an unsynchronised tick.
    std::exception_ptr LastException() const;

private:
    static DWORD WINAPI Main(void* self);
    void Execute();

    TIntervalTimer* FOwner;
    TKernelHandle FWakeUp;    // manual reset: set only to end the thread
    TKernelHandle FReconfig;  // auto reset: restarts the wait
    TKernelHandle FThread;
    DWORD FThreadId = 0;
    std::atomic<bool> FTerminated{false};
    std::atomic<bool> FActive{false};
    std::atomic<uint32_t> FInterval{1000};
    mutable TCriticalSection FLock;
    std::exception_ptr FException;
};

class TIntervalTimer : public TComponent {
public:
    explicit TIntervalTimer(TComponent* owner);
    ~TIntervalTimer() override;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    uint32_t Interval() const { return FInterval; }
    void SetInterval(uint32_t value);
    bool Threaded() const { return FThreaded; }
    void SetThreaded(bool value);
    bool SyncEvent() const { return FSyncEvent; }
    void SetSyncEvent(bool value) { FSyncEvent = value; }
    TThreadPriority ThreadPriority() const { return FPriority; }
    void SetThreadPriority(TThreadPriority value);
    const TNotifyEvent& OnTimer() const { return FOnTimer; }
    void SetOnTimer(TNotifyEvent handler);

    // Calls the handler when enabled, not being destroyed and a handler is attached.
    void Tick();
    // Runs method on the GUI thread and waits for it; directly when called there or when the
    // worker is idle.
    void RunOnGUIThread(const std::function<void()>& method);

    // Whether ticks are being produced (worker waiting with the interval, or a window timer).
    bool Ticking() const;
    // Counts reconfigurations; a property set to its current value leaves it alone.
    int ReconfigureCount() const { return FReconfigureCount; }
    TTimerThread& TimerThread() { return *FThread; }

private:
    friend class TTimerThread;
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void UpdateTimer();
    void ReportTickFailure();
    // Worker side: hands the tick to the GUI thread (sync) or runs it here.
    void DeliverFromWorker();

    std::atomic<bool> FEnabled{true};
    uint32_t FInterval = 1000;
    TNotifyEvent FOnTimer;
    bool FSyncEvent = true;
    bool FThreaded = true;
    TThreadPriority FPriority = TThreadPriority::tpNormal;
    bool FWindowTimer = false;
    int FReconfigureCount = 0;
    std::atomic<bool> FDestroying{false};
    TCriticalSection FHandlerLock;  // the worker reads OnTimer while the GUI thread may set it
    DWORD FGuiThreadId;
    TWindowHandle FWindow;  // GUI-thread window: window-timer ticks and calls from the worker
    std::unique_ptr<TTimerThread> FThread;
};

}  // namespace corvelle
