/*
 * Keeps a skin package as one zlib stream in FCompressedData and moves it between that buffer and
 * package files, skin definitions and inflated output. A package file is a version, a length and
 * the stream, with both integers little-endian. The two definition loaders differ only in how they
 * open files and name them in errors; both hand the shared BuildFrom a picture loader. Every
 * method that fills the buffer rewinds it to position 0 afterwards.
 */
#include "CompressedStoredSkin.h"

#include <cstring>

#include "MemIniFile.h"
#include "PathFiles.h"
#include "SkinBitmap.h"
#include "SkinValues.h"

namespace corvelle {

namespace {

// Low byte first; the top byte is shifted as unsigned so a negative v yields its bit pattern, e.g.
// -1 writes FF FF FF FF.
void WriteInt32(TStream& s, int32_t v) {
    uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(uint32_t(v) >> 24)};
    s.WriteBuffer(b, 4);
}

int32_t ReadInt32(TStream& s) {
    uint8_t b[4];
    s.ReadBuffer(b, 4);
    // b[3] is widened to unsigned before the shift by 24, so a top byte of 0x80 or more does not
    // shift into the sign bit of an int; FF FF FF FF reads back as -1.
    return static_cast<int32_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (uint32_t(b[3]) << 24));
}

// A picture block: flag 1 for no picture, else flag 0 and the BMP file image.
void WritePictureBlock(TStream& s, const TbsBitmap& bmp) {
    uint8_t flag = bmp.Empty() ? 1 : 0;
    s.WriteBuffer(&flag, 1);
    if (!flag) bmp.SaveToStream(s);
}

// An empty name gives an empty bitmap. A picture that is not a bitmap the package can hold
// is refused with its file name in front of the reason.
template <class Load>
TbsBitmap LoadNamedBitmap(const std::string& name, const std::string& fileName, const Load& load) {
    TbsBitmap bmp;
    // An empty name never calls load, so a definition may leave a picture key blank.
    if (name.empty()) return bmp;
    try {
        load(bmp);
    } catch (const EInvalidGraphic& e) {
        throw EInvalidGraphic(fileName + ": " + e.Message());
    } catch (const EReadError& e) {
        throw EReadError(fileName + ": " + e.Message());
    }
    return bmp;
}

// A file's bytes as a stream to read from.
void ReadFileInto(TMemoryStream& stream, const std::filesystem::path& file) {
    const std::string bytes = ReadFileBytes(file);
    stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    // Rewound so the reader starts at the first byte, not at the end where writing left it.
    stream.SetPosition(0);
}

}  // namespace

void TbsCompressedStoredSkin::ReadPackageFile(const std::string& path) {
    // Opens the file by a name in the system code page.
    TFileStream file(path, fmOpenRead);
    ReadPackageStream(file);
}

void TbsCompressedStoredSkin::ReadPackageFile(const std::filesystem::path& path) {
    // Reads the whole file into memory first, so failures come from ReadFileBytes and name the
    // path.
    TMemoryStream file;
    ReadFileInto(file, path);
    ReadPackageStream(file);
}

void TbsCompressedStoredSkin::ReadPackageStream(TStream& stream) {
    int32_t version = ReadInt32(stream);
    // A newer version is not an error: the buffer is emptied and IsEmpty turns true. Any version
    // up to 3 is accepted, zero and negative ones included.
    if (version > kSkinPackageVersion) {
        FCompressedData.Clear();
        return;
    }
    int32_t length = ReadInt32(stream);
    if (length <= 0)
        throw EReadError(Format("Skin package file is not valid: its data length is %d", length));
    // Counts the bytes left after the two header integers; a 100-byte file that announces 200
    // fails with "holds 92".
    int64_t available = stream.Size() - stream.Position();
    if (length > available)
        throw EReadError(Format("Skin package file is truncated: it announces %d bytes of data but holds %lld",
                                length, static_cast<long long>(available)));
    // The data is read into a temporary stream first, so the buffer is cleared only once the read
    // has worked.
    TMemoryStream data;
    data.CopyFrom(stream, length);
    FCompressedData.Clear();
    FCompressedData.CopyFrom(data, 0);
    FCompressedData.SetPosition(0);
}

void TbsCompressedStoredSkin::WritePackageFile(const std::string& path) const {
    TMemoryStream out;
    WritePackageStream(out);
    out.SaveToFile(path);
}

void TbsCompressedStoredSkin::WritePackageFile(const std::filesystem::path& path) const {
    TMemoryStream out;
    WritePackageStream(out);
    // The path overload writes the same image through WriteFileBytes, as one string of the
    // stream's bytes.
    WriteFileBytes(path, std::string(reinterpret_cast<const char*>(out.Memory()), static_cast<size_t>(out.Size())));
}

