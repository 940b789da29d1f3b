// The window of the skinned open dialog: a tool bar (folder combo, Back, Up, New folder, View
// menu), the shell file list with its skinned scroll bars, and the file-name edit, file-type
// combo, Open and Cancel below. TbsSkinOpenDialog builds it for one Execute.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Forms.h"
#include "Menus.h"
#include "ShellItem.h"
#include "TbsSkinFileListView.h"

namespace corvelle {

class TbsSkinForm;
class TbsSkinData;
class TbsSkinToolBar;
class TbsSkinBevel;
class TbsSkinStdLabel;
class TbsSkinShellComboBox;
class TbsSkinSpeedButton;
class TbsSkinMenuSpeedButton;
class TbsSkinPanel;
class TbsSkinScrollBar;
class TbsSkinEdit;
class TbsSkinFilterComboBox;
class TbsSkinButton;

class TbsOpenDlgForm : public TForm {
public:
    explicit TbsOpenDlgForm(TComponent* owner);
    ~TbsOpenDlgForm() override;

    TbsSkinForm* bsSkinForm1 = nullptr;
    TbsSkinToolBar* ToolPanel = nullptr;
    TbsSkinBevel* LeftSpacer = nullptr;
    TbsSkinStdLabel* LookInLabel = nullptr;
    TbsSkinShellComboBox* ShellBox = nullptr;
    TbsSkinSpeedButton* BackButton = nullptr;
    TbsSkinSpeedButton* UpButton = nullptr;
    TbsSkinSpeedButton* NewFolderButton = nullptr;
    TbsSkinBevel* RightSpacer = nullptr;
    TbsSkinMenuSpeedButton* ViewButton = nullptr;
    TbsSkinPanel* ListPanel = nullptr;
    TbsSkinScrollBar* HScrollBar = nullptr;
    TbsSkinScrollBar* VScrollBar = nullptr;
    TbsSkinFileListView* FileListView = nullptr;
    TbsSkinPanel* BottomPanel = nullptr;
    TbsSkinStdLabel* FileNameLabel = nullptr;
    TbsSkinEdit* FileNameEdit = nullptr;
    TbsSkinStdLabel* FileTypeLabel = nullptr;
    TbsSkinFilterComboBox* FilterComboBox = nullptr;
    TbsSkinButton* OpenButton = nullptr;
    TbsSkinButton* CancelButton = nullptr;
    // The View menu: Large icons, Small icons, List, Details (radio items, in that order).
    TMenuItem ViewMenu{""};

    bool CheckFileExists = true;
    TNotifyEvent OnFolderChange;
    // The path accepted by the last Accept (empty until then); FileName() is in the system
    // code page, FilePath() reaches any file.
    const std::wstring& FilePath() const { return FFilePath; }
    std::string FileName() const { return WideToAnsi(FFilePath); }
    // Whether the accepted path is the selected item's (else it was typed).
    bool AcceptedSelection() const { return FAcceptedSelection; }
    // The smallest client size at which every control is whole and usable.
    SIZE MinClientSize() const;
    // Gives the frame the minimum size (outer; at least what the controls need, see
    // MinClientSize) and grows the window to it; again when the window is shown.
    void ApplyMinimumSize(int minWidth, int minHeight);

    // Every control's skin, and the texts of its string table where it has one.
    void SetCtrlSkinData(TbsSkinData* data);
    // Alpha settings of the drop-down lists and the View menu.
    void SetCtrlAlphaBlend(bool on, int value, bool animation);
    void SetDefaultFont(const TFont& font);
    void SetViewStyle(TbsFileViewStyle style);
    // Opens the start folder and puts name into the file-name edit; false when the folder
    // cannot be read.
    bool OpenStartFolder(const std::wstring& folder);

    // The Open button and Enter in the file-name edit: what the edit names wins over the
    // selection. A mask (with or without a folder) is applied; a folder is opened; an existing
    // file is accepted; a missing one is reported in the window, which stays. The name the
    // selection copied into the edit stands for the selected file. Escape and Cancel close
    // with cancel.
    void Accept();
    void FileNameEnter() { Accept(); }
    // The text of the file-name edit as a full path: relative to the folder shown, with "."
    // and ".." resolved; "" when the folder shown is no file-system folder.
    std::wstring ResolvePath(const std::wstring& typed) const;
    void GoBack();
    void GoUp();
    // Makes "New Folder" (or the string table's name) in the current folder unless it exists.
    void MakeNewFolder();
    // Visited folders, oldest first.
    const std::vector<TShellItem>& History() const { return FHistory; }

    // Shows a failure without closing the window (a skinned message box; tests replace it).
    std::function<void(const std::wstring& message)> ShowError;

private:
    void BuildToolBar();
    void PlaceShellBox();
    void FitFieldLabels();
    void BuildListPanel();
    void BuildBottomPanel();
    void FolderChanged();
    void SelectionChanged();
    void FileAccepted(int index);
    void AcceptPath(const std::wstring& path, const std::wstring& shownName, bool fromSelection);
    void ApplyTypedMask(const std::wstring& text);
    bool OpenTypedFolder(const std::wstring& path);
    void FilterChanged();
    void FileNameKeyDown(WORD& key, TShiftState shift);
    std::string Text(const char* name, const char* fallback) const;
    void ApplyTexts();

    std::wstring FFilePath;
    bool FAcceptedSelection = false;
    std::vector<TShellItem> FHistory;
    bool FGoingBack = false;
    TbsSkinData* FCtrlSkin = nullptr;
    int FMinWidth = 0, FMinHeight = 0;
};

}  // namespace corvelle
