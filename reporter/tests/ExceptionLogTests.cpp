// The reporter running in this test program (which carries its data block): the patches,
// the import redirection, the capture at the raise point, the report flow with its error
// dialog (found and pressed through messages from a watcher thread) and the log file.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "ExceptionLog.h"
#include "Forms.h"
#include "GuiTestSupport.h"
#include "TLogFile.h"
#include "TalvicCallStack.h"
#include "TalvicErrorDialog.h"
#include "TalvicHooks.h"

using namespace corvelle;
using namespace corvelle::test;

namespace corvelle::faults {

// Handlers that fail a few calls deep, so that reports show the raise point.
class TFaultyHandlers {
public:
    // noinline keeps each fault in its own frame, so the report's call stack can name the method
    // where the failure was raised.
    __attribute__((noinline)) static void ThrowReadError();
    __attribute__((noinline)) static void WriteThroughNull();
    __attribute__((noinline)) static int DivideByZero(int divisor);
    __attribute__((noinline)) static void CatchOwnFailure();
};

// These are volatile, so the compiler cannot see the null pointer or the zero divisor in advance.
// The fault then happens at run time and is not folded away.
volatile int* NullTarget = nullptr;
int Sink = 0;  // written by the faults so that the compiler keeps them
volatile int Zero = 0;

// Sink is changed before the throw, so the call has a visible effect and is not dropped.
void TFaultyHandlers::ThrowReadError() {
    Sink++;
    throw EReadError("Stream read error in the probe");
}

// The write through a null pointer raises an access violation inside this frame; the increment
// after it is never reached.
void TFaultyHandlers::WriteThroughNull() {
    *NullTarget = 42;
    Sink++;
}

int TFaultyHandlers::DivideByZero(int divisor) {
    const int value = 1000 / divisor;
    Sink++;
    return value;
}

// The exception is caught before it leaves the handler, so the reporter must make no report for
// it.
void TFaultyHandlers::CatchOwnFailure() {
    try {
        ThrowReadError();
    } catch (const Exception&) {
        Sink++;
    }
}

// Zero is read at run time, so the worker thread faults inside DivideByZero; the thread tests
// expect the thread to end with exit code 0 after the report.
__attribute__((noinline)) DWORD WINAPI DividingThread(void*) { return static_cast<DWORD>(TFaultyHandlers::DivideByZero(Zero)); }

// This is a named, non-inlined frame that creates the worker, so a report from the worker can show
// it as the thread's creator.
__attribute__((noinline)) HANDLE StartDividingThread() {
    DWORD id;
    HANDLE h = CreateThread(nullptr, 0, &DividingThread, nullptr, 0, &id);
    Sink++;
    return h;
}

// The thread is created suspended, so its creator's frame and the frame that resumes it are
// different. The test expects only ResumeLater in the report.
__attribute__((noinline)) HANDLE CreateSuspendedThread() {
    DWORD id;
    HANDLE h = CreateThread(nullptr, 0, &DividingThread, nullptr, CREATE_SUSPENDED, &id);
    Sink++;
    return h;
}

__attribute__((noinline)) void ResumeLater(HANDLE thread) {
    ResumeThread(thread);
    Sink++;
}

// The empty asm and the Sink * 0 term keep a real procedure body at this address for the hooks
// test to patch and call.
__attribute__((noinline)) int AddNumbers(int a, int b) {
    asm volatile("");
    return a + b + Sink * 0;
}

}  // namespace corvelle::faults

