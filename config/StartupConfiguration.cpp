#include "StartupConfiguration.h"

#include "PathFiles.h"
#include "SysUtils.h"

namespace corvelle {

namespace {

// exists(name) tells whether a file of that name (in the caller's kind of names) exists.
template <class Exists>
TStartupConfiguration Read(const std::string& programDir, const TConfigKeyReader& read, const TRandomPick& pick,
                           const Exists& exists) {
    TStartupConfiguration start;
    start.ConfigFound = exists(programDir + ConfigFileName);
    if (!start.ConfigFound) return start;
    start.Values = ReadConfigValues(read);
    // The rotation reads the values already read; each key is read from the file once.
    start.Rotation = ChooseBannerAndLinks([&](const std::string& key) { return ConfigValue(start.Values, key); }, pick);
    // The banner strip shows a chosen banner whose picture exists (BannerStripVisible).
    if (!start.Rotation.BannerPath.empty() && exists(BannerImageFileName(programDir, start.Rotation.BannerNumber))) {
        start.BannerFile = BannerImageFileName(programDir, start.Rotation.BannerNumber);
        start.BannerAnimated = IsGIFBanner(start.Rotation.BannerPath);
    }
    if (exists(programDir + SkinFileName)) start.SkinFile = programDir + SkinFileName;
    const std::string icon = IconFileInProgramDir(programDir, start.Values.IconPath);
    if (!icon.empty() && exists(icon)) start.IconFile = icon;
    return start;
}

}  // namespace

TStartupConfiguration ReadStartupConfiguration(const std::string& programDir, const TConfigKeyReader& read,
                                               const TRandomPick& pick) {
    return Read(programDir, read, pick, [](const std::string& file) { return FileExists(file); });
}

TStartupConfiguration ReadStartupConfiguration(const std::filesystem::path& programDir, const TConfigKeyReader& read,
                                               const TRandomPick& pick) {
    std::string dir = PathName(programDir);
    if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += '/';
    return Read(dir, read, pick, [](const std::string& file) { return FileExists(PathOfUtf8(file)); });
}

}  // namespace corvelle
