#include "ZipArchive.h"

#include <zlib.h>

#include <algorithm>

namespace corvelle {

namespace {

constexpr uint32_t EndOfDirectorySignature = 0x06054b50;
constexpr uint32_t DirectoryEntrySignature = 0x02014b50;
constexpr uint32_t LocalHeaderSignature = 0x04034b50;
constexpr size_t EndOfDirectorySize = 22;
constexpr size_t DirectoryEntrySize = 46;
constexpr size_t LocalHeaderSize = 30;

[[noreturn]] void Damaged(const std::string& what) { throw EDocumentError("the zip archive is damaged (" + what + ")"); }

uint16_t U16(const std::string& d, size_t at) {
    return uint16_t(uint8_t(d[at]) | uint8_t(d[at + 1]) << 8);
}
uint32_t U32(const std::string& d, size_t at) { return uint32_t(U16(d, at)) | uint32_t(U16(d, at + 2)) << 16; }

// True when [offset, offset + count) lies inside a block of the given size.
bool Fits(size_t size, uint64_t offset, uint64_t count) { return offset <= size && count <= size - offset; }

}  // namespace

TZipArchive::TZipArchive(std::string data) : FData(std::move(data)) {
    const std::string& d = FData;
    if (d.size() < EndOfDirectorySize) {
        throw EDocumentError("the end of the zip archive is missing");
    }
    // The end record sits at the end, followed by a comment of at most 65535 bytes.
    size_t end = std::string::npos;
    const size_t lowest = d.size() > EndOfDirectorySize + 0xFFFF ? d.size() - EndOfDirectorySize - 0xFFFF : 0;
    for (size_t at = d.size() - EndOfDirectorySize + 1; at-- > lowest;) {
        if (U32(d, at) == EndOfDirectorySignature) {
            end = at;
            break;
        }
    }
    if (end == std::string::npos) {
        throw EDocumentError("the end of the zip archive is missing");
    }
    const uint16_t count = U16(d, end + 10);
    const uint32_t dirSize = U32(d, end + 12);
    const uint32_t dirOffset = U32(d, end + 16);
    if (count == 0xFFFF || dirOffset == 0xFFFFFFFF) {
        throw EDocumentError("zip64 archives are not supported");
    }
    if (!Fits(end, dirOffset, dirSize)) {
        Damaged("central directory outside the file");
    }
    size_t at = dirOffset;
    const size_t dirEnd = size_t(dirOffset) + dirSize;
    FMembers.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        if (!Fits(dirEnd, at, DirectoryEntrySize) || U32(d, at) != DirectoryEntrySignature) {
            Damaged("bad central directory entry");
        }
        TMember m;
        m.Flags = U16(d, at + 8);
        m.Method = U16(d, at + 10);
        m.Crc = U32(d, at + 16);
        m.CompressedSize = U32(d, at + 20);
        m.Size = U32(d, at + 24);
        const uint16_t nameLength = U16(d, at + 28);
        const uint16_t extraLength = U16(d, at + 30);
        const uint16_t commentLength = U16(d, at + 32);
        m.LocalHeaderOffset = U32(d, at + 42);
        const uint64_t total = uint64_t(DirectoryEntrySize) + nameLength + extraLength + commentLength;
        if (!Fits(dirEnd, at, total)) {
            Damaged("central directory entry runs past its end");
        }
        m.Name.assign(d, at + DirectoryEntrySize, nameLength);
        FMembers.push_back(std::move(m));
        at += total;
    }
}

int TZipArchive::IndexOf(std::string_view name) const {
    for (size_t i = 0; i < FMembers.size(); ++i) {
        if (FMembers[i].Name == name) {
            return int(i);
        }
    }
    return -1;
}

std::string TZipArchive::Extract(std::string_view name) const {
    const int index = IndexOf(name);
    if (index < 0) {
        throw EDocumentError("the archive has no member " + std::string(name));
    }
    const TMember& m = FMembers[index];
    const std::string& d = FData;
    if (m.Flags & 1) {
        throw EDocumentError(m.Name + " is encrypted");
    }
    if (m.Size > MaxMemberSize) {
        throw EDocumentError(m.Name + " is too large");
    }
    if (!Fits(d.size(), m.LocalHeaderOffset, LocalHeaderSize) || U32(d, m.LocalHeaderOffset) != LocalHeaderSignature) {
        Damaged("bad local header of " + m.Name);
    }
    const uint64_t dataOffset =
        uint64_t(m.LocalHeaderOffset) + LocalHeaderSize + U16(d, m.LocalHeaderOffset + 26) + U16(d, m.LocalHeaderOffset + 28);
    if (!Fits(d.size(), dataOffset, m.CompressedSize)) {
        Damaged("data of " + m.Name + " outside the file");
    }
    const char* source = d.data() + dataOffset;

    std::string out;
    if (m.Method == 0) {
        if (m.CompressedSize != m.Size) {
            Damaged("stored member " + m.Name + " has two sizes");
        }
        out.assign(source, m.Size);
    } else if (m.Method == 8) {
        // Deflate expands at most about 1032 : 1, so a larger claim is damage; checking it
        // first keeps a small archive from making us allocate a large buffer.
        if (uint64_t(m.Size) > uint64_t(m.CompressedSize) * 1032 + 1024) {
            Damaged("sizes of " + m.Name + " do not match");
        }
        out.resize(m.Size);
        z_stream z{};
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK) {
            throw EDocumentError("cannot start decompression");
        }
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(source));
        z.avail_in = m.CompressedSize;
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = m.Size;
        // One call: the whole input and exactly the declared output space. Anything but a clean
        // end of stream that fills the output exactly is damage.
        int rc = inflate(&z, Z_FINISH);
        if (rc == Z_BUF_ERROR && z.avail_out == 0) {
            // Output full: the stream must end right here, with no data left over.
            unsigned char probe;
            z.next_out = &probe;
            z.avail_out = 1;
            rc = inflate(&z, Z_FINISH);
            if (rc != Z_STREAM_END || z.avail_out == 0) {
                rc = Z_DATA_ERROR;
            }
        }
        const uLong produced = z.total_out;
        inflateEnd(&z);
        if (rc != Z_STREAM_END || produced != m.Size) {
            Damaged("compressed data of " + m.Name + " is corrupt");
        }
    } else {
        throw EDocumentError(m.Name + " uses an unsupported compression method (" + std::to_string(m.Method) + ")");
    }
    if (crc32(0L, reinterpret_cast<const Bytef*>(out.data()), uInt(out.size())) != m.Crc) {
        Damaged("checksum of " + m.Name + " does not match");
    }
    return out;
}

}  // namespace corvelle
