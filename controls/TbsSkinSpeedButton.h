// Tool-bar buttons: flat, never focused, drawn from a button section ("toolbutton"), with a
// glyph that greys when disabled and a hint shown after the pointer rests on the button.
#pragma once

#include "TbsSkinButton.h"

namespace corvelle {

class TbsSkinSpeedButton : public TbsSkinButton {
public:
    explicit TbsSkinSpeedButton(TComponent* owner);

    const std::string& Hint() const { return FHint; }
    void SetHint(std::string hint);
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool value);

    // A click as the mouse gives it (also for tests).
    void Click() { ButtonClick(); }

    void DrawDefault(TCanvas& canvas) override;

protected:
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseLeave() override;
    void EnabledChanged() override;

private:
    std::string FHint;
    bool FShowHint = false;
};

}  // namespace corvelle
