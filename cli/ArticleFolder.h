// The article files a scan reads: the .txt, .rtf, .docx and .odt files of the folders given
// (their subfolders too when asked), and files named directly whatever their type.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace corvelle::cli {

struct TUnreadable {
    std::string File;
    std::string Error;  // the whole message, naming the file
};

struct TArticleFileList {
    std::vector<std::string> Files;        // each folder's files in name order, folders in order given
    std::vector<TUnreadable> Unreadable;   // paths that are neither file nor folder, folders that cannot be listed
};

// File names as the program's 8-bit file functions take them (the system code page on
// Windows) and the library's paths, both ways. A character the code page lacks cannot be
// named in 8 bits: such a file is reported unreadable rather than skipped.
std::string NarrowName(const std::filesystem::path& name);
std::filesystem::path PathOfName(const std::string& name);

// A file of a folder, joined with the kind of separator the folder was written with.
std::string JoinName(const std::string& folder, const std::string& name);

// True for the extensions a folder is searched for (any letter case).
bool IsArticleFileName(const std::string& name);

TArticleFileList ListArticleFiles(const std::vector<std::string>& paths, bool recursive);

}  // namespace corvelle::cli
