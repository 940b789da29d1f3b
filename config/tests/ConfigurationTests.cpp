/*
 * Pins the configuration behaviour: which keys are read and how they are spelt, and which read
 * failures are absorbed. It also fixes how the icon, affiliate, help and browser addresses are
 * formed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "Configuration.h"
#include "SysUtils.h"

using namespace corvelle;

TEST(Configuration, ReadsEveryKeyAndGuardsBannerAndLinkKeys) {
    const std::map<std::string, std::string> ini = {
        {"AppName", "My Checker"}, {"AfiliateID", "abc123"}, {"BannerPath2", "ad.gif"}, {"BannerURL2", "http://b/"},
        {"Link1URL", "http://one/"}, {"Link1Name", "One"}, {"Link4URL", "http://four/"}, {"IconPath", "C:\\x\\brand.ico"},
    };
    std::vector<std::string> asked;
    // The reader logs every key it is asked for. It fails for one link key and one banner key,
    // both guarded, so their fields stay empty while reading goes on.
    const TConfigValues v = ReadConfigValues([&](const std::string& key) {
        asked.push_back(key);
        if (key == "Link1Name" || key == "BannerURL2") throw EReadError("unreadable");
        auto it = ini.find(key);
        return it == ini.end() ? std::string() : it->second;
    });
    EXPECT_EQ(v.AppName, "My Checker");
    EXPECT_EQ(v.AfiliateID, "abc123");
    // Arrays count from 0 and key numbers from 1, so BannerPath[1] holds BannerPath2 and
    // LinkURL[3] holds Link4URL.
    EXPECT_EQ(v.BannerPath[1], "ad.gif");
    EXPECT_EQ(v.BannerURL[1], "");  // failed read reads as empty, the rest goes on
    EXPECT_EQ(v.LinkURL[0], "http://one/");
    EXPECT_EQ(v.LinkName[0], "");
    EXPECT_EQ(v.LinkURL[3], "http://four/");
    EXPECT_EQ(v.IconPath, "C:\\x\\brand.ico");
    // Key names are the distributor's, spelt as they are (one f in AfiliateID).
    for (const char* key : {"AfiliateID", "BannerPath3", "BannerURL1", "Link3URL", "Link4Name", "IconPath"}) {
        EXPECT_NE(std::find(asked.begin(), asked.end(), key), asked.end()) << key;
    }
    // A failure outside the guarded keys is not swallowed.
    EXPECT_THROW(ReadConfigValues([](const std::string& key) -> std::string {
                     if (key == "AppName") throw EReadError("broken");
                     return {};
                 }),
                 EReadError);
}

TEST(Configuration, AddressesAndFileNames) {
    EXPECT_EQ(IconFileInProgramDir("C:\\prog\\", "C:\\some\\dir\\brand.ico"), "C:\\prog\\brand.ico");
    EXPECT_EQ(IconFileInProgramDir("C:\\prog\\", "brand.ico"), "C:\\prog\\brand.ico");
    // A path ending in a separator has no file-name part, so no icon file is named.
    EXPECT_EQ(IconFileInProgramDir("C:\\prog\\", "C:\\dir\\"), "");
    EXPECT_EQ(AffiliatePageFor("abc123"), std::string(AffiliatePageAddress) + "abc123");
    // The address ends in a slash, so the id is appended with nothing in between, and an empty id
    // gives the bare page.
    EXPECT_EQ(std::string(AffiliatePageAddress).back(), '/');
    EXPECT_EQ(AffiliatePageFor(""), AffiliatePageAddress);
    EXPECT_EQ(std::string(HelpPageAddress).substr(std::string(HelpPageAddress).rfind('/')), "/corvellehelp");
}

TEST(Configuration, BrowserPathIsTheFirstQuotedPart) {
    struct Case { const char* command; const char* path; } cases[] = {
        {"\"C:\\Program Files\\Browser\\browser.exe\" -nohome \"%1\"", "C:\\Program Files\\Browser\\browser.exe"},
        {"C:\\browser.exe %1", ""},
        {"", ""},
        {"x \"C:\\b.exe", "C:\\b.exe"},
        {"\"\" %1", ""},
    };
    // The unclosed "C:\b.exe case takes everything after the quote. Two adjacent quotes give an
    // empty path, as does a command with no quote at all.
    for (const Case& c : cases) EXPECT_EQ(BrowserPathFromCommand(c.command), c.path) << c.command;
}
