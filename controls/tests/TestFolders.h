// Folders of files for the shell list and open dialog tests and benchmarks.
#pragma once

#include <windows.h>

#include <fstream>
#include <initializer_list>
#include <string>

namespace corvelle::test {

// A one-byte file.
inline void MakeFile(const std::string& path) { std::ofstream(path, std::ios::binary) << "x"; }

// Removes dir and everything in it (read-only files too).
inline void RemoveTree(const std::string& dir) {
    WIN32_FIND_DATAA fd;
    HANDLE h = ::FindFirstFileA((dir + "\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::string name = fd.cFileName;
            if (name == "." || name == "..") continue;
            std::string path = dir + "\\" + name;
            ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(path);
            else ::DeleteFileA(path.c_str());
        } while (::FindNextFileA(h, &fd));
        ::FindClose(h);
    }
    ::RemoveDirectoryA(dir.c_str());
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
