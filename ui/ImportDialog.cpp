/*
 * Shows the system's ANSI open-file dialog for one existing file and copies out the chosen path
 * when the user confirms.
 */
#include "ImportDialog.h"

#include <commdlg.h>

#include <vector>

namespace corvelle {

bool ExecuteImportDialog(HWND owner, std::string& fileName) {
    std::vector<char> buffer(32768, '\0');
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = "All files\0*.*\0";
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = DWORD(buffer.size());
    ofn.lpstrTitle = "Open file";
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER;
    // Cancel and dialog errors both return false and leave fileName untouched.
    if (!GetOpenFileNameA(&ofn)) {
        return false;
    }
    fileName = buffer.data();
    return true;
}

}  // namespace corvelle
