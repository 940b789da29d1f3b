// The only unit that reads the skin data's own header.
#include "SkinData.h"
#include "TbsEditMenu.h"
#include "TbsSkinControl.h"

namespace corvelle {

// Each accessor returns its not-found value (-1, nullptr or the fallback) when data is null or
// empty, so callers need no checks of their own.
int bsFindControlIndex(TbsSkinData* data, const std::string& name) {
    if (!data || data->Empty()) return -1;
    return data->FindControlIndex(name);
}

const TbsDataSkinControl* bsSkinSection(TbsSkinData* data, int index) {
    // The index is range-checked before Control is called.
    if (!data || data->Empty() || index < 0 || index >= data->ControlCount()) return nullptr;
    return data->Control(index);
}

const TbsBitmap* bsSkinPicture(TbsSkinData* data, int index) {
    if (!data || data->Empty()) return nullptr;
    return data->ActivePicture(index);
}

BYTE bsSkinCharset(TbsSkinData* data, BYTE fallback) {
    if (!data || !data->ResourceStrData()) return fallback;
    return static_cast<BYTE>(data->ResourceStrData()->CharSet);
}

std::string bsSkinString(TbsSkinData* data, const std::string& name, const std::string& fallback) {
    if (!data || !data->ResourceStrData()) return fallback;
    std::string s = data->ResourceStrData()->GetResStr(name);
    // An empty resource string counts as absent, so the fallback is returned.
    return s.empty() ? fallback : s;
}

bool bsReadLabelSkinFont(TbsSkinData* data, int index, TbsLabelSkinFont& font) {
    const TbsDataSkinControl* control = bsSkinSection(data, index);
    // The std-label type is tested first. It has its own active font colour, while a plain label
    // uses its font colour for both the normal and the active colour.
    if (auto* std = dynamic_cast<const TbsDataSkinStdLabelControl*>(control)) {
        font = {std->Font.Name, std->Font.Height, std->Font.Style, std->Font.Color, std->ActiveFontColor};
        return true;
    }
    if (auto* label = dynamic_cast<const TbsDataSkinLabelControl*>(control)) {
        font = {label->Font.Name, label->Font.Height, label->Font.Style, label->Font.Color, label->Font.Color};
        return true;
    }
    return false;
}

void TbsSkinPicture::Load(TbsSkinData* data, const TbsDataSkinControl& section) {
    // Clear runs first so nothing from a previously loaded section is kept.
    Clear();
    Picture = bsSkinPicture(data, section.PictureIndex);
    Mask = bsSkinPicture(data, section.MaskPictureIndex);
    Geometry.SkinRect = section.SkinRect;
    if (auto* custom = dynamic_cast<const TbsDataSkinCustomControl*>(&section)) {
        Geometry.LTPoint = custom->LTPoint;
        Geometry.RTPoint = custom->RTPoint;
        Geometry.LBPoint = custom->LBPoint;
        Geometry.RBPoint = custom->RBPoint;
        Geometry.ClRect = custom->ClRect;
    } else {
        Geometry.ClRect = TSkinRect{0, 0, section.SkinRect.Width(), section.SkinRect.Height()};
    }
    // The resize mode is derived last, from the geometry just set.
    ResizeMode = bsResizeMode(Geometry);
}

}  // namespace corvelle
