/*
 * Maps the kind words of "SKINCONTROLS" entries to the control skin classes that hold their keys,
 * and creates one named after the entry.
 */
#include "SkinControls.h"

#include <functional>
#include <unordered_map>

namespace corvelle {

std::unique_ptr<TbsDataSkinControl> CreateSkinControl(const std::string& kind, const std::string& name) {
    using Factory = std::unique_ptr<TbsDataSkinControl> (*)(const std::string&);
    // Built once, on the first call; each captureless lambda converts to the plain Factory
    // function pointer.
    static const std::unordered_map<std::string, Factory> factories = {
#define KIND(word, Class) {word, [](const std::string& n) -> std::unique_ptr<TbsDataSkinControl> { return std::make_unique<Class>(n); }}
        KIND("panel", TbsDataSkinPanelControl),
        KIND("expanel", TbsDataSkinExPanelControl),
        KIND("menubutton", TbsDataSkinMenuButtonControl),
        KIND("button", TbsDataSkinButtonControl),
        KIND("checkradio", TbsDataSkinCheckRadioControl),
        KIND("gauge", TbsDataSkinGaugeControl),
        KIND("splitter", TbsDataSkinSplitterControl),
        KIND("trackbar", TbsDataSkinTrackBarControl),
        KIND("label", TbsDataSkinLabelControl),
        KIND("stdlabel", TbsDataSkinStdLabelControl),
        KIND("updown", TbsDataSkinUpDownControl),
        KIND("grid", TbsDataSkinGridControl),
        KIND("tab", TbsDataSkinTabControl),
        KIND("mainmenubar", TbsDataSkinMainMenuBar),
        KIND("controlbar", TbsDataSkinControlBar),
        KIND("memo", TbsDataSkinMemoControl),
        KIND("edit", TbsDataSkinEditControl),
        KIND("checklistbox", TbsDataSkinCheckListBox),
        KIND("listbox", TbsDataSkinListBox),
        KIND("combobox", TbsDataSkinComboBox),
        KIND("scrollbar", TbsDataSkinScrollBarControl),
        KIND("spinedit", TbsDataSkinSpinEditControl),
        KIND("scrollbox", TbsDataSkinScrollBoxControl),
        KIND("treeview", TbsDataSkinTreeView),
        KIND("bevel", TbsDataSkinBevel),
        KIND("slider", TbsDataSkinSlider),
        KIND("listview", TbsDataSkinListView),
        KIND("richedit", TbsDataSkinRichEdit),
#undef KIND
    };
    // The match is exact and case-sensitive, so "Button" finds nothing. Kinds with no row give
    // null, and so do the bases TbsDataSkinCustomControl and TbsDataSkinFontBGControl, which have
    // no kind word; callers must check for it.
    auto it = factories.find(kind);
    return it == factories.end() ? nullptr : it->second(name);
}

}  // namespace corvelle
