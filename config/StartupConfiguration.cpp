#include "StartupConfiguration.h"

#include "SysUtils.h"

namespace corvelle {

TStartupConfiguration ReadStartupConfiguration(const std::string& programDir, const TConfigKeyReader& read,
                                               const TRandomPick& pick) {
    TStartupConfiguration start;
    start.ConfigFound = FileExists(programDir + ConfigFileName);
    if (!start.ConfigFound) return start;
    start.Values = ReadConfigValues(read);
    // The rotation reads the values already read; each key is read from the file once.
    start.Rotation = ChooseBannerAndLinks([&](const std::string& key) { return ConfigValue(start.Values, key); }, pick);
    if (BannerStripVisible(start.Rotation, programDir)) {
        start.BannerFile = BannerImageFileName(programDir, start.Rotation.BannerNumber);
        start.BannerAnimated = IsGIFBanner(start.Rotation.BannerPath);
    }
    if (FileExists(programDir + SkinFileName)) start.SkinFile = programDir + SkinFileName;
    const std::string icon = IconFileInProgramDir(programDir, start.Values.IconPath);
    if (!icon.empty() && FileExists(icon)) start.IconFile = icon;
    return start;
}

}  // namespace corvelle
