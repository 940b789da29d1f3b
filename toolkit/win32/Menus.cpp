/*
 * Implements the menu item tree: each item owns its children through unique pointers and records
 * its parent when added, and Click and Update pass the item to its handlers.
 */
#include "Menus.h"

#include <cctype>

namespace corvelle {

TMenuItem::TMenuItem(std::string caption, TNotifyEvent onClick, std::string shortCut)
    : Caption(std::move(caption)), ShortCut(std::move(shortCut)), OnClick(std::move(onClick)) {}

// The byte goes through unsigned char because std::tolower is undefined for negative char values
// other than EOF.
char TMenuItem::Accelerator() const {
    char c = AcceleratorChar(Caption);
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

void TMenuItem::Click() {
    // A disabled item ignores clicks, so handlers need not check Enabled.
    if (Enabled && OnClick) OnClick(this);
}

void TMenuItem::Update() {
    if (OnUpdate) OnUpdate(this);
}

TMenuItem* TMenuItem::Add(std::unique_ptr<TMenuItem> item) {
    // The parent is set before the move, while item still points to the child.
    item->FParent = this;
    FItems.push_back(std::move(item));
    // The returned pointer stays owned by FItems and is valid until Clear or this item's
    // destruction.
    return FItems.back().get();
}

TMenuItem* TMenuItem::Add(const std::string& caption, TNotifyEvent onClick, const std::string& shortCut) {
    return Add(std::make_unique<TMenuItem>(caption, std::move(onClick), shortCut));
}

// Searches only direct children and returns the first match.
TMenuItem* TMenuItem::Find(const std::string& name) const {
    for (const auto& i : FItems)
        if (i->Name == name) return i.get();
    return nullptr;
}

}  // namespace corvelle
