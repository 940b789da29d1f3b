/*
 * Splits a "|"-separated filter into description and mask pairs by finding two bars at a time, and
 * compares filter texts ignoring ASCII case.
 */
#include "FilterList.h"

#include <algorithm>
#include <cctype>

namespace corvelle {

std::vector<TFilterEntry> ParseFilter(const std::string& filter) {
    std::vector<TFilterEntry> entries;
    size_t pos = 0;
    while (true) {
        size_t bar = filter.find('|', pos);
        if (bar == std::string::npos) break;  // a trailing description without its mask
        size_t next = filter.find('|', bar + 1);
        size_t end = next == std::string::npos ? filter.size() : next;
        // For "Text|*.txt|All|*.*", the first pass has bar 4 and next 10, giving {"Text",
        // "*.txt"}. The second pass starts at 11 and has bar 14 with no next bar, giving {"All",
        // "*.*"}.
        entries.push_back({filter.substr(pos, bar - pos), filter.substr(bar + 1, end - bar - 1)});
        if (next == std::string::npos) break;
        pos = next + 1;
    }
    return entries;
}

bool SameFilter(const std::string& a, const std::string& b) {
    // Sizes are compared first so std::equal never reads past the end of b. Characters reach
    // tolower as unsigned char.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

}  // namespace corvelle
