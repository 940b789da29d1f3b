/*
 * Reads the machine facts a report prints: the real OS version, the system default language name,
 * local time with its UTC offset, computer and user names, memory, disk, and the registers and
 * memory dumps of a captured context. TalvicFillComputerValues gathers most of these into one
 * TTalvicGeneralValues. TalvicLanguageName passes its query and its result through two file-level
 * variables to the locale callback, so it is not reentrant. Calls from several threads at once can
 * mix their results.
 */
#include "TalvicSystemInfo.h"

#include <cstring>

#include "TalvicMemory.h"

namespace corvelle {

namespace {

// Set by TalvicLanguageName before each enumeration and read by OnLocale.
LANGID WantedLanguage;
std::string FoundLanguage;

// Called once per installed locale with its identifier as hex text; TRUE goes on to the next
// locale, FALSE stops at the first match. The whole LCID is compared with the LANGID, so only a
// locale with a zero sort part can match.
BOOL CALLBACK OnLocale(LPWSTR text) {
    const LCID id = static_cast<LCID>(wcstoul(text, nullptr, 16));
    wchar_t abbreviation[16] = {};
    if (!GetLocaleInfoW(id, LOCALE_SABBREVLANGNAME, abbreviation, 16) || !abbreviation[0]) return TRUE;
    if (id != WantedLanguage) return TRUE;
    wchar_t name[128] = {};
    if (!GetLocaleInfoW(id, LOCALE_SLANGUAGE, name, 128)) return TRUE;
    char narrow[256] = {};
    // Narrowed to the system code page and cut at 255 bytes.
    WideCharToMultiByte(CP_ACP, 0, name, -1, narrow, sizeof narrow - 1, nullptr, nullptr);
    FoundLanguage = narrow;
    return FALSE;
}

}  // namespace

TTalvicOsVersion TalvicQueryOsVersion() {
    TTalvicOsVersion v;
    RTL_OSVERSIONINFOEXW info{};
    info.dwOSVersionInfoSize = sizeof info;
    using RtlGetVersionFn = LONG(WINAPI*)(RTL_OSVERSIONINFOEXW*);
    // Looked up at run time in ntdll; when it is missing or returns a nonzero status,
    // GetVersionExW is used instead.
    auto rtlGetVersion = reinterpret_cast<RtlGetVersionFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "RtlGetVersion")));
    if (!rtlGetVersion || rtlGetVersion(&info) != 0) {
        OSVERSIONINFOEXW legacy{};
        legacy.dwOSVersionInfoSize = sizeof legacy;
        // When both calls fail, the version is returned with its defaults.
        if (!GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&legacy))) return v;
        // The two structures share one layout, so the copy fills every field read below.
        std::memcpy(&info, &legacy, sizeof legacy);
    }
    v.Platform = info.dwPlatformId;
    v.Major = info.dwMajorVersion;
    v.Minor = info.dwMinorVersion;
    v.Build = info.dwBuildNumber;
    // Domain controllers count as servers too: any product type other than workstation.
    v.Server = info.wProductType != VER_NT_WORKSTATION;
    char sp[256] = {};
    WideCharToMultiByte(CP_ACP, 0, info.szCSDVersion, -1, sp, sizeof sp - 1, nullptr, nullptr);
    v.ServicePack = sp;
    return v;
}

std::string TalvicLanguageName() {
    WantedLanguage = GetSystemDefaultLangID();
    // Cleared first, so an enumeration that finds nothing returns "" instead of a previous result.
    FoundLanguage.clear();
    EnumSystemLocalesW(OnLocale, LCID_INSTALLED);
    return FoundLanguage;
}