namespace {

using namespace corvelle::faults;

// Runs once around every test in the program. It deletes the log file and the stored dialog
// coordinates, so the log counts and window positions start from a known state.
struct TReporterEnvironment : ::testing::Environment {
    void SetUp() override {
        DeleteFileA(LogFileName().c_str());
        // A null key removes the whole "Coordinates" section, so the dialog opens with its default
        // geometry.
        WritePrivateProfileStringA("Coordinates", nullptr, nullptr, TalvicIniFile);
        ASSERT_TRUE(TalvicLogInitialize());
    }
    void TearDown() override { TalvicLogFinalize(); }
    // The log lives next to the test executable, under the same name with the ".elf" extension.
    static std::string LogFileName() {
        char path[MAX_PATH];
        GetModuleFileNameA(nullptr, path, MAX_PATH);
        return ChangeFileExt(path, ".elf");
    }
};
// Registered at static initialisation, before the tests run; Google Test owns the environment
// object from here on.
const auto* const Environment = ::testing::AddGlobalTestEnvironment(new TReporterEnvironment);

std::string WindowText(HWND w) {
    char text[1024] = {};
    GetWindowTextA(w, text, sizeof text);
    return text;
}

// Waits on its own thread for the error dialog of a process and hands it to a callback,
// which presses its buttons through messages.
class TDialogWatcher {
public:
    // FThread is declared last and is therefore built last. By the time Run starts, FOnDialog,
    // FProcessId and the flags are already initialised.
    explicit TDialogWatcher(std::function<void(HWND)> onDialog, DWORD processId = GetCurrentProcessId())
        : FOnDialog(std::move(onDialog)), FProcessId(processId), FThread([this] { Run(); }) {}
    // FStop is only polled between scans, so the destructor can wait up to one 20 ms sleep, plus
    // any callback still running.
    ~TDialogWatcher() {
        FStop = true;
        FThread.join();
    }
    int Seen() const { return FSeen; }

private:
    // This is the EnumWindows callback. It matches a visible standard dialog-class window titled
    // "Error." that belongs to the watched process. Returning FALSE stops the enumeration at the
    // first match.
    static BOOL CALLBACK Find(HWND w, LPARAM p) {
        auto* self = reinterpret_cast<TDialogWatcher*>(p);
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        char cls[64] = {};
        GetClassNameA(w, cls, sizeof cls);
        if (pid == self->FProcessId && IsWindowVisible(w) && std::strcmp(cls, "#32770") == 0 && WindowText(w) == "Error." &&
            w != self->FLast) {
            self->FFound = w;
            return FALSE;
        }
        return TRUE;
    }
    // It polls every 20 ms. The callback runs on this thread, and its SendMessage calls wait until
    // the dialog's own thread handles each message.
    void Run() {
        while (!FStop) {
            FFound = nullptr;
            EnumWindows(&Find, reinterpret_cast<LPARAM>(this));
            if (FFound) {
                FLast = FFound;
                FSeen++;
                FOnDialog(FFound);
            }
            Sleep(20);
        }
    }
    std::function<void(HWND)> FOnDialog;
    DWORD FProcessId;
    std::atomic<bool> FStop{false};
    std::atomic<int> FSeen{0};
    HWND FFound = nullptr, FLast = nullptr;
    std::thread FThread;
};

// BM_CLICK is sent to control 2, which the tests treat as the OK button. SendMessage returns only
// after the dialog's thread has processed the click.
void PressOK(HWND dialog) { SendMessageA(GetDlgItem(dialog, 2), BM_CLICK, 0, 0); }

// The clipboard's text in format (CF_TEXT with char, CF_UNICODETEXT with wchar_t).
template <class C>
std::basic_string<C> ClipboardText(UINT format) {
    std::basic_string<C> text;
    // If the clipboard cannot be opened, the result is an empty string. A missing format or a
    // failed lock also gives an empty string.
    if (!OpenClipboard(nullptr)) return text;
    if (HANDLE data = GetClipboardData(format)) {
        if (const auto* p = static_cast<const C*>(GlobalLock(data))) text = p;
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

std::wstring WideWindowText(HWND w) {
    wchar_t text[4096] = {};
    // Text longer than the 4096-character buffer is cut off.
    GetWindowTextW(w, text, 4096);
    return text;
}

// Expands the dialog (Details) and shows a tab; gives the page's control 103.
HWND ShowTab(HWND dialog, int index) {
    // Details toggles the expanded part, so it is pressed only when the tab control 1000 is still
    // hidden. A second press would collapse the dialog again.
    if (!IsWindowVisible(GetDlgItem(dialog, 1000))) SendMessageA(GetDlgItem(dialog, 4), BM_CLICK, 0, 0);
    HWND tab = GetDlgItem(dialog, 1000);
    SendMessageA(tab, TCM_SETCURSEL, index, 0);
    // TCM_SETCURSEL does not notify the owner, so the dialog is sent TCN_SELCHANGE by hand to make
    // it swap the visible page.
    NMHDR n{tab, 1000, static_cast<UINT>(TCN_SELCHANGE)};
    SendMessageA(dialog, WM_NOTIFY, 1000, reinterpret_cast<LPARAM>(&n));
    HWND found = nullptr;
    // The last visible child that holds control 103 is taken. The result is null when no page is
    // showing.
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (GetDlgItem(c, 103) && IsWindowVisible(c)) found = GetDlgItem(c, 103);
    return found;
}

std::vector<std::string> LogEntries() { return TLogFile(TReporterEnvironment::LogFileName()).Entries(); }

// The call-stack rows of a report.
std::string CallStackPart(const std::string& report) {
    const size_t from = report.find("Call Stack Information:");
    const size_t to = report.find("Modules Information:");
    // If the modules heading is missing, to is npos and substr takes the rest of the report.
    return from == std::string::npos ? std::string() : report.substr(from, to - from);
}

// Index of the first call-stack row with this class and procedure, -1 when there is none.
int StackRow(const std::string& report, const std::string& cls, const std::string& procedure) {
    std::istringstream lines(CallStackPart(report));
    std::string line;
    // row counts only data rows. Rows with fewer than seven cells, and the header whose second
    // cell is "Address", do not advance it. Cell 0 is the text before the first '|'.
    for (int row = 0; std::getline(lines, line);) {
        std::vector<std::string> cells;
        std::istringstream parts(line);
        for (std::string cell; std::getline(parts, cell, '|');) cells.push_back(Trim(cell));
        if (cells.size() < 7 || cells[1] == "Address") continue;  // title, rules and header
        // The class is column 4 and the procedure column 5. Free functions are matched with an
        // empty class.
        if (cells[4] == cls && cells[5] == procedure) return row;
        row++;
    }
    return -1;
}

class ReportFlow : public GuiTest {
protected:
    // The target is a 100 x 40 control at (10, 10) on the test form, so Click at (5, 5) lands
    // inside it.
    void SetUp() override {
        GuiTest::SetUp();
        target = new TCustomControl(form);
        target->SetParent(form);
        target->SetBounds(10, 10, 100, 40);
        Pump();
    }
    // Clicks the target with onClick as its handler while the watcher answers the dialog.
    void ClickWith(std::function<void()> onClick) {
        // onClick is captured by value, so the handler stays valid after ClickWith returns. Each
        // call replaces the previous handler.
        target->OnClick = [onClick](TObject*) { onClick(); };
        // A handler that fails opens the modal error dialog, and Click only comes back after the
        // watcher has closed it.
        Click(target, 5, 5);
        Pump();
    }
    TCustomControl* target = nullptr;
};

}  // namespace

TEST(Hooks, PatchedProcedureRunsTheReplacementAndStaysCallableUntilRestored) {
    // The replacement is a captureless static, so the stub that runs the original code has to be
    // reached through this static.
    static void* stub = nullptr;
    struct Replacement {
        // Calling the stub runs AddNumbers' original code: 2 + 3 gives 5, and the replacement
        // returns 105.
        static int Call(int a, int b) { return reinterpret_cast<int (*)(int, int)>(stub)(a, b) + 100; }
    };
    auto* procedure = reinterpret_cast<uint8_t*>(&AddNumbers);
    // The first five bytes are saved so the test can check that the destructor of TTalvicHooks
    // puts them back exactly.
    uint8_t before[5];
    std::memcpy(before, procedure, 5);
    {
        TTalvicHooks hooks;
        stub = hooks.PatchProcedure(reinterpret_cast<void*>(&AddNumbers), reinterpret_cast<void*>(&Replacement::Call),
                                    "AddNumbers");
        EXPECT_EQ(procedure[0], 0xE9);
        int32_t displacement;
        // The four bytes after the 0xE9 are a displacement counted from procedure + 5; adding them
        // must land on Replacement::Call.
        std::memcpy(&displacement, procedure + 1, 4);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(procedure + 5 + displacement),
                  reinterpret_cast<uintptr_t>(&Replacement::Call));
        EXPECT_EQ(AddNumbers(2, 3), 105);
        // From another thread too: the stub never takes the patch away.
        int fromThread = 0;
        std::thread([&] { fromThread = AddNumbers(4, 5); }).join();
        EXPECT_EQ(fromThread, 109);
    }
    // Leaving the scope destroyed the hooks object, which must restore the original bytes and the
    // original result.
    EXPECT_EQ(std::memcmp(procedure, before, 5), 0);
    EXPECT_EQ(AddNumbers(2, 3), 5);
}

TEST(Hooks, FailuresCarryTheirMessages) {
    TTalvicHooks hooks;
    try {
        hooks.PatchProcedure(nullptr, reinterpret_cast<void*>(&AddNumbers), "Forms.TNothing.Here");
        FAIL() << "no exception";
    } catch (const EProcNull& e) {
        EXPECT_EQ(e.Message(), "Cannot hook a null procedure (\"Forms.TNothing.Here\").");
    }
    // A procedure that begins with a short jump cannot have its first bytes moved.
    static const uint8_t shortJump[16] = {0xEB, 0x00, 0xC3};
    try {
        hooks.PatchProcedure(const_cast<uint8_t*>(shortJump), reinterpret_cast<void*>(&AddNumbers), "ShortJump");
        FAIL() << "no exception";
    } catch (const EHookingError& e) {
        EXPECT_EQ(e.Message(), "Cannot hook the procedure \"ShortJump\".");
    }
    // A function that kernel32 does not have is expected to raise EProcNull, not to redirect
    // anything.
    EXPECT_THROW(hooks.RedirectImport({nullptr}, "kernel32.dll", "NoSuchFunctionAnywhere", nullptr, true), EProcNull);
}

TEST(Hooks, ImportSlotsOfTheExecutableAreRedirectedAndRestored) {
    struct Replacement {
        static DWORD WINAPI TickCount() { return 12345; }
    };
    void** slot = nullptr;
    void* real = nullptr;
    {
        TTalvicHooks hooks;
        // The empty module list still redirects the executable's own import slot; the result is
        // the address the slot held before.
        real = hooks.RedirectImport({nullptr}, "kernel32.dll", "GetTickCount",
                                    reinterpret_cast<void*>(&Replacement::TickCount), false);
        EXPECT_EQ(GetTickCount(), 12345u);  // our calls go through the slot
        ASSERT_EQ(hooks.Redirections().size(), 1u);
        slot = hooks.Redirections().front().Slot;
        EXPECT_EQ(hooks.Redirections().front().Previous, real);
        EXPECT_EQ(*slot, reinterpret_cast<void*>(&Replacement::TickCount));
    }
    // The slot itself is checked after the scope, because GetTickCount returning real values alone
    // would not show which slot was restored.
    EXPECT_EQ(*slot, real);
}

TEST(Hooks, TheToolkitsTopLevelHandlingIsPatched) {
    TTalvicModulesList modules;
    // The addresses are looked up by qualified name in the loaded modules. A first byte of 0xE9 at
    // each one shows the reporter's patch is in place.
    for (const char* name : {"Forms.TApplication.HandleException", "Forms.TApplication.ShowException"}) {
        std::optional<uint32_t> address = FindProcedure(modules, name);
        ASSERT_TRUE(address) << name;
        EXPECT_EQ(*reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(*address)), 0xE9) << name;
    }
    // The executable must export ExceptionManager by that name.
    EXPECT_NE(GetProcAddress(GetModuleHandleA(nullptr), "ExceptionManager"), nullptr);
}

