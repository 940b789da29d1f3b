/*
 * Builds report text section by section in FText and lays it out only in Finish. Finish splits the
 * text into lines, treats the lines between empty ones as a section and rewrites each section.
 * Items added before any StartSection are numbered in section 0.
 */
#include "TLogItem.h"

#include <algorithm>
#include <vector>

#include "SysUtils.h"

namespace corvelle {

void TLogItem::StartSection(const std::string& title) {
    FSection++;
    FItem = 0;
    if (!FText.empty()) FText += "\r\n\r\n";
    FText += title + ":\r\n-";
}

void TLogItem::AddItem(const std::string& label, const std::string& value, bool included) {
    FItem++;
    // Excluded items still use up a number, so skipping the second item gives 1.1 and then 1.3.
    if (included) FText += Format("\r\n  %d.%d %s: %s", FSection, FItem, label.c_str(), value.c_str());
}

std::string TLogItem::Finish() const {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        size_t br = FText.find("\r\n", start);
        lines.push_back(FText.substr(start, br - start));
        if (br == std::string::npos) break;
        start = br + 2;
    }
    // An empty line at the end makes the last section close the same way as the others.
    lines.emplace_back();

    std::vector<std::string> out;
    size_t i = 0;
    while (i < lines.size()) {
        if (lines[i].empty()) {
            out.push_back(lines[i++]);
            continue;
        }
        size_t end = i;
        while (end < lines.size() && !lines[end].empty()) end++;
        // [i] title, [i + 1] rule, then the items up to the empty line at [end].
        if (end - i <= 2) {
            i = end + 1;  // the section and the empty line after it
            continue;
        }
        size_t column = 0;
        for (size_t k = i; k < end; k++) {
            size_t colon = lines[k].find(": ");
            if (colon != std::string::npos) column = std::max(column, colon);
        }
        size_t longest = 0;
        for (size_t k = i; k < end; k++) {
            if (k >= i + 2) {
                size_t colon = lines[k].find(": ");
                // Labels are padded before the colon. With "1.1 Ab: x" and "1.2 Abcd: y" the first
                // line gets two spaces, so both colons sit at column 8.
                if (colon != std::string::npos && colon < column) lines[k].insert(colon, column - colon, ' ');
            }
            if (k != i + 1) longest = std::max(longest, lines[k].size());
        }
        // The rule is as long as the longest title or item line, and at least one dash.
        lines[i + 1] = std::string(std::max<size_t>(longest, 1), '-');
        for (size_t k = i; k < end; k++) out.push_back(lines[k]);
        i = end;
    }
    if (!out.empty()) out.pop_back();  // the empty line added above
    std::string text;
    for (const auto& line : out) text += line + "\r\n";
    return text;
}

}  // namespace corvelle
