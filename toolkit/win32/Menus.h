// Menu items: a tree of captions with short-cut texts, dividers, enabled and checked states
// and click handlers. Menus that show them (the skinned popup menu) read the tree; the items
// know nothing of windows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Controls.h"

namespace corvelle {

class TMenuItem : public TObject {
public:
    TMenuItem() = default;
    explicit TMenuItem(std::string caption, TNotifyEvent onClick = {}, std::string shortCut = {});

    std::string Name;      // identifies standard items ("BSF_CLOSE" ...)
    std::string Caption;   // "&" marks the accelerator; "-" makes a divider
    std::string ShortCut;  // shown right-aligned ("Ctrl+C", "Alt+F4"); the key itself is the owner's
    bool Enabled = true;
    bool Visible = true;
    bool Checked = false;
    bool RadioItem = false;
    int ImageIndex = -1;
    TNotifyEvent OnClick;
    // Runs before a menu shows the item, so it can set its state (enabled, checked, caption).
    TNotifyEvent OnUpdate;

    bool IsLine() const { return Caption == "-"; }
    // The accelerator character (lower case), or 0.
    char Accelerator() const;
    void Click();
    void Update();

    TMenuItem* Parent() const { return FParent; }
    int Count() const { return static_cast<int>(FItems.size()); }
    TMenuItem* Items(int index) const { return FItems.at(static_cast<size_t>(index)).get(); }
    TMenuItem* Add(std::unique_ptr<TMenuItem> item);
    TMenuItem* Add(const std::string& caption, TNotifyEvent onClick = {}, const std::string& shortCut = {});
    TMenuItem* AddDivider() { return Add("-"); }
    void Clear() { FItems.clear(); }
    TMenuItem* Find(const std::string& name) const;

private:
    TMenuItem* FParent = nullptr;
    std::vector<std::unique_ptr<TMenuItem>> FItems;
};

}  // namespace corvelle
