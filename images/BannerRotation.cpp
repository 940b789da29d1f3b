/*
 * Picks one banner and up to two different links from numbered configuration keys, using an
 * injected key reader and random source, and answers the window's questions about the chosen
 * banner. ChooseBannerAndLinks first gathers the non-empty entries and then asks pick for indices
 * into them. ClockSeededPick supplies the clock-seeded random source. BannerStripVisible relies on
 * BannerImageFileName, so both depend on BannerNumber being the 1-based position among the
 * configured banners.
 */
#include "BannerRotation.h"

#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "SysUtils.h"

namespace corvelle {

namespace {

// Any exception the reader throws, of any type, turns into an empty string, which the callers
// treat as "not configured".
std::string ReadGuarded(const TConfigReader& read, const std::string& key) {
    try {
        return read(key);
    } catch (...) {
        return std::string();
    }
}

}  // namespace

TBannerRotation ChooseBannerAndLinks(const TConfigReader& read, const TRandomPick& pick) {
    TBannerRotation r;
    std::vector<std::string> paths, urls;
    for (int i = 1; i <= 3; ++i) {
        std::string path = ReadGuarded(read, "BannerPath" + IntToStr(i));
        // Empty slots are skipped and the list closes up. With only BannerPath2 and BannerPath3
        // set, a pick of 0 gives BannerPath2 with BannerNumber 1. An empty URL is still pushed,
        // which keeps urls aligned with paths.
        if (path.empty()) continue;
        paths.push_back(path);
        urls.push_back(ReadGuarded(read, "BannerURL" + IntToStr(i)));
    }
    if (!paths.empty()) {
        int b = pick(static_cast<int>(paths.size()));
        r.BannerURL = urls.at(static_cast<size_t>(b));
        r.BannerPath = paths.at(static_cast<size_t>(b));
        r.BannerNumber = b + 1;
    }

    std::vector<std::string> linkUrls, linkNames;
    for (int i = 1; i <= 4; ++i) {
        std::string url = ReadGuarded(read, "Link" + IntToStr(i) + "URL");
        if (url.empty()) continue;
        linkUrls.push_back(url);
        linkNames.push_back(ReadGuarded(read, "Link" + IntToStr(i) + "Name"));
    }
    if (!linkUrls.empty()) {
        // The second link is picked from what is left after the first is erased, so the two links
        // always differ. For example, with four URLs and picks 2 then 2, Link1 is Link3 and Link2
        // is Link4. With one configured link, Link2 stays empty.
        size_t c = static_cast<size_t>(pick(static_cast<int>(linkUrls.size())));
        r.Link1URL = linkUrls.at(c);
        r.Link1Name = linkNames[c];
        linkUrls.erase(linkUrls.begin() + static_cast<long>(c));
        linkNames.erase(linkNames.begin() + static_cast<long>(c));
        if (!linkUrls.empty()) {
            size_t d = static_cast<size_t>(pick(static_cast<int>(linkUrls.size())));
            r.Link2URL = linkUrls.at(d);
            r.Link2Name = linkNames[d];
        }
    }
    return r;
}

TRandomPick ClockSeededPick() {
    // The engine is held by shared_ptr so every copy of the returned function advances the same
    // generator state. The seed is the clock tick count truncated to result_type.
    auto engine = std::make_shared<std::mt19937>(
        static_cast<std::mt19937::result_type>(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
    // count must be at least 1, because the range is 0 .. count - 1.
    return [engine](int count) { return std::uniform_int_distribution<int>(0, count - 1)(*engine); };
}

std::string BannerImageFileName(const std::string& programDirectory, int number) {
    return programDirectory + "dbimg" + IntToStr(number) + ".dat";
}

bool BannerStripVisible(const TBannerRotation& rotation, const std::string& programDirectory) {
    // An unchosen banner (empty path) returns false without touching the file system.
    return !rotation.BannerPath.empty() && FileExists(BannerImageFileName(programDirectory, rotation.BannerNumber));
}

bool IsGIFBanner(const std::string& bannerPath) {
    // This is a substring test on the name part only. A directory containing ".gif" does not
    // count, but "a.gif.png" does.
    return LowerCase(ExtractFileName(bannerPath)).find(".gif") != std::string::npos;
}

}  // namespace corvelle
