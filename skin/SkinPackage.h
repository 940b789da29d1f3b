// The inflated content of a skin package: its version, the frame, inactive-frame and mask
// pictures, the further pictures and the definition text. Read by the skin data when a skin
// is applied and by corvelle-cli skin-extract. Portable: no platform headers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Classes.h"
#include "SkinBitmap.h"

namespace corvelle {

// All pictures of one package together, far above what a skin needs, so that a package of
// many large pictures cannot exhaust memory.
constexpr int64_t kMaxSkinPixels = 32ll << 20;

struct TbsSkinPackage {
    int32_t Version = 0;
    TbsBitmap Picture, InActivePicture, Mask;  // empty for a picture block without picture
    std::vector<std::unique_ptr<TbsBitmap>> ActivePictures;
    std::string Definition;  // the remaining bytes as they stand
};

// Reads from the package's version field on. A version above 3 stops after the version
// (nothing else is read). A package cut short raises EReadError, a malformed picture
// EInvalidGraphic.
TbsSkinPackage ReadSkinPackage(TStream& package);

// Writes a package into dir as its definition (definitionName, the text as it stands) and
// the BMP files the definition names, so that building from that definition gives back the
// same package. Refuses, before writing anything: a package newer than version 3, picture
// names with a directory part, a picture without a name or a name without a picture,
// one name for two different pictures, and files that already exist in dir. Returns the
// names of the files written, definition first. Any folder; the picture names and
// definitionName are taken as UTF-8, and messages name files in UTF-8.
std::vector<std::string> ExtractSkinPackage(const TbsSkinPackage& package, const std::filesystem::path& dir,
                                            const std::string& definitionName);

// Inflates a stored skin's buffer and reads it.
class TbsCompressedStoredSkin;
TbsSkinPackage InflateSkinPackage(TbsCompressedStoredSkin& stored);

}  // namespace corvelle
