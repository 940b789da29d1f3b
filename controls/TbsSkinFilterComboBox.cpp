/*
 * Fills the combo box from the parsed filter text and keeps FMasks parallel to the items, so an
 * item's index is also its mask's index. FFilterEntries counts the items that came from the
 * filter. That lets SelectTypedMask cut back to them and append a typed mask, which replaces any
 * earlier typed entry. CreateHandleDone parses the filter again only when the window's items no
 * longer match it.
 */
#include "TbsSkinFilterComboBox.h"

#include "FilterList.h"

namespace corvelle {

TbsSkinFilterComboBox::TbsSkinFilterComboBox(TComponent* owner) : TbsSkinComboBox(owner) {
    SetStyle(TbsSkinCustomComboBoxStyle::bscbFixedStyle);
    ParseFilter(0);
}

void TbsSkinFilterComboBox::SetFilter(std::string filter) {
    if (SameFilter(filter, FFilter)) return;
    FFilter = std::move(filter);
    ParseFilter(0);
}

void TbsSkinFilterComboBox::ParseFilter(int select) {
    TStringList items;
    FMasks.clear();
    for (const TFilterEntry& e : corvelle::ParseFilter(FFilter)) {
        items.Add(e.Description);
        FMasks.push_back(e.Mask);
    }
    // Taken before any typed mask is appended, so it marks where the filter's own entries end.
    FFilterEntries = static_cast<int>(FMasks.size());
    SetItems(items);
    SelectItem(select);
}

void TbsSkinFilterComboBox::SelectTypedMask(const std::string& mask) {
    TStringList items;
    // Only the filter's descriptions are copied, and FMasks is cut to the same count, so an
    // earlier typed entry is dropped from both lists. With three filter entries and one typed
    // entry, three items remain and the new mask lands at index 3.
    for (int i = 0; i < FFilterEntries && i < Items().Count(); ++i) items.Add(Items().Strings(i));
    FMasks.resize(static_cast<size_t>(FFilterEntries));
    items.Add(mask);
    FMasks.push_back(mask);
    SetItems(items);
    SelectItem(FFilterEntries);
}

void TbsSkinFilterComboBox::CreateHandleDone() {
    TbsSkinComboBox::CreateHandleDone();
    // The items are the filter's own unless something replaced them meanwhile; the selection
    // made before the window existed stays.
    std::vector<TFilterEntry> entries = corvelle::ParseFilter(FFilter);
    bool same = static_cast<int>(entries.size()) == Items().Count();
    for (size_t i = 0; same && i < entries.size(); ++i) same = Items().Strings(static_cast<int>(i)) == entries[i].Description;
    if (same) return;
    int index = ItemIndex();
    // The current selection is kept if it still names one of the filter's entries; otherwise the
    // first entry is selected.
    ParseFilter(index >= 0 && index < static_cast<int>(entries.size()) ? index : 0);
}

std::string TbsSkinFilterComboBox::Mask() {
    if (FMasks.empty()) return "*.*";
    // With two masks and no selection, index 1 is selected before the mask is read.
    if (ItemIndex() < 0 || ItemIndex() >= static_cast<int>(FMasks.size())) SelectItem(static_cast<int>(FMasks.size()) - 1);
    int index = ItemIndex();
    // The index is checked again before use, and "*.*" is returned when it is still out of range.
    return index >= 0 && index < static_cast<int>(FMasks.size()) ? FMasks[static_cast<size_t>(index)] : "*.*";
}

}  // namespace corvelle
