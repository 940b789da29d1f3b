/*
 * Installs a process-wide exception reporter and turns each exception that reaches it into a
 * report. TalvicLogInitialize patches the toolkit's top-level exception methods and the C++ throw
 * entry, redirects the thread and raise imports, and registers fault, unhandled-exception and
 * terminate handlers. Each entry point describes its exception as a TTalvicExceptInfo and passes
 * it through Manage to DispatchException. DispatchException runs ReportException on a worker
 * thread while the faulting thread pumps a few messages and runs listener calls queued for it.
 * ReportException picks options, filters, builds the call stack, composes the report, notifies
 * listeners, shows the dialog, writes the log and may restart or end the process. All state lives
 * in the single Reporter record and a few volatile globals, and TalvicLogFinalize undoes what
 * initialization set up.
 */
#include "ExceptionLog.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

#include <cxxabi.h>

#include "SyncObjects.h"
#include "TLogFile.h"
#include "TTalvicModulesList.h"
#include "TTalvicThreadsList.h"
#include "TalvicCallStack.h"
#include "TalvicErrorDialog.h"
#include "TalvicHooks.h"
#include "TalvicMemory.h"
#include "TalvicReportBuilder.h"
#include "TalvicSystemInfo.h"
#include "TalvicText.h"

namespace corvelle {

namespace {

// ---- process-wide state

using TCreateThread = HANDLE(WINAPI*)(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE, LPVOID, DWORD, LPDWORD);
using TResumeThread = DWORD(WINAPI*)(HANDLE);
using TExitThread = void(WINAPI*)(DWORD);
using TRaiseException = void(WINAPI*)(DWORD, DWORD, DWORD, const ULONG_PTR*);
using TMethod = void(__attribute__((thiscall))*)(void*, void*);

// The single record of reporter state, created by TalvicLogInitialize and deleted by
// TalvicLogFinalize. The Real* pointers start at the kernel functions and are replaced by what the
// import redirections return; the replacements call through them to reach the kernel.
struct TReporter {
    TTalvicHooks Hooks;
    TTalvicModulesList Modules;
    std::unique_ptr<TTalvicModuleOptionsEx> CurrentOptions;
    // ReportLock makes reports run one at a time (DispatchException and FatalReportMain),
    // RegistryLock guards Threads and each entry's creator stack, and QueueLock guards QueuedCall.
    TCriticalSection ReportLock, RegistryLock, QueueLock;
    TTalvicThreadsList Threads;
    std::vector<TTalvicLogListener*> Listeners;
    TTalvicDateTime StartDate;
    std::string StartDirectory;
    std::string ExecutablePath;
    // The duplicated handle and id of the thread that ran initialization; the id decides which
    // thread pumps messages during a report and whether the handlers end only the thread or the
    // whole process.
    TKernelHandle MainThread;
    DWORD MainThreadId = 0;
    TKernelHandle SharedBlock;
    void* FaultHandler = nullptr;
    LPTOP_LEVEL_EXCEPTION_FILTER PreviousFilter = nullptr;
    std::terminate_handler PreviousTerminate = nullptr;
    // Returned by PatchProcedure; the replacements call them to run the toolkit's own method.
    TMethod HandleExceptionStub = nullptr;
    TMethod ShowExceptionStub = nullptr;
    // Kept so a replacement that sees an exception can restore the original method before
    // rethrowing.
    TTalvicPatch* HandleExceptionPatch = nullptr;
    TTalvicPatch* ShowExceptionPatch = nullptr;
    TCreateThread RealCreateThread = &::CreateThread;
    TResumeThread RealResumeThread = &::ResumeThread;
    TExitThread RealExitThread = &::ExitThread;
    TRaiseException RealRaiseException = &::RaiseException;
    // A listener call waiting for the faulting thread.
    std::function<void()> QueuedCall;
};

TReporter* Reporter = nullptr;
// Set only after every hook and handler is in place and cleared first on finalize, so the
// replacements pass straight through outside that window.
volatile bool Active = false;
// Counts the reports that went past the listeners' veto; the dialog shows it.
volatile LONG ExceptionCount = 0;
// The address of the last dispatched report, checked by the terminate and unhandled-exception
// paths so one exception is not reported twice.
volatile uint32_t LastReportedAddress = 0;
volatile TTalvicLogErrorCode LastWarning = eeNone;

// ---- warnings and internal failures

std::string Hex8(uint32_t value) { return Format("%08X", value); }

// Indexes by the code's value, so the names follow the enumeration's order starting at eeNone.
const char* CodeName(TTalvicLogErrorCode code) {
    static const char* const names[] = {"eeNone", "eeShowError", "eeLogError", "eeEmailMAPIError",
                                        "eeEmailShellError", "eeEmailSMTPError"};
    return names[code];
}

// Records the code for TalvicLastWarning and writes only to the debugger output; the user sees
// nothing.
void ReporterWarning(TTalvicLogErrorCode code, const std::string& text, uint32_t address) {
    LastWarning = code;
    OutputDebugStringA(Format("[WARNING] - Code: %s - Address: %s - Message: \"%s\"", CodeName(code),
                              Hex8(address).c_str(), text.c_str())
                           .c_str());
}

// "[Log] could not write ..." from the exception in flight.
std::string StepFailure(const char* label) {
    // Must run inside a catch block: the bare throw rethrows the exception in flight to classify
    // it. For example, an Exception with message "disk full" and label "Log" gives "[Log] disk
    // full".
    try {
        throw;
    } catch (const Exception& e) {
        return Format("[%s] %s", label, e.Message().c_str());
    } catch (const std::exception& e) {
        return Format("[%s] %s", label, e.what());
    } catch (...) {
        return Format("General '%s' error.", label);
    }
}

// Called from ReportException's outer catch with the last section number reached. It writes the
// details to a .log file named after the executable and offers to show the user where that file
// is.
void ReportInternalFailure(int section) {
    std::string message = "General internal error.";
    try {
        throw;
    } catch (const Exception& e) {
        message = e.Message();
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
    }
    TTalvicThreadSlot* slot = TalvicThreadSlot();
    // A raise address is moved back 5 bytes, the same adjustment ReportException makes; with no
    // slot the address is 0.
    const uint32_t address = slot && slot->FromRaise ? slot->Address - 5 : slot ? slot->Address : 0;
    OutputDebugStringA(Format("[ERROR] - Section: %d - Address: %s - Message: \"%s\"", section, Hex8(address).c_str(),
                              message.c_str())
                           .c_str());
    std::string dump;
    uint8_t bytes[32];
    // The byte dump is filled only when all 32 bytes at the address are readable, otherwise the
    // Dump line stays empty.
    if (TalvicReadMemory(reinterpret_cast<const void*>(static_cast<uintptr_t>(address)), bytes, sizeof bytes))
        for (uint8_t b : bytes) dump += Format("$%02X ", b);
    const std::string file = ChangeFileExt(Reporter ? Reporter->ExecutablePath : std::string(), ".log");
    const std::string text = Format("OS     : %s\r\nRAD    : %s\r\nDump   : %s\r\nSection: %d\r\nAddress: %s\r\nMessage: %s\r\n",
                                    TalvicOsName(TalvicQueryOsVersion()).c_str(), "mingw-w64 g++ (C++20, i686)",
                                    TrimRight(dump).c_str(), section, Hex8(address).c_str(), message.c_str());
    // CREATE_ALWAYS replaces the log of an earlier internal failure; a failure to open the file is
    // ignored.
    HANDLE h = CreateFileA(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        DWORD written;
        WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        CloseHandle(h);
    }
    const std::string question =
        Format("Error: '%s'\r\n\r\nThis is an internal TalvicLog bug.\r\nDo you want to send the bug information to TalvicLog author?",
               message.c_str());
    if (MessageBoxA(nullptr, question.c_str(), "Probably internal bug", 0x242014) == IDYES) {
        // Reports leave this program only by hand: the e-mail client is not used.
        MessageBoxA(nullptr,
                    Format("The e-mail client cannot be reached.\r\nPlease send the file \"%s\" by hand to "
                           "support@corvelle.example with the subject \"TalvicLog 4.6 critical bug.\".",
                           file.c_str())
                        .c_str(),
                    "Information", 0x242030);
    }
}

// ---- listeners: always called in the faulting thread

DWORD FaultingThreadId = 0;

// Runs the call on the faulting thread. Off that thread, the call is stored in QueuedCall and this
// thread polls every 10 ms until RunQueuedCall has run and cleared it. Because it waits, lambdas
// that capture the caller's locals by reference stay valid while they run.
void CallInFaultingThread(const std::function<void()>& call) {
    if (GetCurrentThreadId() == FaultingThreadId) {
        call();
        return;
    }
    {
        TLockGuard guard(Reporter->QueueLock);
        Reporter->QueuedCall = call;
    }
    for (;;) {
        Sleep(10);
        TLockGuard guard(Reporter->QueueLock);
        if (!Reporter->QueuedCall) return;
    }
}

// Called by the faulting thread from DispatchException's wait loop. The call is copied under the
// lock and run outside it, so the polling thread can still take the lock. Exceptions from
// listeners are swallowed, and clearing QueuedCall after the run releases the waiter.
void RunQueuedCall() {
    std::function<void()> call;
    {
        TLockGuard guard(Reporter->QueueLock);
        call = Reporter->QueuedCall;
    }
    if (!call) return;
    try {
        call();
    } catch (...) {
    }
    TLockGuard guard(Reporter->QueueLock);
    Reporter->QueuedCall = nullptr;
}

// Each listener in turn sees the shared goOn flag and may clear it; with no listeners the answer
// is true.
bool NotifyAction(int action) {
    bool goOn = true;
    if (Reporter->Listeners.empty()) return goOn;
    CallInFaultingThread([&] {
        for (TTalvicLogListener* l : Reporter->Listeners) l->ActionNotify(action, goOn);
    });
    return goOn;
}

// Each listener may set retry; with no listeners the answer is false, so the failed step is not
// repeated.
bool NotifyError(int error) {
    bool retry = false;
    if (Reporter->Listeners.empty()) return retry;
    CallInFaultingThread([&] {
        for (TTalvicLogListener* l : Reporter->Listeners) l->ErrorNotify(error, retry);
    });
    return retry;
}

// ---- the report

struct TExceptNotifyParams {
    const CONTEXT* Context = nullptr;
    uint32_t TopOfStack = 0;
    uint32_t StackPoint = 0;
    // When set, ReportException walks this copy instead of the live range between StackPoint and
    // TopOfStack.
    const uint8_t* StackCopy = nullptr;  // the stack from StackPoint up, copied at the raise
    uint32_t StackCopySize = 0;
    DWORD ThreadId = 0;
    std::string FocusClass, FocusText;
};

// The message as the dialog shows it: line breaks kept, other control bytes as spaces.
std::string DialogMessage(const TTalvicExceptInfo& e) {
    // For example "Access violation" becomes "Access violation." and a tab inside it becomes a
    // space; an empty or absent message uses the fixed text.
    std::string m = e.HasMessage && !e.Message.empty() ? e.Message : "Unknown error message.";
    if (m.back() != '.') m += '.';
    for (char& c : m)
        if (static_cast<unsigned char>(c) < 32 && c != '\r' && c != '\n') c = ' ';
    return m;
}

// True on the first of the exception's class names that equals a filter class, ignoring case and
// surrounding blanks. The text is then the filter message at the same index, or empty when there
// are fewer messages than classes.
bool MatchesFilter(const TTalvicModuleOptions& options, const TTalvicExceptInfo& e, std::string& text) {
    if (!options.UseExceptionFilter()) return false;
    const TStringList& classes = options.FilterClasses();
    for (const std::string& name : e.Classes)
        for (int i = 0; i < classes.Count(); i++)
            if (SameText(Trim(classes.Strings(i)), Trim(name))) {
                text = i < options.FilterMessages().Count() ? options.FilterMessages().Strings(i) : std::string();
                return true;
            }
    return false;
}

BOOL CALLBACK FindProgramWindow(HWND w, LPARAM found) {
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    // Returning FALSE stops EnumWindows at the first visible, unowned window of this process.
    if (pid != GetCurrentProcessId() || !IsWindowVisible(w) || GetWindow(w, GW_OWNER)) return TRUE;
    *reinterpret_cast<HWND*>(found) = w;
    return FALSE;
}

// The program's first visible top-level window without an owner.
HWND ProgramWindow() {
    HWND found = nullptr;
    EnumWindows(&FindProgramWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

// After SetClipboardData succeeds, the clipboard owns the memory, so it is freed only when a step
// fails.
bool PutOnClipboard(UINT format, const void* data, size_t size) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!memory) return false;
    void* p = GlobalLock(memory);
    if (p) {
        std::memcpy(p, data, size);
        GlobalUnlock(memory);
        if (SetClipboardData(format, memory)) return true;
    }
    GlobalFree(memory);
    return false;
}

// The report in the system code page as the log has it, and in UTF-16 with the message as it
// was raised, which is what a reader that asks for Unicode gets.
void CopyToClipboard(const std::string& text, const std::wstring& shown) {
    // EmptyClipboard drops every earlier format. The two formats are set independently, and each
    // size counts the terminating character.
    if (!OpenClipboard(ProgramWindow())) return;
    EmptyClipboard();
    PutOnClipboard(CF_TEXT, text.c_str(), text.size() + 1);
    PutOnClipboard(CF_UNICODETEXT, shown.c_str(), (shown.size() + 1) * sizeof(wchar_t));
    CloseClipboard();
}

// Restarting runs the same command line again from the start-up directory with this process's
// startup information and closes the child's handles at once. Either way this process then ends
// with exit code 1.
void RestartOrTerminate(bool restart) {
    if (restart) {
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        GetStartupInfoA(&startup);
        PROCESS_INFORMATION process{};
        std::string commandLine = GetCommandLineA();
        if (CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0x220, nullptr,
                           Reporter->StartDirectory.empty() ? nullptr : Reporter->StartDirectory.c_str(), &startup,
                           &process)) {
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
        }
    }
    TerminateProcess(GetCurrentProcess(), 1);
}

// Returns true only when a listener declined the exception; filtered exceptions, handled ones and
// internal failures all return false. The section numbers record progress for
// ReportInternalFailure.
bool ReportException(const TTalvicExceptInfo& e, uint32_t address, bool fromRaise, const TExceptNotifyParams& params) {
    int section = 1;
    TTalvicModuleOptionsEx& options = *Reporter->CurrentOptions;
    try {
        if (fromRaise) address -= 5;
        section = 101;
        // Options come from the faulting module when it has debug info; otherwise from this code's
        // own module, then from the executable. The chosen module's options are copied into the
        // current options.
        TTalvicModuleInfo* module = Reporter->Modules.FindByAddress(address);
        if (!module || !module->HasDebugInfo()) {
            section = 102;
            module = Reporter->Modules.FindByAddress(reinterpret_cast<uintptr_t>(&ReportException));
        }
        if (!module || !module->HasDebugInfo()) {
            section = 103;
            module = Reporter->Modules.Find(reinterpret_cast<uintptr_t>(GetModuleHandleA(nullptr)));
        }
        section = 104;
        if (module) {
            options.Assign(&module->Options());
            options.SetModulePath(module->Path());
        }

        section = 2;
        std::string filterText;
        if (MatchesFilter(options, e, filterText)) {
            section = 201;
            if (!filterText.empty()) MessageBoxA(nullptr, filterText.c_str(), options.Message(0).c_str(), 0x242040);
            return false;
        }

        section = 3;
        const CONTEXT* context = params.Context;
        // A context that is not readable for TalvicContextSize bytes is dropped and the report
        // goes on without registers.
        if (context && !IsTalvicReadable(context, TalvicContextSize)) context = nullptr;
        uint32_t from = params.StackPoint, top = params.TopOfStack;
        const uint8_t* stackBytes = nullptr;
        // With a stack copy the walk covers the copy itself. For example, a copy at 0x00A00000 of
        // 0x2000 bytes is walked from 0x00A00000 to 0x00A02000.
        if (params.StackCopy && params.StackCopySize) {
            stackBytes = params.StackCopy;
            from = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(params.StackCopy));
            top = from + params.StackCopySize;
        }
        section = 4;
        TTalvicStackList stack = BuildCallStack(Reporter->Modules, address, from, top);

        section = 5;
        {
            TLockGuard guard(Reporter->RegistryLock);
            const int index = Reporter->Threads.IndexOfId(params.ThreadId);
            section = 5010;
            // The creating thread's stack, saved by ResumeThreadReplacement, is walked without a
            // start address and appended after the faulting thread's frames. Threads marked as
            // reporter threads and threads with no saved stack get none.
            if (index >= 0 && !Reporter->Threads[index].ReporterThread && !Reporter->Threads[index].CreatorStack.empty()) {
                section = 5011;
                const std::string& copy = Reporter->Threads[index].CreatorStack;
                const auto start = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(copy.data()));
                TTalvicStackList creator =
                    BuildCallStack(Reporter->Modules, std::nullopt, start, start + static_cast<uint32_t>(copy.size()));
                stack.insert(stack.end(), creator.begin(), creator.end());
            }
        }

