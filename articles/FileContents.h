// Reading a whole file for the article readers, by any file name: paths open through the
// platform's wide-character functions on Windows. Other programs may keep the file open for
// writing meanwhile (a document open in its editor). Declaration portable; the definition is
// FileContents.cpp natively and win32/FileContentsWin32.cpp on Windows.
#pragma once

#include <filesystem>
#include <string>

namespace corvelle {

// The file's bytes. EFOpenError "Cannot read NAME: reason" when it cannot be opened (the
// system's reason: a file held open by another program reports the sharing violation),
// EReadError the same way when reading fails part-way.
std::string ReadFileContents(const std::filesystem::path& file);

// The file name as messages show it: in the article code page, characters it lacks as '?'
// (natively, where messages are UTF-8, the name itself).
std::string FileNameForMessage(const std::filesystem::path& file);

}  // namespace corvelle
