// The spin edit: a painted frame with two step buttons around an inner numeric edit.
#pragma once

#include "NumericText.h"
#include "TbsSkinEdit.h"

namespace corvelle {

// Declared ahead because TbsSkinNumEdit keeps a reference to the spin edit before that class is
// defined.
class TbsSkinSpinEdit;

// The inner edit: filters keys by the value type and forwards arrows and wheel steps.
class TbsSkinNumEdit : public TbsCustomEdit {
public:
    // The inner edit keeps the spin edit it is built with in FSpin for its whole life, so the spin
    // edit must outlive it.
    TbsSkinNumEdit(TComponent* owner, TbsSkinSpinEdit& spin);
    TbsSkinData* MenuSkinData() override;
    void WndProc(TMessage& message) override;

protected:
    bool KeyDown(WORD& key, TShiftState shift) override;
    bool KeyUp(WORD& key, TShiftState shift) override;
    bool KeyPress(char& key) override;
    TColor EditTextColor() override;
    TColor EditBackColor() override;

private:
    TbsSkinSpinEdit& FSpin;
};

// Owns the inner edit through FEdit and keeps the value, its limits and the per-button hover and
// press state itself; the inline getters read these fields directly.
class TbsSkinSpinEdit : public TbsSkinCustomControl {
public:
    explicit TbsSkinSpinEdit(TComponent* owner);
    ~TbsSkinSpinEdit() override;

    double Value() const { return FValue; }
    void SetValue(double value);
    double MinValue() const { return FMinValue; }
    void SetMinValue(double value);
    double MaxValue() const { return FMaxValue; }
    void SetMaxValue(double value);
    double Increment() const { return FIncrement; }
    void SetIncrement(double value) { FIncrement = value; }
    int Decimal() const { return FDecimal; }
    // The int is narrowed to uint8_t, so values outside 0..255 wrap: 300 is kept as 44 and -1 as
    // 255.
    void SetDecimal(int value) { FDecimal = static_cast<uint8_t>(value); }
    TbsValueType ValueType() const { return FValueType; }
    void SetValueType(TbsValueType value);
    bool EditorEnabled() const { return FEditorEnabled; }
    void SetEditorEnabled(bool value) { FEditorEnabled = value; }
    int MaxLength() const;
    void SetMaxLength(int value);
    bool UseSkinSize() const { return FUseSkinSize; }
    void SetUseSkinSize(bool value);
    TbsSkinNumEdit& Edit() { return *FEdit; }

    TNotifyEvent OnChange;
    TKeyEvent OnEditKeyDown;
    TKeyPressEvent OnEditKeyPress;
    TKeyEvent OnEditKeyUp;
    TNotifyEvent OnEditEnter;
    TNotifyEvent OnEditExit;

    // Clamps against the current FMinValue and FMaxValue, which both start at 0.
    double ClampValue(double value) const { return ClampSpinEditValue(value, FMinValue, FMaxValue); }
    // Stepping reuses SetValue, so a step is treated like an assigned value; with FValue 5 and
    // FIncrement 1 it asks for 6.
    void StepUp() { SetValue(FValue + FIncrement); }
    void StepDown() { SetValue(FValue - FIncrement); }

    // Button 0 is the up button, 1 the down button.
    RECT ButtonRect(int index) const;
    // index must be 0 or 1: FButtons has two entries and is not range-checked here.
    bool ButtonHot(int index) const { return FButtons[index].Hot; }
    bool ButtonPressed(int index) const { return FButtons[index].Pressed; }
    int RepeatDirection() const { return FRepeatDirection; }  // 0 none, 1 down, 2 up
    bool RepeatTimerActive() const { return FTimerActive; }

    // Hovered, or the inner edit has the focus: the active picture and font colour.
    bool Active();
    // The inner edit's text and background colours now.
    TColor TextColor();
    // With no skin item loaded FSkin is empty and the system window colour is returned; otherwise
    // the colour kept in FSkinBackColor.
    TColor BackColor() const { return FSkin ? FSkinBackColor : clWindow; }

    void LoadSkinItem() override;
    void ForgetSkinItem() override;
    void ApplySkin() override;
    void SizeForSkin(int& width, int& height) override;
    void DrawDefault(TCanvas& canvas) override;
    void DrawSkinned(TCanvas& canvas) override;
    void WndProc(TMessage& message) override;

protected:
    // Gives the inner edit access to protected members such as EditTextChanged and SetEditText.
    friend class TbsSkinNumEdit;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseEnter() override;
    void MouseLeave() override;
    // Every move or resize re-runs LayoutEdit so the inner edit follows the new bounds.
    void BoundsChanged() override { LayoutEdit(); }
    void EnabledChanged() override;
    void DefaultFontChanged() override;
    void EditTextChanged();
    void LayoutEdit();
    void SetEditText(const std::string& text);

private:
    // Per-button state behind ButtonHot and ButtonPressed; both flags start false.
    struct Button {
        bool Hot = false;
        bool Pressed = false;
    };
    int ButtonAt(int x, int y) const;
    void StartTimer(UINT ms);
    void StopTimer();
    void StepInDirection(int direction);

    TbsSkinNumEdit* FEdit = nullptr;
    double FValue = 0;
    double FMinValue = 0, FMaxValue = 0;
    double FIncrement = 1.0;
    uint8_t FDecimal = 2;
    TbsValueType FValueType = TbsValueType::vtInteger;
    bool FEditorEnabled = true;
    bool FUseSkinSize = true;
    bool FChanging = false;
    bool FFromEdit = false;
    bool FSettingEdit = false;
    // Indexed as ButtonRect is: 0 up, 1 down.
    Button FButtons[2];
    // Both start at -1, outside the button indices 0 and 1.
    int FMouseButton = -1;    // under the pointer
    int FPressedButton = -1;  // held
    int FRepeatDirection = 0;
    bool FFirstDelay = false;
    bool FTimerActive = false;
    // Holds the loaded skin item; it is empty without one, which is what BackColor tests.
    std::optional<TbsDataSkinSpinEditControl> FSkin;
    TColor FSkinBackColor = clWindow;
};

}  // namespace corvelle
