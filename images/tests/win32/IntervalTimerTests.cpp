// The interval timer under Wine: which thread ticks, when ticks start and stop, and clean
// destruction. Waits pump messages until the expected ticks arrive (with a generous deadline);
// nothing here measures time.
#include "IntervalTimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>

#include "Forms.h"

using namespace corvelle;

namespace {

// Pumps messages until done() or about 10 seconds have passed.
template <typename F>
bool PumpUntil(F done) {
    // Each pass dispatches every queued message and then sleeps for up to 10 ms, waking early when
    // input arrives. So 1000 passes bound the wait at about 10 seconds, and the loop ends as soon
    // as done() holds. Dispatching matters because window-timer ticks, and ticks handed to the GUI
    // thread, run only while this thread pumps.
    for (int i = 0; i < 1000 && !done(); ++i) {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    // done() is asked once more, so a condition that came true during the last wait still counts
    // as success.
    return done();
}

}  // namespace

// The three cases cover where the handler runs: a threaded timer with sync events hands its ticks
// to the GUI thread, one without them runs ticks on its worker, and a non-threaded window timer
// ticks on the GUI thread.
TEST(IntervalTimer, TickThreadFollowsSyncEventAndMode) {
    struct Case {
        const char* Name;
        bool Threaded, Sync, OnGuiThread;
    };
    const Case cases[] = {
        {"worker, handed to the GUI thread", true, true, true},
        {"worker, run on the worker", true, false, false},
        {"window timer", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto timer = std::make_unique<TIntervalTimer>(nullptr);
        timer->SetThreaded(c.Threaded);
        timer->SetSyncEvent(c.Sync);
        timer->SetInterval(5);
        // The counters are atomic because, in the worker case, the handler writes them on another
        // thread while this thread reads them.
        std::atomic<int> ticks{0};
        std::atomic<DWORD> thread{0};
        timer->SetOnTimer([&](TObject* sender) {
            EXPECT_EQ(sender, timer.get());
            thread = ::GetCurrentThreadId();
            ++ticks;
        });
        // The timer is enabled and the interval is non-zero, so setting the handler alone starts
        // it.
        EXPECT_TRUE(timer->Ticking());
        ASSERT_TRUE(PumpUntil([&] { return ticks >= 3; }));
        // The current thread is the GUI thread that pumps; otherwise the id must match the timer's
        // own worker thread.
        if (c.OnGuiThread) EXPECT_EQ(thread.load(), ::GetCurrentThreadId());
        else EXPECT_EQ(thread.load(), timer->TimerThread().ThreadId());
    }
}

TEST(IntervalTimer, WhenTicksRun) {
    TIntervalTimer timer(nullptr);
    int ticks = 0;
    // Attaching a handler to an enabled timer starts it at the default 1000 ms.
    EXPECT_FALSE(timer.Ticking());
    timer.SetOnTimer([&](TObject*) { ++ticks; });
    EXPECT_TRUE(timer.Ticking());
    EXPECT_EQ(timer.Interval(), 1000u);

    // Interval 0 stops ticking; a non-zero interval starts it again.
    timer.SetInterval(0);
    EXPECT_FALSE(timer.Ticking());
    timer.SetInterval(5);
    EXPECT_TRUE(timer.Ticking());
    EXPECT_TRUE(PumpUntil([&] { return ticks >= 2; }));

    timer.SetEnabled(false);
    EXPECT_FALSE(timer.Ticking());
    const int before = ticks;
    // Tick() is called directly, so this checks that the enabled flag guards the handler call
    // itself, not only the scheduling.
    timer.Tick();  // a disabled timer calls nobody
    EXPECT_EQ(ticks, before);
    timer.SetEnabled(true);
    EXPECT_TRUE(timer.Ticking());
    timer.SetOnTimer(nullptr);
    EXPECT_FALSE(timer.Ticking());
}

TEST(IntervalTimer, UnchangedValuesDoNotReconfigure) {
    TIntervalTimer timer(nullptr);
    timer.SetOnTimer([](TObject*) {});
    // The values set below all equal the current ones (1000 ms, enabled, threaded), so none of
    // them changes the count; the interval and the priority each add exactly one.
    const int n = timer.ReconfigureCount();
    timer.SetInterval(1000);
    timer.SetEnabled(true);
    timer.SetThreaded(true);
    timer.SetOnTimer([](TObject*) {});  // one handler for another: just stored
    EXPECT_EQ(timer.ReconfigureCount(), n);
    timer.SetInterval(999);
    EXPECT_EQ(timer.ReconfigureCount(), n + 1);
    timer.SetThreadPriority(TThreadPriority::tpHigher);
    EXPECT_EQ(timer.ReconfigureCount(), n + 2);
}

TEST(IntervalTimer, FailingTickIsReportedAndTheTimerGoesOn) {
    // Our own exceptions and the runtime's alike reach the application from either thread.
    struct Case {
        bool sync;
        bool runtimeError;
    };
    // The cases cover sync and worker delivery, each with the library's own exception and a
    // std::runtime_error. The handler throws on every tick, so reaching three reports and three
    // ticks shows that ticking goes on after each failure.
    for (Case c : {Case{true, false}, Case{false, false}, Case{true, true}, Case{false, true}}) {
        const bool sync = c.sync;
        SCOPED_TRACE(std::string(sync ? "sync" : "on the worker") + (c.runtimeError ? ", runtime error" : ""));
        std::atomic<int> ticks{0};
        std::atomic<int> reported{0};
        std::string message;
        Application->OnException = [&](TObject*, Exception& e) {
            message = e.Message();
            ++reported;
        };
        {
            TIntervalTimer timer(nullptr);
            timer.SetSyncEvent(sync);
            timer.SetInterval(5);
            timer.SetOnTimer([&](TObject*) {
                ++ticks;
                if (c.runtimeError) throw std::runtime_error("Stream read error");
                throw EInvalidGraphicOperation("Stream read error");
            });
            EXPECT_TRUE(PumpUntil([&] { return reported >= 3 && ticks >= 3; }));
            if (!sync) {
                // On the worker, the thread also keeps the last exception it caught.
                EXPECT_TRUE(timer.TimerThread().LastException() != nullptr);
            }
        }
        // This is cleared only after the timer's scope has ended, so no late report can reach the
        // handler.
        Application->OnException = nullptr;
        // A std::runtime_error arrives with its what() text as the message, the same as the
        // library exception.
        EXPECT_EQ(message, "Stream read error");
    }
}

TEST(IntervalTimer, DestroyingARunningTimerEndsItsThread) {
    std::atomic<int> ticks{0};
    auto timer = std::make_unique<TIntervalTimer>(nullptr);
    timer->SetSyncEvent(true);
    timer->SetInterval(1);
    timer->SetOnTimer([&](TObject*) { ++ticks; });
    ASSERT_TRUE(PumpUntil([&] { return ticks >= 2; }));
    // The worker is opened with SYNCHRONIZE only, so its end can be observed after the timer is
    // gone.
    HANDLE thread = ::OpenThread(SYNCHRONIZE, FALSE, timer->TimerThread().ThreadId());
    ASSERT_NE(thread, nullptr);
    timer.reset();
    // A zero-timeout wait that returns signalled proves that the thread had already ended when the
    // destructor returned.
    EXPECT_EQ(::WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
    ::CloseHandle(thread);
}