        section = 6;
        // A first frame that equals the second is a repeat of the same address and is dropped.
        if (stack.size() >= 2 && stack[0].Address == stack[1].Address) stack.erase(stack.begin());
        section = 601;
        // For a raised exception, the first frame is also dropped when its address shows up again
        // further down the stack.
        if (fromRaise && !stack.empty()) {
            const uint32_t first = stack[0].Address;
            if (std::any_of(stack.begin() + 1, stack.end(), [first](const TTalvicDebugInfo& d) { return d.Address == first; }))
                stack.erase(stack.begin());
        }

        section = 7;
        bool handleIt = true;
        TTalvicExceptionFacts facts;
        facts.Address = address;
        facts.TypeName = e.TypeName;
        facts.Message = e.HasMessage ? e.Message : std::string();
        facts.Context = context;
        facts.TopOfStack = params.TopOfStack;
        facts.StartDate = Reporter->StartDate;
        facts.Stack = &stack;
        facts.StackBytes = stackBytes;
        section = 702;
        TTalvicReport report = TalvicBuildReport(Reporter->Modules, options, facts);
        // The focused control as it was when the exception was dispatched, not the dialog's.
        report.General.ControlClass = params.FocusClass;
        report.General.ControlText = params.FocusText;
        std::vector<TTalvicModuleRow> modules = TalvicModuleRows(Reporter->Modules);
        TalvicComposeReport(report, options, modules);
        section = 703;
        bool duplicate = false;
        // Only asks the log when duplicates are to be skipped. It is repeated after the listeners
        // have run, so the flag matches the log as it is at that point.
        auto checkDuplicate = [&] {
            if (!options.SkipDuplicates()) return;
            TLogFile log(options.LogFileName());
            duplicate = log.IsDuplicate(report.General.Address, report.General.Module, report.General.Type,
                                        report.General.Message);
        };
        checkDuplicate();
        section = 706;
        if (!Reporter->Listeners.empty()) {
            // The record points at this function's locals; that holds because CallInFaultingThread
            // waits until the listeners have run.
            TTalvicExceptionRecord record{address, &e, params.ThreadId, context, &report.Text};
            CallInFaultingThread([&] {
                for (TTalvicLogListener* l : Reporter->Listeners) l->ExceptionNotify(record, handleIt);
            });
            checkDuplicate();
        }

