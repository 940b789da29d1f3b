// File-type filters of the open dialog: "Text files|*.txt;*.doc|All files|*.*", pairs of a
// description and a mask separated by "|". Portable: no platform headers.
#pragma once

#include <string>
#include <vector>

namespace corvelle {

struct TFilterEntry {
    std::string Description;
    std::string Mask;
    bool operator==(const TFilterEntry&) const = default;
};

// The description/mask pairs of a filter, in order. A description left without a mask at the
// end is dropped; empty parts stay (an empty description or mask is still an entry).
std::vector<TFilterEntry> ParseFilter(const std::string& filter);

// Whether two filters are the same text, compared as file names (ASCII case ignored).
bool SameFilter(const std::string& a, const std::string& b);

}  // namespace corvelle
