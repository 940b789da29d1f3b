/*
 * Decodes an inflated skin package stream into a TbsSkinPackage, and writes a package out to a
 * folder as separate files. ReadSkinPackage reads a little-endian version, then three fixed
 * picture blocks, then two discarded blocks that only version 2 has, then a counted list of
 * further BMP images under a total pixel cap; whatever bytes remain become the definition text.
 * ExtractSkinPackage pairs each picture with the name the definition's PICTURES section gives it
 * and checks every name, collision and existing target before it writes anything.
 * InflateSkinPackage passes a stored skin's inflated bytes to ReadSkinPackage.
 */
#include "SkinPackage.h"

#include <filesystem>

#include "CompressedStoredSkin.h"
#include "MemIniFile.h"
#include "PathFiles.h"
#include "SkinValues.h"

namespace corvelle {

namespace {

// Little-endian: bytes 03 00 00 00 give 3. The top byte is widened to uint32_t first, so shifting
// it by 24 cannot overflow a signed int.
int32_t ReadInt32(TStream& s) {
    uint8_t b[4];
    s.ReadBuffer(b, 4);
    return static_cast<int32_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (uint32_t(b[3]) << 24));
}

// A flag byte, then for flag 0 one BMP file image; any other flag means no picture.
void ReadPictureBlock(TStream& s, TbsBitmap& bmp) {
    uint8_t flag;
    s.ReadBuffer(&flag, 1);
    if (flag == 0) bmp.LoadFromStream(s);
    else bmp.Clear();
}

// The product is taken in 64 bits, so two large 32-bit dimensions cannot overflow.
int64_t Pixels(const TbsBitmap& bmp) { return int64_t(bmp.Width()) * bmp.Height(); }

// Every refusal in ExtractSkinPackage goes through here with the same prefix, and each one is
// raised before the first file is written.
[[noreturn]] void Refuse(const std::string& why) { throw EInvalidGraphicOperation("Cannot extract the skin: " + why); }

// Re-encodes the bitmap through SaveToStream, so duplicate detection compares the bytes that would
// be written, not the bytes the package held.
std::string BmpBytes(const TbsBitmap& bmp) {
    TMemoryStream s;
    bmp.SaveToStream(s);
    return std::string(reinterpret_cast<const char*>(s.Memory()), static_cast<size_t>(s.Size()));
}

// A file name the package may write: no directory part, so nothing lands outside dir.
void CheckFileName(const std::string& name) {
    // Rejects empty names, "." and "..", and any name holding '/', '\\' or ':', which covers both
    // separators and a drive prefix; for example "sub/a.bmp" and "C:a.bmp" are both refused.
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\:") != std::string::npos)
        Refuse("the picture name \"" + name + "\" is not a plain file name");
}

}  // namespace

TbsSkinPackage ReadSkinPackage(TStream& package) {
    TbsSkinPackage p;
    p.Version = ReadInt32(package);
    // A newer package returns with only Version set and every other field at its default;
    // ExtractSkinPackage later refuses it on the same test.
    if (p.Version > kSkinPackageVersion) return p;
    ReadPictureBlock(package, p.Picture);
    ReadPictureBlock(package, p.InActivePicture);
    ReadPictureBlock(package, p.Mask);
    // A version 2 package carries two more picture blocks after the mask; they are read only to
    // move past them and are then dropped.
    if (p.Version == 2) {
        TbsBitmap legacy;
        ReadPictureBlock(package, legacy);
        ReadPictureBlock(package, legacy);
    }
    // The fixed pictures count toward the cap from the start, so the further pictures share
    // whatever is left of it.
    int64_t pixels = Pixels(p.Picture) + Pixels(p.InActivePicture) + Pixels(p.Mask);
    // A zero or negative count reads no further pictures.
    const int32_t count = ReadInt32(package);
    for (int32_t i = 0; i < count; ++i) {
        auto bmp = std::make_unique<TbsBitmap>();
        bmp->LoadFromStream(package);
        pixels += Pixels(*bmp);
        // Checked after each picture is decoded, against the running total. With kMaxSkinPixels at
        // 32 << 20, a total of 33554432 pixels passes and one pixel more raises.
        if (pixels > kMaxSkinPixels) throw EInvalidGraphic("Skin package pictures hold more than 32 million pixels");
        p.ActivePictures.push_back(std::move(bmp));
    }
    // Everything from the current position to the end is the definition, byte for byte. A stream
    // that ends right after the pictures gives an empty definition, and the read is skipped.
    p.Definition.assign(static_cast<size_t>(package.Size() - package.Position()), '\0');
    if (!p.Definition.empty()) package.ReadBuffer(p.Definition.data(), static_cast<int64_t>(p.Definition.size()));
    return p;
}

