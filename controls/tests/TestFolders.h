// Folders of files for the shell list and open dialog tests and benchmarks.
#pragma once

#include <windows.h>

#include <fstream>
#include <initializer_list>
#include <string>

namespace corvelle::test {

// A one-byte file.
inline void MakeFile(const std::string& path) { std::ofstream(path, std::ios::binary) << "x"; }
// A one-byte file whose name may need characters beyond the system code page.
inline bool MakeFileW(const std::wstring& path) {
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = ::WriteFile(h, "x", 1, &written, nullptr) && written == 1;
    ::CloseHandle(h);
    return ok;
}

// Removes dir and everything in it (read-only files and any file name too).
inline void RemoveTree(const std::wstring& dir) {
    WIN32_FIND_DATAW fd;
    HANDLE h = ::FindFirstFileW((dir + L"\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = fd.cFileName;
            if (name == L"." || name == L"..") continue;
            std::wstring path = dir + L"\\" + name;
            ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(path);
            else ::DeleteFileW(path.c_str());
        } while (::FindNextFileW(h, &fd));
        ::FindClose(h);
    }
    ::RemoveDirectoryW(dir.c_str());
}
inline void RemoveTree(const std::string& dir) {
    std::wstring wide(dir.size(), L'\0');
    wide.resize(static_cast<size_t>(::MultiByteToWideChar(CP_ACP, 0, dir.data(), static_cast<int>(dir.size()), wide.data(),
                                                          static_cast<int>(wide.size()))));
    RemoveTree(wide);
}

// "<temp><name>-<process id>" made afresh with the given folders and one-byte files (paths
// below it, each beginning with a backslash, parents before children). Returns the folder, or
// "" when a folder cannot be made.
inline std::string MakeTestTree(const std::string& name, std::initializer_list<const char*> folders,
                                std::initializer_list<const char*> files) {
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    const std::string root = std::string(temp) + name + "-" + std::to_string(::GetCurrentProcessId());
    RemoveTree(root);
    if (!::CreateDirectoryA(root.c_str(), nullptr)) return {};
    for (const char* d : folders)
        if (!::CreateDirectoryA((root + d).c_str(), nullptr)) return {};
    for (const char* f : files) MakeFile(root + f);
    return root;
}

// "<temp>corvelle-list-bench-<count>" holding count empty files, a third ".doc" and the rest
// ".txt"; kept between runs, so only the first run pays for making it.
inline std::string BenchFolder(int count) {
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    const std::string dir = std::string(temp) + "corvelle-list-bench-" + std::to_string(count);
    ::CreateDirectoryA(dir.c_str(), nullptr);
    for (int i = 0; i < count; ++i) {
        std::string name = dir + "\\file" + std::to_string(i) + (i % 3 ? ".txt" : ".doc");
        if (::GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
        HANDLE h = ::CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
    }
    return dir;
}

}  // namespace corvelle::test
