// Panels and group boxes: containers with a border, an optional caption strip with a check
// box or roll-up arrow, and a glyph.
#pragma once

#include "TbsSkinControl.h"

namespace corvelle {

enum class TbsSkinBorderStyle { bvFrame = 0, bvRaised = 1, bvLowered = 2, bvNone = 3 };
enum class TbsSkinPanelNumGlyphs { One = 1, Two = 2 };

class TbsSkinPanel : public TbsSkinCustomControl {
public:
    explicit TbsSkinPanel(TComponent* owner);

    TbsSkinBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TbsSkinBorderStyle value);
    bool CaptionMode() const { return FCaptionMode; }
    void SetCaptionMode(bool value);
    int DefaultCaptionHeight() const { return FDefaultCaptionHeight; }
    void SetDefaultCaptionHeight(int value);
    TAlignment DefaultAlignment() const { return FDefaultAlignment; }
    void SetDefaultAlignment(TAlignment value);
    TBitmap& Glyph() { return FGlyph; }
    int NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int value);
    int Spacing() const { return FSpacing; }
    void SetSpacing(int value);
    bool CheckedMode() const { return FCheckedMode; }
    void SetCheckedMode(bool value);
    bool Checked() const { return FChecked; }
    void SetChecked(bool value);
    bool AutoEnabledControls() const { return FAutoEnabledControls; }
    void SetAutoEnabledControls(bool value) { FAutoEnabledControls = value; }
    bool RollUpMode() const { return FRollUpMode; }
    void SetRollUpMode(bool value);
    bool RollUpState() const { return FRollUpState; }
    void SetRollUpState(bool value);
    int RealHeight() const { return FRealHeight; }

    TNotifyEvent OnChecked;
    TNotifyEvent OnChangeRollUpState;

    // Client area for children: inside the border and below the caption strip.
    RECT PanelClientRect();
    // The caption strip (empty when there is none).
    RECT CaptionRect();

    void LoadSkinItem() override;
    void ForgetSkinItem() override;
    void ApplySkin() override;
    void DrawDefault(TCanvas& canvas) override;
    void DrawSkinned(TCanvas& canvas) override;

protected:
    void AlignControls(RECT& clientRect) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void TextChanged() override { Invalidate(); }
    void DrawCaptionText(TCanvas& canvas, const RECT& r, TFont& font, TAlignment alignment);
    // The panel look of the section, when it is one.
    std::optional<TbsDataSkinPanelControl> FSkin;

    TbsSkinBorderStyle FBorderStyle = TbsSkinBorderStyle::bvFrame;
    bool FCaptionMode = false;
    int FDefaultCaptionHeight = 22;
    TAlignment FDefaultAlignment = TAlignment::taLeftJustify;
    TBitmap FGlyph;
    int FNumGlyphs = 1;
    int FSpacing = 2;
    bool FCheckedMode = false;
    bool FChecked = false;
    bool FAutoEnabledControls = true;
    bool FRollUpMode = false;
    bool FRollUpState = false;
    int FRealHeight = -1;
};

// A panel with section "groupbox" and the caption strip on.
class TbsSkinGroupBox : public TbsSkinPanel {
public:
    explicit TbsSkinGroupBox(TComponent* owner);
};

}  // namespace corvelle
