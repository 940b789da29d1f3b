// Opens the skinned open dialog for looking at it (screenshots):
// open-dialog-demo FOLDER [icon|smallicon|list|details] [builtin|SKINFILE]. Prints the chosen
// file, or nothing when cancelled.
#include <windows.h>

#include <cstdio>
#include <string>

#include "BuiltinSkin.h"
#include "SkinData.h"
#include "TbsSkinOpenDialog.h"

using namespace corvelle;

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : ".";
    const std::string view = argc > 2 ? argv[2] : "list";
    const std::string skin = argc > 3 ? argv[3] : "";
    TbsSkinData data;
    TbsCompressedStoredSkin stored;
    // "builtin" selects the compiled-in skin; any other non-empty third argument is read as a skin
    // package file.
    if (skin == "builtin") ApplyBuiltinSkin(data, stored);
    else if (!skin.empty()) data.LoadPackageFile(skin);
    TbsSkinOpenDialog dialog(nullptr);
    // With no skin argument the dialog gets no skin data at all and draws unskinned.
    if (!skin.empty()) {
        dialog.SetSkinData(&data);
        dialog.SetCtrlSkinData(&data);
    }
    // Any view name not matched here, including the default "list", gives List.
    dialog.SetViewStyle(view == "icon"        ? TbsFileViewStyle::vsIcon
                        : view == "smallicon" ? TbsFileViewStyle::vsSmallIcon
                        : view == "details"   ? TbsFileViewStyle::vsReport
                                              : TbsFileViewStyle::vsList);
    // Display names and masks alternate, separated by '|'; one mask may join several patterns with
    // ';'.
    dialog.Filter = "Text files|*.txt;*.rtf;*.doc;*.docx|All files|*.*";
    // The trailing backslash makes the name a folder, so the dialog starts in it.
    dialog.SetFileName(folder + "\\");
    const bool chosen = dialog.Execute();
    if (chosen) std::printf("%s\n", dialog.FileName().c_str());
    bsForgetSkinData(&data);
    // Exit code 1 on cancel lets a script tell a choice from a cancel.
    return chosen ? 0 : 1;
}
