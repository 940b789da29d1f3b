// An edit holding a floating-point Value behind its text (counts, percentages).
#pragma once

#include "NumericText.h"
#include "TbsSkinEdit.h"

namespace corvelle {

// The locale's decimal separator (one character).
char bsDecimalSeparator();

// FValue holds the number; the text is derived from it by SetValue or parsed into it by Change.
class TbsSkinNumericEdit : public TbsSkinCustomEdit {
public:
    explicit TbsSkinNumericEdit(TComponent* owner);

    double Value() const { return FValue; }
    void SetValue(double value);
    double MinValue() const { return FMinValue; }
    // Changing a limit does not re-clamp the current Value or its text.
    void SetMinValue(double value) { FMinValue = value; }
    double MaxValue() const { return FMaxValue; }
    void SetMaxValue(double value) { FMaxValue = value; }
    double Increment() const { return FIncrement; }
    void SetIncrement(double value) { FIncrement = value; }
    int Decimal() const { return FDecimal; }
    // Stored as uint8_t, so the conversion wraps: 300 becomes 44.
    void SetDecimal(int value) { FDecimal = static_cast<uint8_t>(value); }
    TbsValueType ValueType() const { return FValueType; }
    // Changing the type does not reformat the current text.
    void SetValueType(TbsValueType value) { FValueType = value; }
    bool SupportUpDownKeys() const { return FSupportUpDownKeys; }
    void SetSupportUpDownKeys(bool value) { FSupportUpDownKeys = value; }

    double ClampValue(double value) const { return ClampNumericEditValue(value, FMinValue, FMaxValue); }
    bool IsNumberText(const std::string& text) const;

protected:
    void Change() override;
    bool KeyDown(WORD& key, TShiftState shift) override;
    bool FilterKey(char& key) override;

private:
    // Both limits start at 0.
    double FValue = 0;
    double FMinValue = 0, FMaxValue = 0;
    double FIncrement = 1.0;
    uint8_t FDecimal = 2;
    TbsValueType FValueType = TbsValueType::vtInteger;
    bool FSupportUpDownKeys = false;
    // Raised while SetValue writes text, so Change skips parsing.
    bool FSettingValue = false;
    // Raised while Change writes clamped text back, so that the nested Change does nothing.
    bool FRewriting = false;
};

}  // namespace corvelle
