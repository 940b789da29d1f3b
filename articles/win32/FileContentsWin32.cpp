// Files by their wide names, shared for writing with other programs.
#include <windows.h>

#include "FileContents.h"
#include "SysUtils.h"
#include "SystemFiles.h"
#include "WideText.h"

namespace corvelle {

std::string FileNameForMessage(const std::filesystem::path& file) { return WideToAnsi(file.native()); }

std::string ReadFileContents(const std::filesystem::path& file) {
    const TFileHandle handle(::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (handle.Get() == INVALID_HANDLE_VALUE) {
        throw EFOpenError("Cannot read " + FileNameForMessage(file) + ": " + SystemMessage(::GetLastError()));
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        DWORD read = 0;
        // A read that fails part-way (a range locked by another program) must not pass for
        // the end of the file.
        if (!::ReadFile(handle.Get(), buffer, sizeof buffer, &read, nullptr)) {
            throw EReadError("Cannot read " + FileNameForMessage(file) + ": " + SystemMessage(::GetLastError()));
        }
        if (read == 0) break;
        bytes.append(buffer, read);
    }
    return bytes;
}

}  // namespace corvelle
