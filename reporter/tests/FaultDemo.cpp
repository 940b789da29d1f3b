// A program that faults on purpose (a write through a null pointer three calls deep),
// catches the fault at raise time and prints the reporter's full report on standard output.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>

#include "TalvicReportBuilder.h"
#include "TalvicSystemInfo.h"

namespace corvelle::demo {

// Global null pointer that ParseTotal writes through; being volatile, the store must be carried
// out, so the fault really happens at run time.
volatile int* NullTarget = nullptr;

class TInvoiceParser {
public:
    // noinline keeps ParseTotal, SumLines and RunInvoice as separate frames, so the fault lies
    // three calls below main and shows up that way in the call stack.
    __attribute__((noinline)) int ParseTotal(const char* text);
    __attribute__((noinline)) int SumLines(int count);
};

int TInvoiceParser::ParseTotal(const char* text) {
    const int value = std::atoi(text);
    *NullTarget = value;  // the deliberate fault
    return value + 1;
}

int TInvoiceParser::SumLines(int count) {
    int total = 0;
    // The first call already faults, so the loop never finishes and the sums are never returned.
    for (int i = 0; i < count; i++) total += ParseTotal("42");
    return total;
}

__attribute__((noinline)) int RunInvoice() {
    TInvoiceParser parser;
    const int total = parser.SumLines(3);
    return total + 1;
}

// Set in main before the handler is installed and copied into the report facts as the run's start
// time.
TTalvicDateTime StartDate;

LONG CALLBACK OnFault(EXCEPTION_POINTERS* info) {
    const EXCEPTION_RECORD* record = info->ExceptionRecord;
    // Any other exception code is passed on to the next handler untouched.
    if (record->ExceptionCode != EXCEPTION_ACCESS_VIOLATION) return EXCEPTION_CONTINUE_SEARCH;
    TTalvicModulesList modules;
    // The module entry whose handle is the executable's own; its options shape the report and its
    // debug info decides the exit code.
    TTalvicModuleInfo* self = modules.Find(reinterpret_cast<uintptr_t>(GetModuleHandleA(nullptr)));
    TTalvicExceptionFacts facts;
    facts.Address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(record->ExceptionAddress));
    facts.TypeName = "EAccessViolation";
    TTalvicModuleInfo* where = modules.FindByAddress(facts.Address);
    // On an access violation, ExceptionInformation[0] is non-zero for a write and
    // ExceptionInformation[1] holds the address that was accessed.
    facts.Message = Format("Access violation at address %08X in module '%s'. %s of address %08lX", facts.Address,
                           where ? where->Name().c_str() : "", record->ExceptionInformation[0] ? "Write" : "Read",
                           static_cast<unsigned long>(record->ExceptionInformation[1]));
    facts.Context = info->ContextRecord;
    facts.TopOfStack = TalvicTopOfStack();
    facts.StartDate = StartDate;
    facts.ConsoleOrWeb = true;
    TTalvicReport report = TalvicBuildReport(modules, self->Options(), facts);
    std::fwrite(report.Text.data(), 1, report.Text.size(), stdout);
    std::fflush(stdout);
    // Exits with 0 when debug info was found and with 3 otherwise; the handler never returns, so
    // the faulting write is not retried.
    ExitProcess(self->HasDebugInfo() ? 0 : 3);
}

}  // namespace corvelle::demo

int main() {
    using namespace corvelle::demo;
    StartDate = corvelle::TalvicLocalNow();
    _setmode(_fileno(stdout), _O_BINARY);  // the report's lines already end in CR LF
    // A first argument of 1 puts the handler at the front of the vectored list, so it sees the
    // fault before other handlers.
    AddVectoredExceptionHandler(1, OnFault);
    // Does not return normally, because OnFault ends the process from inside the fault.
    return RunInvoice();
}
