// Typed and assigned numeric-edit text: the rules never crash, and what they accept and
// format agrees with itself.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "NumericText.h"

using namespace corvelle;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    TbsValueType type = (data[0] & 1) ? TbsValueType::vtFloat : TbsValueType::vtInteger;
    char sep = (data[0] & 2) ? ',' : '.';
    int decimals = data[1] % 20;
    std::string text(reinterpret_cast<const char*>(data + 2), size - 2);

    // Typing the text key by key through the filter yields text the rules can parse or refuse.
    std::string typed;
    for (char ch : text)
        if (IsAllowedNumericKey(ch, typed, type, sep) && static_cast<unsigned char>(ch) >= 32) typed += ch;
    double v = 0;
    if (ParseNumberText(typed, type, sep, v)) {
        if (!IsNumberText(typed, type, sep) || !std::isfinite(v)) std::abort();
        // A formatted value is itself a number of the same type that parses back close to it.
        std::string shown = FormatNumericValue(v, type, decimals, sep);
        double back = 0;
        if (std::fabs(v) < 1e15) {
            if (!ParseNumberText(shown, type, sep, back)) std::abort();
            double tolerance = type == TbsValueType::vtInteger ? 0.5 : std::pow(10.0, -decimals) / 2 + std::fabs(v) * 1e-14;
            if (std::fabs(back - v) > tolerance + 1e-9) std::abort();
        }
    }
    (void)ClampSpinEditValue(v, -1, 1);
    (void)ClampNumericEditValue(v, 5, 5);
    return 0;
}