        section = 8;
        // A listener that cleared handleIt stops everything here: no count, dialog, log or
        // clipboard.
        if (!handleIt) return true;
        InterlockedIncrement(&ExceptionCount);
        const std::wstring dialogText = TalvicWideText(DialogMessage(e));

        TTalvicDialogResult dialog;
        // Initial choices offered to the dialog, which may change them in the dialog result.
        dialog.Send = options.SendMethod() != smNone;
        dialog.Screenshot = options.AttachScreenshot();
        if (options.ShowDialog()) {
            section = 11;
            // Action 0 vetoed by a listener skips the dialog and action 1 as well.
            if (NotifyAction(0)) {
                section = 12;
                try {
                    TTalvicDialogInput input;
                    input.Options = &options;
                    input.MessageText = dialogText;
                    input.Report = &report;
                    input.Modules = modules;
                    // One module kind per stack row; frames whose module is not found count as
                    // libraries.
                    for (const TTalvicDebugInfo& d : report.Stack) {
                        TTalvicModuleInfo* m = Reporter->Modules.Find(d.ModuleHandle);
                        input.ModuleKinds.push_back(m ? m->Kind() : uint8_t(mkLibrary));
                    }
                    input.ExecutableHandle = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(GetModuleHandleA(nullptr)));
                    input.ExceptionCount = ExceptionCount;
                    input.Duplicate = duplicate;
                    HWND foreground = GetForegroundWindow();
                    MessageBeep(MB_ICONHAND);
                    // When the dialog cannot run, a plain message box stands in and a warning is
                    // recorded. When the user asked to terminate and a listener vetoes action 6,
                    // the choice is cleared and the dialog shown again.
                    for (;;) {
                        if (!TalvicRunErrorDialog(input, dialog)) {
                            MessageBoxW(nullptr, dialogText.c_str(), TalvicWideText(options.Message(2)).c_str(),
                                        0x242010);
                            ReporterWarning(eeShowError, "Cannot show the DialogBox window.", address);
                        }
                        if (!dialog.Terminate || Reporter->Listeners.empty() || NotifyAction(6)) break;
                        dialog.Terminate = false;
                    }
                    // Gives the focus back to the window that had it before the dialog, if it
                    // still exists.
                    if (foreground && IsWindow(foreground)) SetForegroundWindow(foreground);
                } catch (...) {
                    ReporterWarning(eeShowError, StepFailure("GUI"), address);
                }
                section = 13;
                NotifyAction(1);
            }
        }

        section = 15;
        if (options.SaveLogFile()) {
            NotifyAction(2);
            // A failed write is retried for as long as a listener asks for a retry on error 3. A
            // duplicate is not written but leaves the loop as a success.
            for (;;) {
                try {
                    if (!duplicate) {
                        TLogFile log(options.LogFileName());
                        log.Add(report.Text, options.MaxLogEntries());
                        log.Save();
                    }
                    break;
                } catch (...) {
                    ReporterWarning(eeLogError, StepFailure("Log"), address);
                    if (!NotifyError(3)) break;
                }
            }
            NotifyAction(3);
        }
        if (dialog.Clipboard) CopyToClipboard(report.Text, report.TextShown);

        section = 19;
        // A terminate action of 1 restarts the program; any other value only ends it.
        if (dialog.Terminate) RestartOrTerminate(options.TerminateAction() == 1);
        return false;
    } catch (...) {
        ReportInternalFailure(section);
        return false;
    }
}