TEST_F(ReportFlow, ThrowInAHandlerIsReportedOnceWithTheStackOfTheRaisePoint) {
    // The counts are taken first, so the checks below see exactly one new report and one new
    // exception.
    const size_t before = LogEntries().size();
    const int count = TalvicExceptionCount();
    std::string message;
    {
        TDialogWatcher watcher([&](HWND dialog) {
            message = WindowText(GetDlgItem(dialog, 101));
            PressOK(dialog);
        });
        ClickWith([] { TFaultyHandlers::ThrowReadError(); });
        EXPECT_EQ(watcher.Seen(), 1);
    }
    // The message raised has no final period; the dialog shows it with one.
    EXPECT_EQ(message, "Stream read error in the probe.");
    EXPECT_EQ(TalvicExceptionCount(), count + 1);
    const auto entries = LogEntries();
    ASSERT_EQ(entries.size(), before + 1);
    const std::string& report = entries.back();
    EXPECT_NE(report.find("2.4 Type   : EReadError"), std::string::npos) << report;
    // Innermost first: the throwing method, then the window procedure that ran the handler.
    const int thrower = StackRow(report, "TFaultyHandlers", "ThrowReadError");
    EXPECT_EQ(thrower, 0) << CallStackPart(report);
    EXPECT_GT(StackRow(report, "TWinControl", "StdWndProc"), thrower);
}

