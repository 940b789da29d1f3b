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

// Files are named as the commands name them (PathOfName, CliCommand.h): UTF-8 on Windows.
struct TArticleFileList {
    std::vector<std::string> Files;        // each folder's files in name order, folders in order given
    std::vector<TUnreadable> Unreadable;   // paths that are neither file nor folder, folders that cannot be listed
};

// A file of a folder, joined with the kind of separator the folder was written with.
std::string JoinName(const std::string& folder, const std::string& name);

// True for the extensions a folder is searched for (any letter case).
bool IsArticleFileName(const std::string& name);

TArticleFileList ListArticleFiles(const std::vector<std::string>& paths, bool recursive);

}  // namespace corvelle::cli
