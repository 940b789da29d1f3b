// A window with the folder combo, the file list and its two skinned scroll bars, for looking
// at them: shell-list-demo FOLDER [icon|smallicon|list|details] [builtin|SKINFILE].
#include <windows.h>

#include <cstring>
#include <memory>
#include <string>

#include "BuiltinSkin.h"
#include "Forms.h"
#include "TbsSkinFileListView.h"
#include "TbsSkinShellComboBox.h"

using namespace corvelle;

int main(int argc, char** argv) {
    // The arguments are the folder (default "."), the view (default list) and the skin. "builtin"
    // fills data from the built-in skin, any other non-empty value is loaded as a package file,
    // and an empty one leaves the controls unskinned.
    std::string folder = argc > 1 ? argv[1] : ".";
    std::string view = argc > 2 ? argv[2] : "list";
    std::string skin = argc > 3 ? argv[3] : "";
    TbsSkinData data;
    TbsCompressedStoredSkin stored;
    if (skin == "builtin") ApplyBuiltinSkin(data, stored);
    else if (!skin.empty()) data.LoadPackageFile(skin);
    // A null pointer here makes every control below draw without a skin.
    TbsSkinData* used = skin.empty() ? nullptr : &data;

    TForm form(nullptr);
    form.SetCaption("Shell list: " + view);
    form.SetBounds(20, 20, 520, 360);
    auto* combo = new TbsSkinShellComboBox(&form);
    combo->SetParent(&form);
    combo->SetBounds(10, 8, 300, 21);
    combo->SetDropDownCount(10);
    combo->SetSkinDataName("combobox");
    auto* vbar = new TbsSkinScrollBar(&form);
    vbar->SetKind(TScrollBarKind::sbVertical);
    vbar->SetSkinDataName("vscrollbar");
    vbar->SetParent(&form);
    vbar->SetBounds(480, 40, 19, 250);
    auto* hbar = new TbsSkinScrollBar(&form);
    hbar->SetSkinDataName("hscrollbar");
    hbar->SetParent(&form);
    hbar->SetBounds(10, 290, 470, 19);
    auto* list = new TbsSkinFileListView(&form);
    list->SetParent(&form);
    list->SetBounds(10, 40, 470, 250);
    list->SetVScrollBar(vbar);
    list->SetHScrollBar(hbar);
    // The combo and both bars share the skin data through their TbsSkinControl base. The list is
    // given the same data separately.
    for (TbsSkinControl* c : std::initializer_list<TbsSkinControl*>{combo, vbar, hbar}) c->SetSkinData(used);
    list->SetSkinData(used);
    // The form's colour changes only when a skin is in use.
    if (used) form.SetColor(0x808080);
    // Any view name not matched here, including a misspelt one, falls back to the list style.
    TbsFileViewStyle style = view == "icon"        ? TbsFileViewStyle::vsIcon
                             : view == "smallicon" ? TbsFileViewStyle::vsSmallIcon
                             : view == "details"   ? TbsFileViewStyle::vsReport
                                                   : TbsFileViewStyle::vsList;
    list->SetViewStyle(style);
    combo->SetFileList(list);
    form.Show();
    // The program exits with code 2 when the folder cannot be opened.
    if (!list->OpenPath(folder)) return 2;
    list->FocusFirstItem();
    // The third item is selected when there are more than two, otherwise the first.
    list->SetItemIndex(list->ItemCount() > 2 ? 2 : 0);
    list->SetFocus();
    MSG msg;
    // The loop ends on WM_QUIT or a GetMessage error. It also checks the form's visibility after
    // every message, so closing the form ends the program.
    while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
        if (!::IsWindowVisible(form.Handle())) break;
    }
    return 0;
}