// Without a window manager, hiding a window costs Wine a 2-second wait for one to confirm it;
// the dialog leaves the screen at once all the same.
namespace {
// Sees whether the watched window is hidden while it is shown (a hide on its own thread's
// messages; a hide asked of a window already marked hidden changes nothing on the screen).
std::atomic<HWND> HideWatched{nullptr};
std::atomic<bool> HideSeen{false};
LRESULT CALLBACK SeeHide(int code, WPARAM w, LPARAM l) {
    const auto* m = reinterpret_cast<const CWPSTRUCT*>(l);
    if (code == HC_ACTION && m->hwnd == HideWatched && m->message == WM_WINDOWPOSCHANGING &&
        (reinterpret_cast<const WINDOWPOS*>(m->lParam)->flags & SWP_HIDEWINDOW) &&
        (GetWindowLongA(m->hwnd, GWL_STYLE) & WS_VISIBLE))
        HideSeen = true;
    return CallNextHookEx(nullptr, code, w, l);
}
}  // namespace

TEST_F(ReportFlow, TheDialogIsDestroyedWithoutAHideFirstOnOK) {
    // Under Wine without a window manager a hide waits 2 s for the manager to confirm it; a
    // dialog destroyed while marked hidden leaves the screen at once.
    HideSeen = false;
    bool destroyed = false;
    {
        TDialogWatcher watcher([&](HWND dialog) {
            HideWatched = dialog;
            // The hook is set on the dialog's own thread, so SeeHide sees the messages that window
            // handles while OK is processed.
            const HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, SeeHide, nullptr, GetWindowThreadProcessId(dialog, nullptr));
            PressOK(dialog);
            // Waits up to about five seconds for the window to be destroyed.
            for (int i = 0; i < 5000 && IsWindow(dialog); ++i) Sleep(1);
            destroyed = !IsWindow(dialog);
            if (hook) UnhookWindowsHookEx(hook);
        });
        ClickWith([] { TFaultyHandlers::ThrowReadError(); });
        EXPECT_EQ(watcher.Seen(), 1);
    }
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(HideSeen);
}

TEST_F(ReportFlow, AccessViolationInAHandlerLeavesTheWindowWorking) {
    const size_t before = LogEntries().size();
    {
        // No state is needed here, so PressOK itself is the callback.
        TDialogWatcher watcher(&PressOK);
        ClickWith([] { TFaultyHandlers::WriteThroughNull(); });
        EXPECT_EQ(watcher.Seen(), 1);
    }
    const auto entries = LogEntries();
    ASSERT_EQ(entries.size(), before + 1);
    EXPECT_NE(entries.back().find("2.4 Type   : EAccessViolation"), std::string::npos);
    // The report names the write and the address 0, matching the store through NullTarget.
    EXPECT_NE(entries.back().find("Write of address 00000000"), std::string::npos);
    EXPECT_EQ(StackRow(entries.back(), "TFaultyHandlers", "WriteThroughNull"), 0) << CallStackPart(entries.back());
    EXPECT_GT(StackRow(entries.back(), "TWinControl", "StdWndProc"), 0);
    // The window still answers: the next click runs its handler.
    bool clicked = false;
    // A second click runs a handler that succeeds; the log must still hold only the one report.
    ClickWith([&] { clicked = true; });
    EXPECT_TRUE(clicked);
    EXPECT_EQ(LogEntries().size(), before + 1);
}

