// Banner and link choice for the promotional strip: up to three banners and four links from
// the "Settings" section of dbconfig.dat, one banner and two different links picked at random.
// Portable and free of the window, so the choice can be tested with a fixed random source.
#pragma once

#include <functional>
#include <string>

namespace corvelle {

// Reads one key of section "Settings"; a key that cannot be read may throw (it reads as empty).
using TConfigReader = std::function<std::string(const std::string& key)>;
// Uniform choice in 0 .. count - 1 (count >= 1).
using TRandomPick = std::function<int(int count)>;

struct TBannerRotation {
    std::string BannerPath;  // configured name: its extension names the image format
    std::string BannerURL;   // opened by a click on the banner; empty: normal cursor, no action
    int BannerNumber = 0;    // k of "dbimg<k>.dat" among the configured banners, 0 for none
    std::string Link1URL, Link1Name;
    std::string Link2URL, Link2Name;
};

TBannerRotation ChooseBannerAndLinks(const TConfigReader& read, const TRandomPick& pick);

// A generator seeded from the clock, as the window uses it.
TRandomPick ClockSeededPick();

// programDirectory + "dbimg" + number + ".dat" (the directory ends in a separator).
std::string BannerImageFileName(const std::string& programDirectory, int number);

// The strip is shown only for a chosen banner whose image file exists.
bool BannerStripVisible(const TBannerRotation& rotation, const std::string& programDirectory);

// Whether the banner goes to the animated view: its file name contains ".gif" in any case.
bool IsGIFBanner(const std::string& bannerPath);

}  // namespace corvelle
