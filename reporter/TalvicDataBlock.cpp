/*
 * Reads and writes a module's data block in two forms. The resource form begins with the magic,
 * the version and the build time, followed by content that is zlib-compressed from version 450 on.
 * The file-tail form holds the version, the build time and uncompressed content, then the body's
 * length and the magic. The content is the option record as TTalvicModuleOptions writes it, a
 * 4-byte little-endian length and the debug information. Readers build the result in locals and
 * hand it to the caller's block and options only after every step succeeds; writers always emit
 * version 460.
 */
#include "TalvicDataBlock.h"

#include <zlib.h>

#include <chrono>
#include <cstring>

#include "TalvicByteReader.h"

namespace corvelle {

namespace {

// Inflates in 64 KiB chunks and raises EDecompressionError on any zlib error, on output beyond
// TalvicMaxContent, and on input that ends before the stream does. Bytes after the end of the
// stream are ignored.
std::string Inflate(const uint8_t* data, size_t size) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) throw EDecompressionError("compression error");
    std::string out;
    char chunk[65536];
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    int rc;
    do {
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            inflateEnd(&z);
            throw EDecompressionError("compression error");
        }
        out.append(chunk, sizeof chunk - z.avail_out);
        if (out.size() > TalvicMaxContent) {
            inflateEnd(&z);
            throw EDecompressionError("compression error");  // larger than any real block
        }
        // If zlib still wants input but none is left, and output space was left over, the stream
        // was truncated.
        if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0) {
            inflateEnd(&z);
            throw EDecompressionError("compression error");  // cut short
        }
    } while (rc != Z_STREAM_END);
    inflateEnd(&z);
    return out;
}

std::string Deflate(const std::string& data) {
    // compressBound is zlib's worst case, so compress2 has room; the buffer is then cut to the
    // real size.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                  static_cast<uLong>(data.size()), 9) != Z_OK)
        throw ECompressionError("error");
    out.resize(size);
    return out;
}

// Option record, D, debug information.
void ReadContent(const std::string& content, uint16_t version, TTalvicDataBlock& block,
                 TTalvicModuleOptions& options) {
    TMemoryStream s;
    s.WriteBuffer(content.data(), static_cast<int64_t>(content.size()));
    s.SetPosition(0);
    // The record is read into a scratch object, so options stay as they were if reading or the
    // length check fails.
    TTalvicModuleOptions scratch(std::string(), false);
    scratch.Read(s, version);
    uint8_t d[4];
    s.ReadBuffer(d, 4);
    uint32_t length = d[0] | (d[1] << 8) | (d[2] << 16) | (static_cast<uint32_t>(d[3]) << 24);
    // The length must fit in what is left after the record. Anything beyond the debug information
    // is ignored.
    if (length > s.Size() - s.Position()) throw EReadError("Data block: debug information is cut short");
    block.DebugInfo.assign(content, static_cast<size_t>(s.Position()), length);
    block.Version = version;
    options.Assign(&scratch);
}

void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; i++) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::string Content(const TTalvicModuleOptions& options, const std::string& debugInfo) {
    TMemoryStream s;
    options.Write(s);
    std::string out(reinterpret_cast<const char*>(s.Memory()), static_cast<size_t>(s.Size()));
    PutU32(out, static_cast<uint32_t>(debugInfo.size()));
    out += debugInfo;
    return out;
}

std::string Header(uint16_t version, double buildTime) {
    std::string out;
    // The version takes two little-endian bytes and is followed by the 8-byte double. That makes a
    // 10-byte header, the least ReadTalvicFileTail accepts.
    out.push_back(static_cast<char>(version & 0xFF));
    out.push_back(static_cast<char>(version >> 8));
    char t[8];
    std::memcpy(t, &buildTime, 8);  // little-endian IEEE double on every target we build
    out.append(t, 8);
    return out;
}

}  // namespace

bool IsTalvicResource(const uint8_t* data, size_t size) {
    uint32_t magic;
    TTalvicByteReader r(data, size);
    return r.U32(magic) && magic == TalvicMagic;
}

bool HasTalvicFileTail(const uint8_t* data, size_t size) {
    if (size < 4) return false;
    return IsTalvicResource(data + size - 4, 4);
}

void ReadTalvicResource(const uint8_t* data, size_t size, TTalvicDataBlock& block, TTalvicModuleOptions& options) {
    TTalvicByteReader r(data, size);
    uint32_t magic;
    uint16_t version;
    double buildTime;
    if (!r.U32(magic) || magic != TalvicMagic) throw EReadError("Data block: no magic");
    if (!r.U16(version) || !r.Raw(&buildTime, 8)) throw EReadError("Data block: header is cut short");
    std::string content = version >= 450 ? Inflate(r.Current(), r.Remaining())
                                         : std::string(reinterpret_cast<const char*>(r.Current()), r.Remaining());
    TTalvicDataBlock result;
    result.BuildTime = buildTime;
    ReadContent(content, version, result, options);
    block = std::move(result);
}

void ReadTalvicFileTail(const uint8_t* data, size_t size, TTalvicDataBlock& block, TTalvicModuleOptions& options) {
    if (!HasTalvicFileTail(data, size) || size < 8) throw EReadError("Data block: no magic at the end of the file");
    TTalvicByteReader lr(data + size - 8, 4);
    uint32_t length;
    lr.U32(length);
    // The body must lie within the bytes before the length and hold at least the 10-byte header,
    // so the two reads below cannot fail. For example, with 100 bytes and a length of 30, the body
    // is bytes 62..91, the length 92..95 and the magic 96..99.
    if (length > size - 8 || length < 10) throw EReadError("Data block: tail length out of range");
    TTalvicByteReader r(data + size - 8 - length, length);
    uint16_t version = 0;
    double buildTime = 0;
    r.U16(version);
    r.Raw(&buildTime, 8);
    TTalvicDataBlock result;
    result.BuildTime = buildTime;
    ReadContent(std::string(reinterpret_cast<const char*>(r.Current()), r.Remaining()), version, result, options);
    block = std::move(result);
}

std::string WriteTalvicResource(double buildTime, const TTalvicModuleOptions& options, const std::string& debugInfo) {
    std::string out;
    PutU32(out, TalvicMagic);
    out += Header(460, buildTime);
    out += Deflate(Content(options, debugInfo));
    return out;
}

std::string WriteTalvicFileTail(double buildTime, const TTalvicModuleOptions& options, const std::string& debugInfo) {
    std::string body = Header(460, buildTime) + Content(options, debugInfo);
    std::string out = body;
    // The length counts the body only, not itself or the magic.
    PutU32(out, static_cast<uint32_t>(body.size()));
    PutU32(out, TalvicMagic);
    return out;
}

double TalvicNow() {
    using namespace std::chrono;
    double seconds = duration<double>(system_clock::now().time_since_epoch()).count();
    return 25569.0 + seconds / 86400.0;  // 1970-01-01 is day 25569
}

}  // namespace corvelle
