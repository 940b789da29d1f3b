// The value, text and key rules of the numeric and spin edits. Portable: no platform headers.
#pragma once

#include <string>

namespace corvelle {

enum class TbsValueType { vtInteger = 0, vtFloat = 1 };

// Numeric edit: equal bounds mean no clamping.
double ClampNumericEditValue(double value, double minValue, double maxValue);
// Spin edit: both bounds 0 mean no clamping.
double ClampSpinEditValue(double value, double minValue, double maxValue);

// vtInteger: rounded half to even, plain decimal. vtFloat: fixed point with exactly decimals
// digits after decimalSeparator, 15 significant digits, no thousands separators.
std::string FormatNumericValue(double value, TbsValueType type, int decimals, char decimalSeparator);

// Text that is a complete number by the edits' rules (see IsAllowedNumericKey for typing).
bool IsNumberText(const std::string& text, TbsValueType type, char decimalSeparator);
// Parses text that passed IsNumberText. False when it still is no number the type can hold
// (for example "-" followed by the separator alone, or an integer too long for 64 bits).
bool ParseNumberText(const std::string& text, TbsValueType type, char decimalSeparator, double& value);
// Filter of a typed character given the current text: control characters except CR, '-',
// digits and (vtFloat) the separator; a second separator or a second '-' is refused.
bool IsAllowedNumericKey(char key, const std::string& text, TbsValueType type, char decimalSeparator);

}  // namespace corvelle
