// The text of an exception report: general part, call-stack and module tables, CPU part,
// and the value formats they use. The values are gathered by the platform side.
// Portable: no platform headers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TalvicDebugInfo.h"
#include "TalvicModuleOptions.h"

namespace corvelle {

inline constexpr const char* TalvicProductLine = "TalvicLog 4.6";

// A calendar moment as the report prints it, with the local offset from UTC in minutes.
struct TTalvicDateTime {
    int Year = 0, Month = 1, Day = 1, DayOfWeek = 0;  // DayOfWeek 0 = Sunday
    int Hour = 0, Minute = 0, Second = 0;
    int UtcOffsetMinutes = 0;
};
// "Sun, 7 Mar 2021 09:05:03 +0100".
std::string FormatTalvicDate(const TTalvicDateTime& t);
// "+0100", "-0500", "+1000"; half-hour zones keep their minutes ("+0530").
std::string FormatTalvicZone(int utcOffsetMinutes);

// The operating system as the version query reports it.
struct TTalvicOsVersion {
    enum : uint32_t { Win32s = 0, Windows9x = 1, WindowsNT = 2 };
    uint32_t Platform = WindowsNT;
    uint32_t Major = 0, Minor = 0, Build = 0;
    bool Server = false;  // not a workstation edition
    std::string ServicePack;
};
// "Microsoft Windows XP", "Microsoft Windows 10" ...
std::string TalvicOsName(const TTalvicOsVersion& v);
// The build number as the report shows it: the full value on NT, the low word elsewhere.
uint32_t TalvicOsBuild(const TTalvicOsVersion& v);

std::string TalvicMemoryMb(uint64_t bytes);   // "512 Mb"
std::string TalvicDiskGb(uint64_t bytes);     // "12.5 Gb", "0.##" format
// The exception message as item 2.5: defaulted, ending in ".", control bytes as spaces.
std::string TalvicMessageText(const std::string& message);
// Bytes below 32 as spaces.
std::string TalvicPrintable(const std::string& text);

// Values of the general part, in item order; empty strings stay as empty items.
struct TTalvicGeneralValues {
    std::string StartDate, NameDescription, VersionNumber, Parameters;
    std::string Date, Address, Module, Type, Message;
    std::string FormClass, FormText, ControlClass, ControlText;
    std::string ComputerName, User, TotalMemory, FreeMemory, TotalDisk, FreeDisk;
    std::string OsType, OsBuild, OsUpdate, OsLanguage;
    bool ConsoleOrWeb = false;  // leaves out the active controls
};
// The product line, an empty line and the finished sections.
std::string TalvicGeneralPart(const TTalvicModuleOptions& options, const TTalvicGeneralValues& v);

struct TTalvicModuleRow {
    uint32_t Handle = 0;
    std::string Name, Description, Version;
    uint32_t Size = 0;
    std::string Path;  // full file path; the table shows its folder
};

// A table with its rule, header and rows, each line ending in CR LF.
struct TTalvicTable {
    std::string Rule;
    std::string Header;
    std::vector<std::string> Rows;
};
// Entries of kind 2 to 4 only, innermost first.
TTalvicTable TalvicCallStackTable(const TTalvicModuleOptions& options, const TTalvicStackList& stack);
TTalvicTable TalvicModuleTable(const TTalvicModuleOptions& options, const std::vector<TTalvicModuleRow>& modules);

// Registers and dump of the faulting thread; without a context the registers read "????    ".
struct TTalvicCpuValues {
    bool HasContext = false;
    uint32_t Eax = 0, Edi = 0, Ebx = 0, Esi = 0, Ecx = 0, Esp = 0, Edx = 0, Eip = 0;
    bool HasDump = false;        // the 64 stack bytes and 256 code bytes were readable
    uint32_t StackPointer = 0;   // raise-time stack pointer
    uint32_t Stack[16] = {};
    uint32_t MemoryAddress = 0;  // exception address
    uint8_t Memory[256] = {};
};
std::string TalvicCpuPart(const TTalvicModuleOptions& options, const TTalvicCpuValues& cpu);

std::string TalvicFullReport(const TTalvicModuleOptions& options, const std::string& generalPart,
                             const TTalvicStackList& stack, const std::vector<TTalvicModuleRow>& modules,
                             const std::string& cpuPart);

}  // namespace corvelle
