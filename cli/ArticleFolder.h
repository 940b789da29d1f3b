// The article files a scan reads: the .txt, .rtf, .docx and .odt files of the folders given
// (their subfolders too when asked), and files named directly whatever their type.
#pragma once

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

// True for the extensions a folder is searched for (any letter case).
bool IsArticleFileName(const std::string& name);

TArticleFileList ListArticleFiles(const std::vector<std::string>& paths, bool recursive);

}  // namespace corvelle::cli
