/*
 * Runs an open-file dialog by building a fresh TbsOpenDlgForm on each Execute. Execute copies the
 * component's settings to the form, opens a starting folder and sizes the window within its
 * limits, then shows it modally. On any result it keeps the size, view style and a chosen filter
 * entry, and on OK it also takes the path and the selected files. FForm points at the live form
 * only during Execute, which lets SetTitle and SetFileName update an open window.
 */
#include "TbsSkinOpenDialog.h"

#include <windows.h>

#include <algorithm>
#include <memory>

#include "FrameGeometry.h"
#include "Forms.h"
#include "SkinData.h"
#include "SysUtils.h"
#include "TbsOpenDlgForm.h"
#include "TbsSkinEdit.h"
#include "TbsSkinFilterComboBox.h"
#include "TbsSkinForm.h"

namespace corvelle {

namespace {

std::string ProgramFolder() {
    char path[MAX_PATH * 2] = {};
    // The count excludes the null and is 0 on failure, giving an empty string; a longer path is
    // truncated to the buffer.
    const DWORD n = ::GetModuleFileNameA(nullptr, path, DWORD(sizeof path));
    return ExtractFilePath(std::string(path, n));
}

// Clears the component's reference to its window however Execute ends.
class TFormScope {
public:
    // Declared after the form's unique_ptr, the scope is destroyed first, so FForm is cleared
    // before the form is freed.
    TFormScope(TbsOpenDlgForm*& slot, TbsOpenDlgForm* form) : FSlot(slot) { FSlot = form; }
    ~TFormScope() { FSlot = nullptr; }
    TFormScope(const TFormScope&) = delete;
    TFormScope& operator=(const TFormScope&) = delete;

private:
    TbsOpenDlgForm*& FSlot;
};

}  // namespace

TbsSkinOpenDialog::TbsSkinOpenDialog(TComponent* owner)
    : TComponent(owner), FSkinData([] {}), FCtrlSkinData([] {}) {
    FDefaultFont.SetName("Arial");
    FDefaultFont.SetHeight(14);
}

TbsSkinOpenDialog::~TbsSkinOpenDialog() = default;

void TbsSkinOpenDialog::SetTitle(const std::string& title) {
    FTitle = title;
    if (FForm) FForm->SetCaption(title);
}

void TbsSkinOpenDialog::SetFileName(const std::string& fileName) {
    FFileName = fileName;
    // A UTF-16 copy is kept alongside, for names the code page cannot hold.
    FFilePath = AnsiToWide(fileName);
    // The open window's edit gets only the name part.
    if (FForm) FForm->FileNameEdit->SetText(ExtractFileName(fileName));
}

// The file's folder comes first, then InitialDir if it exists, then the program folder. Example:
// "b.txt" with a missing InitialDir gives programDir.
std::string TbsSkinOpenDialog::StartFolder(const std::string& fileName, const std::string& initialDir,
                                           const std::string& programDir) {
    const std::string folder = ExtractFilePath(fileName);
    if (!folder.empty()) return folder;
    if (initialDir.empty() || !DirectoryExists(initialDir)) return programDir;
    return initialDir;
}

bool TbsSkinOpenDialog::Execute() {
    std::unique_ptr<TbsOpenDlgForm> form(new TbsOpenDlgForm(Application));
    TFormScope scope(FForm, form.get());
    form->OnFolderChange = OnFolderChange;
    form->CheckFileExists = CheckFileExists;

    form->SetCaption(FTitle);
    TbsSkinForm& frame = *form->bsSkinForm1;
    frame.SetSkinData(SkinData());
    frame.SetMenusSkinData(CtrlSkinData());
    frame.AlphaBlend = AlphaBlend;
    frame.AlphaBlendValue = AlphaBlendValue;
    frame.AlphaBlendAnimation = AlphaBlendAnimation;
    form->SetCtrlAlphaBlend(CtrlAlphaBlend, CtrlAlphaBlendValue, CtrlAlphaBlendAnimation);
    form->SetDefaultFont(FDefaultFont);
    form->SetViewStyle(FViewStyle);

    form->SetCtrlSkinData(CtrlSkinData());
    form->FileListView->SetHeaderSkinDataName(LVHeaderSkinDataName);
    form->FileListView->SetMultiSelect(MultiSelection);
    // The mask before the folder, so a large folder is read once.
    form->FilterComboBox->SetFilter(Filter);
    // FilterIndex counts from 1 and the combo from 0: FilterIndex 1 selects item 0.
    form->FilterComboBox->SetItemIndex(FilterIndex - 1);
    form->FileListView->SetMask(form->FilterComboBox->Mask());
    const std::string programDir = ProgramFolder();
    // The chosen file's folder through its UTF-16 path, which any folder name survives.
    const std::string start = StartFolder(FFileName, InitialDir, programDir);
    // The UTF-16 parent is used only when the narrow name has a folder as well; otherwise start,
    // converted, is opened.
    const bool ownFolder = !ExtractFilePath(FFileName).empty() && FFilePath.has_parent_path();
    // If the first folder fails to open, the program folder is tried instead.
    if (!form->OpenStartFolder(ownFolder ? FFilePath.parent_path().wstring() : AnsiToWide(start)))
        form->OpenStartFolder(AnsiToWide(programDir));

    // Never smaller than every control needs, whatever size was remembered or asked for.
    const SIZE minClient = form->MinClientSize();
    // Example: DialogWidth 0 gives 450, and a control minimum of 500 raises it to 500.
    const int width = std::max<int>(DialogWidth > 0 ? DialogWidth : 450, minClient.cx);
    const int height = std::max<int>(DialogHeight > 0 ? DialogHeight : 290, minClient.cy);
    form->SetClientSize(width, height);
    form->ApplyMinimumSize(DialogMinWidth, DialogMinHeight);
    // Frame limits apply only with non-empty skin data, measured against the screen size.
    if (SkinData() && !SkinData()->Empty()) {
        // Never smaller than the frame skin allows.
        const TbsTrackSize limits = FrameTrackSize(SkinData(), frame.SizeLimits, false, false,
                                                   ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
        if (form->Width() < limits.MinWidth || form->Height() < limits.MinHeight)
            form->SetBounds(form->Left(), form->Top(), std::max(form->Width(), limits.MinWidth),
                            std::max(form->Height(), limits.MinHeight));
    }

    // The file chosen last is selected again and shown; else the first item has the focus.
    const int last = FFilePath.has_filename() ? form->FileListView->IndexOfName(FFilePath.filename().wstring()) : -1;
    // A missing name (negative index) or a folder match falls back to focusing the first item when
    // the list has any.
    if (last >= 0 && !form->FileListView->IsFolder(last)) form->FileListView->SetItemIndex(last);
    else if (form->FileListView->ItemCount() > 0) form->FileListView->FocusFirstItem();
    form->FileNameEdit->SetText(ExtractFileName(FFileName));
    // OnShowForm runs last, after every setting is in place, so its changes are not overwritten.
    if (OnShowForm) OnShowForm(*form);

    form->FreedAfterModal = true;  // it leaves the screen at once when freed below
    const TModalResult result = form->ShowModal();

    // A mask the user typed is no entry of Filter: FilterIndex then stays as it was.
    if (form->FilterComboBox->ItemIndex() < form->FilterComboBox->FilterEntryCount())
        FilterIndex = form->FilterComboBox->ItemIndex() + 1;
    // Size and view style are kept even after Cancel.
    DialogWidth = form->ClientWidth();
    DialogHeight = form->ClientHeight();
    FViewStyle = form->FileListView->ViewStyle();
    // Cancel leaves FFileName, FFilePath and FFiles as they were.
    if (result != mrOk) return false;
    FFilePath = form->FilePath();
    FFileName = form->FileName();
    FFiles.Clear();
    // Folders in the selection are skipped, and the list is read only when the form accepted it.
    if (form->AcceptedSelection())
        for (int i : form->FileListView->SelectedIndexes())
            if (!form->FileListView->IsFolder(i)) FFiles.Add(form->FileListView->ItemPath(i));
    // After an OK result FFiles always holds at least one name.
    if (FFiles.Count() == 0) FFiles.Add(FFileName);  // a typed name
    return true;
}

}  // namespace corvelle
