// Skinned labels: the standard label and the link label that opens its URL.
#pragma once

#include <functional>

#include "StdCtrls.h"
#include "TbsSkinControl.h"

namespace corvelle {

// A transparent label whose font comes from the skin section, or DefaultFont without one.
class TbsSkinStdLabel : public TCustomLabel {
public:
    explicit TbsSkinStdLabel(TComponent* owner);

    TbsSkinData* SkinData() const { return FSkinData.Get(); }
    void SetSkinData(TbsSkinData* data);
    const std::string& SkinDataName() const { return FSkinDataName; }
    void SetSkinDataName(const std::string& name);
    TFont& DefaultFont() { return FDefaultFont; }
    bool UseSkinFont() const { return FUseSkinFont; }
    void SetUseSkinFont(bool value);
    int SkinIndex() const { return FIndex; }

    virtual void LoadSkinItem();
    void WndProc(TMessage& message) override;

protected:
    void DoDrawText(RECT& r, UINT flags) override;
    // The font and colour the text is drawn with now.
    virtual void ChooseFont(TFont& font);

    std::string FSkinDataName = "stdlabel";
    int FIndex = -1;
    TFont FDefaultFont;
    bool FUseSkinFont = true;

private:
    TbsSkinDataLink FSkinData;
};

// A label that is always underlined, changes colour under the pointer and opens URL with the
// shell's "open" verb when clicked (after OnClick). An empty URL opens nothing.
class TbsSkinLinkLabel : public TbsSkinStdLabel {
public:
    explicit TbsSkinLinkLabel(TComponent* owner);

    const std::string& URL() const { return FURL; }
    void SetURL(const std::string& url) { FURL = url; }
    TColor DefaultActiveFontColor() const { return FDefaultActiveFontColor; }
    void SetDefaultActiveFontColor(TColor color);

    // Replaces the shell call (tests); nullptr restores it.
    static void SetShellOpen(std::function<void(const std::string& url)> open);

protected:
    void DoClick() override;
    void MouseEnter() override;
    void MouseLeave() override;
    void ChooseFont(TFont& font) override;

private:
    std::string FURL;
    TColor FDefaultActiveFontColor = 0xFF0000;
};

}  // namespace corvelle
