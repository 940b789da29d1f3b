// A skin package held as one zlib stream (the "CompressedData" form property), read from a
// package file, built from a skin definition and its BMP files, or inflated for the skin
// data. Portable: no platform headers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "Classes.h"
#include "SkinBitmap.h"
#include "ZLibStreams.h"

namespace corvelle {

// Highest package and package-file version this reader understands.
constexpr int32_t kSkinPackageVersion = 3;

class TbsCompressedStoredSkin : public TObject {
public:
    TbsCompressedStoredSkin() = default;

    std::string Description;
    std::string FileName;            // the definition the package was built from, name only
    std::string CompressedFileName;  // the package file it was read from, name only

    bool IsEmpty() const { return CompressedSize() == 0; }

    // Package file: 32-bit version, 32-bit length N, N bytes of zlib stream; bytes after are
    // ignored. A version above 3 leaves the buffer empty. A length of 0 or less, or more than
    // the file holds, raises EReadError and leaves the buffer as it was.
    // A file named in the system code page, or any file by its path (errors then name it in UTF-8).
    void ReadPackageFile(const std::string& path);
    void ReadPackageFile(const char* path) { ReadPackageFile(std::string(path)); }
    void ReadPackageFile(const std::filesystem::path& path);
    void ReadPackageStream(TStream& stream);
    // Writes the package file form of the buffer.
    void WritePackageFile(const std::string& path) const;
    void WritePackageFile(const std::filesystem::path& path) const;
    void WritePackageStream(TStream& stream) const;

    // Inflates the whole buffer into stream; EDecompressionError "compression error" on bad data.
    void InflateTo(TStream& stream);

    // Builds a version 3 package from a definition file and the BMP files beside it. A
    // definition without all five required sections leaves the buffer untouched. By path, the
    // picture names the definition gives are taken as UTF-8.
    void BuildFromDefinition(const std::string& path);
    void BuildFromDefinition(const std::filesystem::path& path);

    // The "CompressedData" property: the zlib stream as it stands.
    size_t CompressedSize() const { return static_cast<size_t>(FCompressedData.Size()); }
    const uint8_t* CompressedBytes() const { return FCompressedData.Memory(); }
    void SetCompressedData(const void* data, size_t size);
    void ReadCompressedData(TStream& stream);   // form reading: loads the bytes as they are
    void WriteCompressedData(TStream& stream) const;

private:
    // Builds from the definition's lines; picture(name) reads the picture of that name.
    void BuildFrom(const TStringList& lines, const std::string& definitionName,
                   const std::function<TbsBitmap(const std::string&)>& picture);

    mutable TMemoryStream FCompressedData;  // Size() of a stream is not const
};

// Upper bound on an inflated package, far above any real skin, so that a small corrupt or
// hostile package cannot exhaust memory.
constexpr int64_t kMaxInflatedPackage = 16ll << 20;

}  // namespace corvelle
