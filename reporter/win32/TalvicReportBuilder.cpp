/*
 * Gathers the facts of a captured exception and of the process into a TTalvicReport and renders
 * its texts. TalvicBuildReport fills the general values from the executable's module entry, the
 * command line, the clock, the foreground and focus windows and the machine. It then takes or
 * scans the call stack, formats the CPU part and hands everything to TalvicComposeReport. That
 * function builds the code-page text first, then a UTF-16 copy that reuses the code-page text's
 * tail, so GeneralPart must stay an exact prefix of Text. TalvicModuleRows adds every loaded
 * module to the list before reading it, so it changes modules.
 */
#include "TalvicReportBuilder.h"

#include <psapi.h>
#include <shellapi.h>

#include <algorithm>

#include "TalvicCallStack.h"
#include "TalvicSystemInfo.h"
#include "TalvicText.h"

namespace corvelle {

namespace {

// Quotes each argument after the program name and joins them with one space, e.g. arguments a and
// b c give "a" "b c"; a failed split gives "".
std::string Parameters() {
    int count = 0;
    LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
    std::string text;
    for (int i = 1; args && i < count; i++) {
        char narrow[1024] = {};
        // One byte is held back from the size so the buffer stays zero-terminated when an argument
        // is cut to 1023 bytes.
        WideCharToMultiByte(CP_ACP, 0, args[i], -1, narrow, sizeof narrow - 1, nullptr, nullptr);
        text += (i > 1 ? " \"" : "\"") + std::string(narrow) + "\"";
    }
    // CommandLineToArgvW allocates the array as one LocalAlloc block, so one LocalFree releases
    // it.
    if (args) LocalFree(args);
    return text;
}

std::string WindowClass(HWND window) {
    char name[256] = {};
    // Empty for a null window or when GetClassNameA returns 0.
    return window && GetClassNameA(window, name, sizeof name) ? name : "";
}

std::string WindowText(HWND window) {
    char text[256] = {};
    if (window) GetWindowTextA(window, text, sizeof text);
    return TalvicPrintable(text);
}

}  // namespace

uint32_t TalvicTopOfStack() {
    // StackBase is the upper end of the thread's stack; it is cut to 32 bits to match the Esp
    // values it is paired with.
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(reinterpret_cast<NT_TIB*>(NtCurrentTeb())->StackBase));
}

std::vector<TTalvicModuleRow> TalvicModuleRows(TTalvicModulesList& modules) {
    HMODULE handles[1024];
    DWORD needed = 0;
    if (EnumProcessModules(GetCurrentProcess(), handles, sizeof handles, &needed)) {
        // needed counts all modules even when there are more than 1024, so the count is capped at
        // the array size.
        const DWORD count = std::min<DWORD>(needed / sizeof(HMODULE), 1024);
        // The result is unused: the calls only make the list hold every module of the process.
        for (DWORD i = 0; i < count; i++) modules.Find(reinterpret_cast<uintptr_t>(handles[i]));
    }
    std::vector<TTalvicModuleRow> rows;
    for (const auto& m : modules.Items())
        rows.push_back({static_cast<uint32_t>(m->Handle()), m->Name(), m->Description(), m->Version(), m->Size(),
                        m->Path()});
    return rows;
}

