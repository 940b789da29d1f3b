/*
 * Tests banner and link selection from a Settings section, which ChooseBannerAndLinks reads
 * through an injected key reader and random pick. Settings builds the reader from a map.
 * ScriptedPick returns scripted picks and records each count it was asked for, so tests check both
 * the chosen entries and how many candidates each draw saw. Further tests check the clock-seeded
 * pick's spread and the file-based helpers for strip visibility, image file naming and GIF
 * detection.
 */
#include "BannerRotation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "SysUtils.h"

using namespace corvelle;

namespace {

// A "Settings" section as key -> value; missing keys read as empty.
TConfigReader Settings(std::map<std::string, std::string> values) {
    // The map is moved into the lambda, so the reader owns its data after Settings returns.
    return [values = std::move(values)](const std::string& key) {
        auto it = values.find(key);
        return it == values.end() ? std::string() : it->second;
    };
}

// Hands out the given picks in order and records the counts it was asked for.
struct ScriptedPick {
    std::vector<int> Picks;
    std::vector<int> Counts = {};
    TRandomPick Fn() {
        // The function captures this, so the ScriptedPick must outlive it. Picks.at throws
        // std::out_of_range if more draws happen than were scripted, which fails the test.
        return [this](int count) {
            Counts.push_back(count);
            int p = Picks.at(Counts.size() - 1);
            return p;
        };
    }
};

}  // namespace

