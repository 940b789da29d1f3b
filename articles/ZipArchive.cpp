#include "ZipArchive.h"

#include <unzip.h>

#include <cstring>
#include <memory>

namespace corvelle {

namespace {

[[noreturn]] void Damaged(const std::string& what) { throw EDocumentError("the zip archive is damaged (" + what + ")"); }

// True when the archive ends in a whole end-of-directory record (22 bytes and the comment
// it announces, at most 65535 bytes).
bool HasWholeEndRecord(const std::string& d) {
    constexpr size_t RecordSize = 22;
    if (d.size() < RecordSize) return false;
    const size_t lowest = d.size() > RecordSize + 0xFFFF ? d.size() - RecordSize - 0xFFFF : 0;
    for (size_t at = d.size() - RecordSize + 1; at-- > lowest;) {
        if (d.compare(at, 4, "PK\x05\x06", 4) != 0) continue;
        const size_t comment = size_t(uint8_t(d[at + 20])) | size_t(uint8_t(d[at + 21])) << 8;
        if (at + RecordSize + comment <= d.size()) return true;
    }
    return false;
}

}  // namespace

// The archive's bytes as minizip's file: reads and seeks within the block held in memory.
struct TZipArchive::TSource {
    const std::string* Data;
    uint64_t Position = 0;

    static voidpf ZCALLBACK Open(voidpf opaque, const void*, int) { return opaque; }
    static uLong ZCALLBACK Read(voidpf, voidpf stream, void* buffer, uLong size) {
        TSource& s = *static_cast<TSource*>(stream);
        const uint64_t left = s.Position < s.Data->size() ? s.Data->size() - s.Position : 0;
        const uLong n = left < size ? uLong(left) : size;
        // minizip reads the directory's fields a byte at a time: no library call for those.
        if (n == 1) *static_cast<char*>(buffer) = (*s.Data)[size_t(s.Position)];
        else std::memcpy(buffer, s.Data->data() + s.Position, n);
        s.Position += n;
        return n;
    }
    static uLong ZCALLBACK Write(voidpf, voidpf, const void*, uLong) { return 0; }
    static ZPOS64_T ZCALLBACK Tell(voidpf, voidpf stream) { return static_cast<TSource*>(stream)->Position; }
    static long ZCALLBACK Seek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
        TSource& s = *static_cast<TSource*>(stream);
        uint64_t base = 0;
        if (origin == ZLIB_FILEFUNC_SEEK_CUR) base = s.Position;
        else if (origin == ZLIB_FILEFUNC_SEEK_END) base = s.Data->size();
        else if (origin != ZLIB_FILEFUNC_SEEK_SET) return -1;
        if (offset > s.Data->size() || base > s.Data->size() - offset) return -1;
        s.Position = base + offset;
        return 0;
    }
    static int ZCALLBACK Close(voidpf, voidpf) { return 0; }
    static int ZCALLBACK Error(voidpf, voidpf) { return 0; }
};