// ---- dispatch

struct TReportJob {
    // Lives on the dispatching thread's stack, which waits for the worker. Running is cleared as
    // the worker's last step.
    const TTalvicExceptInfo* Exception;
    uint32_t Address;
    bool FromRaise;
    const TExceptNotifyParams* Params;
    bool Result = false;
    volatile LONG Running = 1;
};

// Frees the worker's own thread slot before signalling, since the worker ends right after.
DWORD WINAPI ExceptionThreadMain(void* p) {
    auto* job = static_cast<TReportJob*>(p);
    job->Result = ReportException(*job->Exception, job->Address, job->FromRaise, *job->Params);
    TalvicFreeThreadSlot();
    InterlockedExchange(&job->Running, 0);
    return 0;
}

// Messages with these codes are dispatched while a report runs; DispatchException handles the
// rest.
bool IsPaintMessage(UINT m) {
    switch (m) {
    case 0x000B: case 0x000F: case 0x0014: case 0x0026: case 0x0027: case 0x007E:
    case 0x0085: case 0x0317: case 0x0318: case 0x8002: case 0x8003:
        return true;
    default:
        return false;
    }
}

std::string WindowClassName(HWND w) {
    char name[256] = {};
    // Empty for a null window or a failed lookup.
    return w && GetClassNameA(w, name, sizeof name) ? name : "";
}

