// The error dialog of a report: small with the message and OK, expanded by Details into a
// resizable window with the report on four tabs. Built from the dialog templates and
// bitmaps in the program's resources; runs modally on the reporter's worker thread.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "TalvicModuleOptions.h"
#include "TalvicReportBuilder.h"

namespace corvelle {

struct TTalvicDialogInput {
    const TTalvicModuleOptions* Options = nullptr;
    std::wstring MessageText;  // shown collapsed
    const TTalvicReport* Report = nullptr;
    std::vector<TTalvicModuleRow> Modules;
    std::vector<uint8_t> ModuleKinds;  // per stack entry: kind of its module (mkExecutable ...)
    uint32_t ExecutableHandle = 0;
    int ExceptionCount = 0;
    bool Duplicate = false;
};

struct TTalvicDialogResult {
    bool Send = false;
    bool Screenshot = false;
    bool Clipboard = false;
    bool Terminate = false;
};

// Shows the dialog until it is closed. False when it never painted (the caller falls back
// to a message box).
bool TalvicRunErrorDialog(const TTalvicDialogInput& input, TTalvicDialogResult& result);

// The geometry file of the expanded dialog.
inline constexpr const char* TalvicIniFile = "TalvicLog.ini";

}  // namespace corvelle