TZipArchive::TZipArchive(std::string data) : FData(std::move(data)), FSource(new TSource{&FData}), FZip(nullptr) {
    // minizip takes an end record cut short by a few bytes; such an archive was cut off.
    if (!HasWholeEndRecord(FData)) {
        delete FSource;
        throw EDocumentError("the end of the zip archive is missing");
    }
    zlib_filefunc64_def io{};
    io.zopen64_file = TSource::Open;
    io.zread_file = TSource::Read;
    io.zwrite_file = TSource::Write;
    io.ztell64_file = TSource::Tell;
    io.zseek64_file = TSource::Seek;
    io.zclose_file = TSource::Close;
    io.zerror_file = TSource::Error;
    io.opaque = FSource;
    FZip = unzOpen2_64("", &io);
    if (!FZip) {
        delete FSource;
        throw EDocumentError("the zip archive is damaged or incomplete (its directory cannot be read)");
    }
    try {
        unz_global_info64 global{};
        if (unzGetGlobalInfo64(FZip, &global) != UNZ_OK) Damaged("bad end of the central directory");
        // minizip parses a whole directory entry again to hand out its name. The name follows
        // the entry's 46 fixed bytes in the archive itself: once the first entry shows where
        // minizip's directory positions lie in the bytes (an archive may have data before it),
        // names are taken from there; minizip has parsed and checked each entry on the way.
        bool positionsAreOffsets = false;
        int rc = unzGoToFirstFile(FZip);
        for (uint64_t i = 0; rc == UNZ_OK; ++i) {
            unz64_file_pos position{};
            unzGetFilePos64(FZip, &position);
            TMember m;
            m.DirectoryPosition = position.pos_in_zip_directory;
            m.EntryNumber = position.num_of_file;
            const std::string_view stored = positionsAreOffsets ? StoredName(m.DirectoryPosition) : std::string_view();
            if (stored.data()) {
                m.Name = stored;
            } else {
                unz_file_info64 info{};
                char name[1024];
                if (unzGetCurrentFileInfo64(FZip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) {
                    Damaged("bad central directory entry");
                }
                m.Name.assign(name, info.size_filename < sizeof name ? info.size_filename : sizeof name - 1);
                positionsAreOffsets = i == 0 && StoredName(m.DirectoryPosition) == m.Name;
            }
            FMembers.push_back(std::move(m));
            rc = unzGoToNextFile(FZip);
        }
        if (rc != UNZ_END_OF_LIST_OF_FILE) Damaged("bad central directory entry");
        if (FMembers.size() != global.number_entry) Damaged("the central directory lists a wrong number of members");
    } catch (...) {
        unzClose(FZip);
        delete FSource;
        throw;
    }
}

TZipArchive::~TZipArchive() {
    unzClose(FZip);
    delete FSource;
}

std::string_view TZipArchive::StoredName(uint64_t at) const {
    constexpr size_t FixedSize = 46;
    if (at > FData.size() || FData.size() - at < FixedSize || FData.compare(size_t(at), 4, "PK\x01\x02", 4) != 0) return {};
    const size_t length = size_t(uint8_t(FData[size_t(at) + 28])) | size_t(uint8_t(FData[size_t(at) + 29])) << 8;
    if (FData.size() - at - FixedSize < length) return {};
    return std::string_view(FData).substr(size_t(at) + FixedSize, length);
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
    const TMember& m = FMembers[size_t(index)];
    unz64_file_pos position{m.DirectoryPosition, m.EntryNumber};
    unz_file_info64 info{};
    if (unzGoToFilePos64(FZip, &position) != UNZ_OK ||
        unzGetCurrentFileInfo64(FZip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        Damaged("bad central directory entry");
    }
    const uint64_t size = info.uncompressed_size;
    if (info.flag & 1) {
        throw EDocumentError(m.Name + " is encrypted");
    }
    if (info.compression_method != 0 && info.compression_method != Z_DEFLATED) {
        throw EDocumentError(m.Name + " uses an unsupported compression method (" + std::to_string(info.compression_method) + ")");
    }
    if (size > MaxMemberSize) {
        throw EDocumentError(m.Name + " is too large");
    }
    if (info.compression_method == 0 && info.compressed_size != size) {
        Damaged("stored member " + m.Name + " has two sizes");
    }
    // Deflate expands at most about 1032 : 1, so a larger claim is damage; checking it first
    // keeps a small archive from making us allocate a large buffer.
    if (info.compression_method == Z_DEFLATED && size > info.compressed_size * 1032 + 1024) {
        Damaged("sizes of " + m.Name + " do not match");
    }
    if (unzOpenCurrentFile(FZip) != UNZ_OK) {
        Damaged("bad local header of " + m.Name);
    }
    std::string out(size_t(size), '\0');
    uint64_t got = 0;
    int rc = 0;
    while (got < size) {
        const uint64_t left = size - got;
        rc = unzReadCurrentFile(FZip, out.data() + got, unsigned(left < (1u << 20) ? left : (1u << 20)));
        if (rc <= 0) break;
        got += uint64_t(rc);
    }
    // The data must end exactly at the declared size: not before, and with nothing after.
    char probe;
    const bool overrun = rc >= 0 && got == size && unzReadCurrentFile(FZip, &probe, 1) != 0;
    const int closed = unzCloseCurrentFile(FZip);
    if (rc < 0 || got != size || overrun) {
        Damaged("compressed data of " + m.Name + " is corrupt");
    }
    if (closed == UNZ_CRCERROR) {
        Damaged("checksum of " + m.Name + " does not match");
    }
    if (closed != UNZ_OK) Damaged("compressed data of " + m.Name + " is corrupt");
    return out;
}

}  // namespace corvelle