// Holds ReportLock for the whole report, so reports run one at a time. Returns true without
// reporting when the thread has no slot, its slot is already busy (an exception during its own
// report), or the executable's options are inactive.
bool DispatchException(const TTalvicExceptInfo& e, uint32_t address, bool fromRaise, const CONTEXT* context,
                       uint32_t stackPoint, uint32_t topOfStack, const uint8_t* stackCopy, uint32_t stackCopySize) {
    TTalvicThreadSlot* slot = TalvicThreadSlot();
    TLockGuard guard(Reporter->ReportLock);
    if (!slot || slot->Busy) return true;
    TTalvicModuleInfo* self = Reporter->Modules.Find(reinterpret_cast<uintptr_t>(GetModuleHandleA(nullptr)));
    if (!self || !self->Options().Active()) return true;
    slot->Busy = true;
    // Saved and restored at the end, so an outer report keeps its faulting thread.
    const DWORD previousFaulting = FaultingThreadId;
    FaultingThreadId = GetCurrentThreadId();

    TExceptNotifyParams params;
    params.Context = context;
    params.TopOfStack = topOfStack;
    params.StackPoint = stackPoint;
    params.StackCopy = stackCopy;
    params.StackCopySize = stackCopySize;
    params.ThreadId = GetCurrentThreadId();
    HWND focus = GetFocus();
    params.FocusClass = WindowClassName(focus);
    char text[256] = {};
    if (focus) GetWindowTextA(focus, text, sizeof text);
    params.FocusText = TalvicPrintable(text);
    // Text of a focused password edit is masked to the same length, for example "secret" becomes
    // "******".
    if (UpperCase(Trim(params.FocusClass)).find("EDIT") != std::string::npos &&
        (GetWindowLongA(focus, GWL_STYLE) & ES_PASSWORD))
        params.FocusText.assign(params.FocusText.size(), '*');

    TReportJob job{&e, address, fromRaise, &params};
    bool result = false;
    DWORD id = 0;
    // RealCreateThread bypasses CreateThreadReplacement, so the worker is not entered in Threads.
    TKernelHandle worker(Reporter->RealCreateThread(nullptr, 0, &ExceptionThreadMain, &job, 0, &id));
    // Without a worker, the report runs on this thread and listener calls run directly, since this
    // is the faulting thread.
    if (!worker) {
        job.Result = ReportException(e, address, fromRaise, params);  // no thread: report here
    } else {
        bool quit = false;
        WPARAM quitCode = 0;
        // Only the main thread pumps messages, at most 11 per 10 ms round; other threads only run
        // queued calls and sleep.
        const bool mainThread = GetCurrentThreadId() == Reporter->MainThreadId;
        while (job.Running) {
            if (mainThread) {
                MSG msg;
                for (int i = 0; i < 11 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); i++) {
                    if (IsPaintMessage(msg.message)) {
                        DispatchMessageA(&msg);
                    } else if (msg.message == WM_CHAR || msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN ||
                               msg.message == WM_MBUTTONDOWN) {
                        // Keyboard characters and button presses are discarded with a beep so the
                        // program does not act on them during the report.
                        MessageBeep(0);
                    } else if (msg.message == WM_QUIT) {
                        quit = true;  // kept for the program's own loop
                        quitCode = msg.wParam;
                    }
                }
            }
            // Runs listener calls that the worker queued for this thread.
            RunQueuedCall();
            Sleep(10);
        }
        // Running is cleared just before the worker returns; waiting on the handle makes sure it
        // has exited before job goes out of scope.
        WaitForSingleObject(worker.Get(), INFINITE);
        // A quit message taken off the queue is posted again so the program's own loop still ends.
        if (quit) PostQuitMessage(static_cast<int>(quitCode));
    }
    result = job.Result;
    LastReportedAddress = address;
    FaultingThreadId = previousFaulting;
    // Clears what was captured at the raise, so the next exception on this thread does not reuse
    // an old context or stack copy.
    slot->Busy = false;
    slot->StackPointer = 0;
    slot->HasContext = false;
    slot->StackCopySize = 0;
    slot->Object = nullptr;
    return result;
}

// Reports the exception through the slot of this thread when it was captured at its raise.
bool Manage(const TTalvicExceptInfo& e, uint32_t address) {
    if (!Active || !Reporter) return true;
    if (e.Abort) return true;
    TTalvicThreadSlot* slot = TalvicThreadSlot();
    if (!slot) return true;
    if (slot->Busy) return true;
    uint32_t sp;
    // The current stack pointer is the walk's start when nothing was captured at the raise.
    asm volatile("movl %%esp, %0" : "=r"(sp));
    const uint32_t top = TalvicTopOfStack();
    // The raise-time capture is used only when it belongs to this very exception object and holds
    // a context.
    if (e.Object && slot->Object == e.Object && slot->HasContext) {
        return DispatchException(e, slot->Address, slot->FromRaise, &slot->Context, slot->StackPointer, top,
                                 slot->StackCopy, slot->StackCopySize);
    }
    // Not seen at its raise: reported from here, with no context.
    slot->HasContext = false;
    slot->StackCopySize = 0;
    return DispatchException(e, address, false, nullptr, sp, top, nullptr, 0);
}

// ---- top-level entries

