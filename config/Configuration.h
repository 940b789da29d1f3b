// The distributor's side configuration (dbconfig.dat, section "Settings") as plain values,
// and the web addresses the window opens. How the file is read is the caller's: the window
// uses the platform's profile-string reading. Portable: no platform headers.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace corvelle {

inline constexpr const char* ConfigFileName = "dbconfig.dat";
inline constexpr const char* ConfigSection = "Settings";
inline constexpr const char* SkinFileName = "dbskin.dat";

// The help page: any host of ours, the path is fixed.
inline constexpr const char* HelpPageAddress = "http://www.corvelle.net/corvellehelp";
// The affiliate landing page; the distributor's affiliate id is appended directly.
inline constexpr const char* AffiliatePageAddress = "http://affiliates.corvelle.net/";

struct TConfigValues {
    std::string AppName;
    std::string AfiliateID;
    std::array<std::string, 3> BannerPath;  // BannerPath1 .. BannerPath3
    std::array<std::string, 3> BannerURL;
    std::array<std::string, 4> LinkURL;     // Link1URL .. Link4URL
    std::array<std::string, 4> LinkName;
    std::string IconPath;
};

// Reads one key of section "Settings"; a missing key reads as "".
using TConfigKeyReader = std::function<std::string(const std::string& key)>;

// Reads every key the program knows, in the order of ConfigKeyNames. A failure while
// reading one banner or link key leaves that entry empty and the others are still read;
// other failures propagate.
TConfigValues ReadConfigValues(const TConfigKeyReader& read);

// The keys of section "Settings" the program reads, spelt as the program reads them.
const std::vector<std::string>& ConfigKeyNames();
// The value read for a key (any letter case, as the profile reading matches it); "" for a
// key the program does not read.
std::string ConfigValue(const TConfigValues& values, const std::string& key);
// True for a key the program reads (any letter case).
bool IsConfigKey(const std::string& key);

// The icon is always taken from the program directory: only the file-name part of IconPath
// counts. "" when IconPath has no file-name part.
std::string IconFileInProgramDir(const std::string& programDir, const std::string& iconPath);

// The affiliate page with the id appended, nothing in between.
std::string AffiliatePageFor(const std::string& afiliateId);

// The program path of a registered "open" command: the text between the first two double
// quotes; "" when the command has no quote (then nothing is started).
std::string BrowserPathFromCommand(const std::string& command);

}  // namespace corvelle