TTalvicReport TalvicBuildReport(TTalvicModulesList& modules, const TTalvicModuleOptions& options,
                                const TTalvicExceptionFacts& facts) {
    TTalvicReport report;
    TTalvicGeneralValues& v = report.General;
    // Null when the list has no entry for the executable; its name, version and path then stay
    // empty.
    TTalvicModuleInfo* exe = modules.Find(reinterpret_cast<uintptr_t>(GetModuleHandleA(nullptr)));
    v.StartDate = FormatTalvicDate(facts.StartDate);
    if (exe) {
        v.NameDescription = exe->Description().empty() ? exe->Name() : exe->Description();
        v.VersionNumber = exe->Version();
    }
    v.Parameters = Parameters();
    v.Date = FormatTalvicDate(TalvicLocalNow());
    // Address 0 leaves the field empty; otherwise it is eight upper-case hex digits, e.g. 0x401A2C
    // gives 00401A2C.
    v.Address = facts.Address ? Format("%08X", facts.Address) : std::string();
    if (TTalvicModuleInfo* m = modules.FindByAddress(facts.Address)) v.Module = m->Name();
    v.Type = facts.TypeName.empty() ? "Unknown exception type." : facts.TypeName;
    report.RaisedMessage = TalvicMessageText(facts.Message);
    // Message is the code-page form, with "?" for characters the code page lacks; RaisedMessage
    // keeps them for the UTF-16 texts.
    v.Message = TalvicAnsiText(report.RaisedMessage);
    v.ConsoleOrWeb = facts.ConsoleOrWeb;
    // Console or web programs get no window facts; those four fields stay empty.
    if (!facts.ConsoleOrWeb) {
        HWND foreground = GetForegroundWindow();
        HWND focus = GetFocus();
        v.FormClass = WindowClass(foreground);
        v.FormText = WindowText(foreground);
        v.ControlClass = WindowClass(focus);
        v.ControlText = WindowText(focus);
    }
    // An empty path leaves the disk fields unset.
    TalvicFillComputerValues(v, exe ? exe->Path() : std::string());

    // A stack the caller built wins; otherwise one is scanned from the context's Esp up to
    // TopOfStack, and with neither the stack stays empty.
    if (facts.Stack)
        report.Stack = *facts.Stack;
    else if (facts.Context)
        report.Stack = BuildCallStack(modules, facts.Address, facts.Context->Esp, facts.TopOfStack);
    report.CpuPart = TalvicCpuPart(options, TalvicCpuValues(facts.Context, facts.Address, facts.StackBytes));
    TalvicComposeReport(report, options, TalvicModuleRows(modules));
    return report;
}

void TalvicComposeReport(TTalvicReport& report, const TTalvicModuleOptions& options,
                         const std::vector<TTalvicModuleRow>& modules) {
    report.GeneralPart = TalvicGeneralPart(options, report.General);
    report.Text = TalvicFullReport(options, report.GeneralPart, report.Stack, modules, report.CpuPart);
    // The values come from the system in its code page; the message is the program's own.
    TTalvicGeneralValues shown = report.General;
    // Every general string except Message is passed through TalvicUtf8Text, so system texts in the
    // code page become UTF-8 and UTF-8 stays as it is.
    for (std::string TTalvicGeneralValues::*field :
         {&TTalvicGeneralValues::StartDate, &TTalvicGeneralValues::NameDescription, &TTalvicGeneralValues::VersionNumber,
          &TTalvicGeneralValues::Parameters, &TTalvicGeneralValues::Date, &TTalvicGeneralValues::Address,
          &TTalvicGeneralValues::Module, &TTalvicGeneralValues::Type, &TTalvicGeneralValues::FormClass,
          &TTalvicGeneralValues::FormText, &TTalvicGeneralValues::ControlClass, &TTalvicGeneralValues::ControlText,
          &TTalvicGeneralValues::ComputerName, &TTalvicGeneralValues::User, &TTalvicGeneralValues::TotalMemory,
          &TTalvicGeneralValues::FreeMemory, &TTalvicGeneralValues::TotalDisk, &TTalvicGeneralValues::FreeDisk,
          &TTalvicGeneralValues::OsType, &TTalvicGeneralValues::OsBuild, &TTalvicGeneralValues::OsUpdate,
          &TTalvicGeneralValues::OsLanguage})
        shown.*field = TalvicUtf8Text(shown.*field);
    // Taken from RaisedMessage, not from General.Message, so characters the code page turned into
    // "?" come back.
    shown.Message = TalvicUtf8Text(report.RaisedMessage);
    const std::string general = TalvicGeneralPart(options, shown);
    report.GeneralPartShown = TalvicWideText(general);
    // The code-page text past GeneralPart (stack, modules, CPU) is appended to the rebuilt general
    // part and widened in one piece.
    report.TextShown = TalvicWideText(general + TalvicUtf8Text(report.Text.substr(report.GeneralPart.size())));
}

}  // namespace corvelle
