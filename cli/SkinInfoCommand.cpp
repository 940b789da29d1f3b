// corvelle-cli skin-info FILE: what a skin package file holds, or why Corvelle cannot use it.
#include <cstdio>
#include <functional>
#include <string>

#include "CliCommand.h"
#include "CompressedStoredSkin.h"
#include "SkinData.h"

namespace corvelle::cli {
namespace {

// Gives "none" for a null pointer or an empty bitmap, otherwise the size and depth, e.g. "640 x
// 480, 24-bit".
std::string PictureText(const TbsBitmap* bmp) {
    if (!bmp || bmp->Empty()) return "none";
    return Format("%d x %d, %d-bit", bmp->Width(), bmp->Height(), bmp->BitCount());
}

// Prints the title and count, then the names with commas between them, e.g. "skin objects (2): a,
// b"; a count of 0 prints only "skin objects (0):".
void PrintNames(const char* title, int count, const std::function<std::string(int)>& name) {
    std::printf("%s (%d):", title, count);
    for (int i = 0; i < count; ++i) std::printf("%s %s", i ? "," : "", name(i).c_str());
    std::printf("\n");
}

int Run(const Args& args) {
    OptionParser options(args);
    const std::string file = options.Positional(1, 1)[0];
    std::string bytes = ReadFileBytes(PathOfUtf8(file));
    if (bytes.size() < 8) throw UsageError{file + ": not a skin package file (shorter than its 8-byte header)"};
    // The first four bytes are the file version, read little-endian: bytes 03 00 00 00 give 3. The
    // top byte is widened to uint32_t before its shift by 24.
    int32_t version = static_cast<int32_t>(static_cast<uint8_t>(bytes[0]) | (static_cast<uint8_t>(bytes[1]) << 8) |
                                           (static_cast<uint8_t>(bytes[2]) << 16) | (uint32_t(static_cast<uint8_t>(bytes[3])) << 24));
    // Checked before parsing, so a newer file gets a version message rather than a parse error.
    if (version > kSkinPackageVersion)
        throw UsageError{Format("%s: package file version %d is newer than Corvelle reads (%d); Corvelle would keep its own skin",
                                file.c_str(), version, kSkinPackageVersion)};

    // The bytes already read are parsed from memory, after a rewind to position 0, instead of
    // reading the file a second time.
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream.SetPosition(0);
    TbsCompressedStoredSkin stored;
    TbsSkinData skin;
    // A failure in either step becomes a usage error that names the file.
    try {
        stored.ReadPackageStream(stream);
        skin.ApplyStoredSkin(stored);
    } catch (const Exception& e) {
        throw UsageError{file + ": not a usable skin package: " + e.Message()};
    }
    // An empty skin after a parse without error means the inner package's version was too new.
    if (skin.Empty())
        throw UsageError{Format("%s: the package inside is version %d, newer than Corvelle reads (%d)", file.c_str(),
                                skin.PackageVersion(), kSkinPackageVersion)};

    std::printf("file version: %d\n", version);
    std::printf("compressed bytes: %zu\n", stored.CompressedSize());
    std::printf("package version: %d\n", skin.PackageVersion());
    std::printf("skin name: %s\n", skin.SkinName.c_str());
    std::printf("frame picture: %s\n", PictureText(&skin.Picture()).c_str());
    std::printf("inactive frame picture: %s\n", PictureText(&skin.InActivePicture()).c_str());
    std::printf("mask: %s\n", PictureText(&skin.MaskPicture()).c_str());
    std::printf("further pictures: %d\n", skin.ActivePictureCount());
    for (int i = 0; i < skin.ActivePictureCount(); ++i) {
        // The name list may be shorter than the picture count; a picture without a name prints an
        // empty name.
        std::string name = i < skin.ActivePictureNames().Count() ? skin.ActivePictureNames().Strings(i) : "";
        std::printf("  %d %s: %s\n", i, name.c_str(), PictureText(skin.ActivePicture(i)).c_str());
    }
    std::printf("sections: %d\n", skin.DefinitionSectionCount());
    PrintNames("skin objects", skin.ObjectCount(), [&](int i) { return skin.Object(i)->Name; });
    PrintNames("control skins", skin.ControlCount(), [&](int i) { return skin.Control(i)->Name; });
    return 0;
}

CommandRegistration reg("skin-info", "skin-info FILE", &Run);

}  // namespace
}  // namespace corvelle::cli