TEST_F(ReportFlow, ExceptionsTheProgramHandlesOrAbortsMakeNoReport) {
    const size_t before = LogEntries().size();
    // The watcher stays alive for both clicks; Seen of 0 shows that neither click opened a dialog.
    TDialogWatcher watcher(&PressOK);
    ClickWith([] { TFaultyHandlers::CatchOwnFailure(); });
    // EAbort is expected to pass without a report or a dialog.
    ClickWith([] { throw EAbort("silent"); });
    EXPECT_EQ(watcher.Seen(), 0);
    EXPECT_EQ(LogEntries().size(), before);
}

TEST(ThreadTracking, FaultInAThreadIsReportedWithItsCreatorAndTheThreadEndsWithZero) {
    const size_t before = LogEntries().size();
    // The 99 stays only if GetExitCodeThread fails, so a missing exit code cannot pass for the
    // expected 0.
    DWORD exitCode = 99;
    {
        TDialogWatcher watcher(&PressOK);
        HANDLE thread = StartDividingThread();
        ASSERT_NE(thread, nullptr);
        // The main thread keeps its messages moving while the worker reports.
        while (MsgWaitForMultipleObjects(1, &thread, FALSE, 10000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) Pump();
        GetExitCodeThread(thread, &exitCode);
        CloseHandle(thread);
        EXPECT_EQ(watcher.Seen(), 1);
    }
    EXPECT_EQ(exitCode, 0u);
    const auto entries = LogEntries();
    ASSERT_EQ(entries.size(), before + 1);
    EXPECT_NE(entries.back().find("2.4 Type   : EDivByZero"), std::string::npos);
    // The thread's own calls, then where it was started from.
    const int fault = StackRow(entries.back(), "TFaultyHandlers", "DivideByZero");
    // The creator is a free function, so it is matched with an empty class. It must come after the
    // fault in the stack.
    const int creator = StackRow(entries.back(), "", "StartDividingThread");
    EXPECT_EQ(fault, 0) << CallStackPart(entries.back());
    EXPECT_GT(creator, fault) << CallStackPart(entries.back());
}

TEST_F(ReportFlow, ShowExceptionCalledDirectlyIsReportedInsteadOfTheMessageBox) {
    const size_t before = LogEntries().size();
    TDialogWatcher watcher(&PressOK);
    EConvertError error("'x' is not a valid integer value");
    // Called directly, not through a handler; the patched ShowException must show the error
    // dialog, and write the log entry, before returning.
    Application->ShowException(&error);
    EXPECT_EQ(watcher.Seen(), 1);
    const auto entries = LogEntries();
    ASSERT_EQ(entries.size(), before + 1);
    EXPECT_NE(entries.back().find("2.4 Type   : EConvertError"), std::string::npos);
}

TEST_F(ReportFlow, ClipboardBoxPutsTheReportOnTheClipboard) {
    {
        TDialogWatcher watcher([](HWND dialog) {
            // Control 5000 copies the report to the clipboard before OK closes the dialog.
            SendMessageA(GetDlgItem(dialog, 5000), BM_CLICK, 0, 0);
            PressOK(dialog);
        });
        ClickWith([] { TFaultyHandlers::ThrowReadError(); });
        EXPECT_EQ(watcher.Seen(), 1);
    }
    const std::string text = ClipboardText<char>(CF_TEXT);
    // The log keeps the report followed by the line breaks that separate entries.
    EXPECT_EQ(text + "\r\n\r\n", LogEntries().back());
}

namespace {

// Records what it is told, and in which thread.
struct TRecordingListener : TTalvicLogListener {
    bool Cancel = false;
    std::vector<int> Actions;
    int Exceptions = 0;
    // Two entries for each exception (current thread, then the faulting one) and one for each
    // action, all expected to equal the test's thread.
    std::vector<DWORD> Threads;  // where each call ran, and the faulting thread it names
    void ExceptionNotify(const TTalvicExceptionRecord& record, bool& handleIt) override {
        Exceptions++;
        Threads.push_back(GetCurrentThreadId());
        Threads.push_back(record.ThreadId);
        // Clearing handleIt cancels the report: no dialog, no log entry, and ExceptionManager
        // returns true.
        if (Cancel) handleIt = false;
    }
    void ActionNotify(int action, bool&) override {
        Actions.push_back(action);
        Threads.push_back(GetCurrentThreadId());
    }
};

bool ReportThroughTheManager() {
    try {
        TFaultyHandlers::ThrowReadError();
    } catch (...) {
        std::exception_ptr current = std::current_exception();
        // It returns false when the reporter handled the exception, and true when a listener
        // cancelled it.
        return ExceptionManager(&current, nullptr);
    }
    return true;
}

}  // namespace

TEST(Listeners, AreToldInTheFaultingThreadAndCanCancelTheReport) {
    TRecordingListener listener;
    TalvicAddListener(&listener);
    const size_t before = LogEntries().size();
    {
        TDialogWatcher watcher(&PressOK);
        EXPECT_FALSE(ReportThroughTheManager());  // reported: the caller does nothing more
        EXPECT_EQ(watcher.Seen(), 1);
    }
    // The first report told the listener of actions 0 to 3 in that order; the cancelled one gave
    // no actions.
    EXPECT_EQ(listener.Actions, (std::vector<int>{0, 1, 2, 3}));
    listener.Cancel = true;
    listener.Actions.clear();
    {
        TDialogWatcher watcher(&PressOK);
        EXPECT_TRUE(ReportThroughTheManager());  // cancelled: the caller's own handling runs
        EXPECT_EQ(watcher.Seen(), 0);
    }
    TalvicRemoveListener(&listener);
    EXPECT_EQ(listener.Exceptions, 2);
    // Every recorded thread must be the test's own, both the calling thread and the faulting
    // thread named in the record.
    EXPECT_EQ(listener.Threads, std::vector<DWORD>(listener.Threads.size(), GetCurrentThreadId()));
    EXPECT_TRUE(listener.Actions.empty());
    // Only the first, uncancelled report reached the log.
    EXPECT_EQ(LogEntries().size(), before + 1);
}

TEST(ThreadTracking, ThreadStartedSuspendedShowsWhereItWasResumed) {
    const size_t before = LogEntries().size();
    {
        TDialogWatcher watcher(&PressOK);
        HANDLE thread = CreateSuspendedThread();
        ASSERT_NE(thread, nullptr);
        // The 300 ms timeout shows the suspended thread has not run before ResumeLater.
        EXPECT_EQ(WaitForSingleObject(thread, 300), static_cast<DWORD>(WAIT_TIMEOUT));  // waits for its caller
        ResumeLater(thread);
        while (MsgWaitForMultipleObjects(1, &thread, FALSE, 10000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) Pump();
        CloseHandle(thread);
        EXPECT_EQ(watcher.Seen(), 1);
    }
    const auto entries = LogEntries();
    ASSERT_EQ(entries.size(), before + 1);
    EXPECT_GT(StackRow(entries.back(), "", "ResumeLater"), 0) << CallStackPart(entries.back());
    // With -1 the row is absent: the report points to the resumer, not the creator.
    EXPECT_EQ(StackRow(entries.back(), "", "CreateSuspendedThread"), -1);
}

TEST_F(ReportFlow, DialogExpandsIntoTabsAndKeepsItsGeometry) {
    int tabs = 0, stackRows = 0, moduleRows = 0;
    bool restartVisible = false;
    std::string memo, details;
    {
        TDialogWatcher watcher([&](HWND dialog) {
            // This is read before anything else, since the Restart button's visibility depends on
            // how many reports this run has made.
            restartVisible = IsWindowVisible(GetDlgItem(dialog, 3));
            SendMessageA(GetDlgItem(dialog, 4), BM_CLICK, 0, 0);  // Details
            details = WindowText(GetDlgItem(dialog, 4));
            tabs = static_cast<int>(SendMessageA(GetDlgItem(dialog, 1000), TCM_GETITEMCOUNT, 0, 0));
            auto page = [&](int index) { return ShowTab(dialog, index); };
            memo = WindowText(page(0));
            stackRows = static_cast<int>(SendMessageA(page(1), LVM_GETITEMCOUNT, 0, 0));
            moduleRows = static_cast<int>(SendMessageA(page(2), LVM_GETITEMCOUNT, 0, 0));
            // The dialog is moved and resized while expanded, so the values written back on close
            // can be checked against 20, 30, 700 and 420.
            SetWindowPos(dialog, nullptr, 20, 30, 700, 420, SWP_NOZORDER);
            PressOK(dialog);
        });
        ClickWith([] { TFaultyHandlers::ThrowReadError(); });
        EXPECT_EQ(watcher.Seen(), 1);
    }
    EXPECT_EQ(details, "<< &Details");
    EXPECT_EQ(tabs, 4);
    EXPECT_EQ(memo.rfind("TalvicLog 4.6", 0), 0u);
    EXPECT_GT(stackRows, 3);
    EXPECT_GT(moduleRows, 3);
    // The Restart button appears from the fourth report of a run on.
    EXPECT_EQ(restartVisible, TalvicExceptionCount() > 3);
    EXPECT_EQ(GetPrivateProfileIntA("Coordinates", "Left", -1, TalvicIniFile), 20u);
    EXPECT_EQ(GetPrivateProfileIntA("Coordinates", "Top", -1, TalvicIniFile), 30u);
    EXPECT_EQ(GetPrivateProfileIntA("Coordinates", "Width", -1, TalvicIniFile), 700u);
    EXPECT_EQ(GetPrivateProfileIntA("Coordinates", "Height", -1, TalvicIniFile), 400u);  // less the 20-pixel band
}

// The program's own messages are UTF-8 (the GIF reader's are Russian): the dialog, its General
// tab and the clipboard show them as raised whatever the system's code page; the log stays in
// the code page, with "?" for what it lacks, never with UTF-8 bytes in it.
TEST_F(ReportFlow, AMessageInAnyScriptReadsAsRaisedAndTheLogKeepsTheCodePage) {
    // These literals are stored as UTF-8 in the source, and WideWindowText reads the dialog as
    // UTF-16. The period is added by the dialog.
    const std::string raised = "Неверные данные в формате GIF";
    const std::wstring shown = L"Неверные данные в формате GIF.";
    std::wstring message, general;
    {
        TDialogWatcher watcher([&](HWND dialog) {
            message = WideWindowText(GetDlgItem(dialog, 101));
            SendMessageA(GetDlgItem(dialog, 5000), BM_CLICK, 0, 0);  // Copy to Clipboard
            general = WideWindowText(ShowTab(dialog, 0));
            PressOK(dialog);
        });
        ClickWith([&] { throw EInvalidGraphicOperation(raised); });
        EXPECT_EQ(watcher.Seen(), 1);
    }
    // The section is removed because the dialog wrote its geometry when it closed, and later tests
    // expect the defaults.
    WritePrivateProfileStringA("Coordinates", nullptr, nullptr, TalvicIniFile);
    EXPECT_EQ(message, shown);
    EXPECT_NE(general.find(L": " + shown + L"\r\n"), std::wstring::npos) << general.size();
    const std::wstring copied = ClipboardText<wchar_t>(CF_UNICODETEXT);
    EXPECT_NE(copied.find(L"2.4 Type   : EInvalidGraphicOperation"), std::wstring::npos);
    EXPECT_NE(copied.find(L": " + shown + L"\r\n"), std::wstring::npos);
    // The log: the message in the system code page, as the system itself puts it there.
    char ansi[256] = {};
    // "?" replaces characters the system code page lacks, which gives the text the log is expected
    // to hold.
    WideCharToMultiByte(CP_ACP, 0, shown.c_str(), -1, ansi, sizeof ansi, "?", nullptr);
    const std::string entry = LogEntries().back();
    EXPECT_NE(entry.find(std::string(": ") + ansi + "\r\n"), std::string::npos) << entry.substr(0, 900);
    // The UTF-8 bytes as raised must not appear in the log.
    EXPECT_EQ(entry.find(raised), std::string::npos);
}

// A damaged geometry file: values that are not numbers take the defaults, sizes never fall
// below the dialog's minimum and the expanded dialog opens on the work area, buttons shown.
TEST_F(ReportFlow, DamagedGeometryFileStillGivesAUsableDialogOnTheWorkArea) {
    RECT work;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    struct TCase {
        const char* Name;
        std::vector<std::pair<const char*, const char*>> Stored;
        // Zero means the width is only checked against the 250 minimum and the work area.
        int Width;  // expected window width, 0: only at least the minimum
        const char* WidthWrittenBack;
    } cases[] = {
        {"width not a number", {{"Width", "abc"}, {"Height", "300"}}, 640, "640"},
        {"negative height", {{"Height", "-50"}, {"Width", "600"}}, 600, "600"},
        {"far off the screen", {{"Left", "-3000"}, {"Top", "90000"}, {"Width", "20"}, {"Height", "xyz"}}, 0, nullptr},
        {"larger than the screen", {{"Width", "99999"}, {"Height", "99999"}, {"WindowsState", "q"}}, 0, nullptr},
    };
    for (const TCase& c : cases) {
        // Each case starts from an empty section holding only its own values.
        WritePrivateProfileStringA("Coordinates", nullptr, nullptr, TalvicIniFile);
        for (const auto& [key, value] : c.Stored) WritePrivateProfileStringA("Coordinates", key, value, TalvicIniFile);
        RECT window{}, ok{}, client{};
        bool okVisible = false, tabsVisible = false;
        {
            TDialogWatcher watcher([&](HWND dialog) {
                SendMessageA(GetDlgItem(dialog, 4), BM_CLICK, 0, 0);  // Details
                GetWindowRect(dialog, &window);
                GetClientRect(dialog, &client);
                GetWindowRect(GetDlgItem(dialog, 2), &ok);
                // The OK rectangle is turned from screen coordinates into the dialog's client
                // coordinates, so it can be compared with the client area below.
                MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&ok), 2);
                okVisible = IsWindowVisible(GetDlgItem(dialog, 2));
                tabsVisible = IsWindowVisible(GetDlgItem(dialog, 1000));
                PressOK(dialog);
            });
            ClickWith([] { TFaultyHandlers::ThrowReadError(); });
            ASSERT_EQ(watcher.Seen(), 1) << c.Name;
        }
        const int width = window.right - window.left, height = window.bottom - window.top;
        if (c.Width) {
            EXPECT_EQ(width, c.Width) << c.Name;
        }
        EXPECT_GE(width, 250) << c.Name;
        // The window-height floor here is 200, not the 180 of the geometry tests.
        EXPECT_GE(height, 200) << c.Name;
        EXPECT_GE(window.left, work.left) << c.Name;
        EXPECT_GE(window.top, work.top) << c.Name;
        EXPECT_LE(window.right, work.right) << c.Name;
        EXPECT_LE(window.bottom, work.bottom) << c.Name;
        EXPECT_TRUE(okVisible && tabsVisible) << c.Name;
        EXPECT_GE(ok.top, 0) << c.Name;
        EXPECT_LE(ok.bottom, client.bottom) << c.Name;
        EXPECT_GT(ok.right - ok.left, 0) << c.Name;
        // The dialog writes its width back when it closes. A damaged value must be replaced by the
        // width actually used.
        if (c.WidthWrittenBack) {
            char written[32] = {};
            GetPrivateProfileStringA("Coordinates", "Width", "", written, sizeof written, TalvicIniFile);
            EXPECT_STREQ(written, c.WidthWrittenBack) << c.Name;
        }
    }
    WritePrivateProfileStringA("Coordinates", nullptr, nullptr, TalvicIniFile);
}