std::vector<std::string> ExtractSkinPackage(const TbsSkinPackage& package, const std::filesystem::path& dir,
                                            const std::string& definitionName) {
    // The same version test as ReadSkinPackage's early return, so a package that holds only its
    // version is never extracted.
    if (package.Version > kSkinPackageVersion)
        Refuse(Format("package version %d is newer than Corvelle reads (%d)", package.Version, kSkinPackageVersion));
    TMemIniFile ini;
    ini.SetText(package.Definition);
    // Picture names come from the PICTURES section of the definition text, parsed as an ini file.
    TSkinIniReader names(ini, "PICTURES");

    // Every picture with the name the definition gives it, in package order.
    std::vector<std::pair<std::string, const TbsBitmap*>> pictures;
    const std::pair<const char*, const TbsBitmap*> fixed[] = {
        {"picture", &package.Picture}, {"inactivepicture", &package.InActivePicture}, {"mask", &package.Mask}};
    // For each fixed picture, a name must be given exactly when the package holds a non-empty
    // bitmap; for example, a named "mask" with an empty Mask is refused. An unnamed empty picture
    // is skipped and produces no file.
    for (const auto& [key, bmp] : fixed) {
        const std::string name = names.String(key);
        if (name.empty() != bmp->Empty())
            Refuse(name.empty() ? std::string("the package holds a picture for \"") + key + "\" but the definition names none"
                                : std::string("the definition names \"") + name + "\" for \"" + key + "\" but the package holds no picture");
        if (!name.empty()) pictures.emplace_back(name, bmp);
    }
    TStringList active;
    // Reads "activepicturescount", then the keys "0" to count-1.
    names.List("activepictures", active);
    // The counts must match exactly, because names are paired with ActivePictures by index.
    if (active.Count() != static_cast<int>(package.ActivePictures.size()))
        Refuse(Format("the definition names %d further pictures but the package holds %d", active.Count(),
                      static_cast<int>(package.ActivePictures.size())));
    for (int i = 0; i < active.Count(); ++i) pictures.emplace_back(active.Strings(i), package.ActivePictures[static_cast<size_t>(i)].get());

    // One file per name; names that differ only in letter case are one file on Windows.
    std::vector<std::pair<std::string, std::string>> files = {{definitionName, package.Definition}};
    // The definition's own name must meet the same plain-file-name rule as the picture names.
    CheckFileName(definitionName);
    for (const auto& [name, bmp] : pictures) {
        CheckFileName(name);
        const std::string bytes = BmpBytes(*bmp);
        bool known = false;
        // SameText compares without letter case, so "A.bmp" and "a.BMP" are one file. A repeat
        // with the same bytes is written once; different bytes are refused.
        for (const auto& [other, otherBytes] : files) {
            if (!SameText(other, name)) continue;
            // The address test picks out the definition's entry, so a picture may never share the
            // definition's name, even when the bytes happen to match.
            if (otherBytes != bytes || &other == &files.front().first)
                Refuse("the name \"" + name + "\" stands for two different files");
            known = true;
        }
        // The new entry is added only after the inner loop, so the references that loop walked
        // stay valid.
        if (!known) files.emplace_back(name, bytes);
    }

    // Every target is checked before the directory is created or any file is written, so a refusal
    // leaves dir as it was.
    for (const auto& file : files)
        if (FileExists(dir / PathOfUtf8(file.first))) Refuse(PathName(dir / PathOfUtf8(file.first)) + " already exists");
    std::error_code ec;
    // An error from create_directories is kept in ec and not raised; a dir that already exists is
    // not an error.
    std::filesystem::create_directories(dir, ec);
    std::vector<std::string> written;
    for (const auto& [name, bytes] : files) {
        // Files are written in files order, definition first, and the returned list repeats that
        // order.
        WriteFileBytes(dir / PathOfUtf8(name), bytes);
        written.push_back(name);
    }
    return written;
}

TbsSkinPackage InflateSkinPackage(TbsCompressedStoredSkin& stored) {
    TMemoryStream package;
    // The next line rewinds package to 0, so that reading starts at the version field whatever
    // position InflateTo leaves.
    stored.InflateTo(package);
    package.SetPosition(0);
    return ReadSkinPackage(package);
}

}  // namespace corvelle
