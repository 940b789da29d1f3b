// The system's reason for a failed call, and an owned file handle: for the units that open
// files themselves (pictures, article files). Header only.
#pragma once

#include <windows.h>

#include <string>

#include "SysUtils.h"

namespace corvelle {

// The system's text for an error code, without its trailing line break.
inline std::string SystemMessage(DWORD code) {
    char* text = nullptr;
    const DWORD n = ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                     nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = n && text ? std::string(text, n) : Format("System error %lu", static_cast<unsigned long>(code));
    if (text) ::LocalFree(text);
    return TrimRight(message);
}

// Owns a file handle.
class TFileHandle {
public:
    explicit TFileHandle(HANDLE h) : FHandle(h) {}
    ~TFileHandle() {
        if (FHandle != INVALID_HANDLE_VALUE) ::CloseHandle(FHandle);
    }
    TFileHandle(const TFileHandle&) = delete;
    TFileHandle& operator=(const TFileHandle&) = delete;
    HANDLE Get() const { return FHandle; }

private:
    HANDLE FHandle;
};

}  // namespace corvelle
