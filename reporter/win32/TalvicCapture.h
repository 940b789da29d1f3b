// Capture at the raise point: the per-thread slots of the reporter, the wrapper of the C++
// runtime's throw entry, and operating-system exceptions of our code turned into C++
// exceptions that carry the faulting context.
#pragma once

#include <windows.h>

#include <cstdint>
#include <exception>
#include <string>
#include <typeinfo>
#include <vector>

#include "SysUtils.h"

namespace corvelle {

CORVELLE_EXCEPTION(EStackOverflow, Exception);
CORVELLE_EXCEPTION(EIntOverflow, EIntError);
CORVELLE_EXCEPTION(EPrivilege, Exception);

// Context flags of a captured context: control, integer and segment registers.
constexpr DWORD TalvicContextFlags = 65543;
// The part of the platform's CONTEXT record that the reporter keeps.
constexpr size_t TalvicContextSize = 204;

// What the reporter keeps per thread.
struct TTalvicThreadSlot {
    uint32_t StackPointer = 0;  // where the report's stack scan starts
    // The raw stack from StackPointer up as it was at the raise, before unwinding and the
    // handlers reused it; StackCopySize 0 when there is none.
    uint8_t* StackCopy = nullptr;
    uint32_t StackCopySize = 0;
    bool HasContext = false;
    CONTEXT Context{};
    bool Busy = false;  // this thread is inside a report
    // The last exception raised in this thread.
    const void* Object = nullptr;
    const std::type_info* Type = nullptr;
    uint32_t Address = 0;
    bool FromRaise = false;
    // An operating-system exception on its way to be raised as a C++ exception.
    bool OsPending = false;
    DWORD OsCode = 0;
    uint32_t OsAddress = 0;
    ULONG_PTR OsInfo[2] = {};
};

// The calling thread's slot, made on first use; nullptr only when memory is exhausted.
TTalvicThreadSlot* TalvicThreadSlot();
// Frees the calling thread's slot (thread end).
void TalvicFreeThreadSlot();

// Copies the calling thread's stack from stackPointer up into its slot.
void TalvicCopyStack(TTalvicThreadSlot& slot, uint32_t stackPointer);

// An exception as the reporter describes it.
struct TTalvicExceptInfo {
    std::exception_ptr Ptr;        // the C++ exception, when there is one
    const void* Object = nullptr;  // its object
    std::string TypeName;          // "EReadError", "std::bad_alloc"; "" when unknown
    std::vector<std::string> Classes;  // the class and its ancestors, innermost first
    std::string Message;
    bool HasMessage = false;
    bool Abort = false;            // an EAbort or descendant
    bool Os = false;               // an operating-system exception
};
TTalvicExceptInfo TalvicDescribe(const std::exception_ptr& e);
TTalvicExceptInfo TalvicDescribe(const Exception& e);
// An operating-system exception that no C++ exception stands for.
TTalvicExceptInfo TalvicDescribeOs(const EXCEPTION_RECORD& record);
// The thrown object held by an exception pointer.
const void* TalvicExceptionObject(const std::exception_ptr& e);

// The message of an operating-system exception ("Access violation at address ...").
std::string TalvicOsMessage(DWORD code, uint32_t address, const ULONG_PTR* info, DWORD infoCount);

// Installs the raise-point capture: the throw entry patched through hooks (see
// TalvicLogInitialize) calls TalvicOnThrow; the vectored handler turns faults in the
// executable's code into C++ exceptions raised where the fault happened.
void* TalvicThrowEntry();           // the replacement of the runtime's throw entry
void TalvicSetThrowStub(void* stub);  // how the replacement reaches the original
void* TalvicInstallFaultHandler();   // returns the handler's handle
// A stack overflow of our code leaves too little stack to unwind: the handler gets it with
// the context and the stack already in the thread's slot, and must not return.
using TTalvicFatalHandler = void (*)(const EXCEPTION_RECORD& record, TTalvicThreadSlot& slot);
void TalvicSetFatalHandler(TTalvicFatalHandler handler);
void TalvicRemoveFaultHandler(void* handle);

// Segment registers and flags of the running thread into a context.
void TalvicFillSegments(CONTEXT& c);

}  // namespace corvelle