TTalvicDateTime TalvicLocalNow() {
    SYSTEMTIME local, utc;
    GetLocalTime(&local);
    GetSystemTime(&utc);
    FILETIME fl, fu;
    SystemTimeToFileTime(&local, &fl);
    SystemTimeToFileTime(&utc, &fu);
    const auto ticks = [](const FILETIME& f) {
        return static_cast<int64_t>((static_cast<uint64_t>(f.dwHighDateTime) << 32) | f.dwLowDateTime);
    };
    // The offset is the difference of the two readings as 100 ns ticks; division truncates toward
    // zero.
    const int64_t minutes = (ticks(fl) - ticks(fu)) / 600000000;  // 100 ns ticks per minute
    TTalvicDateTime t;
    t.Year = local.wYear;
    t.Month = local.wMonth;
    t.Day = local.wDay;
    t.DayOfWeek = local.wDayOfWeek;
    t.Hour = local.wHour;
    t.Minute = local.wMinute;
    t.Second = local.wSecond;
    // The two clock reads can straddle a second: round to whole quarter hours.
    t.UtcOffsetMinutes = static_cast<int>((minutes >= 0 ? minutes + 7 : minutes - 7) / 15 * 15);
    return t;
}

void TalvicFillComputerValues(TTalvicGeneralValues& v, const std::string& modulePath) {
    char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = sizeof name;
    // Cut to 15 characters.
    if (GetComputerNameA(name, &size)) v.ComputerName = std::string(name).substr(0, 15);
    char user[257] = {};
    size = sizeof user;
    if (GetUserNameA(user, &size)) v.User = user;
    MEMORYSTATUSEX memory{};
    memory.dwLength = sizeof memory;
    if (GlobalMemoryStatusEx(&memory)) {
        v.TotalMemory = TalvicMemoryMb(memory.ullTotalPhys);
        v.FreeMemory = TalvicMemoryMb(memory.ullAvailPhys);
    }
    // Only a drive-letter path gives a root, e.g. C:\app\x.exe gives C:\; a UNC or empty path
    // leaves the disk fields unset.
    std::string root = modulePath.size() >= 3 && modulePath[1] == ':' ? modulePath.substr(0, 3) : std::string();
    ULARGE_INTEGER available, total, free;
    if (!root.empty() && GetDiskFreeSpaceExA(root.c_str(), &available, &total, &free)) {
        v.TotalDisk = TalvicDiskGb(total.QuadPart);
        // Free disk is the space available to the calling user, which quotas can make smaller than
        // the volume's free space.
        v.FreeDisk = TalvicDiskGb(available.QuadPart);
    }
    const TTalvicOsVersion os = TalvicQueryOsVersion();
    v.OsType = TalvicOsName(os);
    v.OsBuild = IntToStr(TalvicOsBuild(os));
    v.OsUpdate = Trim(os.ServicePack);
    v.OsLanguage = TalvicLanguageName();
}

TTalvicCpuValues TalvicCpuValues(const CONTEXT* context, uint32_t exceptionAddress, const void* stackBytes) {
    TTalvicCpuValues c;
    // Without a context, HasContext and HasDump keep their defaults.
    if (!context) return c;
    c.HasContext = true;
    c.Eax = context->Eax;
    c.Edi = context->Edi;
    c.Ebx = context->Ebx;
    c.Esi = context->Esi;
    c.Ecx = context->Ecx;
    c.Esp = context->Esp;
    c.Edx = context->Edx;
    c.Eip = context->Eip;
    c.StackPointer = context->Esp;
    c.MemoryAddress = exceptionAddress;
    // The live stack at Esp is read unless the caller supplied a copy of it.
    const void* stack = stackBytes ? stackBytes : reinterpret_cast<const void*>(static_cast<uintptr_t>(context->Esp));
    const void* code = reinterpret_cast<const void*>(static_cast<uintptr_t>(exceptionAddress));
    // The stack and code regions are copied together or not at all; if either is unreadable,
    // HasDump is false.
    c.HasDump = IsTalvicReadable(stack, sizeof c.Stack) && IsTalvicReadable(code, sizeof c.Memory);
    if (c.HasDump) {
        std::memcpy(c.Stack, stack, sizeof c.Stack);
        std::memcpy(c.Memory, code, sizeof c.Memory);
    }
    return c;
}

}  // namespace corvelle
