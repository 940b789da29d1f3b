// The only unit that reads the skin data's own header.
#include "SkinData.h"
#include "TbsSkinControl.h"

namespace corvelle {

int bsFindControlIndex(TbsSkinData* data, const std::string& name) {
    if (!data || data->Empty()) return -1;
    return data->FindControlIndex(name);
}

bool bsReadLabelSkinFont(TbsSkinData* data, int index, TbsLabelSkinFont& font) {
    if (!data || index < 0 || index >= data->ControlCount()) return false;
    TbsDataSkinControl* control = data->Control(index);
    if (auto* std = dynamic_cast<TbsDataSkinStdLabelControl*>(control)) {
        font = {std->Font.Name, std->Font.Height, std->Font.Style, std->Font.Color, std->ActiveFontColor};
        return true;
    }
    if (auto* label = dynamic_cast<TbsDataSkinLabelControl*>(control)) {
        font = {label->Font.Name, label->Font.Height, label->Font.Style, label->Font.Color, label->Font.Color};
        return true;
    }
    return false;
}

}  // namespace corvelle
