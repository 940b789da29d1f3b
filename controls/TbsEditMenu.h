// The edit context menu shared by the single-line edits and the article panes: Undo, Cut,
// Copy, Paste, Delete and Select All in the skinned popup menu, with the captions of the
// skin's string table.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "Menus.h"
#include "TbsSkinMenu.h"

namespace corvelle {

class TbsSkinData;

enum TbsEditCommand : UINT { ecUndo = 1, ecCut, ecCopy, ecPaste, ecDelete, ecSelectAll };

// The skin's string of that name (EDIT_CUT ...), or fallback without one.
std::string bsSkinString(TbsSkinData* data, const std::string& name, const std::string& fallback);

class TbsEditMenu {
public:
    // Whether a command can run now, and running it.
    std::function<bool(TbsEditCommand)> Enabled;
    std::function<void(TbsEditCommand)> Run;

    // Builds the items afresh and opens the menu at the screen point; the chosen command runs
    // from the message loop once the menu has closed.
    void Popup(TControl* control, TbsSkinData* data, POINT p);
    // The menu for a context-menu message: at the pointer, or at the control's centre when the
    // keyboard asked (lParam -1).
    void PopupFor(TControl* control, TbsSkinData* data, LPARAM lParam);
    TbsSkinMenu& Menu() { return FMenu; }
    TMenuItem& Items() { return FItems; }

private:
    TbsSkinMenu FMenu;
    TMenuItem FItems;
};

}  // namespace corvelle
