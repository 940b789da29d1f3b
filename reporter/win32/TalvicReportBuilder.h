// Assembles the full report text for a captured exception: the general part from the
// machine facts, the call stack from the raw stack, the module table and the CPU part.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "TTalvicModulesList.h"
#include "TalvicReportText.h"

namespace corvelle {

struct TTalvicExceptionFacts {
    uint32_t Address = 0;            // exception address
    std::string TypeName;            // class name, "" when the object is unknown
    std::string Message;
    const CONTEXT* Context = nullptr;  // raise-time context, or none
    uint32_t TopOfStack = 0;         // of the faulting thread
    TTalvicDateTime StartDate;       // when the reporter started
    bool ConsoleOrWeb = false;
    // The call stack when the caller built it (from a stack copy, with a creator part);
    // otherwise it is scanned from the context's stack pointer.
    const TTalvicStackList* Stack = nullptr;
    // The raise-time stack bytes at the context's stack pointer, when they were copied.
    const void* StackBytes = nullptr;
};

// Modules of the process in ascending handle order, registered on the way.
std::vector<TTalvicModuleRow> TalvicModuleRows(TTalvicModulesList& modules);

// Every part of the report; options give the labels and the inclusion bits.
// The texts are in the system code page, as the log keeps them (a message's characters that
// the code page lacks read "?"); the Shown texts are the same in UTF-16 with the message as it
// was raised, for the dialog and the clipboard.
struct TTalvicReport {
    TTalvicGeneralValues General;
    std::string RaisedMessage;  // General.Message before it was put into the code page
    TTalvicStackList Stack;
    std::string GeneralPart;
    std::string CpuPart;
    std::string Text;
    std::wstring GeneralPartShown;
    std::wstring TextShown;
};
TTalvicReport TalvicBuildReport(TTalvicModulesList& modules, const TTalvicModuleOptions& options,
                                const TTalvicExceptionFacts& facts);

// (Re)builds the general part and the full text, both forms, from General, Stack and CpuPart.
void TalvicComposeReport(TTalvicReport& report, const TTalvicModuleOptions& options,
                         const std::vector<TTalvicModuleRow>& modules);

// Top of the calling thread's stack, from its thread information block.
uint32_t TalvicTopOfStack();

}  // namespace corvelle
