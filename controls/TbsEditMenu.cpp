/*
 * Fills the shared edit menu afresh on every popup and shows it in the skinned menu. Each item's
 * click passes its command to Run, and Enabled, when set, greys out the commands that cannot run
 * now.
 */
#include "TbsEditMenu.h"

namespace corvelle {

void TbsEditMenu::Popup(TControl* control, TbsSkinData* data, POINT p) {
    FMenu.Hide();
    FItems.Clear();
    struct Item {
        TbsEditCommand command;
        const char* name;
        const char* caption;
    };
    // Entries without a name become dividers, and their command is never read.
    static const Item items[] = {{ecUndo, "EDIT_UNDO", "Undo"},       {ecCut, nullptr, nullptr},
                                 {ecCut, "EDIT_CUT", "Cut"},           {ecCopy, "EDIT_COPY", "Copy"},
                                 {ecPaste, "EDIT_PASTE", "Paste"},     {ecDelete, "EDIT_DELETE", "Delete"},
                                 {ecCut, nullptr, nullptr},            {ecSelectAll, "EDIT_SELECTALL", "Select All"}};
    for (const Item& it : items) {
        if (!it.name) {
            FItems.AddDivider();
            continue;
        }
        TbsEditCommand command = it.command;
        TMenuItem* item = FItems.Add(bsSkinString(data, it.name, it.caption), [this, command](TObject*) {
            if (Run) Run(command);
        });
        item->Name = it.name;
        // With no Enabled callback set, every item is enabled.
        item->Enabled = !Enabled || Enabled(command);
    }
    FMenu.Popup(control, data, FItems, p.x, p.y);
}

void TbsEditMenu::PopupFor(TControl* control, TbsSkinData* data, LPARAM lParam) {
    // The casts to short keep the negative screen coordinates of monitors that lie left of or
    // above the primary one.
    POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    if (lParam == -1) p = control->ClientToScreen(POINT{control->Width() / 2, control->Height() / 2});
    Popup(control, data, p);
}

}  // namespace corvelle
