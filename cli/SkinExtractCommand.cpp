// corvelle-cli skin-extract PACKAGE|--builtin DIR: unpacks a skin package (a dbskin.dat, or
// Corvelle's built-in skin) into its definition and BMP pictures, so that a distributor can
// change them and pack them again with skin-build.
#include <cstdio>

#include "BuiltinSkin.h"
#include "CliCommand.h"
#include "CompressedStoredSkin.h"
#include "SkinPackage.h"

namespace corvelle::cli {
namespace {

int Run(const Args& args) {
    OptionParser options(args);
    const bool builtin = options.Flag("--builtin");
    const Args files = options.Positional(builtin ? 1 : 2, builtin ? 1 : 2);
    const std::string& dir = files.back();

    TbsCompressedStoredSkin stored;
    std::string definitionName;
    if (builtin) {
        LoadBuiltinSkin(stored);
        definitionName = stored.FileName;
    } else {
        const std::string& package = files[0];
        if (!FileExists(PathOfUtf8(package))) throw UsageError{"cannot read " + package + ": no such file"};
        stored.ReadPackageFile(PathOfUtf8(package));
        if (stored.IsEmpty())
            throw UsageError{Format("%s: package file version is newer than Corvelle reads (%d)", package.c_str(),
                                    kSkinPackageVersion)};
        definitionName = ChangeFileExt(PathName(PathOfUtf8(package).filename()), ".skn");
    }
    const std::vector<std::string> written = ExtractSkinPackage(InflateSkinPackage(stored), PathOfUtf8(dir), definitionName);
    for (const std::string& name : written) PrintUtf8("%s\n", name.c_str());
    PrintUtf8("%s: definition %s and %zu pictures; build the package again with: corvelle-cli skin-build %s/%s dbskin.dat\n",
              dir.c_str(), definitionName.c_str(), written.size() - 1, dir.c_str(), definitionName.c_str());
    return 0;
}

CommandRegistration reg("skin-extract", "skin-extract PACKAGE|--builtin DIR", &Run);

}  // namespace
}  // namespace corvelle::cli
