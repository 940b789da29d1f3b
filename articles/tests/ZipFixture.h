// Builds small zip archives in memory for tests: members stored or deflated with zlib.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace corvelle::testing {

// Deflate chooses zip method 8 (raw deflate); otherwise the member is written with method 0
// (stored as is).
struct TZipFixtureMember {
    std::string Name;
    std::string Data;
    bool Deflate = true;
};

// Zip stores every multibyte field little-endian, low byte first. PutU16 keeps only the low 16
// bits of v.
inline void PutU16(std::string& s, uint32_t v) {
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}
inline void PutU32(std::string& s, uint32_t v) {
    PutU16(s, v & 0xFFFF);
    PutU16(s, v >> 16);
}

// Negative window bits give raw deflate with no zlib header or checksum, which is the form zip
// members use. The output buffer is deflateBound plus slack, so a single Z_FINISH call compresses
// everything, and total_out is the compressed size.
inline std::string RawDeflate(const std::string& data) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, uLong(data.size())) + 16, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Low 32-bit word first, matching the little-endian layout of the other writers.
inline void PutU64(std::string& s, uint64_t v) {
    PutU32(s, uint32_t(v & 0xFFFFFFFF));
    PutU32(s, uint32_t(v >> 32));
}

// A zip archive of the members; with zip64 every size and offset goes into ZIP64 extra fields
// and the ZIP64 end records, as writers do for archives past 4 GB.
inline std::string BuildZip(const std::vector<TZipFixtureMember>& members, bool zip64 = false) {
    // file collects each local header followed by its data, and directory collects the matching
    // central entries. The directory is appended after all members are written.
    std::string file, directory;
    for (const auto& m : members) {
        const std::string body = m.Deflate ? RawDeflate(m.Data) : m.Data;
        // The CRC covers the uncompressed data, because zip readers check it after inflating.
        const uint32_t crc = crc32(0L, reinterpret_cast<const Bytef*>(m.Data.data()), uInt(m.Data.size()));
        // The offset of this member's local header, which its central entry records. Held as
        // uint32_t, it is only valid for fixtures under 4 GB.
        const uint32_t offset = uint32_t(file.size());
        const uint32_t mark = 0xFFFFFFFF;
        // Local header fields in order: signature, version needed (45 with zip64, 20 otherwise),
        // flags, method, zero time and date, CRC, compressed size, uncompressed size, name length,
        // extra length.
        PutU32(file, 0x04034b50);
        PutU16(file, zip64 ? 45 : 20);
        PutU16(file, 0);
        PutU16(file, m.Deflate ? 8 : 0);
        PutU32(file, 0);
        PutU32(file, crc);
        // Under zip64 both 32-bit sizes are 0xFFFFFFFF, telling readers to take them from the
        // ZIP64 extra field.
        PutU32(file, zip64 ? mark : uint32_t(body.size()));
        PutU32(file, zip64 ? mark : uint32_t(m.Data.size()));
        PutU16(file, uint32_t(m.Name.size()));
        PutU16(file, zip64 ? 20 : 0);
        file += m.Name;
        if (zip64) {
            // The ZIP64 extra field has tag 1 and a 16-byte body: uncompressed size, then
            // compressed size, the order the format fixes.
            PutU16(file, 1);
            PutU16(file, 16);
            PutU64(file, m.Data.size());
            PutU64(file, body.size());
        }
        file += body;

        // Central entry fields: signature, version made by, version needed, flags, method, time
        // and date, CRC, both sizes, name length, extra length, comment length, start disk,
        // internal and external attributes, local header offset.
        PutU32(directory, 0x02014b50);
        PutU16(directory, zip64 ? 45 : 20);
        PutU16(directory, zip64 ? 45 : 20);
        PutU16(directory, 0);
        PutU16(directory, m.Deflate ? 8 : 0);
        PutU32(directory, 0);
        PutU32(directory, crc);
        PutU32(directory, zip64 ? mark : uint32_t(body.size()));
        PutU32(directory, zip64 ? mark : uint32_t(m.Data.size()));
        PutU16(directory, uint32_t(m.Name.size()));
        // 28 is the 4-byte extra header plus three 8-byte values: both sizes and the header
        // offset.
        PutU16(directory, zip64 ? 28 : 0);
        PutU16(directory, 0);
        PutU16(directory, 0);
        PutU16(directory, 0);
        PutU32(directory, 0);
        PutU32(directory, zip64 ? mark : offset);
        directory += m.Name;
        if (zip64) {
            PutU16(directory, 1);
            PutU16(directory, 24);
            PutU64(directory, m.Data.size());
            PutU64(directory, body.size());
            PutU64(directory, offset);
        }
    }
    const uint32_t dirOffset = uint32_t(file.size());
    file += directory;
    if (zip64) {
        // record is the offset of the ZIP64 end record. The locator written right after the record
        // points to it.
        const uint64_t record = file.size();
        PutU32(file, 0x06064b50);
        // 44 is the size of the record after its signature and this size field: 2+2+4+4+8+8+8+8.
        PutU64(file, 44);
        PutU16(file, 45);
        PutU16(file, 45);
        PutU32(file, 0);
        PutU32(file, 0);
        PutU64(file, members.size());
        PutU64(file, members.size());
        PutU64(file, directory.size());
        PutU64(file, dirOffset);
        // The ZIP64 locator: its signature, disk 0, the end record's offset, and one disk in
        // total.
        PutU32(file, 0x07064b50);
        PutU32(file, 0);
        PutU64(file, record);
        PutU32(file, 1);
    }
    // The classic end record. Under zip64 its counts, size and offset are all ones, sending
    // readers to the ZIP64 records. The last field is a comment length of 0.
    PutU32(file, 0x06054b50);
    PutU16(file, 0);
    PutU16(file, 0);
    PutU16(file, zip64 ? 0xFFFF : uint32_t(members.size()));
    PutU16(file, zip64 ? 0xFFFF : uint32_t(members.size()));
    PutU32(file, zip64 ? 0xFFFFFFFF : uint32_t(directory.size()));
    PutU32(file, zip64 ? 0xFFFFFFFF : dirOffset);
    PutU16(file, 0);
    return file;
}

