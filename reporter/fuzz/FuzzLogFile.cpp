// Log file text from untrusted bytes: splitting into entries and the duplicate check.
#include <cstddef>
#include <cstdint>
#include <string>

#include "TLogFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const auto& entry : corvelle::TLogFile::Split(text))
        corvelle::TLogFile::EntryHasValues(entry, "0040100A", "Corvelle.exe", "EAccessViolation", "x.");
    return 0;
}
