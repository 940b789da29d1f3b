// Facts about the machine and the faulting thread that a report prints.
#pragma once

#include <windows.h>

#include <string>

#include "TalvicReportText.h"

namespace corvelle {

// The real version: RtlGetVersion, which compatibility settings do not bend.
TTalvicOsVersion TalvicQueryOsVersion();
// Full name of the system default language, "" when unknown.
std::string TalvicLanguageName();
TTalvicDateTime TalvicLocalNow();
// Items 4.1 to 5.4; the disk is the drive that holds modulePath.
void TalvicFillComputerValues(TTalvicGeneralValues& values, const std::string& modulePath);
// Registers of a captured context and, when both are readable, the 64 stack bytes at the
// context's stack pointer (or stackBytes, a copy of them) and the 256 bytes at the exception
// address.
TTalvicCpuValues TalvicCpuValues(const CONTEXT* context, uint32_t exceptionAddress, const void* stackBytes = nullptr);

}  // namespace corvelle
