// A name=value string table that localises the skinned frame, menus and dialogs.
// Portable: no platform headers.
#pragma once

#include <string>

#include "Classes.h"

namespace corvelle {

class TbsResourceStrData : public TObject {
public:
    TbsResourceStrData();  // filled with the built-in English lines

    const TStringList& ResStrings() const { return FResStrings; }
    void SetResStrings(const TStringList& lines) { FResStrings.Assign(lines); }
    int CharSet = 1;  // the platform's default character set

    // Text after the first "=" of the first line whose name matches ignoring case, or "".
    std::string GetResStr(const std::string& name) const;

private:
    TStringList FResStrings;
};

}  // namespace corvelle