TEST(BannerRotation, BannersAreNumberedAmongTheConfiguredOnes) {
    struct Case {
        const char* Name;
        std::map<std::string, std::string> Settings;
        int Pick;
        std::string Path, URL;
        int Number;
    };
    // Pick is the scripted index and Number is the 1-based position among banners that have a
    // path, not the key number. For example, with keys 1 and 3, pick 1 selects key 3 as number 2.
    const Case cases[] = {
        {"no banner", {{"AppName", "My Checker"}}, -1, "", "", 0},
        {"only the second key", {{"BannerPath2", "ad.gif"}, {"BannerURL2", "http://b"}}, 0, "ad.gif", "http://b", 1},
        {"url without path is ignored", {{"BannerURL1", "http://a"}, {"BannerPath3", "c.jpg"}}, 0, "c.jpg", "", 1},
        {"third of three", {{"BannerPath1", "a.bmp"}, {"BannerPath2", "b.gif"}, {"BannerPath3", "c.jpg"}, {"BannerURL3", "u3"}},
         2, "c.jpg", "u3", 3},
        {"second of two with a gap", {{"BannerPath1", "a.bmp"}, {"BannerPath3", "c.jpg"}, {"BannerURL3", "u3"}}, 1, "c.jpg", "u3", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ScriptedPick pick{{c.Pick}};
        TBannerRotation r = ChooseBannerAndLinks(Settings(c.Settings), pick.Fn());
        EXPECT_EQ(r.BannerPath, c.Path);
        EXPECT_EQ(r.BannerURL, c.URL);
        EXPECT_EQ(r.BannerNumber, c.Number);
        // With no banner configured no draw happens at all; otherwise exactly one draw is made.
        EXPECT_EQ(pick.Counts.size(), c.Pick < 0 ? 0u : 1u);
    }
}

TEST(BannerRotation, Links) {
    // No links: both labels empty. One link: first label only. Two links: both, different.
    {
        ScriptedPick pick;
        // A name without a URL is no link, so no draw is asked for.
        TBannerRotation r = ChooseBannerAndLinks(Settings({{"Link1Name", "no url"}}), pick.Fn());
        EXPECT_EQ(r.Link1URL + r.Link1Name + r.Link2URL + r.Link2Name, "");
    }
    {
        ScriptedPick pick{{0}};
        TBannerRotation r = ChooseBannerAndLinks(Settings({{"Link3URL", "http://c"}}), pick.Fn());
        EXPECT_EQ(r.Link1URL, "http://c");
        EXPECT_EQ(r.Link1Name, "");
        EXPECT_EQ(r.Link2URL, "");
        // Even a single link takes a draw, over a count of 1.
        EXPECT_EQ(pick.Counts, std::vector<int>{1});
    }
    {
        // Picks 1 then 1 among what remains: links 2 and then 4 (of 1, 2, 4).
        ScriptedPick pick{{1, 1}};
        auto settings = Settings({{"Link1URL", "u1"}, {"Link1Name", "n1"}, {"Link2URL", "u2"}, {"Link2Name", "n2"},
                                  {"Link4URL", "u4"}, {"Link4Name", "n4"}});
        TBannerRotation r = ChooseBannerAndLinks(settings, pick.Fn());
        EXPECT_EQ(r.Link1URL, "u2");
        EXPECT_EQ(r.Link1Name, "n2");
        EXPECT_EQ(r.Link2URL, "u4");
        EXPECT_EQ(r.Link2Name, "n4");
        // The second count of 2 shows that the first chosen link is excluded from the second draw.
        EXPECT_EQ(pick.Counts, (std::vector<int>{3, 2}));
    }
}

// A reader that throws for a key counts as an empty value: banner 1 drops out, so banner 2 becomes
// number 1.
TEST(BannerRotation, UnreadableKeyReadsAsEmpty) {
    TConfigReader read = [](const std::string& key) -> std::string {
        if (key == "BannerPath1" || key == "Link1URL") throw EReadError("Stream read error");
        if (key == "BannerPath2") return "b.gif";
        if (key == "Link2URL") return "u2";
        return "";
    };
    ScriptedPick pick{{0, 0}};
    TBannerRotation r = ChooseBannerAndLinks(read, pick.Fn());
    EXPECT_EQ(r.BannerPath, "b.gif");
    EXPECT_EQ(r.BannerNumber, 1);
    EXPECT_EQ(r.Link1URL, "u2");
}

TEST(BannerRotation, ClockSeededPickIsUniformAndTwoLinksDiffer) {
    TRandomPick pick = ClockSeededPick();
    std::map<int, int> seen;
    // Over 3000 draws with a count of 3, each value is expected about 1000 times.
    for (int i = 0; i < 3000; ++i) ++seen[pick(3)];
    ASSERT_EQ(seen.size(), 3u);
    for (auto [value, count] : seen) {
        EXPECT_GE(value, 0);
        EXPECT_LT(value, 3);
        EXPECT_GT(count, 800);  // 1000 expected; 800 is far beyond chance for a uniform pick
    }
    auto settings = Settings({{"Link1URL", "a"}, {"Link2URL", "b"}});
    std::set<std::string> firsts;
    for (int i = 0; i < 200; ++i) {
        // The same pick is reused across runs. With two links, both slots are always filled with
        // different URLs, and over 200 runs each link comes first at least once.
        TBannerRotation r = ChooseBannerAndLinks(settings, pick);
        EXPECT_NE(r.Link1URL, r.Link2URL);
        EXPECT_FALSE(r.Link2URL.empty());
        firsts.insert(r.Link1URL);
    }
    EXPECT_EQ(firsts.size(), 2u);
}

TEST(BannerRotation, StripVisibilityAndViewChoice) {
    namespace fs = std::filesystem;
    // The address of a local variable makes the directory name differ between concurrent runs.
    fs::path dir = fs::temp_directory_path() / ("corvelle-banner-" + std::to_string(reinterpret_cast<uintptr_t>(&dir)));
    fs::create_directories(dir);
    std::string programDir = dir.string() + "/";
    // Only banner 1's image file exists, so number 2 counts as missing.
    std::ofstream(dir / "dbimg1.dat") << "GIF89a";

    TBannerRotation present;
    present.BannerPath = "c:\\x\\Ad.GIF";
    present.BannerNumber = 1;
    TBannerRotation missing = present;
    missing.BannerNumber = 2;
    EXPECT_EQ(BannerImageFileName(programDir, 2), programDir + "dbimg2.dat");
    EXPECT_TRUE(BannerStripVisible(present, programDir));
    EXPECT_FALSE(BannerStripVisible(missing, programDir));
    // A default rotation, with number 0 and no path, never shows the strip.
    EXPECT_FALSE(BannerStripVisible(TBannerRotation{}, programDir));

    // Case is ignored, and ".gif" followed by a further extension still counts.
    EXPECT_TRUE(IsGIFBanner("c:\\x\\Ad.GIF"));
    EXPECT_TRUE(IsGIFBanner("ad.gif.bak"));
    EXPECT_FALSE(IsGIFBanner("c:\\my.gif.files\\ad.jpg"));  // only the file name counts
    fs::remove_all(dir);
}
