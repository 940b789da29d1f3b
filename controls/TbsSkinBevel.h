// The skinned bevel: lines and boxes in light and dark colours, optionally as dividers.
#pragma once

#include "ExtCtrls.h"
#include "TbsSkinControl.h"

namespace corvelle {

class TbsSkinBevel : public TBevel {
public:
    explicit TbsSkinBevel(TComponent* owner);

    TbsSkinData* SkinData() const { return FSkinData.Get(); }
    void SetSkinData(TbsSkinData* data);
    const std::string& SkinDataName() const { return FSkinDataName; }
    void SetSkinDataName(const std::string& name);
    bool DividerMode() const { return FDividerMode; }
    void SetDividerMode(bool value);
    // The colours in use: button highlight and shadow without a skin section.
    TColor LightColor() const { return FLightColor; }
    TColor DarkColor() const { return FDarkColor; }
    // Index of the section found by the last LoadSkinItem, -1 for none.
    int SkinIndex() const { return FIndex; }
    // Takes the light and dark colours of the section, or the button colours without one.
    void LoadSkinItem();
    void WndProc(TMessage& message) override;

protected:
    void Paint() override;

private:
    std::string FSkinDataName = "bevel";
    int FIndex = -1;
    bool FDividerMode = false;
    TColor FLightColor = clBtnHighlight;
    TColor FDarkColor = clBtnShadow;
    TbsSkinDataLink FSkinData;
};

}  // namespace corvelle