// The package relationships naming a .docx main part.
inline std::string PackageRelationships(const std::string& mainPart) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
           "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"" +
           mainPart + "\"/></Relationships>";
}

// A .docx package around a whole main part, at the given place, named by the relationships.
inline std::string BuildDocxPackage(const std::string& documentXml, const std::string& mainPart = "word/document.xml") {
    // The content-types part is a bare placeholder. The main part is found through _rels/.rels, so
    // mainPart may be placed at any path.
    return BuildZip({{"[Content_Types].xml", "<Types/>", true},
                     {"_rels/.rels", PackageRelationships(mainPart), true},
                     {mainPart, documentXml, true}});
}

// A minimal .docx whose body holds the given paragraph XML (w:p elements).
inline std::string BuildDocx(const std::string& bodyXml) {
    // The root declares the namespaces the given body may use, including x14 bound to a URI no
    // reader knows, so tests can put compatibility and drawing markup in bodyXml. w:sectPr follows
    // the given paragraphs.
    const std::string document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
        "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
        "xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\" "
        "xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:x14=\"urn:example:not-understood\"><w:body>" +
        bodyXml + "<w:sectPr/></w:body></w:document>";
    return BuildDocxPackage(document);
}

// A minimal .odt whose office:text holds the given XML.
inline std::string BuildOdt(const std::string& textXml) {
    const std::string content =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
        "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\"><office:body><office:text>" +
        textXml + "</office:text></office:body></office:document-content>";
    // mimetype is stored rather than deflated and comes first, as OpenDocument packages place it.
    return BuildZip({{"mimetype", "application/vnd.oasis.opendocument.text", false}, {"content.xml", content, true}});
}

}  // namespace corvelle::testing