// ---- processes that a report ends or restarts

namespace {

std::string ExeDirectory() {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return ExtractFilePath(path);
}

struct TProbe {
    PROCESS_INFORMATION Info{};
    // Each probe deletes the probe's log first, so Log() sees only the entries of this run.
    TProbe(const std::string& arguments, const std::string& directory) {
        DeleteFileA((ExeDirectory() + "reporter_probe.elf").c_str());
        std::string commandLine = "\"" + ExeDirectory() + "reporter_probe.exe\" " + arguments;
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        EXPECT_TRUE(CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, directory.c_str(),
                                   &startup, &Info));
    }
    ~TProbe() {
        // A probe still running when the test ends is killed with exit code 99.
        if (WaitForSingleObject(Info.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(Info.hProcess, 99);
        CloseHandle(Info.hThread);
        CloseHandle(Info.hProcess);
    }
    // It returns 99 when the probe has not ended within the timeout.
    DWORD ExitCode(DWORD timeout = 60000) {
        DWORD code = 99;
        if (WaitForSingleObject(Info.hProcess, timeout) == WAIT_OBJECT_0) GetExitCodeProcess(Info.hProcess, &code);
        return code;
    }
    static std::vector<std::string> Log() { return TLogFile(ExeDirectory() + "reporter_probe.elf").Entries(); }
};

std::vector<std::string> Lines(const std::string& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    // The file is read line by line. A missing file gives an empty list.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

TEST(Processes, RestartStartsTheProgramAgainWithItsCommandLineAndStartDirectory) {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string directory = std::string(temp) + "corvelle-restart";
    CreateDirectoryA(directory.c_str(), nullptr);
    const std::string marker = directory + "\\starts.txt";
    DeleteFileA(marker.c_str());
    std::vector<bool> restartShown;
    DWORD code;
    {
        // The probe runs in its own start directory and receives the marker path. The watcher
        // scans windows of the probe's process, not this one's.
        TProbe probe("restart \"" + marker + "\"", directory);
        TDialogWatcher watcher(
            [&](HWND dialog) {
                const bool shown = IsWindowVisible(GetDlgItem(dialog, 3));
                restartShown.push_back(shown);
                if (shown) {
                    EXPECT_EQ(WindowText(GetDlgItem(dialog, 3)), "&Restart");
                }
                // Restart (control 3) is pressed as soon as it shows; before that, OK is pressed.
                SendMessageA(GetDlgItem(dialog, shown ? 3 : 2), BM_CLICK, 0, 0);
            },
            probe.Info.dwProcessId);
        code = probe.ExitCode();
    }
    EXPECT_EQ(code, 1u);
    // Restart appears only with the fourth report.
    EXPECT_EQ(restartShown, (std::vector<bool>{false, false, false, true}));
    std::vector<std::string> starts;
    // The restarted instance writes its line some time after the first exits, so the test polls
    // for up to 15 s (300 x 50 ms).
    for (int i = 0; i < 300 && (starts = Lines(marker)).size() < 2; i++) Sleep(50);
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[1], starts[0]);  // same directory and command line
    // Each marker line starts with the start directory followed by '|'.
    EXPECT_EQ(starts[0].rfind(directory + "|", 0), 0u) << starts[0];
    EXPECT_EQ(TProbe::Log().size(), 4u);
    DeleteFileA(marker.c_str());
    RemoveDirectoryA(directory.c_str());
}

TEST(Processes, FailuresThatEndTheProgramAreReportedFirst) {
    struct TCase {
        const char* Mode;
        const char* Type;
    } cases[] = {{"unhandled", "EInvalidOperation"}, {"overflow", "EStackOverflow"}};
    // Each mode makes the probe end with exit code 1, after one dialog and one log entry naming
    // the exception type.
    for (const auto& c : cases) {
        TProbe probe(c.Mode, ExeDirectory());
        TDialogWatcher watcher(&PressOK, probe.Info.dwProcessId);
        EXPECT_EQ(probe.ExitCode(), 1u) << c.Mode;
        EXPECT_EQ(watcher.Seen(), 1) << c.Mode;
        const auto log = TProbe::Log();
        ASSERT_EQ(log.size(), 1u) << c.Mode;
        EXPECT_NE(log[0].find(std::string("2.4 Type   : ") + c.Type), std::string::npos) << log[0];
    }
}
