// corvelle-cli config-check [--json] DIR: reads the side files in a folder as the window
// does at start-up (the same start-up decisions and readers) and lists what the window will
// show and every problem. Exit code 2 when any problem would make Corvelle report an error
// at start-up.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "CliCommand.h"
#include "PictureCheck.h"
#include "SkinData.h"
#include "StartupConfiguration.h"
#include "SysUtils.h"
#ifdef _WIN32
#include "ProfileFile.h"
#else
#include "ProfileText.h"
#endif

namespace corvelle::cli {
namespace {

// Files are named in UTF-8 here (CliCommand.h) and reached by their paths.
#ifdef _WIN32
// The window's own reader: the platform's profile functions (values then come in UTF-8).
TProfileFile OpenConfig(const std::string& path) { return TProfileFile(PathOfUtf8(path)); }
#else
// The same rules without the platform.
TProfileText OpenConfig(const std::string& path) {
    // A missing file gives a profile built from empty text instead of an error.
    return FileExists(path) ? TProfileText::FromFile(path) : TProfileText("");
}
#endif

// The window's client area as it opens.
constexpr int kWindowClientWidth = 753, kWindowClientHeight = 520;

// Error marks a problem that counts in ErrorCount and so in the exit code. Every other problem is
// a warning.
struct TProblem {
    bool Error;  // Corvelle would report it at start-up; otherwise a warning
    std::string File, Message;
};

// Filled by CheckBanner for each configured banner. Present means the start-up reader found a
// picture file for it, and Usable means the picture loaded without an exception. ClassName and the
// sizes are set only in that case.
struct TBannerReport {
    int Number = 0;          // among the configured banners: the k of dbimg<k>.dat
    int Key = 0;             // the i of BannerPath<i>
    std::string Path, URL, File;
    bool Present = false, Animated = false, Usable = false;
    std::string ClassName;
    int Width = 0, Height = 0, Frames = 0;
};

struct TLinkReport {
    int Key = 0;
    std::string URL, Name;
};

// Holds everything Check gathers for one folder. Start is the start-up configuration as it is
// read, and Problems keeps the order in which the checks ran.
struct TReport {
    std::string Folder;
    TStartupConfiguration Start;
    std::vector<TBannerReport> Banners;
    std::vector<TLinkReport> Links;
    bool SkinUsable = false;
    std::string SkinName;
    int SkinObjects = 0, SkinControls = 0;
    bool IconUsable = false;
    int IconWidth = 0, IconHeight = 0;
    std::vector<TProblem> Problems;