void TbsCompressedStoredSkin::WritePackageStream(TStream& stream) const {
    WriteInt32(stream, kSkinPackageVersion);
    WriteInt32(stream, static_cast<int32_t>(FCompressedData.Size()));
    // An empty buffer writes nothing, giving an 8-byte file with length 0, which ReadPackageStream
    // refuses.
    WriteCompressedData(stream);
}

void TbsCompressedStoredSkin::InflateTo(TStream& stream) {
    // Rewound so the stream is inflated from its head whatever earlier reads did to the position.
    FCompressedData.SetPosition(0);
    TDecompressionStream inflater(FCompressedData);
    uint8_t chunk[4096];
    int64_t total = 0;
    for (;;) {
        int64_t n = inflater.Read(chunk, sizeof chunk);
        if (n <= 0) break;
        total += n;
        // Checked before the write, so no chunk past the limit reaches stream: 4096 full chunks of
        // 4096 bytes make exactly 16 MB and pass, and any byte beyond that raises.
        if (total > kMaxInflatedPackage)
            throw EDecompressionError("compression error: the skin package inflates beyond 16 MB");
        stream.WriteBuffer(chunk, n);
    }
}

void TbsCompressedStoredSkin::BuildFromDefinition(const std::string& path) {
    TStringList lines;
    lines.LoadFromFile(path);
    const std::string base = ExtractFilePath(path);
    BuildFrom(lines, path, [&](const std::string& name) {
        // Picture names are joined to the definition's folder; errors carry the joined name.
        return LoadNamedBitmap(name, base + name, [&](TbsBitmap& bmp) { bmp.LoadFromFile(base + name); });
    });
}

void TbsCompressedStoredSkin::BuildFromDefinition(const std::filesystem::path& path) {
    TStringList lines;
    TMemoryStream text;
    ReadFileInto(text, path);
    lines.LoadFromStream(text);
    const std::filesystem::path base = path.parent_path();
    BuildFrom(lines, PathName(path), [&](const std::string& name) {
        // The name is turned into a path from UTF-8, and errors name the file through PathName.
        const std::filesystem::path file = base / PathOfUtf8(name);
        return LoadNamedBitmap(name, PathName(file), [&](TbsBitmap& bmp) {
            TMemoryStream bytes;
            ReadFileInto(bytes, file);
            bmp.LoadFromStream(bytes);
        });
    });
}

void TbsCompressedStoredSkin::BuildFrom(const TStringList& lines, const std::string& definitionName,
                                        const std::function<TbsBitmap(const std::string&)>& picture) {
    TMemIniFile ini(lines);
    // A missing section returns quietly, leaving the buffer and the file names as they were.
    for (const char* section : {"VERSION", "PICTURES", "FORMINFO", "SKINOBJECTS", "SKINCONTROLS"})
        if (!ini.SectionExists(section)) return;

    // Everything is read before the buffer changes, so a missing picture keeps the old package.
    TSkinIniReader pictures(ini, "PICTURES");
    // Inflated layout: version, the three picture blocks in the order picture, inactivepicture,
    // mask, the count of further pictures, each further bitmap without a flag byte, and last the
    // definition text.
    TMemoryStream package;
    WriteInt32(package, kSkinPackageVersion);
    for (const char* key : {"picture", "inactivepicture", "mask"})
        WritePictureBlock(package, picture(pictures.String(key)));
    TStringList names;
    pictures.List("activepictures", names);
    WriteInt32(package, names.Count());
    for (int i = 0; i < names.Count(); ++i) {
        // Each further picture is written, so each needs a file.
        if (names.Strings(i).empty())
            throw EReadError(Format("%s: further picture %d has no file name", definitionName.c_str(), i));
        // Further pictures have no flag, so an empty name cannot be written as "no picture" and is
        // refused above.
        picture(names.Strings(i)).SaveToStream(package);
    }
    // The definition's own text ends the package.
    std::string text = lines.Text();
    package.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));

    TMemoryStream compressed;
    {
        // Level 9 compression; the inner scope ends the deflater before compressed is copied.
        TCompressionStream deflater(compressed, 9);
        deflater.WriteBuffer(package.Memory(), package.Size());
        deflater.Finish();
    }
    FCompressedData.Clear();
    FCompressedData.CopyFrom(compressed, 0);
    FCompressedData.SetPosition(0);
}

void TbsCompressedStoredSkin::SetCompressedData(const void* data, size_t size) {
    FCompressedData.Clear();
    // A size of 0 leaves the buffer empty and never reads data.
    if (size) FCompressedData.WriteBuffer(data, static_cast<int64_t>(size));
    FCompressedData.SetPosition(0);
}

void TbsCompressedStoredSkin::ReadCompressedData(TStream& stream) {
    FCompressedData.Clear();
    // Loaded with no header or version check.
    FCompressedData.LoadFromStream(stream);
}

void TbsCompressedStoredSkin::WriteCompressedData(TStream& stream) const {
    if (FCompressedData.Size())
        stream.WriteBuffer(FCompressedData.Memory(), FCompressedData.Size());
}

}  // namespace corvelle
