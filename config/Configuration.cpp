/*
 * Maps the keys of section Settings onto TConfigValues. One visitor names every key in a fixed
 * order together with the field it fills. Reading, key listing and lookup all walk that visitor,
 * so they agree on spelling and order. Banner and link reads turn a library Exception into an
 * empty value, while the other reads let failures through.
 */
#include "Configuration.h"

#include "SysUtils.h"

namespace corvelle {

namespace {

// Only exceptions of the library's Exception hierarchy are caught; anything else still leaves the
// call.
std::string ReadGuarded(const TConfigKeyReader& read, const std::string& key) {
    try {
        return read(key);
    } catch (const Exception&) {
        return {};
    }
}

}  // namespace

namespace {

// Every key with the field it fills, in reading order; banner and link keys are guarded.
template <class Values, class Fn>
void VisitConfigFields(Values& v, Fn&& fn) {
    fn("AppName", v.AppName, false);
    fn("AfiliateID", v.AfiliateID, false);
    // Keys are numbered from 1 while the arrays count from 0, so index 1 fills BannerPath2 and
    // BannerURL2; the bound taken from BannerPath also serves BannerURL, which has the same size.
    for (size_t i = 0; i < v.BannerPath.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        fn("BannerPath" + n, v.BannerPath[i], true);
        fn("BannerURL" + n, v.BannerURL[i], true);
    }
    for (size_t i = 0; i < v.LinkURL.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        fn("Link" + n + "URL", v.LinkURL[i], true);
        fn("Link" + n + "Name", v.LinkName[i], true);
    }
    fn("IconPath", v.IconPath, false);
}

}  // namespace

TConfigValues ReadConfigValues(const TConfigKeyReader& read) {
    TConfigValues v;
    VisitConfigFields(v, [&](const std::string& key, std::string& field, bool guarded) {
        field = guarded ? ReadGuarded(read, key) : read(key);
    });
    return v;
}

const std::vector<std::string>& ConfigKeyNames() {
    // Built once, on the first call, from a throwaway TConfigValues; the visitor needs only the
    // field slots, not their values.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        TConfigValues v;
        VisitConfigFields(v, [&](const std::string& key, std::string&, bool) { out.push_back(key); });
        return out;
    }();
    return names;
}

std::string ConfigValue(const TConfigValues& values, const std::string& key) {
    std::string found;
    VisitConfigFields(values, [&](const std::string& name, const std::string& field, bool) {
        // Every key is visited with no early exit. Key names are distinct, so at most one matches,
        // and an unknown key leaves found empty.
        if (SameText(name, key)) found = field;
    });
    return found;
}

bool IsConfigKey(const std::string& key) {
    for (const std::string& name : ConfigKeyNames())
        if (SameText(name, key)) return true;
    return false;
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
    // Without a closing quote the rest of the command is taken, so x "C:\b.exe gives C:\b.exe; two
    // adjacent quotes give an empty path.
    return command.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
}

}  // namespace corvelle
