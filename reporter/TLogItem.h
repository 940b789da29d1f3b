// Builds the numbered sections of a report's general part and aligns them.
// Portable: no platform headers.
#pragma once

#include <string>

namespace corvelle {

class TLogItem {
public:
    // Title line, ":" and a one-character rule (widened by Finish).
    void StartSection(const std::string& title);
    // Item numbers count every item, included or not, so they never close up.
    void AddItem(const std::string& label, const std::string& value, bool included);
    // Drops sections without items, lines up each section's ": " and sizes its rule.
    // Every line of the result ends with CR LF.
    std::string Finish() const;
    const std::string& Text() const { return FText; }

private:
    std::string FText;
    int FSection = 0;
    int FItem = 0;
};

}  // namespace corvelle
