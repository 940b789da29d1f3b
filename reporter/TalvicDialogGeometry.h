// Where the expanded error dialog opens, from the values kept in its geometry file. The file
// is the user's and may be damaged: a value that is not a number takes its default, a size is
// never below the dialog's minimum, and the dialog always lands on the work area.
// Portable: no platform headers.
#pragma once

#include <functional>
#include <string>

namespace corvelle {

struct TTalvicArea {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

struct TTalvicPlacement {
    int Left = 0, Top = 0;
    int Width = 0;
    int Height = 0;  // as stored: the window's height without the band below the buttons
    int State = 1;   // 1 normal, 3 maximised
};

// read(key) gives the stored text, "" when the key is absent. band: the height of the band
// below the buttons; minWidth and minHeight: the smallest window (minHeight without the band).
TTalvicPlacement TalvicExpandedPlacement(const std::function<std::string(const char*)>& read, const TTalvicArea& work,
                                         int band, int minWidth, int minHeight);

// A stored size or position: its integer value, fallback when it is not a number or, with
// notNegative, below 0 (list column widths).
int TalvicStoredNumber(const std::string& text, int fallback, bool notNegative = false);

}  // namespace corvelle
