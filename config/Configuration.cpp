#include "Configuration.h"

#include "SysUtils.h"

namespace corvelle {

namespace {

std::string ReadGuarded(const TConfigKeyReader& read, const std::string& key) {
    try {
        return read(key);
    } catch (const Exception&) {
        return {};
    }
}

}  // namespace

TConfigValues ReadConfigValues(const TConfigKeyReader& read) {
    TConfigValues v;
    v.AppName = read("AppName");
    v.AfiliateID = read("AfiliateID");
    for (size_t i = 0; i < v.BannerPath.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        v.BannerPath[i] = ReadGuarded(read, "BannerPath" + n);
        v.BannerURL[i] = ReadGuarded(read, "BannerURL" + n);
    }
    for (size_t i = 0; i < v.LinkURL.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        v.LinkURL[i] = ReadGuarded(read, "Link" + n + "URL");
        v.LinkName[i] = ReadGuarded(read, "Link" + n + "Name");
    }
    v.IconPath = read("IconPath");
    return v;
}

std::string IconFileInProgramDir(const std::string& programDir, const std::string& iconPath) {
    const std::string name = ExtractFileName(iconPath);
    return name.empty() ? std::string() : programDir + name;
}

std::string AffiliatePageFor(const std::string& afiliateId) { return AffiliatePageAddress + afiliateId; }

std::string BrowserPathFromCommand(const std::string& command) {
    const size_t open = command.find('"');
    if (open == std::string::npos) {
        return {};
    }
    const size_t close = command.find('"', open + 1);
    return command.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
}

}  // namespace corvelle
