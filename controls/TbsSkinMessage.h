// The settings of skinned message boxes: which skin data and sections, fonts, translucency.
#pragma once

#include <string>

#include "Controls.h"
#include "TbsSkinControl.h"

namespace corvelle {

class TbsSkinMessage : public TComponent {
public:
    explicit TbsSkinMessage(TComponent* owner);

    TbsSkinData* SkinData() const { return FSkinData.Get(); }
    void SetSkinData(TbsSkinData* data) { FSkinData.Set(data); }
    TbsSkinData* CtrlSkinData() const { return FCtrlSkinData.Get(); }
    void SetCtrlSkinData(TbsSkinData* data) { FCtrlSkinData.Set(data); }
    std::string ButtonSkinDataName = "button";
    std::string MessageLabelSkinDataName = "stdlabel";
    TFont& DefaultFont() { return FDefaultFont; }
    void SetDefaultFont(const TFont& font) { FDefaultFont.Assign(font); }
    TFont& DefaultButtonFont() { return FDefaultButtonFont; }
    void SetDefaultButtonFont(const TFont& font) { FDefaultButtonFont.Assign(font); }
    bool UseSkinFont = true;
    bool AlphaBlend = false;
    bool AlphaBlendAnimation = false;
    uint8_t AlphaBlendValue = 200;

private:
    TFont FDefaultFont;
    TFont FDefaultButtonFont;
    TbsSkinDataLink FSkinData;
    TbsSkinDataLink FCtrlSkinData;
};

enum class TbsMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
// "Warning", "Error", "Information", "Confirm", and "" for a custom kind.
const char* bsMessageCaption(TbsMsgDlgType type);
// The eleven standard button captions, "&Yes" to "&Help"; nullptr past the end.
const char* bsButtonCaption(int index);
constexpr int bsButtonCaptionCount = 11;

}  // namespace corvelle
