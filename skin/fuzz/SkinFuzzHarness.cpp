/*
 * Property checks run on fuzzed skin input. CheckSkinPackage uses the first byte to pick a mode
 * and applies the remaining bytes to a fresh TbsSkinData, either through a TbsCompressedStoredSkin
 * or directly. It then requires name lookups to agree with entry order. CheckSkinDefinition places
 * the input after a fixed package header and requires every loaded object and control to survive a
 * write and read through an ini. When a reader's exception is absorbed, both checks require the
 * skin to be left fully cleared.
 */
#include "SkinFuzzHarness.h"

#include <typeinfo>

#include "SkinData.h"

namespace corvelle::fuzz {

namespace {

// Kind names tried when re-creating an object entry; the first one whose created type matches the
// entry is used.
const char* const kObjectKinds[] = {"menuitem", "mainmenubaritem", "stdbutton", "mainmenubarbutton",
                                    "button",   "caption",         "animate",   "userobject"};
const char* const kControlKinds[] = {"panel",      "expanel",   "menubutton", "button",       "checkradio", "gauge",
                                     "splitter",   "trackbar",  "label",      "stdlabel",     "updown",     "grid",
                                     "tab",        "mainmenubar", "controlbar", "memo",       "edit",       "checklistbox",
                                     "listbox",    "combobox",  "scrollbar",  "spinedit",     "scrollbox",  "treeview",
                                     "bevel",      "slider",    "listview",   "richedit"};

// Saves the entry to an ini, loads that into a fresh object of the same dynamic type, saves again
// and compares the two texts.
template <class Entry, class Create, size_t N>
bool SurvivesRoundTrip(const Entry& entry, Create create, const char* const (&kinds)[N]) {
    for (const char* kind : kinds) {
        auto copy = create(kind, entry.Name);
        // Kinds that create a different type are skipped, so only the first matching kind is ever
        // compared.
        if (typeid(*copy) != typeid(entry)) continue;
        TMemIniFile first, second;
        entry.SaveToIni(first);
        copy->LoadFromIni(first);
        copy->SaveToIni(second);
        return first.Text() == second.Text();
    }
    // No listed kind creates the entry's type, so each new entry type needs its kind added to the
    // table.
    return false;
}

bool Cleared(const TbsSkinData& skin) {
    return skin.Empty() && !skin.ObjectCount() && !skin.ControlCount() && !skin.ActivePictureCount() &&
           skin.Picture().Empty() && skin.MaskPicture().Empty();
}

}  // namespace

bool CheckSkinPackage(const uint8_t* data, size_t size) {
    // An input too short to carry a mode byte passes.
    if (size < 1) return true;
    TMemoryStream input;
    if (size > 1) input.WriteBuffer(data + 1, static_cast<int64_t>(size - 1));
    input.SetPosition(0);
    TbsSkinData skin;
    try {
        // An even first byte goes through the stored-skin reader and ApplyStoredSkin; an odd one
        // hands the bytes to ApplyPackage directly.
        if (data[0] % 2 == 0) {
            TbsCompressedStoredSkin stored;
            stored.ReadPackageStream(input);
            skin.ApplyStoredSkin(stored);
        } else {
            skin.ApplyPackage(input);
        }
    } catch (const Exception&) {
        return Cleared(skin);
    }
    // Fails when the lookup for entry i's own name lands after i; it must find that entry or an
    // earlier one of the same name.
    for (int i = 0; i < skin.ControlCount(); ++i)
        if (skin.FindControlIndex(skin.Control(i)->Name) > i) return false;
    for (int i = 0; i < skin.ObjectCount(); ++i)
        if (skin.FindObjectIndex(skin.Object(i)->Name) > i) return false;
    return true;
}

bool CheckSkinDefinition(const uint8_t* data, size_t size) {
    TMemoryStream package;
    const uint8_t head[] = {3, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0};  // version 3, no pictures, no further pictures
    package.WriteBuffer(head, sizeof head);
    if (size) package.WriteBuffer(data, static_cast<int64_t>(size));
    package.SetPosition(0);
    TbsSkinData skin;
    try {
        skin.ApplyPackage(package);
    } catch (const EConvertError&) {
        return Cleared(skin);
    }
    // A definition that applies without error must leave a skin that is not empty.
    if (skin.Empty()) return false;
    for (int i = 0; i < skin.ObjectCount(); ++i)
        if (!SurvivesRoundTrip(*skin.Object(i), CreateSkinObject, kObjectKinds)) return false;
    for (int i = 0; i < skin.ControlCount(); ++i)
        if (!SurvivesRoundTrip(*skin.Control(i), CreateSkinControl, kControlKinds)) return false;
    return true;
}

}  // namespace corvelle::fuzz
