// Resolving code addresses to module, unit, class, procedure and line, and finding the
// return addresses of a thread in its raw stack.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "TTalvicModulesList.h"
#include "TalvicDebugInfo.h"

namespace corvelle {

// Line records of the module's data block first, then its export list.
TTalvicDebugInfo ResolveAddress(TTalvicModulesList& modules, uint32_t address);

// The address of a procedure of the running module by its qualified name
// ("Forms.TApplication.HandleException"); exact and case-sensitive.
std::optional<uint32_t> FindProcedure(TTalvicModulesList& modules, const std::string& qualifiedName);

// Scans the words from stackPointer up to topOfStack (at most 1 MiB) for return addresses:
// a word counts when the bytes before it hold a call instruction that ends there. Unreadable
// memory is skipped, never read.
TTalvicStackList BuildCallStack(TTalvicModulesList& modules, std::optional<uint32_t> firstAddress,
                                uint32_t stackPointer, uint32_t topOfStack);

}  // namespace corvelle
