/*
 * Fills the combo with a tree of shell folders and keeps it in step with a linked file list.
 * SetFolder rebuilds FEntries and the combo's items together: the desktop at depth 0, its
 * sub-folders at depth 1 (the computer folder followed by its drives at depth 2), then any missing
 * part of the chosen folder's ancestor chain spliced in below the deepest ancestor already listed.
 * Change opens the chosen entry in the file list, and the list's folder-change link calls
 * SetFolder back. FUpdating stops the combo's own reselection from being taken as a user choice.
 * DrawEntry paints both the closed face and the open list rows from FEntries.
 */
#include "TbsSkinShellComboBox.h"

#include <commctrl.h>

#include "SkinData.h"

namespace corvelle {

namespace {

// Depth 2 puts an open-list row's icon 20 pixels in from the row's left edge plus 2.
constexpr int kIndent = 10;  // pixels per level in the open list
constexpr int kIconSize = 16;

// The folders among a folder's children, in the shell's order.
std::vector<TShellItem> SubFolders(const TShellItem& folder) {
    std::vector<TShellItem> result;
    TShellFolder f;
    std::vector<TShellEntry> entries;
    // A folder that cannot be opened or enumerated gives an empty list rather than an error.
    if (!f.Open(folder) || !f.Enumerate(entries)) return result;
    for (TShellEntry& e : entries)
        if (e.Folder) result.push_back(std::move(e.Item));
    return result;
}

}  // namespace

// Both the face and the list rows are owner-drawn through DrawEntry, with face telling the two
// apart.
TbsSkinShellComboBox::TbsSkinShellComboBox(TComponent* owner) : TbsSkinCustomComboBox(owner) {
    SetStyle(TbsSkinCustomComboBoxStyle::bscbFixedStyle);
    OnComboBoxDrawItem = [this](TObject*, int index, const RECT& r, UINT state, TCanvas& c) {
        DrawEntry(index, r, state, c, true);
    };
    SetOnListBoxDrawItem([this](TObject*, int index, const RECT& r, UINT state, TCanvas& c) {
        DrawEntry(index, r, state, c, false);
    });
}

// Unlinking here clears the list's folder-change callback, which captures this, so the list cannot
// call SetFolder on a destroyed combo.
TbsSkinShellComboBox::~TbsSkinShellComboBox() {
    SetDestroying();
    SetFileList(nullptr);
}

// The old list's callback and free notification are removed before the new list is stored, so only
// one list ever points back at this combo.
void TbsSkinShellComboBox::SetFileList(TbsSkinFileListView* list) {
    if (FFileList) {
        FFileList->SetFolderChangeLink(nullptr);
        RemoveFreeNotification(FFileList);
    }
    FFileList = list;
    if (!list) return;
    FreeNotification(list);
    // A list that already shows a folder fills the combo at once; otherwise the combo waits for
    // the first folder change.
    list->SetFolderChangeLink([this] { SetFolder(FFileList->Folder()); });
    if (!list->Folder().Empty()) SetFolder(list->Folder());
}

void TbsSkinShellComboBox::Notification(TComponent* component, TOperation operation) {
    TbsSkinCustomComboBox::Notification(component, operation);
    // Once the list is gone, FFileList is cleared so Change and the destructor do not touch it.
    if (operation == TOperation::opRemove && component == FFileList) FFileList = nullptr;
}

void TbsSkinShellComboBox::SetFolder(const TShellItem& folder) {
    // An empty folder leaves the current entries and selection as they are.
    if (folder.Empty()) return;
    TWaitCursor wait;
    // The desktop, its folders, and the computer's drives under the computer folder.
    std::vector<Entry> entries;
    TShellItem desktop = TShellItem::Desktop();
    TShellItem computer = TShellItem::SpecialFolder(CSIDL_DRIVES);
    entries.push_back({desktop, 0, -1, {}});
    for (TShellItem& top : SubFolders(desktop)) {
        // Tested before top is moved into entries; the drives are then read from the moved copy
        // through entries.back().
        bool isComputer = !computer.Empty() && top.SameAs(computer);
        entries.push_back({std::move(top), 1, -1, {}});
        if (isComputer)
            for (TShellItem& drive : SubFolders(entries.back().Item)) entries.push_back({std::move(drive), 2, -1, {}});
    }
    // The chain from the desktop down to folder, below the deepest of its folders listed already.
    std::vector<TShellItem> chain;
    // Walks parents up to, but not including, the desktop and inserts each at the front, so chain
    // runs from the topmost ancestor down to folder itself.
    for (TShellItem p = folder; !p.Empty() && !p.IsDesktop(); p = p.Parent()) chain.insert(chain.begin(), p);
    size_t at = 0;  // entry after which the rest of the chain goes
    size_t used = 0;  // chain items found
    // Each search starts at the previous match, so a later ancestor is only looked for at or after
    // its parent's entry. The walk stops at the first ancestor not found; used counts the ones
    // matched.
    for (size_t k = 0; k < chain.size(); ++k) {
        size_t found = entries.size();
        for (size_t i = at; i < entries.size(); ++i)
            if (entries[i].Item.SameAs(chain[k])) {
                found = i;
                break;
            }
        if (found == entries.size()) break;
        at = found;
        used = k + 1;
    }
    // Example: chain is [computer, drive, A, B] and the drive sits at index 5 with depth 2. used
    // is 2, so A goes in at 6 with depth 3 and B at 7 with depth 4.
    int depth = entries[at].Depth;
    for (size_t k = used; k < chain.size(); ++k) entries.insert(entries.begin() + static_cast<long>(at + 1 + (k - used)),
                                                                Entry{chain[k], depth + 1 + static_cast<int>(k - used), -1, {}});
    // With that example, selected is 5 + (4 - 2) = 7, the last inserted entry. When the whole
    // chain was found, the deepest match is selected. An empty chain means folder is the desktop,
    // at entry 0.
    size_t selected = chain.empty() ? 0 : (used == chain.size() ? at : at + (chain.size() - used));
    TStringList names;
    for (Entry& e : entries) {
        e.Icon = e.Item.IconIndex(true);
        // Trimmed: a drive without a label comes as " (C:)".
        const std::wstring name = e.Item.DisplayNameW();
        const size_t b = name.find_first_not_of(L' '), last = name.find_last_not_of(L' ');
        // A name made only of spaces, or an empty one, ends up empty, because find_first_not_of
        // returns npos.
        e.Name = b == std::wstring::npos ? std::wstring() : name.substr(b, last - b + 1);
        names.Add(WideToAnsi(e.Name));
    }
    FEntries = std::move(entries);
    // Set while the items are replaced and reselected, so the Change these calls cause does not
    // open a folder in the list. The catch clears it again if either call throws.
    FUpdating = true;
    try {
        SetItems(names);
        SelectItem(static_cast<int>(selected));
    } catch (...) {
        FUpdating = false;
        throw;
    }
    FUpdating = false;
}

void TbsSkinShellComboBox::Change() {
    TbsSkinCustomComboBox::Change();
    if (FUpdating || !FFileList) return;
    int index = ItemIndex();
    if (index < 0 || index >= EntryCount()) return;
    // Choosing the entry the list already shows does nothing.
    if (!FFileList->Folder().Empty() && FEntries[static_cast<size_t>(index)].Item.SameAs(FFileList->Folder())) return;
    // A folder the shell cannot open leaves the list where it was; the combo follows it back.
    TShellItem target = FEntries[static_cast<size_t>(index)].Item;
    // On success nothing more happens here. On failure the combo is rebuilt around the list's
    // current folder, which moves the selection back.
    if (!FFileList->OpenFolder(target) && !FFileList->Folder().Empty()) SetFolder(FFileList->Folder());
}

// face is true for the closed combo's face: no indent is applied, and no background is painted
// here. List rows get either the skin's item picture or a plain fill.
void TbsSkinShellComboBox::DrawEntry(int index, const RECT& r, UINT state, TCanvas& c, bool face) {
    TbsSkinData* data = SkinData();
    bool selected = (state & ODS_SELECTED) != 0;
    TFont font;
    TColor color = clWindowText;
    if (face) {
        // The combo drew its face; only the icon and the text go on it.
        if (auto skin = bsCopySection<TbsDataSkinComboBox>(data, SkinIndex())) {
            AssignSkinFont(font, skin->Font);
            color = (state & ODS_FOCUS) ? skin->FocusFontColor : skin->Font.Color;
        } else {
            font.Assign(DefaultFont());
            color = !Enabled() ? clGrayText : selected ? clHighlightText : DefaultFont().Color();
        }
    } else if (auto skin = bsCopySection<TbsDataSkinListBox>(data, bsFindControlIndex(data, ListBoxSkinDataName()));
               skin && !skin->ItemRect.IsEmpty()) {
        // The row art is chosen in this order: the focus picture, else the active picture when
        // selected, else the normal item picture. An empty state picture falls back to the next
        // one. The text colour follows the chosen picture.
        TbsSkinPicture picture;
        picture.Load(data, *skin);
        const TSkinRect* art = &skin->ItemRect;
        color = skin->Font.Color;
        if ((state & ODS_FOCUS) && !skin->FocusItemRect.IsEmpty()) art = &skin->FocusItemRect, color = skin->FocusFontColor;
        else if (selected && !skin->ActiveItemRect.IsEmpty()) art = &skin->ActiveItemRect, color = skin->ActiveFontColor;
        // The chosen picture is tiled to the row's size, keeping its left and right offsets as
        // fixed edges.
        if (picture.Picture && !picture.Picture->Empty())
            bsDrawPixels(c, r.left, r.top,
                         bsBuildTiledImage(picture.Picture->Image(), *art, skin->ItemLeftOffset,
                                           art->Width() - skin->ItemRightOffset, 0, art->Height(), RectWidth(r), RectHeight(r)));
        bsAssignSkinFont(font, skin->Font, ListBoxUseSkinFont(), ListBoxDefaultFont(), data);
    } else {
        c.Brush().SetColor(selected ? clHighlight : clWindow);
        c.FillRect(r);
        font.Assign(ListBoxDefaultFont());
        color = selected ? clHighlightText : ListBoxDefaultFont().Color();
    }
    // The background has already been painted, so an index outside FEntries (such as -1 for an
    // empty face) gets a bare row with no icon or text.
    if (index < 0 || index >= EntryCount()) return;
    const Entry& e = FEntries[static_cast<size_t>(index)];
    int x = r.left + 2 + (face ? 0 : e.Depth * kIndent);
    // A negative icon index draws no icon, but the text still starts after the icon's space. The
    // icon is centred vertically: a row from 0 to 20 puts its top at 2.
    if (e.Icon >= 0)
        ::ImageList_Draw(ShellImageList(true), e.Icon, c.Handle(), x, (r.top + r.bottom - kIconSize) / 2, ILD_TRANSPARENT);
    x += kIconSize + 4;
    font.SetColor(color);
    c.Font().Assign(font);
    c.Brush().SetStyle(TBrushStyle::bsClear);
    RECT tr{x, r.top, r.right - 2, r.bottom};
    // The canvas draws code-page text; the name goes through the UTF-16 call with the
    // canvas's font and colour in place.
    c.RequireState();
    ::DrawTextW(c.Handle(), e.Name.c_str(), static_cast<int>(e.Name.size()), &tr,
                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

}  // namespace corvelle
