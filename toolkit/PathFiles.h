// Files by path: a path reaches any file the file system holds (wide names on Windows), where
// the narrow names of SysUtils and Classes are in the system code page. Messages name a path
// in UTF-8. Portable: std::filesystem on every platform.
#pragma once

#include <filesystem>
#include <string>

namespace corvelle {

// The path's name in UTF-8 (on Windows a lone UTF-16 surrogate becomes U+FFFD), and the path a
// UTF-8 name gives (a malformed byte becomes U+FFFD, which names no file).
std::string PathName(const std::filesystem::path& path);
std::filesystem::path PathOfUtf8(const std::string& utf8);

// True when the path names a file (not a folder).
bool FileExists(const std::filesystem::path& path);

// The whole file. EFOpenError "Cannot open file "NAME". reason", EReadError when reading fails.
std::string ReadFileBytes(const std::filesystem::path& file);
// Creates or replaces the file. EFCreateError "Cannot create file "NAME". reason", EWriteError
// when writing fails (a full disk).
void WriteFileBytes(const std::filesystem::path& file, const std::string& bytes);

}  // namespace corvelle
