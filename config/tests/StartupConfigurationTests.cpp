// The start-up decisions on real folders, and the portable profile reading they are checked
// with outside Windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "ProfileCases.h"
#include "ProfileText.h"
#include "StartupConfiguration.h"

using namespace corvelle;

namespace {

// Fixture giving each test its own folder under the system temp directory. The random number keeps
// repeated or parallel runs from sharing files, and TearDown removes the folder with everything
// written into it.
class StartupConfiguration : public ::testing::Test {
protected:
    void SetUp() override {
        Dir = std::filesystem::temp_directory_path() / ("corvelle-start-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(Dir);
        // Prog ends in "/" because the expectations build paths as Prog plus a file name, for
        // example Prog + "dbimg1.dat".
        Prog = Dir.string() + "/";
    }
    void TearDown() override { std::filesystem::remove_all(Dir); }
    // Only the presence of a file matters to these tests, so the content defaults to "x"; binary
    // mode writes the text exactly as given.
    void Write(const std::string& name, const std::string& text = "x") { std::ofstream(Dir / name, std::ios::binary) << text; }

    // Reads from a key table and counts the reads of each key.
    TStartupConfiguration Read(const std::map<std::string, std::string>& keys, int pickIndex = 0) {
        // The key lookup is a lambda that counts each request in Reads and returns an empty string
        // for an absent key. The picker returns pickIndex capped at count - 1, so a test chooses
        // which configured banner is taken, and 0 always takes the first.
        return ReadStartupConfiguration(
            Prog,
            [&](const std::string& key) {
                ++Reads[key];
                auto it = keys.find(key);
                return it == keys.end() ? std::string() : it->second;
            },
            [pickIndex](int count) { return std::min(pickIndex, count - 1); });
    }

    std::filesystem::path Dir;
    std::string Prog;
    // Per key, how many times the lookup was called; lets a test require no reads at all or
    // exactly one read per key.
    std::map<std::string, int> Reads;
};

}  // namespace

// Skin and banner files exist but dbconfig.dat does not, so the lookup must never run and no file
// path may be filled in.
TEST_F(StartupConfiguration, WithoutConfigFileNothingIsReadNotEvenTheSkin) {
    Write("dbskin.dat");
    Write("dbimg1.dat");
    const TStartupConfiguration start = Read({{"AppName", "Never"}});
    EXPECT_FALSE(start.ConfigFound);
    EXPECT_TRUE(Reads.empty());
    EXPECT_EQ(start.SkinFile, "");
    EXPECT_EQ(start.BannerFile, "");
}

// Only banner 2 is configured, so it is the single choice and becomes banner number 1 with picture
// dbimg1.dat. Link2 likewise moves into Link1, leaving Link2URL empty. The ".GIF" path expects
// BannerAnimated, and the icon is found by its file name in the program folder although IconPath
// names another directory.
TEST_F(StartupConfiguration, BannerNumberedAmongConfiguredOnesIconFromProgramDirectory) {
    Write("dbconfig.dat");
    Write("dbimg1.dat");
    Write("dbskin.dat");
    Write("brand.ico");
    const TStartupConfiguration start =
        Read({{"AppName", "My Checker"}, {"BannerPath2", "c:\\x\\Ad.GIF"}, {"BannerURL2", "http://b/"},
              {"Link2URL", "http://two/"}, {"Link2Name", "Two"}, {"IconPath", "C:\\some\\dir\\brand.ico"}});
    EXPECT_TRUE(start.ConfigFound);
    EXPECT_EQ(start.Values.AppName, "My Checker");
    EXPECT_EQ(start.Rotation.BannerNumber, 1);
    EXPECT_EQ(start.BannerFile, Prog + "dbimg1.dat");
    EXPECT_TRUE(start.BannerAnimated);
    EXPECT_EQ(start.Rotation.BannerURL, "http://b/");
    EXPECT_EQ(start.Rotation.Link1Name, "Two");
    EXPECT_EQ(start.Rotation.Link2URL, "");
    EXPECT_EQ(start.SkinFile, Prog + "dbskin.dat");
    EXPECT_EQ(start.IconFile, Prog + "brand.ico");
    // Every key is read from the file once, the rotation's included.
    for (const std::string& key : ConfigKeyNames()) EXPECT_EQ(Reads[key], 1) << key;
}

// pickIndex 1 takes the second configured banner, BannerPath3 "b.bmp", numbered 2. Its picture
// dbimg2.dat is absent, so BannerFile stays empty even though dbimg1.dat exists. With no skin or
// icon file both paths stay empty, while the configured IconPath value is still kept.
TEST_F(StartupConfiguration, MissingFilesHideTheStripAndKeepSkinAndIcon) {
    Write("dbconfig.dat");
    Write("dbimg1.dat");  // banner 1's picture; banner 2 was chosen
    const TStartupConfiguration start =
        Read({{"BannerPath1", "a.jpg"}, {"BannerPath3", "b.bmp"}, {"IconPath", "brand.ico"}}, 1);
    EXPECT_EQ(start.Rotation.BannerPath, "b.bmp");
    EXPECT_EQ(start.Rotation.BannerNumber, 2);
    EXPECT_EQ(start.BannerFile, "");
    EXPECT_EQ(start.SkinFile, "");
    EXPECT_EQ(start.Values.IconPath, "brand.ico");
    EXPECT_EQ(start.IconFile, "");
}

// Checks that the first of two same-named keys wins and that section and key names ignore case.
// Padding spaces are trimmed, a ";" line is ignored, and matching quotes are stripped while an
// unbalanced one stays. A value keeps later "=" signs, only the first [settings] section counts,
// and a missing section gives "".
TEST(ProfileText, ReadsAsTheProfileFunctionsDo) {
    // A byte-order mark and a line without "=" too.
    const TProfileText ini("\xEF\xBB\xBF" + std::string(test::kTrickyProfile) + "[Third]\nNoValue\n");
    struct Case { const char* section; const char* key; const char* value; } cases[] = {
        {"Settings", "AppName", "My Checker"},
        {"SETTINGS", "APPNAME", "My Checker"},
        {"Settings", "Link1URL", ""},
        {"Settings", "Link1Name", "Quoted Name"},
        {"Settings", "Link2Name", "single"},
        {"Settings", "Link3Name", "\"unbalanced"},
        {"Settings", "IconPath", "a=b.ico"},
        {"Settings", "AfiliateID", ""},  // only the first section of a name counts
        {"Other", "AfiliateID", "other section"},
        {"Missing", "AppName", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ini.ReadString(c.section, c.key), c.value) << c.section << "/" << c.key;
    // Key names come in file order, and both "AppName" and "appname" are listed. The commented
    // line and the key before any section are not.
    EXPECT_EQ(ini.KeyNames("Settings"),
              (std::vector<std::string>{"AppName", "appname", "Link1Name", "Link2Name", "Link3Name", "IconPath"}));
    EXPECT_EQ(ini.KeyNames("third"), std::vector<std::string>{"NoValue"});
    // A line without "=" still defines the key with an empty value, so the default "fallback" is
    // not returned.
    EXPECT_EQ(ini.ReadString("Third", "NoValue", "fallback"), "");
}
