/*
 * An edit whose number lives in FValue while its text follows it. SetValue clamps the number, then
 * writes formatted text with FSettingValue raised so that Change does not parse it back. Typed
 * text is parsed in Change and clamped, and if clamping altered it the text is rewritten under
 * FRewriting. FilterKey refuses characters the type cannot hold, and the arrow keys step by
 * Increment.
 */
#include "TbsSkinNumericEdit.h"

#include "Clipbrd.h"

namespace corvelle {

char bsDecimalSeparator() {
    char buf[8] = {};
    // The returned count includes the terminating null, so more than 1 means at least one
    // character. A longer separator contributes only its first character; failure falls back to
    // '.'.
    if (::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buf, sizeof buf) > 1 && buf[0]) return buf[0];
    return '.';
}

TbsSkinNumericEdit::TbsSkinNumericEdit(TComponent* owner) : TbsSkinCustomEdit(owner) {
    // The initial "0" matches FValue 0 and is not parsed.
    FSettingValue = true;
    SetText("0");
    FSettingValue = false;
}

bool TbsSkinNumericEdit::IsNumberText(const std::string& text) const {
    return corvelle::IsNumberText(text, FValueType, bsDecimalSeparator());
}

void TbsSkinNumericEdit::SetValue(double value) {
    FValue = ClampValue(value);
    FSettingValue = true;
    // The flag is reset on failure too, or later typing would never be parsed.
    try {
        SetText(FormatNumericValue(FValue, FValueType, FDecimal, bsDecimalSeparator()));
    } catch (...) {
        FSettingValue = false;
        throw;
    }
    FSettingValue = false;
}

void TbsSkinNumericEdit::Change() {
    // The nested Change caused by the rewrite returns at once, without the base Change; the outer
    // call raises it only once.
    if (FRewriting) return;
    if (!FSettingValue) {
        double v;
        // Text that is no number (or none this type can hold) leaves Value alone.
        if (ParseNumberText(Text(), FValueType, bsDecimalSeparator(), v)) {
            double c = ClampValue(v);
            if (c != FValue) FValue = c;
            // Example: if ClampValue turns a typed 150 into 100, the text is replaced by the
            // formatted 100.
            if (c != v) {
                FRewriting = true;
                try {
                    SetText(FormatNumericValue(c, FValueType, FDecimal, bsDecimalSeparator()));
                } catch (...) {
                    FRewriting = false;
                    throw;
                }
                FRewriting = false;
            }
        }
    }
    TbsSkinCustomEdit::Change();
}

bool TbsSkinNumericEdit::KeyDown(WORD& key, TShiftState shift) {
    if (TbsSkinCustomEdit::KeyDown(key, shift)) return true;
    if (FSupportUpDownKeys && (key == VK_UP || key == VK_DOWN)) {
        // SetValue clamps, so stepping past a limit stops at the clamped result. Example: Value 5
        // with Increment 1 and Up calls SetValue(6).
        SetValue(key == VK_UP ? FValue + FIncrement : FValue - FIncrement);
        return true;
    }
    return false;
}

bool TbsSkinNumericEdit::FilterKey(char& key) {
    // Allowed keys return false and pass on; any other key beeps, is zeroed and counts as handled.
    if (IsAllowedNumericKey(key, Text(), FValueType, bsDecimalSeparator())) return false;
    Beep();
    key = 0;
    return true;
}

}  // namespace corvelle