void __attribute__((thiscall)) HandleExceptionReplacement(void* application, void* sender) {
    // The toolkit's own handler runs when there is no current exception or ExceptionManager leaves
    // it to the caller. If anything throws, the patch is restored so later calls go straight to
    // the original, and the exception goes on.
    try {
        std::exception_ptr current = std::current_exception();
        if (!current || ExceptionManager(&current, nullptr)) Reporter->HandleExceptionStub(application, sender);
    } catch (...) {
        Reporter->HandleExceptionPatch->Restore();
        throw;
    }
}

void __attribute__((thiscall)) ShowExceptionReplacement(void* application, void* exception) {
    try {
        bool goOn = true;
        // The exception is passed with address 0; a null exception goes straight to the original
        // method.
        if (exception) goOn = Manage(TalvicDescribe(*static_cast<Exception*>(exception)), 0);
        if (goOn) Reporter->ShowExceptionStub(application, exception);
    } catch (...) {
        Reporter->ShowExceptionPatch->Restore();
        throw;
    }
}

// Escaped everything: a C++ exception that no handler takes ends in terminate.
[[noreturn]] void OnTerminate() {
    // With no current exception or an inactive reporter, the previous terminate handler runs, then
    // abort.
    std::exception_ptr current = std::current_exception();
    if (!current || !Active) {
        if (Reporter && Reporter->PreviousTerminate) Reporter->PreviousTerminate();
        std::abort();
    }
    TTalvicExceptInfo e = TalvicDescribe(current);
    TTalvicThreadSlot* slot = TalvicThreadSlot();
    // Skipped when the address captured for this thread was already the last one reported.
    if (!(slot && slot->Address && slot->Address == LastReportedAddress)) Manage(e, 0);
    // A thread other than the main one ends only itself; the main thread ends the whole process.
    if (GetCurrentThreadId() != Reporter->MainThreadId) Reporter->RealExitThread(1);
    TerminateProcess(GetCurrentProcess(), 1);
    std::abort();
}

// Escaped everything: an operating-system exception that no frame handled.
LONG WINAPI OnUnhandled(EXCEPTION_POINTERS* info) {
    // When inactive, the search goes on to any other filter.
    if (!Active || !Reporter) return EXCEPTION_CONTINUE_SEARCH;
    const uint32_t address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(info->ExceptionRecord->ExceptionAddress));
    if (address != LastReportedAddress) {
        TTalvicExceptInfo e = TalvicDescribeOs(*info->ExceptionRecord);
        TTalvicThreadSlot* slot = TalvicThreadSlot();
        if (slot) {
            // The system's context is copied into the slot, and the report walks the live stack
            // from its Esp.
            std::memcpy(&slot->Context, info->ContextRecord, TalvicContextSize);
            slot->HasContext = true;
            slot->StackPointer = info->ContextRecord->Esp;
            slot->StackCopySize = 0;
            DispatchException(e, address, false, &slot->Context, slot->StackPointer, TalvicTopOfStack(), nullptr, 0);
        }
    }
    if (GetCurrentThreadId() != Reporter->MainThreadId) Reporter->RealExitThread(1);
    TerminateProcess(GetCurrentProcess(), 1);
    return EXCEPTION_EXECUTE_HANDLER;
}

// A stack overflow: a helper thread reports with the faulting thread's context and stack
// copy while the faulting thread waits; then the program ends.
struct TFatalJob {
    // Kept as a static in OnFatalFault, so it does not live on the faulting thread's stack.
    EXCEPTION_RECORD Record;
    TTalvicThreadSlot* Slot;
    DWORD ThreadId;
    uint32_t TopOfStack;
};

// The helper names itself the faulting thread, so listener calls run directly; the real faulting
// thread only waits and never runs the queue.
DWORD WINAPI FatalReportMain(void* p) {
    auto* job = static_cast<TFatalJob*>(p);
    TLockGuard guard(Reporter->ReportLock);
    const TTalvicExceptInfo e = TalvicDescribeOs(job->Record);
    TExceptNotifyParams params;
    params.Context = &job->Slot->Context;
    params.StackPoint = job->Slot->StackPointer;
    params.TopOfStack = job->TopOfStack;
    params.StackCopy = job->Slot->StackCopy;
    params.StackCopySize = job->Slot->StackCopySize;
    params.ThreadId = job->ThreadId;
    FaultingThreadId = GetCurrentThreadId();
    ReportException(e, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(job->Record.ExceptionAddress)), false, params);
    return 0;
}

void OnFatalFault(const EXCEPTION_RECORD& record, TTalvicThreadSlot& slot) {
    static TFatalJob job;
    job.Record = record;
    job.Slot = &slot;
    job.ThreadId = GetCurrentThreadId();
    job.TopOfStack = TalvicTopOfStack();
    // Marks the slot busy so any further exception on the faulting thread is not dispatched.
    slot.Busy = true;
    TKernelHandle helper(Reporter->RealCreateThread(nullptr, 0, &FatalReportMain, &job, 0, nullptr));
    // When no helper can be created, the process ends without a report.
    if (helper) WaitForSingleObject(helper.Get(), INFINITE);
    TerminateProcess(GetCurrentProcess(), 1);
}

// ---- thread tracking

DWORD WINAPI ReporterThreadStart(void* p) {
    // The entry is read under RegistryLock, the same lock under which CreateThreadReplacement
    // fills in its id and handle.
    LPTHREAD_START_ROUTINE start;
    void* parameter;
    {
        TLockGuard guard(Reporter->RegistryLock);
        auto* entry = static_cast<TTalvicThreadEntry*>(p);
        start = entry->Start;
        parameter = entry->Parameter;
    }
    DWORD result = 0;
    try {
        result = start(parameter);
    } catch (...) {
        std::exception_ptr current = std::current_exception();
        ExceptionManager(&current, nullptr);
        result = 0;
    }
    if (Active) {
        // The entry is removed only while reporting is active; the thread slot is freed in every
        // case.
        TLockGuard guard(Reporter->RegistryLock);
        Reporter->Threads.Remove(static_cast<TTalvicThreadEntry*>(p));
    }
    TalvicFreeThreadSlot();
    return result;
}

