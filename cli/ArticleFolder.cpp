/*
 * Turns the paths a scan is given into a list of article files. An existing file path is kept as
 * given, whatever its type. A folder is listed for the .txt, .rtf, .docx and .odt files it holds,
 * and with recursive its subfolders follow depth first. Each folder's files come sorted by name
 * before its subfolders, and paths or folders that cannot be read are collected with a message
 * instead of stopping the scan.
 */
#include "ArticleFolder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "CliCommand.h"
#include "SysUtils.h"

namespace corvelle::cli {

namespace fs = std::filesystem;

// For example, "C:\\a" gives "C:\\a\\b.txt" and "x/y" gives "x/y/b.txt". A folder with both kinds
// of separator, or none, gets '/'.
std::string JoinName(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    const char last = folder.back();
    if (last == '/' || last == '\\') return folder + name;
    const bool backslashes = folder.find('\\') != std::string::npos && folder.find('/') == std::string::npos;
    return folder + (backslashes ? "\\" : "/") + name;
}

namespace {

void ListFolder(const std::string& folder, bool recursive, TArticleFileList& out) {
    std::error_code error;
    fs::directory_iterator it(PathOfUtf8(folder), error), end;
    std::vector<std::string> files, folders;
    // The iterator reports errors through error instead of throwing. A failure part-way ends the
    // loop, and the whole folder becomes unreadable, dropping the entries already gathered.
    for (; !error && it != end; it.increment(error)) {
        const std::string name = PathName(it->path().filename());
        std::error_code typeError;
        // typeError is not checked: an entry whose type cannot be read gets false here and is then
        // judged as a file by its name.
        if (it->is_directory(typeError)) {
            // Linked folders are not followed: a link back up the tree would never end.
            if (recursive && !it->is_symlink(typeError)) folders.push_back(name);
        } else if (IsArticleFileName(name)) {
            files.push_back(name);
        }
    }
    if (error) {
        out.Unreadable.push_back({folder, "Cannot list the folder " + folder + ": " + error.message()});
        return;
    }
    // Sorting makes the order independent of the order the folder lists its entries in. The
    // comparison is by bytes, so upper-case ASCII sorts before lower case.
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    for (const std::string& f : files) out.Files.push_back(JoinName(folder, f));
    for (const std::string& f : folders) ListFolder(JoinName(folder, f), recursive, out);
}

}  // namespace

bool IsArticleFileName(const std::string& name) {
    const std::string ext = LowerCase(ExtractFileExt(name));
    return ext == ".txt" || ext == ".rtf" || ext == ".docx" || ext == ".odt";
}

TArticleFileList ListArticleFiles(const std::vector<std::string>& paths, bool recursive) {
    TArticleFileList out;
    for (const std::string& path : paths) {
        std::error_code error;
        // A path that is neither a folder nor an existing entry goes to the unreadable list, with
        // the status error's message when there is one.
        const fs::file_status status = fs::status(PathOfUtf8(path), error);
        if (fs::is_directory(status))
            ListFolder(path, recursive, out);
        else if (fs::exists(status))
            out.Files.push_back(path);
        else
            out.Unreadable.push_back({path, "Cannot read " + path + ": " + (error ? error.message() : "no such file or folder")});
    }
    return out;
}

}  // namespace corvelle::cli
