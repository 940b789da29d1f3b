// The open dialog's file list: a shell folder's subfolders and files in the system list view
// (owner data, icons fetched as rows are shown), in four view styles, with skinned column
// headers and the two linked skinned scroll bars in place of the platform's own.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "FileMask.h"
#include "ShellFolder.h"
#include "TbsSkinControl.h"
#include "TbsSkinScrollBar.h"

namespace corvelle {

enum class TbsFileViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };  // Large icons, Small icons, List, Details

class TbsSkinFileListView : public TWinControl {
public:
    explicit TbsSkinFileListView(TComponent* owner);
    ~TbsSkinFileListView() override;

    // Folder and content.
    // Reads the folder (hourglass meanwhile); false, and the list unchanged, when it cannot be read.
    bool OpenFolder(const TShellItem& folder);
    // False when the shell cannot resolve the path or read the folder.
    bool OpenPath(const std::wstring& path);
    bool OpenPath(const std::string& path) { return OpenPath(AnsiToWide(path)); }
    const TShellItem& Folder() const { return FFolder.Item(); }
    std::string FolderPath() const { return Folder().Path(); }
    std::wstring FolderPathW() const { return Folder().PathW(); }
    // The parent folder; nothing at the top.
    void Up();
    // Reads the folder again, keeping the selected names where they still are.
    void Refresh();
    std::string Mask() const { return FMask.Text(); }
    void SetMask(const std::string& mask);
    int ItemCount() const { return static_cast<int>(FShown.size()); }
    bool IsFolder(int index) const;
    // The name as the list shows it (no folder); ItemName() is in the system code page.
    std::wstring ItemNameW(int index) const;
    std::string ItemName(int index) const { return WideToAnsi(ItemNameW(index)); }
    // Full path; "" for a virtual item. Only ItemPathW() reaches every file.
    std::wstring ItemPathW(int index) const;
    std::string ItemPath(int index) const { return WideToAnsi(ItemPathW(index)); }
    // The row of the item named name (as listed or as the file system names it, ignoring
    // case); -1 when none.
    int IndexOfName(const std::wstring& name) const;
    // The item's shell identifier (empty for an index out of range).
    TShellItem ItemShellItem(int index) const;
    int ItemIndex() const;
    // Selects only index (and focuses and shows it); -1 clears the selection.
    void SetItemIndex(int index);
    std::vector<int> SelectedIndexes() const;
    void FocusFirstItem();
    bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool value);
    TbsFileViewStyle ViewStyle() const { return FViewStyle; }
    void SetViewStyle(TbsFileViewStyle style);

    // Whether Details shows the columns the shell reports for the folder (the default); off,
    // or when the shell reports none, the list's own: Name, Size, Type and Modified for a
    // file-system folder, Name alone for others.
    bool ShellDetails() const { return FShellDetails; }
    void SetShellDetails(bool value);
    // Details columns as shown now: captions and alignment (LVCFMT_LEFT / LVCFMT_RIGHT).
    int ColumnCount() const { return static_cast<int>(FColumns.size()); }
    const TShellColumn& Column(int index) const { return FColumns.at(static_cast<size_t>(index)); }
    // Sorting by a Details column (a click on its header; a second click reverses): folders
    // stay first; -1 is the shell's own order.
    int SortColumn() const { return FSortColumn; }
    bool SortDescending() const { return FSortDescending; }
    void SortBy(int column, bool descending);
    // The text of a Details cell.
    std::wstring ItemDetailW(int index, int column) const;
    std::string ItemDetail(int index, int column) const { return WideToAnsi(ItemDetailW(index, column)); }

    // Skin: colours and font from the section SkinDataName ("listview") where there is one,
    // column headers from HeaderSkinDataName ("resizebutton").
    TbsSkinData* SkinData() const { return FSkinData.Get(); }
    void SetSkinData(TbsSkinData* data);
    const std::string& SkinDataName() const { return FSkinDataName; }
    void SetSkinDataName(const std::string& name);
    std::string HeaderSkinDataName() const { return FHeaderSkinDataName; }
    void SetHeaderSkinDataName(const std::string& name);
    TFont& DefaultFont() { return FDefaultFont; }
    void SetHScrollBar(TbsSkinScrollBar* bar);
    void SetVScrollBar(TbsSkinScrollBar* bar);
    TbsSkinScrollBar* HScrollBar() const { return FHScrollBar; }
    TbsSkinScrollBar* VScrollBar() const { return FVScrollBar; }
    // Copies the list's scroll ranges to the linked bars.
    void SyncScrollBars();

    // Starts naming the item in place (F2 does it for the selected item); the new name is
    // given to the file or folder when the edit ends with Enter or a click elsewhere.
    void EditName(int index);
    bool EditingName() const;
    // A rename the file system refused (the message names the item and the reason).
    std::function<void(const std::string& message)> OnError;

    // Alt+Enter: the shell's "properties" of the selection.
    void ShowProperties();
    HWND HeaderHandle();

    // Events.
    TNotifyEvent OnFolderChange;     // after every folder change (the list is filled)
    TNotifyEvent OnSelectionChange;  // the selected item changed
    std::function<void(int index)> OnFileAccept;  // double-click or Enter on a file
    // The folder combo's hook, run before OnFolderChange (kept apart so the dialog's own
    // handler and the combo can both listen).
    void SetFolderChangeLink(std::function<void()> link) { FFolderLink = std::move(link); }

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateHandleDone() override;
    void Notification(TComponent* component, TOperation operation) override;
    bool KeyDown(WORD& key, TShiftState shift) override;
    bool WantsKey(WORD key) override;
    void Resize() override;

private:
    void Fill();
    void ApplyFilter();
    void UpdateColumns();
    void ApplyColumns();
    void ApplyViewStyle();
    void ApplyBuffering();
    void ApplySkin();
    void ItemActivated(int index);
    void LinkScrollBar(TbsSkinScrollBar*& slot, TbsSkinScrollBar* bar, int kind);
    void ScrollTo(int kind, int position);
    bool HandleNotify(NMHDR* header, LRESULT& result);
    bool DrawHeader(NMCUSTOMDRAW* draw, LRESULT& result);
    void GetDisplayInfo(LVITEMW& item);
    int FindItem(const std::wstring& prefix, int start) const;
    void FolderChanged();
    bool EndNameEdit(const LVITEMW& item);
    void ApplySort();
    void ScrollToStart();
    int CompareRows(const TShellEntry& a, const TShellEntry& b) const;
    std::wstring EntryDetail(const TShellEntry& e, int column) const;
    void ShowSortMark();

    TShellFolder FFolder;
    std::vector<TShellEntry> FEntries;
    std::vector<int> FShown;  // indexes into FEntries of the listed rows
    std::vector<TShellColumn> FColumns;
    bool FShellColumns = false;
    bool FShellDetails = true;
    std::vector<TShellColumn> FAppliedColumns;  // what the window's header holds
    HFONT FAppliedFont = nullptr;
    TFileMask FMask;
    bool FMultiSelect = false;
    TbsFileViewStyle FViewStyle = TbsFileViewStyle::vsList;
    int FSortColumn = -1;
    bool FSortDescending = false;
    std::string FSkinDataName = "listview";
    std::string FHeaderSkinDataName = "resizebutton";
    TFont FDefaultFont;
    TbsSkinScrollBar* FHScrollBar = nullptr;
    TbsSkinScrollBar* FVScrollBar = nullptr;
    bool FSyncing = false;
    int FLastSelected = -1;
    std::function<void()> FFolderLink;
    TbsSkinDataLink FSkinData;
};

}  // namespace corvelle
