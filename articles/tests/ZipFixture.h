// Builds small zip archives in memory for tests: members stored or deflated with zlib.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace corvelle::testing {

struct TZipFixtureMember {
    std::string Name;
    std::string Data;
    bool Deflate = true;
};

inline void PutU16(std::string& s, uint32_t v) {
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}
inline void PutU32(std::string& s, uint32_t v) {
    PutU16(s, v & 0xFFFF);
    PutU16(s, v >> 16);
}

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

inline std::string BuildZip(const std::vector<TZipFixtureMember>& members) {
    std::string file, directory;
    for (const auto& m : members) {
        const std::string body = m.Deflate ? RawDeflate(m.Data) : m.Data;
        const uint32_t crc = crc32(0L, reinterpret_cast<const Bytef*>(m.Data.data()), uInt(m.Data.size()));
        const uint32_t offset = uint32_t(file.size());
        PutU32(file, 0x04034b50);
        PutU16(file, 20);
        PutU16(file, 0);
        PutU16(file, m.Deflate ? 8 : 0);
        PutU32(file, 0);
        PutU32(file, crc);
        PutU32(file, uint32_t(body.size()));
        PutU32(file, uint32_t(m.Data.size()));
        PutU16(file, uint32_t(m.Name.size()));
        PutU16(file, 0);
        file += m.Name + body;

        PutU32(directory, 0x02014b50);
        PutU16(directory, 20);
        PutU16(directory, 20);
        PutU16(directory, 0);
        PutU16(directory, m.Deflate ? 8 : 0);
        PutU32(directory, 0);
        PutU32(directory, crc);
        PutU32(directory, uint32_t(body.size()));
        PutU32(directory, uint32_t(m.Data.size()));
        PutU16(directory, uint32_t(m.Name.size()));
        PutU16(directory, 0);
        PutU16(directory, 0);
        PutU16(directory, 0);
        PutU16(directory, 0);
        PutU32(directory, 0);
        PutU32(directory, offset);
        directory += m.Name;
    }
    const uint32_t dirOffset = uint32_t(file.size());
    file += directory;
    PutU32(file, 0x06054b50);
    PutU16(file, 0);
    PutU16(file, 0);
    PutU16(file, uint32_t(members.size()));
    PutU16(file, uint32_t(members.size()));
    PutU32(file, uint32_t(directory.size()));
    PutU32(file, dirOffset);
    PutU16(file, 0);
    return file;
}

// A minimal .docx whose body holds the given paragraph XML (w:p elements).
inline std::string BuildDocx(const std::string& bodyXml) {
    const std::string document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
        bodyXml + "<w:sectPr/></w:body></w:document>";
    return BuildZip({{"[Content_Types].xml", "<Types/>", true}, {"word/document.xml", document, true}});
}

// A minimal .odt whose office:text holds the given XML.
inline std::string BuildOdt(const std::string& textXml) {
    const std::string content =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:text>" +
        textXml + "</office:text></office:body></office:document-content>";
    return BuildZip({{"mimetype", "application/vnd.oasis.opendocument.text", false}, {"content.xml", content, true}});
}

}  // namespace corvelle::testing
