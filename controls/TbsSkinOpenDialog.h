// The skinned open dialog: a non-visual component whose Execute builds a skinned modal window
// with a shell file list, runs it and leaves the chosen file's full path in FileName. The
// folder (through FileName), the size, the file type and the view style are kept between
// calls.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "Classes.h"
#include "Controls.h"
#include "TbsSkinControl.h"
#include "TbsSkinFileListView.h"

namespace corvelle {

class TbsOpenDlgForm;

class TbsSkinOpenDialog : public TComponent {
public:
    explicit TbsSkinOpenDialog(TComponent* owner);
    ~TbsSkinOpenDialog() override;

    // Runs the window modally; true when a file was accepted (FileName then holds its path).
    bool Execute();

    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& title);
    // The chosen file in the system code page; a name with characters it lacks reads as '?'
    // there, so opening the file goes through FilePath().
    const std::string& FileName() const { return FFileName; }
    // Also shows the name part in the window's file-name edit while the window is up.
    void SetFileName(const std::string& fileName);
    // The chosen file as the file system names it (UTF-16): set by Execute with FileName,
    // and to FileName's text by SetFileName.
    const std::filesystem::path& FilePath() const { return FFilePath; }

    std::string InitialDir;
    std::string Filter = "All files|*.*";
    int FilterIndex = 1;  // 1-based
    bool CheckFileExists = true;
    bool MultiSelection = false;
    // Client size (0 or less: 450 x 290) and the frame's minimum size.
    int DialogWidth = 0, DialogHeight = 0;
    int DialogMinWidth = 0, DialogMinHeight = 0;
    bool AlphaBlend = false, AlphaBlendAnimation = false;
    int AlphaBlendValue = 225;
    bool CtrlAlphaBlend = false, CtrlAlphaBlendAnimation = false;
    int CtrlAlphaBlendValue = 225;
    std::string LVHeaderSkinDataName = "resizebutton";

    // Frame skin and the skin of the controls inside.
    TbsSkinData* SkinData() const { return FSkinData.Get(); }
    void SetSkinData(TbsSkinData* data) { FSkinData.Set(data); }
    TbsSkinData* CtrlSkinData() const { return FCtrlSkinData.Get(); }
    void SetCtrlSkinData(TbsSkinData* data) { FCtrlSkinData.Set(data); }
    // Font of the buttons, the folder combo and the list without a skin.
    TFont& DefaultFont() { return FDefaultFont; }

    // The full paths of the files selected when the window was last accepted.
    const TStringList& Files() const { return FFiles; }
    TbsFileViewStyle ViewStyle() const { return FViewStyle; }
    void SetViewStyle(TbsFileViewStyle style) { FViewStyle = style; }

    TNotifyEvent OnFolderChange;
    // Runs with the window built, just before it is shown modally (automation and tests).
    std::function<void(TbsOpenDlgForm& form)> OnShowForm;
    // The window while Execute runs, else nullptr.
    TbsOpenDlgForm* Form() const { return FForm; }

    // The folder Execute starts in: FileName's folder; else, with InitialDir empty or not an
    // existing folder, programDir; else InitialDir.
    static std::string StartFolder(const std::string& fileName, const std::string& initialDir,
                                   const std::string& programDir);

private:
    std::string FTitle = "Open file";
    std::string FFileName;
    std::filesystem::path FFilePath;
    TbsSkinDataLink FSkinData, FCtrlSkinData;
    TFont FDefaultFont;
    TStringList FFiles;
    TbsFileViewStyle FViewStyle = TbsFileViewStyle::vsList;
    TbsOpenDlgForm* FForm = nullptr;
};

}  // namespace corvelle
