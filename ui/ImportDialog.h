// The file dialog of the Import buttons: title "Open file", one filter "All files" (*.*), the
// chosen file must exist, single selection. This is the one place the skinned open dialog
// replaces.
#pragma once

#include <windows.h>

#include <string>

namespace corvelle {

// True when the user confirmed; fileName then holds the full file name.
bool ExecuteImportDialog(HWND owner, std::string& fileName);

}  // namespace corvelle