DWORD WINAPI ResumeThreadReplacement(HANDLE thread);

HANDLE WINAPI CreateThreadReplacement(LPSECURITY_ATTRIBUTES security, SIZE_T stackSize, LPTHREAD_START_ROUTINE start,
                                      LPVOID parameter, DWORD flags, LPDWORD threadId) {
    // While inactive, threads are created unchanged and not tracked.
    if (!Active) return Reporter->RealCreateThread(security, stackSize, start, parameter, flags, threadId);
    TTalvicThreadEntry* entry;
    {
        TLockGuard guard(Reporter->RegistryLock);
        entry = Reporter->Threads.Add(start, parameter);
    }
    DWORD id = 0;
    HANDLE handle =
        Reporter->RealCreateThread(security, stackSize, &ReporterThreadStart, entry, flags | CREATE_SUSPENDED, &id);
    // A failed creation removes the entry again and reports null, as CreateThread would.
    if (!handle) {
        TLockGuard guard(Reporter->RegistryLock);
        Reporter->Threads.Remove(entry);
        return nullptr;
    }
    {
        TLockGuard guard(Reporter->RegistryLock);
        entry->ThreadId = id;
        entry->Handle = handle;
    }
    if (threadId) *threadId = id;
    // A thread the caller did not ask to be suspended runs at once.
    if (!(flags & CREATE_SUSPENDED)) ResumeThreadReplacement(handle);
    return handle;
}

// Kept out of line so the frame address belongs to this call. The copy is taken only when it is at
// most 0x100000 bytes and readable, otherwise it stays empty. For example, from 0x0022F000 to a
// top of 0x00230000, 0x1000 bytes are copied. Handles of untracked threads are resumed without any
// copy.
__attribute__((noinline)) DWORD WINAPI ResumeThreadReplacement(HANDLE thread) {
    if (Active) {
        // The caller's stack from its return address up: where the thread was started from.
        const auto from = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(__builtin_frame_address(0))) + 4;
        const uint32_t top = TalvicTopOfStack();
        TLockGuard guard(Reporter->RegistryLock);
        const int index = Reporter->Threads.IndexOfHandle(thread);
        if (index >= 0) {
            std::string& copy = Reporter->Threads[index].CreatorStack;
            copy.clear();
            const void* at = reinterpret_cast<const void*>(static_cast<uintptr_t>(from));
            if (top > from && top - from <= 0x100000 && IsTalvicReadable(at, top - from))
                copy.assign(static_cast<const char*>(at), top - from);
        }
    }
    return Reporter->RealResumeThread(thread);
}

// Removes the calling thread's entry and frees its slot before the thread ends.
void WINAPI ExitThreadReplacement(DWORD code) {
    if (Active) {
        TLockGuard guard(Reporter->RegistryLock);
        Reporter->Threads.Delete(Reporter->Threads.IndexOfId(GetCurrentThreadId()));
    }
    TalvicFreeThreadSlot();
    Reporter->RealExitThread(code);
}

void WINAPI RaiseExceptionReplacement(DWORD code, DWORD flags, DWORD count, const ULONG_PTR* arguments) {
    // The language's own exception code: the raise site hands its registers over.
    if (Active && code == 0x0EEDFADE && flags == 1 && count == 7 && arguments) {
        if (TTalvicThreadSlot* slot = TalvicThreadSlot()) {
            CONTEXT& c = slot->Context;
            std::memset(&c, 0, sizeof c);
            c.ContextFlags = TalvicContextFlags;
            c.Eax = static_cast<DWORD>(arguments[1]);
            c.Edx = static_cast<DWORD>(arguments[0]);
            c.Ebx = static_cast<DWORD>(arguments[2]);
            c.Esi = static_cast<DWORD>(arguments[3]);
            c.Edi = static_cast<DWORD>(arguments[4]);
            c.Ebp = static_cast<DWORD>(arguments[5]);
            c.Esp = static_cast<DWORD>(arguments[6]);
            c.Eip = static_cast<DWORD>(arguments[0]) - 5;
            // The arguments carry no segment registers, so they are filled in separately.
            TalvicFillSegments(c);
            slot->HasContext = true;
            slot->StackPointer = c.Esp;
        }
    }
    // The raise always goes on to the real function, whether or not a context was captured.
    Reporter->RealRaiseException(code, flags, count, arguments);
}

// ---- start-up helpers

void CreateSharedBlock() {
    // The name is the process id and the executable's handle as 8 hex digits each, then "MODULE";
    // for example, id 0x1A2C and handle 0x00400000 give "00001A2C00400000MODULE". The 5-byte block
    // holds a 4-byte length of 1 and one zero byte.
    const std::string name = Format("%08X%08X" "MODULE", static_cast<unsigned>(GetCurrentProcessId()),
                                    static_cast<unsigned>(reinterpret_cast<uintptr_t>(GetModuleHandleA(nullptr))));
    Reporter->SharedBlock.Reset(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 5, name.c_str()));
    if (!Reporter->SharedBlock) return;
    if (void* view = MapViewOfFile(Reporter->SharedBlock.Get(), FILE_MAP_WRITE, 0, 0, 5)) {
        const uint32_t length = 1;
        std::memcpy(view, &length, 4);
        static_cast<uint8_t*>(view)[4] = 0;
        UnmapViewOfFile(view);
    }
}

// Looks the name up through the modules' debug information; null when it is not found.
void* Procedure(const std::string& name) {
    std::optional<uint32_t> address = FindProcedure(Reporter->Modules, name);
    return address ? reinterpret_cast<void*>(static_cast<uintptr_t>(*address)) : nullptr;
}

}  // namespace

// ---- public entry points

