/*
 * Clamping, formatting, checking and parsing of the numeric and spin edits' values, plus their
 * per-keystroke filter. A typed key goes through IsAllowedNumericKey, and finished text goes
 * through IsNumberText and then ParseNumberText. The value is then clamped by the rule of the
 * edit's kind, and FormatNumericValue turns it back into text with the caller's decimal separator.
 */
#include "NumericText.h"

#include <cerrno>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace corvelle {

double ClampNumericEditValue(double value, double minValue, double maxValue) {
    // For example, bounds 5 and 5 return any value unchanged.
    if (minValue == maxValue) return value;
    if (value < minValue) return minValue;
    if (value > maxValue) return maxValue;
    return value;
}

double ClampSpinEditValue(double value, double minValue, double maxValue) {
    if (minValue == 0 && maxValue == 0) return value;
    if (value < minValue) return minValue;
    if (value > maxValue) return maxValue;
    return value;
}

std::string FormatNumericValue(double value, TbsValueType type, int decimals, char decimalSeparator) {
    char buf[400];
    // NaN and infinities get fixed words before any formatting.
    if (!std::isfinite(value)) return std::isnan(value) ? "NAN" : (value < 0 ? "-INF" : "INF");
    if (type == TbsValueType::vtInteger) {
        // Round half to even regardless of the current rounding mode; +0.0 drops a "-0".
        double r = value - std::floor(value) == 0.5 ? 2.0 * std::round(value / 2.0) : std::round(value);
        std::snprintf(buf, sizeof buf, "%.0f", r + 0.0);
        return buf;
    }
    if (decimals < 0) decimals = 0;
    if (decimals > 18) decimals = 18;
    // 15 significant digits first, then the fixed layout.
    std::snprintf(buf, sizeof buf, "%.14e", value);
    double rounded = std::strtod(buf, nullptr);
    std::snprintf(buf, sizeof buf, "%.*f", decimals, rounded + 0.0);
    std::string s = buf;
    // A value that rounds to zero shows no sign.
    if (!s.empty() && s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    for (char& ch : s)
        if (ch == '.') ch = decimalSeparator;
    return s;
}

bool IsNumberText(const std::string& text, TbsValueType type, char sep) {
    // Digits may go anywhere, '-' only first and once, and the separator (vtFloat only) once and
    // not first. So "-," passes here and is refused by ParseNumberText.
    if (text.empty() || text == "-") return false;
    bool isFloat = type == TbsValueType::vtFloat;
    int minus = 0, seps = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char ch = text[i];
        if (ch >= '0' && ch <= '9') continue;
        if (ch == '-') {
            if (i != 0 || ++minus > 1) return false;
            continue;
        }
        if (isFloat && ch == sep) {
            if (i == 0 || ++seps > 1) return false;
            continue;
        }
        return false;
    }
    return true;
}

bool ParseNumberText(const std::string& text, TbsValueType type, char sep, double& value) {
    if (!IsNumberText(text, type, sep)) return false;
    if (type == TbsValueType::vtInteger) {
        errno = 0;
        char* end = nullptr;
        long long v = std::strtoll(text.c_str(), &end, 10);
        // ERANGE refuses integers beyond 64 bits; the end checks refuse text strtoll did not
        // consume completely.
        if (errno == ERANGE || !end || *end != '\0' || end == text.c_str()) return false;
        value = static_cast<double>(v);
        return true;
    }
    std::string s = text;
    for (char& ch : s)
        if (ch == sep) ch = '.';
    bool digit = false;
    for (char ch : s) digit = digit || (ch >= '0' && ch <= '9');
    // Text such as "-," becomes "-." with no digit and is refused here.
    if (!digit) return false;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (!end || *end != '\0' || !std::isfinite(v)) return false;
    value = v;
    return true;
}

bool IsAllowedNumericKey(char key, const std::string& text, TbsValueType type, char sep) {
    unsigned char k = static_cast<unsigned char>(key);
    // Control characters such as backspace pass so editing keys keep working; only 13 (CR) is
    // refused. A '-' is allowed whenever the text has none yet, wherever the caret is.
    if (k < 32) return k != 13;
    if (key >= '0' && key <= '9') return true;
    if (key == '-') return text.find('-') == std::string::npos;
    if (type == TbsValueType::vtFloat && key == sep) return text.find(sep) == std::string::npos;
    return false;
}

}  // namespace corvelle
