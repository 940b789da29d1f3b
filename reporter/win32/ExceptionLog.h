// The exception reporter of the running program. Started by the program entry before any
// window exists, it patches the toolkit's top-level exception handling, captures every C++
// throw and every fault of our code at the raise point, tracks the threads the program
// starts, and turns each exception that nothing handles into a report: the error dialog,
// the log file next to the executable and, on request, the clipboard or a restart.
#pragma once

#include <windows.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

#include "TalvicCapture.h"
#include "TalvicModuleOptions.h"

namespace corvelle {

// Reports the exception (ExceptObject points at the exception in flight) raised at
// ExceptAddr (0 when unknown). False when the report was made and the caller must not run
// its own handling; true when the caller goes on with it (an EAbort, the reporter inactive,
// a report already running in this thread). Exported by name from the executable.
extern "C" __declspec(dllexport) bool ExceptionManager(const std::exception_ptr* ExceptObject, void* ExceptAddr);

// Start-up: reads the executable's data block and installs the hooks; the reporter stays
// inactive (and installs nothing) when the block or its debug information is missing.
// Raises EProcNull, ESharedArea or EHookingError when a hook cannot be placed.
bool TalvicLogInitialize();
// Finalisation: every patch and redirection put back, everything freed.
void TalvicLogFinalize();
bool TalvicLogActive();

// Start-up and finalisation around the program's run.
class TTalvicLogUnit {
public:
    TTalvicLogUnit() { TalvicLogInitialize(); }
    ~TTalvicLogUnit() { TalvicLogFinalize(); }
    TTalvicLogUnit(const TTalvicLogUnit&) = delete;
    TTalvicLogUnit& operator=(const TTalvicLogUnit&) = delete;
};

CORVELLE_EXCEPTION(EAssertionFailed, Exception);

// The options of the running module; EAssertionFailed when the reporter is not active.
TTalvicModuleOptionsEx& CurrentTalvicLogOptions();

// Reports made in this run.
int TalvicExceptionCount();

// Codes of the warnings a report survives.
enum TTalvicLogErrorCode { eeNone, eeShowError, eeLogError, eeEmailMAPIError, eeEmailShellError, eeEmailSMTPError };
TTalvicLogErrorCode TalvicLastWarning();

// Listeners: told about each report in the faulting thread (none in this program).
struct TTalvicExceptionRecord {
    uint32_t Address = 0;
    const TTalvicExceptInfo* Exception = nullptr;
    DWORD ThreadId = 0;
    const CONTEXT* Context = nullptr;
    const std::string* ReportText = nullptr;
};
class TTalvicLogListener {
public:
    virtual ~TTalvicLogListener() = default;
    // Clearing handleIt cancels the rest of the report.
    virtual void ExceptionNotify(const TTalvicExceptionRecord& record, bool& handleIt) {}
    // 0 before the dialog, 1 after it, 2 before saving the log, 3 after, 4 before sending,
    // 5 after, 6 before restart/terminate (clearing goOn there cancels the request).
    virtual void ActionNotify(int action, bool& goOn) {}
    // 3 after a failed log save, 5 after a failed send; setting retry runs the step again.
    virtual void ErrorNotify(int error, bool& retry) {}
};
void TalvicAddListener(TTalvicLogListener* listener);
void TalvicRemoveListener(TTalvicLogListener* listener);

}  // namespace corvelle