extern "C" __declspec(dllexport) bool ExceptionManager(const std::exception_ptr* ExceptObject, void* ExceptAddr) {
    // True tells the caller to handle the exception itself, which is also the answer for a null or
    // empty exception pointer.
    if (!Active || !ExceptObject || !*ExceptObject) return true;
    return Manage(TalvicDescribe(*ExceptObject), static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ExceptAddr)));
}

bool TalvicLogActive() { return Active; }

int TalvicExceptionCount() { return ExceptionCount; }

TTalvicLogErrorCode TalvicLastWarning() { return LastWarning; }

// Returns the executable module's own options, not the per-report copy ReportException fills in.
TTalvicModuleOptionsEx& CurrentTalvicLogOptions() {
    if (!Active || !Reporter)
        throw EAssertionFailed("Cannot use 'CurrentTalvicLogOptions' function without TalvicLog activate. (ExceptionLog)");
    return Reporter->Modules.Find(reinterpret_cast<uintptr_t>(GetModuleHandleA(nullptr)))->Options();
}

void TalvicAddListener(TTalvicLogListener* listener) {
    // Null listeners are ignored. The same listener may be added twice and is then notified twice;
    // removal erases every copy.
    if (Reporter && listener) Reporter->Listeners.push_back(listener);
}

void TalvicRemoveListener(TTalvicLogListener* listener) {
    if (Reporter) std::erase(Reporter->Listeners, listener);
}

bool TalvicLogInitialize() {
    // A second call changes nothing and returns the current state.
    if (Reporter) return Active;
    auto reporter = std::make_unique<TReporter>();
    Reporter = reporter.get();
    TTalvicModuleInfo* self = Reporter->Modules.Find(reinterpret_cast<uintptr_t>(GetModuleHandleA(nullptr)));
    // Without a data block and debug information, the unique pointer frees the record when the
    // function returns.
    if (!self || !self->HasBlock() || !self->HasDebugInfo()) {
        // No data block: the toolkit's own exception handling stays in place.
        Reporter = nullptr;
        return false;
    }
    CreateSharedBlock();
    char directory[MAX_PATH * 2] = {};
    GetCurrentDirectoryA(sizeof directory, directory);
    Reporter->StartDirectory = directory;
    Reporter->ExecutablePath = self->Path();
    Reporter->CurrentOptions = std::make_unique<TTalvicModuleOptionsEx>(self->Path(), false);
    Reporter->CurrentOptions->Assign(&self->Options());
    Reporter->StartDate = TalvicLocalNow();
    Reporter->MainThreadId = GetCurrentThreadId();
    HANDLE mainThread = nullptr;
    // Turns the pseudo handle of the current thread into a real handle that stays valid on other
    // threads.
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &mainThread, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    Reporter->MainThread.Reset(mainThread);
    try {
        TTalvicHooks& hooks = Reporter->Hooks;
        // The toolkit's top-level handling, when the program has it.
        if (void* handle = Procedure("Forms.TApplication.HandleException")) {
            Reporter->HandleExceptionStub = reinterpret_cast<TMethod>(hooks.PatchProcedure(
                handle, reinterpret_cast<void*>(&HandleExceptionReplacement), "Forms.TApplication.HandleException"));
            Reporter->HandleExceptionPatch = hooks.Patches().back().get();
        }
        if (void* show = Procedure("Forms.TApplication.ShowException")) {
            Reporter->ShowExceptionStub = reinterpret_cast<TMethod>(hooks.PatchProcedure(
                show, reinterpret_cast<void*>(&ShowExceptionReplacement), "Forms.TApplication.ShowException"));
            Reporter->ShowExceptionPatch = hooks.Patches().back().get();
        }
        // The language's raise: every throw passes the runtime's throw entry.
        TalvicSetThrowStub(hooks.PatchProcedure(reinterpret_cast<void*>(&abi::__cxa_throw), TalvicThrowEntry(), "__cxa_throw"));
        const std::vector<HMODULE> modules{nullptr};
        Reporter->RealRaiseException = reinterpret_cast<TRaiseException>(hooks.RedirectImport(
            modules, "kernel32.dll", "RaiseException", reinterpret_cast<void*>(&RaiseExceptionReplacement), true));
        Reporter->RealCreateThread = reinterpret_cast<TCreateThread>(hooks.RedirectImport(
            modules, "kernel32.dll", "CreateThread", reinterpret_cast<void*>(&CreateThreadReplacement), true));
        Reporter->RealResumeThread = reinterpret_cast<TResumeThread>(hooks.RedirectImport(
            modules, "kernel32.dll", "ResumeThread", reinterpret_cast<void*>(&ResumeThreadReplacement), true));
        Reporter->RealExitThread = reinterpret_cast<TExitThread>(hooks.RedirectImport(
            modules, "kernel32.dll", "ExitThread", reinterpret_cast<void*>(&ExitThreadReplacement), true));
    } catch (...) {
        Reporter = nullptr;  // the hooks placed so far are undone as the record goes
        throw;
    }
    // The handlers are installed only after every hook succeeded, and Active is set last.
    Reporter->FaultHandler = TalvicInstallFaultHandler();
    TalvicSetFatalHandler(&OnFatalFault);
    Reporter->PreviousFilter = SetUnhandledExceptionFilter(&OnUnhandled);
    Reporter->PreviousTerminate = std::set_terminate(&OnTerminate);
    // Ownership passes to the global pointer only on success; TalvicLogFinalize deletes it.
    reporter.release();
    Active = true;
    return true;
}

void TalvicLogFinalize() {
    if (!Reporter) return;
    // Cleared first, so the replacements pass through while the handlers and hooks are undone.
    Active = false;
    TalvicRemoveFaultHandler(Reporter->FaultHandler);
    TalvicSetFatalHandler(nullptr);
    // Puts back the unhandled-exception filter and terminate handler that were in place before
    // initialization.
    SetUnhandledExceptionFilter(Reporter->PreviousFilter);
    std::set_terminate(Reporter->PreviousTerminate);
    Reporter->Hooks.RestoreAll();
    delete Reporter;
    Reporter = nullptr;
}

}  // namespace corvelle
