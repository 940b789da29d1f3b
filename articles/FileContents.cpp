/*
 * Reads a file whole in 64 KiB chunks, raising EFOpenError or EReadError with the system's reason.
 */
#include "FileContents.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "SysUtils.h"

namespace corvelle {

std::string FileNameForMessage(const std::filesystem::path& file) { return file.string(); }

std::string ReadFileContents(const std::filesystem::path& file) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) throw EFOpenError("Cannot read " + FileNameForMessage(file) + ": " + std::strerror(errno));
    std::string bytes;
    char buffer[65536];
    // Cleared so an errno left by earlier calls is not reported as the reason for a read failure.
    errno = 0;
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    const bool failed = std::ferror(f) != 0;
    // Captured before fclose, which can itself change errno.
    const int error = errno;
    std::fclose(f);
    if (failed) {
        throw EReadError("Cannot read " + FileNameForMessage(file) + ": " + (error != 0 ? std::strerror(error) : "read error"));
    }
    return bytes;
}

}  // namespace corvelle
