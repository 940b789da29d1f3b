// The expanded error dialog's placement from a geometry file that may be damaged.
#include "TalvicDialogGeometry.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace corvelle;

namespace {

// A 1024 x 738 work area below a 30-pixel bar; band 20; the dialog is at least 250 x 180.
const TTalvicArea Work{0, 30, 1024, 768};
// The band is passed as its own argument. The expected values below show it taken off the usable
// height, so a dialog may reach down only to 748 and be at most 718 tall.
constexpr int Band = 20, MinWidth = 250, MinHeight = 180;

// One stored-file scenario. Stored maps key names to their raw text, a key left out reads as an
// empty string, and Expected holds Left, Top, Width, Height and State.
struct TPlacementCase {
    const char* Name;
    std::map<std::string, std::string> Stored;
    TTalvicPlacement Expected;
};

}  // namespace

TEST(DialogGeometry, StoredValuesThatAreDamagedGiveAUsableDialogOnTheWorkArea) {
    // Centring traced: left is (1024 - 640) / 2 = 192 and top is 30 + (738 - 20 - 385) / 2 = 196.
    // In "off the right" the window is pulled back to 1024 - 300 = 724 and 748 - 200 = 548. In
    // "far away" it goes to 1024 - 250 = 774, and its top clamps to 30.
    const TPlacementCase cases[] = {
        {"nothing stored: 640 x 385 centred", {}, {192, 196, 640, 385, 1}},
        {"values kept", {{"Width", "700"}, {"Height", "400"}, {"Left", "20"}, {"Top", "40"}, {"WindowsState", "3"}},
         {20, 40, 700, 400, 3}},
        {"width not a number takes 640", {{"Width", "abc"}, {"Left", "10"}, {"Top", "50"}}, {10, 50, 640, 385, 1}},
        {"height not a number takes 385", {{"Height", "12px"}, {"Left", "10"}, {"Top", "50"}}, {10, 50, 640, 385, 1}},
        {"empty values take the defaults", {{"Width", " "}, {"Height", ""}}, {192, 196, 640, 385, 1}},
        {"negative height: the minimum", {{"Height", "-50"}, {"Left", "10"}, {"Top", "50"}}, {10, 50, 640, 180, 1}},
        {"tiny width: the minimum", {{"Width", "112"}, {"Left", "10"}, {"Top", "50"}}, {10, 50, 250, 385, 1}},
        {"larger than the work area: the work area", {{"Width", "5000"}, {"Height", "5000"}}, {0, 30, 1024, 718, 1}},
        {"negative position: moved onto the work area", {{"Left", "-300"}, {"Top", "-200"}}, {0, 30, 640, 385, 1}},
        {"below the bar: moved under it", {{"Left", "100"}, {"Top", "10"}}, {100, 30, 640, 385, 1}},
        {"off the right and bottom: moved back",
         {{"Left", "900"}, {"Top", "700"}, {"Width", "300"}, {"Height", "200"}},
         {724, 548, 300, 200, 1}},
        {"a combination far away", {{"Left", "99999"}, {"Top", "-99999"}, {"Width", "-7"}, {"Height", "x"}},
         {774, 30, 250, 385, 1}},
        {"overflowing numbers take the defaults", {{"Width", "99999999999"}, {"Left", "1e9"}}, {192, 196, 640, 385, 1}},
        {"unknown state opens normal", {{"WindowsState", "6"}}, {192, 196, 640, 385, 1}},
        {"state not a number opens normal", {{"WindowsState", "max"}}, {192, 196, 640, 385, 1}},
    };
    for (const TPlacementCase& c : cases) {
        // Acts as the geometry file: the placement function pulls each key through this reader, so
        // a key missing from the case yields an empty string.
        const auto read = [&c](const char* key) {
            auto it = c.Stored.find(key);
            return it == c.Stored.end() ? std::string() : it->second;
        };
        // Work area, band and minimums are the same for every case, so only the stored text
        // changes the result.
        const TTalvicPlacement p = TalvicExpandedPlacement(read, Work, Band, MinWidth, MinHeight);
        EXPECT_EQ(p.Left, c.Expected.Left) << c.Name;
        EXPECT_EQ(p.Top, c.Expected.Top) << c.Name;
        EXPECT_EQ(p.Width, c.Expected.Width) << c.Name;
        EXPECT_EQ(p.Height, c.Expected.Height) << c.Name;
        EXPECT_EQ(p.State, c.Expected.State) << c.Name;
    }
}

// With the third argument a negative number falls back to the default, while zero is still
// accepted. Without that argument, a negative number is returned as it is.
TEST(DialogGeometry, StoredNumbers) {
    EXPECT_EQ(TalvicStoredNumber("137", 80), 137);
    EXPECT_EQ(TalvicStoredNumber(" 42 ", 80), 42);
    EXPECT_EQ(TalvicStoredNumber("wide", 80), 80);
    EXPECT_EQ(TalvicStoredNumber("", 80), 80);
    EXPECT_EQ(TalvicStoredNumber("-5", 80), -5);
    EXPECT_EQ(TalvicStoredNumber("-5", 80, true), 80);
    EXPECT_EQ(TalvicStoredNumber("0", 80, true), 0);
}