    void Error(const std::string& file, const std::string& message) { Problems.push_back({true, file, message}); }
    void Warning(const std::string& file, const std::string& message) { Problems.push_back({false, file, message}); }
    int ErrorCount() const {
        int n = 0;
        for (const TProblem& p : Problems) n += p.Error;
        return n;
    }
};

// Appends "/" unless the folder already ends in a slash or backslash, so "cfg" becomes "cfg/" and
// "cfg\" stays as it is. An empty folder stays empty, which leaves names relative to the current
// directory.
std::string ProgramDirectory(const std::string& folder) {
    const char last = folder.empty() ? '/' : folder.back();
    return last == '/' || last == '\\' ? folder : folder + "/";
}

// What the window does when banner b (0-based among the configured ones) is chosen.
void CheckBanner(TReport& r, const std::string& dir, int b, int key) {
    const TConfigValues& values = r.Start.Values;
    int picks = 0;
    // Runs the start-up reading again over the values already read. The chooser answers b on its
    // first call and 0 on any later one, so banner b is the one chosen.
    const TStartupConfiguration chosen = ReadStartupConfiguration(
        PathOfUtf8(dir), [&](const std::string& k) { return ConfigValue(values, k); },
        [&](int count) { return picks++ == 0 ? b : 0; });
    TBannerReport banner;
    // The number is the one the start-up code settled on, not b itself, and the picture file name
    // is derived from it.
    banner.Number = chosen.Rotation.BannerNumber;
    banner.Key = key;
    banner.Path = chosen.Rotation.BannerPath;
    banner.URL = chosen.Rotation.BannerURL;
    banner.File = ExtractFileName(BannerImageFileName(dir, banner.Number));
    // An empty BannerFile means the start-up reader found no picture for this banner.
    banner.Present = !chosen.BannerFile.empty();
    banner.Animated = chosen.BannerAnimated;
    const std::string keyName = "BannerPath" + IntToStr(key);
    if (!banner.Present) {
        r.Warning(banner.File, Format("missing: banner %d (%s=%s) reads its picture from it; when this banner is "
                                      "chosen the banner strip is hidden",
                                      banner.Number, keyName.c_str(), banner.Path.c_str()));
    } else {
        try {
            // The picture's format is the one the banner's name gives, whatever the file holds.
            const TGraphicClass graphicClass =
                banner.Animated ? &GraphicClassGIF : GraphicClassForFile(ExtractFileName(banner.Path));
            // CheckPicture throws on a picture that cannot be loaded, and the catch below turns
            // that into an error.
            TPictureCheck picture = CheckPicture(PathOfUtf8(chosen.BannerFile), graphicClass);
            banner.ClassName = picture.ClassName;
            banner.Width = picture.Width;
            banner.Height = picture.Height;
            bool damaged = false;
            if (picture.GIF) {
                // The animated view takes the size of the GIF's logical screen.
                banner.Width = picture.GIF->ScreenWidth();
                banner.Height = picture.GIF->ScreenHeight();
                banner.Frames = picture.GIF->FrameCount();
                // Each frame's bitmap is requested and discarded before Damaged is read. One
                // damaged frame marks the whole banner.
                for (int i = 0; i < banner.Frames; ++i) {
                    picture.GIF->Frame(i).Bitmap();
                    damaged = damaged || picture.GIF->Frame(i).Damaged();
                }
            }
            // Usable stays true once loading has succeeded, because the size and damage findings
            // below are only warnings.
            banner.Usable = true;
            // A GIF with no frames counts as empty even when its logical screen has a size.
            if (banner.Width <= 0 || banner.Height <= 0 || (picture.GIF && banner.Frames == 0))
                r.Warning(banner.File, Format("banner %d holds an empty picture: the banner strip shows nothing",
                                              banner.Number));
            // Either dimension over the client area gives a warning, so an 800 x 60 banner warns
            // because 800 is wider than 753.
            if (banner.Width > kWindowClientWidth || banner.Height > kWindowClientHeight)
                r.Warning(banner.File, Format("banner %d is %d x %d, larger than the window's %d x %d: it is cut, and "
                                              "the banner strip takes its height",
                                              banner.Number, banner.Width, banner.Height, kWindowClientWidth,
                                              kWindowClientHeight));
            if (damaged)
                r.Warning(banner.File, Format("banner %d is a damaged GIF: Corvelle shows what can be read of it",
                                              banner.Number));
        } catch (const Exception& e) {
            r.Error(banner.File, Format("banner %d (%s=%s) cannot be shown: %s", banner.Number, keyName.c_str(),
                                        banner.Path.c_str(), e.Message().c_str()));
        }
    }
    // Checked whether or not the picture is present or usable.
    if (banner.URL.empty())
        r.Warning(ConfigFileName, Format("BannerURL%d is empty: clicks on banner %d do nothing", key, banner.Number));
    // Every configured banner is reported, including missing and failed ones.
    r.Banners.push_back(banner);
}

void CheckBanners(TReport& r, const std::string& dir) {
    const TConfigValues& values = r.Start.Values;
    int configured = 0;
    // Slots are walked in key order: key is the 1-based slot, and configured is the 0-based index
    // among non-empty paths. With BannerPath1 empty and BannerPath2 and 3 set, CheckBanner gets
    // (0, 2) and then (1, 3).
    for (size_t i = 0; i < values.BannerPath.size(); ++i) {
        const int key = static_cast<int>(i) + 1;
        if (!values.BannerPath[i].empty()) {
            CheckBanner(r, dir, configured++, key);
        } else if (!values.BannerURL[i].empty()) {
            // A URL in a slot with no path is never used.
            r.Warning(ConfigFileName, Format("BannerURL%d is ignored: BannerPath%d is empty", key, key));
        }
    }
    // Picture files numbered above the configured count, up to the number of slots, are never
    // chosen. With three slots and two configured, only number 3 is looked for.
    for (int k = configured + 1; k <= static_cast<int>(values.BannerPath.size()); ++k) {
        const std::string file = BannerImageFileName(dir, k);
        if (FileExists(PathOfUtf8(file)))
            r.Warning(ExtractFileName(file), Format("never shown: %d banner(s) configured, and banner pictures are "
                                                    "numbered among the configured banners",
                                                    configured));
    }
}

void CheckLinks(TReport& r) {
    const TConfigValues& values = r.Start.Values;
    // LinkURL and LinkName are read at the same index, and keys are 1-based.
    for (size_t i = 0; i < values.LinkURL.size(); ++i) {
        const int key = static_cast<int>(i) + 1;
        if (!values.LinkURL[i].empty()) {
            // A link is listed whenever its URL is set, with or without a name.
            r.Links.push_back({key, values.LinkURL[i], values.LinkName[i]});
            if (values.LinkName[i].empty())
                r.Warning(ConfigFileName, Format("link %d has no name (Link%dName): its label shows nothing", key, key));
        } else if (!values.LinkName[i].empty()) {
            r.Warning(ConfigFileName, Format("Link%dName is ignored: Link%dURL is empty", key, key));
        }
    }
    // Zero or one listed link is only a warning.
    if (r.Links.empty()) r.Warning(ConfigFileName, "no links: both link labels are empty");
    else if (r.Links.size() == 1) r.Warning(ConfigFileName, "one link: the second link label is empty");
}

void CheckSkin(TReport& r) {
    const std::string& file = r.Start.SkinFile;
    // No skin file was found, so there is nothing to check and no problem to record.
    if (file.empty()) return;
    TbsSkinData skin;
    try {
        // A package that fails to load is an error, and the remaining skin checks are skipped.
        skin.LoadPackageFile(PathOfUtf8(file));
    } catch (const Exception& e) {
        r.Error(SkinFileName, "damaged skin package: " + e.Message() +
                                  "; Corvelle reports it and opens with the plain look");
        return;
    }
    if (skin.Empty()) {
        // A newer package file leaves the built-in skin; a newer package inside clears it.
        const std::string bytes = ReadFileBytes(PathOfUtf8(file));
        // A file shorter than 4 bytes leaves the version at 0, which counts as not newer.
        int32_t fileVersion = 0;
        if (bytes.size() >= 4) std::memcpy(&fileVersion, bytes.data(), 4);  // little-endian, as the target
        const bool newerFile = fileVersion > kSkinPackageVersion;
        r.Warning(SkinFileName, newerFile ? "package file newer than Corvelle reads: the built-in skin stays"
                                          : "package newer than Corvelle reads: the window opens with the plain look");
        return;
    }
    // The name and counts are recorded only for a package that loaded and is not empty.
    r.SkinUsable = true;
    r.SkinName = skin.SkinName;
    r.SkinObjects = skin.ObjectCount();
    r.SkinControls = skin.ControlCount();
}

void CheckIcon(TReport& r) {
    const TConfigValues& values = r.Start.Values;
    if (values.IconPath.empty()) return;
    const std::string name = ExtractFileName(values.IconPath);
    if (r.Start.IconFile.empty()) {
        // When IconPath holds no file name, the warning is filed against the config file.
        r.Warning(name.empty() ? ConfigFileName : name,
                  "icon not found in the folder (IconPath=" + values.IconPath +
                      "; only its file name counts): the window keeps its own icon");
        return;
    }
    try {
        // Loaded as an icon whatever the file's extension, and a load failure is an error.
        const TPictureCheck icon = CheckPicture(PathOfUtf8(r.Start.IconFile), &GraphicClassIcon);
        r.IconUsable = true;
        r.IconWidth = icon.Width;
        r.IconHeight = icon.Height;
    } catch (const Exception& e) {
        r.Error(name, "the icon cannot be loaded: " + e.Message());
    }
}

template <class ConfigFile>
void CheckKeys(TReport& r, const ConfigFile& config) {
    const std::vector<std::string> keys = config.KeyNames(ConfigSection);
    if (keys.empty()) {
        r.Warning(ConfigFileName, "no keys in section [Settings]: the window keeps its caption, and hides the banner "
                                  "strip and empties both link labels");
        return;
    }
    for (const std::string& key : keys) {
        // Known keys pass, and each unknown one gets its own warning.
        if (IsConfigKey(key)) continue;
        std::string message = "unknown key " + key + " in [Settings] is ignored";
        // A key that SameText matches to AffiliateID also gets a hint about how the key is
        // actually spelt.
        if (SameText(key, "AffiliateID")) message += " (the key is spelt AfiliateID, with one f)";
        r.Warning(ConfigFileName, message);
    }
}

TReport Check(const std::string& folder) {
    TReport r;
    r.Folder = folder;
    const std::string dir = ProgramDirectory(folder);
    const auto config = OpenConfig(dir + ConfigFileName);
    // Here keys are read straight from the file and the chooser always answers 0. CheckBanner
    // later repeats the reading for each banner from r.Start.Values.
    r.Start = ReadStartupConfiguration(
        PathOfUtf8(dir), [&](const std::string& key) { return config.ReadString(ConfigSection, key); },
        [](int) { return 0; });
    if (!r.Start.ConfigFound) {
        // Without dbconfig.dat the window reads no side file at all.
        for (const std::string& name : {std::string(SkinFileName), std::string("dbimg1.dat")})
            if (FileExists(PathOfUtf8(dir + name)))
                r.Warning(name, std::string("not read: Corvelle reads its side files only when ") + ConfigFileName +
                                    " exists");
        // Returns with only these warnings, because every remaining check needs the config.
        return r;
    }
    // The checks run in this order, which is the order their problems are listed in. CheckBanners
    // reads r.Start.Values, so r.Start must be filled first.
    CheckKeys(r, config);
    CheckBanners(r, dir);
    CheckLinks(r);
    CheckSkin(r);
    CheckIcon(r);
    return r;
}

std::string Summary(const TReport& r) {
    const int errors = r.ErrorCount();
    // Warnings are all the problems that are not errors.
    const int warnings = static_cast<int>(r.Problems.size()) - errors;
    return Format("%d error(s), %d warning(s)", errors, warnings) +
           (errors ? ": Corvelle would report an error at start-up" : "");
}

void PrintText(const TReport& r) {
    const TConfigValues& v = r.Start.Values;
    PrintUtf8("folder: %s\n", r.Folder.c_str());
    // Without the config file, only the folder, this line, the problems and the summary are
    // printed.
    if (!r.Start.ConfigFound) {
        PrintUtf8("%s: missing: the window keeps its built-in caption, banner strip, links and skin\n", ConfigFileName);
    } else {
        PrintUtf8("%s: found\n", ConfigFileName);
        PrintUtf8("caption: %s\n", v.AppName.empty() ? "Corvelle (built in: AppName is empty)" : v.AppName.c_str());
        PrintUtf8("affiliate id: %s\n", v.AfiliateID.empty() ? "(none)" : v.AfiliateID.c_str());
        PrintUtf8("Make Money opens: %s\n", AffiliatePageFor(v.AfiliateID).c_str());
        PrintUtf8("banners: %zu, one chosen at random at each start%s\n", r.Banners.size(),
                  r.Banners.empty() ? ": the banner strip is hidden" : "");
        for (const TBannerReport& b : r.Banners) {
            PrintUtf8("  banner %d (BannerPath%d=%s): %s", b.Number, b.Key, b.Path.c_str(), b.File.c_str());
            if (b.Usable)
                PrintUtf8(", %s %s %d x %d", b.Animated ? "animated" : "still", b.ClassName.c_str(), b.Width, b.Height);
            // Frames is non-zero only for a loaded GIF that has frames.
            if (b.Frames) PrintUtf8(", %d frame(s)", b.Frames);
            // A banner that is present but failed to load is marked as cannot be shown.
            if (!b.Present) PrintUtf8(" missing");
            else if (!b.Usable) PrintUtf8(" cannot be shown");
            PrintUtf8("; click opens %s\n", b.URL.empty() ? "nothing" : b.URL.c_str());
        }
        PrintUtf8("links: %zu, two different ones chosen at random at each start\n", r.Links.size());
        for (const TLinkReport& l : r.Links)
            PrintUtf8("  link %d: \"%s\" opens %s\n", l.Key, l.Name.c_str(), l.URL.c_str());
        if (r.Start.SkinFile.empty()) PrintUtf8("skin: built in (no %s)\n", SkinFileName);
        else if (r.SkinUsable)
            PrintUtf8("skin: %s \"%s\", skin objects: %d, control skins: %d\n", SkinFileName, r.SkinName.c_str(),
                      r.SkinObjects, r.SkinControls);
        else PrintUtf8("skin: %s cannot be used\n", SkinFileName);
        if (v.IconPath.empty()) PrintUtf8("icon: built in (IconPath is empty)\n");
        else if (r.IconUsable)
            PrintUtf8("icon: %s %d x %d\n", ExtractFileName(r.Start.IconFile).c_str(), r.IconWidth, r.IconHeight);
        else PrintUtf8("icon: built in (%s cannot be used)\n", ExtractFileName(v.IconPath).c_str());
    }
    // Problems follow in the order Check found them, with errors and warnings mixed.
    for (const TProblem& p : r.Problems)
        PrintUtf8("%s: %s: %s\n", p.Error ? "error" : "warning", p.File.c_str(), p.Message.c_str());
    PrintUtf8("%s\n", Summary(r).c_str());
}

// Gives JSON null instead of a string when present is false.
std::string JsonOrNull(bool present, const std::string& text) { return present ? JsonText(text) : "null"; }

void PrintJson(const TReport& r) {
    const TConfigValues& v = r.Start.Values;
    // The whole object is built as one string and printed once, on a single line.
    std::string out = "{\"folder\":" + JsonText(r.Folder) + ",\"config\":" + (r.Start.ConfigFound ? "true" : "false");
    // Without the config file, the object holds only folder, config, problems and errors.
    if (r.Start.ConfigFound) {
        out += ",\"caption\":" + JsonOrNull(!v.AppName.empty(), v.AppName);
        out += ",\"affiliateId\":" + JsonText(v.AfiliateID) + ",\"affiliatePage\":" + JsonText(AffiliatePageFor(v.AfiliateID));
        out += ",\"banners\":[";
        for (size_t i = 0; i < r.Banners.size(); ++i) {
            const TBannerReport& b = r.Banners[i];
            // A comma goes before every banner except the first. view is null for a missing
            // picture, and class, width and height appear only when the picture loaded. Frame
            // counts are left out of the JSON.
            out += Format("%s{\"number\":%d,\"key\":\"BannerPath%d\",\"path\":", i ? "," : "", b.Number, b.Key) +
                   JsonText(b.Path) + ",\"url\":" + JsonText(b.URL) + ",\"file\":" + JsonText(b.File) +
                   ",\"present\":" + (b.Present ? "true" : "false") + ",\"usable\":" + (b.Usable ? "true" : "false") +
                   ",\"view\":" + (b.Present ? (b.Animated ? "\"animated\"" : "\"still\"") : "null");
            if (b.Usable)
                out += ",\"class\":" + JsonText(b.ClassName) + Format(",\"width\":%d,\"height\":%d", b.Width, b.Height);
            out += "}";
        }
        out += "],\"links\":[";
        for (size_t i = 0; i < r.Links.size(); ++i)
            out += Format("%s{\"number\":%d,\"url\":", i ? "," : "", r.Links[i].Key) + JsonText(r.Links[i].URL) +
                   ",\"name\":" + JsonText(r.Links[i].Name) + "}";
        out += "],\"skin\":";
        // Skin and icon are null unless they loaded, even when their files exist.
        out += r.SkinUsable ? "{\"name\":" + JsonText(r.SkinName) +
                                  Format(",\"objects\":%d,\"controls\":%d}", r.SkinObjects, r.SkinControls)
                            : std::string("null");
        out += ",\"icon\":";
        out += r.IconUsable ? "{\"file\":" + JsonText(ExtractFileName(r.Start.IconFile)) +
                                  Format(",\"width\":%d,\"height\":%d}", r.IconWidth, r.IconHeight)
                            : std::string("null");
    }
    out += ",\"problems\":[";
    for (size_t i = 0; i < r.Problems.size(); ++i) {
        const TProblem& p = r.Problems[i];
        out += std::string(i ? "," : "") + "{\"severity\":" + (p.Error ? "\"error\"" : "\"warning\"") +
               ",\"file\":" + JsonText(p.File) + ",\"message\":" + JsonText(p.Message) + "}";
    }
    // errors is the same count that sets the exit code.
    out += Format("],\"errors\":%d}", r.ErrorCount());
    PrintUtf8("%s\n", out.c_str());
}

int Run(const Args& args) {
    OptionParser options(args);
    const bool json = options.Flag("--json");
    // Takes exactly one positional argument, the folder, and anything else is a UsageError.
    const std::string folder = options.Positional(1, 1)[0];
    std::error_code ec;
    // The error_code overload does not throw, so a path that cannot be examined is reported as not
    // a folder.
    if (!std::filesystem::is_directory(PathOfUtf8(folder), ec)) throw UsageError{folder + " is not a folder"};
    const TReport report = Check(folder);
    if (json) PrintJson(report);
    else PrintText(report);
    // Warnings alone give exit code 0, and any error gives 2.
    return report.ErrorCount() ? 2 : 0;
}

// Registered under "config-check" during static initialisation.
CommandRegistration reg("config-check", "config-check [--json] DIR", &Run);

}  // namespace
}  // namespace corvelle::cli
