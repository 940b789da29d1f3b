/*
 * Converts between std::filesystem paths and UTF-8 names, and reads or writes a whole file by
 * path. Errors are raised as the SysUtils stream exceptions, with the file named in UTF-8. On
 * Windows the native path is UTF-16, so PathName encodes it to UTF-8 and PathOfUtf8 decodes UTF-8
 * into UTF-16 by hand; each puts U+FFFD where input cannot be converted. Elsewhere the native
 * narrow string passes through unchanged. Every file message builds its name through PathName, so
 * a name in any script reads the same in a report.
 */
#include "PathFiles.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "SysUtils.h"

namespace corvelle {

#ifdef _WIN32
std::string PathName(const std::filesystem::path& path) {
    const std::wstring& wide = path.native();
    std::string out;
    out.reserve(wide.size());
    for (size_t i = 0; i < wide.size(); ++i) {
        // Each UTF-16 unit is read as an unsigned 16-bit value, so a wchar_t never sign-extends
        // into the code point.
        uint32_t c = static_cast<uint16_t>(wide[i]);
        // A high surrogate followed by a low one combines into one code point: D83D DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A surrogate without its partner becomes
        // U+FFFD.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<uint16_t>(wide[++i]) - 0xDC00);
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        // Encodes the code point in one to four bytes chosen by its range. U+FFFD lands in the
        // three-byte branch as EF BF BD, as the tests expect for a lone surrogate.
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::filesystem::path PathOfUtf8(const std::string& utf8) {
    std::wstring wide;
    wide.reserve(utf8.size());
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    for (size_t i = 0, n = utf8.size(); i < n;) {
        const unsigned char b = p[i];
        // The lead byte gives the count of continuation bytes. A byte that starts no sequence,
        // such as a stray continuation byte or 0xF8 and above, gets 4, which the check below
        // refuses.
        const size_t extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : 4;
        uint32_t c = extra == 0 ? b : extra == 1 ? b & 0x1Fu : extra == 2 ? b & 0x0Fu : b & 0x07u;
        // The whole sequence must lie inside the string before its continuation bytes are read, so
        // a cut-short tail never reads past the end.
        bool ok = extra < 4 && i + extra < n;
        for (size_t k = 1; ok && k <= extra; ++k) {
            ok = (p[i + k] & 0xC0) == 0x80;
            c = c << 6 | (p[i + k] & 0x3Fu);
        }
        // The least code point each length may carry. C0 AF decodes to 0x2F, below 0x80, so it is
        // refused as an overlong form and never read as '/'.
        static constexpr uint32_t kShortest[4] = {0, 0x80, 0x800, 0x10000};
        if (!ok || c < kShortest[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            wide += L'\uFFFD';  // a malformed byte names no file
            // Only the lead byte is consumed on failure, so the next byte is judged afresh. In C0
            // AF the AF then fails as a lone continuation byte, giving a second U+FFFD.
            ++i;
            continue;
        }
        // Code points above the 16-bit range become a surrogate pair: 0x1F600 gives D83D then
        // DE00.
        if (c >= 0x10000) {
            wide += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
            wide += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            wide += static_cast<wchar_t>(c);
        }
        i += extra + 1;
    }
    return std::filesystem::path(wide);
}
#else
// Off Windows the native path already is a narrow byte string, returned and taken as it is without
// any check.
std::string PathName(const std::filesystem::path& path) { return path.native(); }
std::filesystem::path PathOfUtf8(const std::string& utf8) { return std::filesystem::path(utf8); }
#endif

bool FileExists(const std::filesystem::path& path) {
    std::error_code error;
    // The error_code overload makes a missing or unreachable path give false instead of throwing.
    return std::filesystem::is_regular_file(path, error);
}

std::string ReadFileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw EFOpenError(Format("Cannot open file \"%s\". %s", PathName(file).c_str(), std::strerror(errno)));
    std::ostringstream bytes;
    // Inserting the file buffer copies every byte in binary mode, NUL and CR LF included, into the
    // string stream.
    bytes << in.rdbuf();
    if (in.bad()) throw EReadError(Format("Cannot read file \"%s\"", PathName(file).c_str()));
    // Moving out of the rvalue string stream hands its buffer over instead of copying it.
    return std::move(bytes).str();
}

void WriteFileBytes(const std::filesystem::path& file, const std::string& bytes) {
    // trunc empties an existing file first, so a shorter write leaves no old tail behind.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) throw EFCreateError(Format("Cannot create file \"%s\". %s", PathName(file).c_str(), std::strerror(errno)));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing before the state check makes a failure of the final flush, such as a full disk, show
    // in the stream state.
    out.close();
    if (!out) throw EWriteError(Format("Cannot write file \"%s\". %s", PathName(file).c_str(), std::strerror(errno)));
}

}  // namespace corvelle
