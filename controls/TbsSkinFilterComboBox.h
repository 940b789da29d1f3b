// The file-type chooser of the open dialog: a fixed combo box filled from a filter text of
// description|mask pairs. The items are the descriptions; Mask() is the chosen pair's mask.
#pragma once

#include <string>
#include <vector>

#include "TbsSkinComboBox.h"

namespace corvelle {

class TbsSkinFilterComboBox : public TbsSkinComboBox {
public:
    explicit TbsSkinFilterComboBox(TComponent* owner);

    const std::string& Filter() const { return FFilter; }
    // Refills the items and selects the first one; a filter equal to the current one
    // (letter case ignored) changes nothing, so the selection stays.
    void SetFilter(std::string filter);
    // The mask of the selected entry. With no selection the last entry is selected first;
    // with no entries at all it is "*.*".
    std::string Mask();
    const std::vector<std::string>& Masks() const { return FMasks; }
    // Shows a mask the user typed as an entry of its own after the filter's entries (replacing
    // an earlier one) and selects it, so the combo says which mask the list applies.
    void SelectTypedMask(const std::string& mask);
    // The entries that come from Filter (a typed mask's entry is not one of them).
    int FilterEntryCount() const { return FFilterEntries; }

protected:
    void CreateHandleDone() override;

private:
    void ParseFilter(int select);

    std::string FFilter = "All files (*.*)|*.*";
    std::vector<std::string> FMasks;
    int FFilterEntries = 0;
};

}  // namespace corvelle
