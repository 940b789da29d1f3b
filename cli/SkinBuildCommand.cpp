// corvelle-cli skin-build DEFINITION OUT: packs a skin definition and the BMP files beside it
// into a package file that Corvelle reads as dbskin.dat.
#include <cstdio>

#include "CliCommand.h"
#include "CompressedStoredSkin.h"
#include "SkinData.h"

namespace corvelle::cli {
namespace {

int Run(const Args& args) {
    OptionParser options(args);
    Args files = options.Positional(2, 2);
    const std::string& definition = files[0];
    const std::string& out = files[1];
    if (!FileExists(PathOfUtf8(definition))) throw UsageError{"cannot read " + definition + ": no such file"};

    TbsCompressedStoredSkin stored;
    stored.BuildFromDefinition(PathOfUtf8(definition));
    if (stored.IsEmpty())
        throw UsageError{definition + " is not a skin definition: it needs the sections VERSION, PICTURES, "
                         "FORMINFO, SKINOBJECTS and SKINCONTROLS"};
    // Read the result back before writing, so a package the program would refuse is never shipped.
    TbsSkinData check;
    check.ApplyStoredSkin(stored);
    stored.WritePackageFile(PathOfUtf8(out));
    PrintUtf8("%s: package version 3, %zu compressed bytes, %d further pictures, %d skin objects, %d control skins\n",
              out.c_str(), stored.CompressedSize(), check.ActivePictureCount(), check.ObjectCount(),
              check.ControlCount());
    return 0;
}

CommandRegistration reg("skin-build", "skin-build DEFINITION OUT", &Run);

}  // namespace
}  // namespace corvelle::cli
