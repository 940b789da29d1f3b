#include "TalvicDialogGeometry.h"

#include <algorithm>

#include "SysUtils.h"

namespace corvelle {

int TalvicStoredNumber(const std::string& text, int fallback, bool notNegative) {
    int value = 0;
    if (!TryStrToInt(Trim(text), value)) return fallback;
    return notNegative && value < 0 ? fallback : value;
}

TTalvicPlacement TalvicExpandedPlacement(const std::function<std::string(const char*)>& read, const TTalvicArea& work,
                                         int band, int minWidth, int minHeight) {
    const int workWidth = work.Right - work.Left, workHeight = work.Bottom - work.Top;
    TTalvicPlacement p;
    // Never below the minimum; no larger than the work area unless the minimum is.
    p.Width = std::max(std::min(TalvicStoredNumber(read("Width"), 640), workWidth), minWidth);
    p.Height = std::max(std::min(TalvicStoredNumber(read("Height"), 385), workHeight - band), minHeight);
    const int total = p.Height + band;
    const std::string left = read("Left"), top = read("Top");
    p.Left = TalvicStoredNumber(left, work.Left + (workWidth - p.Width) / 2);
    p.Top = TalvicStoredNumber(top, work.Top + (workHeight - total) / 2);
    // Wholly on the work area; its top-left corner wins when it is too small.
    p.Left = std::max(std::min(p.Left, work.Right - p.Width), work.Left);
    p.Top = std::max(std::min(p.Top, work.Bottom - total), work.Top);
    p.State = TalvicStoredNumber(read("WindowsState"), 1) == 3 ? 3 : 1;
    return p;
}

}  // namespace corvelle
