// The open dialog's folder combo: the desktop's folders with the computer's drives under it,
// and the chain of folders down to the linked list's folder, each indented by its depth with
// its small shell icon.
#pragma once

#include <vector>

#include "ShellItem.h"
#include "TbsSkinComboBox.h"
#include "TbsSkinFileListView.h"

namespace corvelle {

class TbsSkinShellComboBox : public TbsSkinCustomComboBox {
public:
    explicit TbsSkinShellComboBox(TComponent* owner);
    ~TbsSkinShellComboBox() override;

    // Choosing an entry opens it in the list; the list's folder changes select the matching
    // entry.
    void SetFileList(TbsSkinFileListView* list);
    TbsSkinFileListView* FileList() const { return FFileList; }
    // Rebuilds the entries for folder and selects its entry.
    void SetFolder(const TShellItem& folder);
    const TShellItem& EntryFolder(int index) const { return FEntries.at(static_cast<size_t>(index)).Item; }
    int EntryDepth(int index) const { return FEntries.at(static_cast<size_t>(index)).Depth; }
    int EntryCount() const { return static_cast<int>(FEntries.size()); }
    // The name drawn for an entry (UTF-16, as the shell gives it).
    const std::wstring& EntryName(int index) const { return FEntries.at(static_cast<size_t>(index)).Name; }

protected:
    void Notification(TComponent* component, TOperation operation) override;
    void Change() override;

private:
    struct Entry {
        TShellItem Item;
        int Depth = 0;
        int Icon = -1;
        std::wstring Name;  // drawn in UTF-16: any folder name shows as it is
    };
    void DrawEntry(int index, const RECT& rect, UINT state, TCanvas& canvas, bool face);

    std::vector<Entry> FEntries;
    TbsSkinFileListView* FFileList = nullptr;
    bool FUpdating = false;
};

}  // namespace corvelle
