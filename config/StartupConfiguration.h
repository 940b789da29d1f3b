// What the window takes from the side files at start-up, decided in one place: the window's
// LoadConfiguration applies it and corvelle-cli config-check reports it, so the two cannot
// disagree. Portable: how dbconfig.dat is read is the caller's (the window and the Windows
// build of the tool use the platform's profile reading).
#pragma once

#include <filesystem>
#include <string>

#include "BannerRotation.h"
#include "Configuration.h"

namespace corvelle {

struct TStartupConfiguration {
    // dbconfig.dat exists in the program directory; without it nothing below applies and the
    // window keeps its built-in caption, banner strip, links and skin.
    bool ConfigFound = false;
    TConfigValues Values;       // every key as read ("" for a missing key)
    TBannerRotation Rotation;   // the banner and the two links chosen for this start
    std::string BannerFile;     // the chosen banner's picture file; "" hides the banner strip
    bool BannerAnimated = false;  // the picture goes to the animated (GIF) view
    std::string SkinFile;       // dbskin.dat when it exists: it replaces the built-in skin
    std::string IconFile;       // the icon loaded for window and task bar, when it exists
};

// programDir ends in a separator. read is called only when dbconfig.dat exists; pick makes
// the random choices of banner and links. Names are in the system code page.
TStartupConfiguration ReadStartupConfiguration(const std::string& programDir, const TConfigKeyReader& read,
                                               const TRandomPick& pick);
// The same for a folder of any name: the file names of the result are UTF-8 (PathOfUtf8 gives
// their paths), and read gives the values in UTF-8.
TStartupConfiguration ReadStartupConfiguration(const std::filesystem::path& programDir, const TConfigKeyReader& read,
                                               const TRandomPick& pick);

}  // namespace corvelle
