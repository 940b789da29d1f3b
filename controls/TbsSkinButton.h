// The skinned push button: click on release over the button, group (toggle) buttons, repeat
// mode, default and cancel buttons, accelerators, glyphs.
#pragma once

#include "TbsSkinControl.h"

namespace corvelle {

enum class TbsButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

class TbsSkinButton : public TbsSkinCustomControl {
public:
    explicit TbsSkinButton(TComponent* owner);
    ~TbsSkinButton() override;

    bool CanFocused() const { return FCanFocused; }
    void SetCanFocused(bool value);
    bool Default() const { return FDefault; }
    void SetDefault(bool value);
    bool Cancel() const { return FCancel; }
    void SetCancel(bool value) { FCancel = value; }
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult value) { FModalResult = value; }
    bool Down() const { return FDown; }
    void SetDown(bool value);
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int value);
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool value) { FAllowAllUp = value; }
    bool RepeatMode() const { return FRepeatMode; }
    void SetRepeatMode(bool value) { FRepeatMode = value; }
    int RepeatInterval() const { return FRepeatInterval; }
    void SetRepeatInterval(int value) { FRepeatInterval = value; }
    TBitmap& Glyph() { return FGlyph; }
    int NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int value);
    TbsButtonLayout Layout() const { return FLayout; }
    void SetLayout(TbsButtonLayout value);
    int Margin() const { return FMargin; }
    void SetMargin(int value);
    int Spacing() const { return FSpacing; }
    void SetSpacing(int value);

    bool Hot() const { return FHot; }
    bool RepeatTimerActive() const { return FRepeatTimer; }
    // What a click does: modal result to the form (focusable buttons), then OnClick.
    void ButtonClick();

    // Morphing between the normal and the active picture (skins whose section asks for it).
    double MorphFactor() const { return FMorphKf; }
    bool MorphTimerActive() const { return FMorphTimer; }
    // The skin picture the button shows now (empty while morphing or without a skin), and
    // the colour of its caption.
    TSkinRect SkinPictureRect() const;
    TColor SkinTextColor() const;

    void LoadSkinItem() override;
    void ForgetSkinItem() override;
    void ApplySkin() override;
    void DrawDefault(TCanvas& canvas) override;
    void DrawSkinned(TCanvas& canvas) override;
    void WndProc(TMessage& message) override;

protected:
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseEnter() override;
    void MouseLeave() override;
    bool KeyDown(WORD& key, TShiftState shift) override;
    bool KeyUp(WORD& key, TShiftState shift) override;
    bool WantsKey(WORD key) override { return FCanFocused && key == VK_RETURN; }
    void DoExit() override;
    void TextChanged() override { Invalidate(); }
    void EnabledChanged() override;
    // The button the form's Enter clicks: Default, or a focused focusable button.
    bool IsActiveDefault();
    // Glyph cell (1-based) for the current state.
    int GlyphNumber() const;
    // Draws glyph and caption into r (already offset when pressed).
    void DrawGlyphAndText(TCanvas& canvas, RECT r, const TFont& font, TColor textColor);
    // Whether the button looks pressed now.
    virtual bool ShowsDown() const;
    // Pixels at the right end kept free of glyph and caption (a part drawn there by a subclass).
    virtual int ContentInsetRight() const { return 0; }
    // A disabled button with a single glyph cell shows it greyed (tool buttons).
    bool FGreyDisabledGlyph = false;

private:
    enum class TSkinState { Normal, Active, Down, Disabled };
    TSkinState ChooseSkinState() const;
    TSkinRect SourceFor(TSkinState state) const;
    TColor ColorFor(TSkinState state) const;
    // One state's picture with its caption.
    void DrawSkinState(TCanvas& canvas, TSkinState state);
    bool Morphs() const;
    bool MorphInProgress() const { return Morphs() && Enabled() && FMorphKf > 0 && FMorphKf < 1; }
    // Moves the morph toward the look of the current state (or just repaints without morphing).
    void UpdateLook();
    void StopMorph();
    void StartRepeat();
    void StopRepeat();
    void ReleaseGroup();

    bool FCanFocused = true;
    bool FDefault = false;
    bool FCancel = false;
    TModalResult FModalResult = 0;
    bool FDown = false;
    int FGroupIndex = 0;
    bool FAllowAllUp = false;
    bool FRepeatMode = false;
    int FRepeatInterval = 100;
    TBitmap FGlyph;
    int FNumGlyphs = 1;
    TbsButtonLayout FLayout = TbsButtonLayout::blGlyphLeft;
    int FMargin = -1;
    int FSpacing = 1;
    bool FHot = false;
    bool FMouseHeld = false;
    bool FWasDownAtPress = false;
    bool FRepeatTimer = false;
    std::optional<TbsDataSkinButtonControl> FSkin;
    double FMorphKf = 0;
    bool FMorphTimer = false;
};

}  // namespace corvelle
