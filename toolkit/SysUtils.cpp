/*
 * Implements the portable string, number and file-name helpers declared in SysUtils.h. Formatting
 * measures the output with a first vsnprintf pass on a copy of the argument list, then writes into
 * a string of that size. The integer parsers share one scanner, TryStrToInt: StrToInt turns its
 * failure into an EConvertError and StrToIntDef into a fallback. The text helpers treat only ASCII
 * letters as letters. The file-name helpers split on '\\', '/' and ':', so Windows and Unix paths
 * both work.
 */
#include "SysUtils.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <vector>

namespace corvelle {

std::string FormatV(const char* format, va_list args) {
    va_list copy;
    // A va_list can be walked only once, so the measuring pass uses a copy and the writing pass
    // keeps the original.
    va_copy(copy, args);
    int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // A negative result, which is an encoding error, and an empty result both give the empty
    // string.
    if (size <= 0) return std::string();
    // One extra byte holds the terminator vsnprintf writes, and the resize then drops it. For
    // "(%d)" with -1, size is 4 and the buffer is 5.
    std::string out(static_cast<size_t>(size) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<size_t>(size));
    return out;
}

std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out = FormatV(format, args);
    va_end(args);
    return out;
}

std::string IntToStr(long long value) { return std::to_string(value); }

bool TryStrToInt(const std::string& text, int& value) {
    // Surrounding blanks are dropped first, so " -7 " parses as -7.
    std::string s = Trim(text);
    if (s.empty()) return false;
    size_t i = 0;
    bool negative = false;
    if (s[i] == '-' || s[i] == '+') {
        negative = s[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < s.size() && s[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // A sign or prefix with no digits after it, such as "-" or "$", is no number.
    if (i >= s.size()) return false;
    long long acc = 0;
    for (; i < s.size(); ++i) {
        char c = s[i];
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return false;
        // The accumulator is 64-bit and checked after every digit, so it cannot overflow however
        // long the text is. The decimal limit of 0x80000000 still lets "-2147483648" through,
        // since its digits are exactly that value.
        acc = acc * base + digit;
        // Hex may spell the full 32-bit pattern; decimal must fit the signed range.
        if (acc > (base == 16 ? 0xFFFFFFFFLL : 0x80000000LL)) return false;
    }
    if (base == 16) {
        // The 32-bit pattern is reinterpreted as signed before the sign applies: $FFFFFFFF gives
        // -1 and $80000000 gives INT_MIN.
        acc = static_cast<int32_t>(static_cast<uint32_t>(acc));
        value = static_cast<int>(negative ? -acc : acc);
        return true;
    }
    if (negative) acc = -acc;
    // The signed range is checked only here. "2147483648" passes the digit limit in the loop but
    // exceeds INT_MAX here.
    if (acc > INT_MAX || acc < INT_MIN) return false;
    value = static_cast<int>(acc);
    return true;
}

int StrToInt(const std::string& text) {
    int value = 0;
    if (!TryStrToInt(text, value))
        throw EConvertError(Format("'%s' is not a valid integer value", text.c_str()));
    return value;
}

int StrToIntDef(const std::string& text, int fallback) {
    int value = 0;
    return TryStrToInt(text, value) ? value : fallback;
}

// Every control character and the space count as blank. Bytes above 0x7F do not, since the
// unsigned cast keeps them above ' '.
static bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string Trim(const std::string& text) { return TrimLeft(TrimRight(text)); }

std::string TrimLeft(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    return text.substr(i);
}

std::string TrimRight(const std::string& text) {
    size_t n = text.size();
    while (n > 0 && IsBlank(text[n - 1])) --n;
    return text.substr(0, n);
}

bool IsValidUtf8(const std::string& text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t length;
        uint32_t code, least;
        // The lead byte gives the sequence length, its payload bits and the least code point that
        // length may carry. A continuation byte, or 0xF8 and above, as lead fails.
        if ((c & 0xE0) == 0xC0) length = 2, code = c & 0x1F, least = 0x80;
        else if ((c & 0xF0) == 0xE0) length = 3, code = c & 0x0F, least = 0x800;
        else if ((c & 0xF8) == 0xF0) length = 4, code = c & 0x07, least = 0x10000;
        else return false;
        // A sequence cut short by the end of the text fails before any byte past the end is read.
        if (i + length > n) return false;
        for (size_t k = 1; k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            code = (code << 6) | (p[i + k] & 0x3F);
        }
        // Refuses overlong forms, values above U+10FFFF and the surrogate range. For example, ED
        // A0 80 decodes to 0xD800 and fails.
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

std::string LowerCase(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
}

std::string UpperCase(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return out;
}

int CompareText(const std::string& a, const std::string& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        // Both sides fold to lower case before comparing, so the order between a letter and a
        // character such as '_' follows the lower-case codes.
        if (x >= 'A' && x <= 'Z') x += 32;
        if (y >= 'A' && y <= 'Z') y += 32;
        if (x != y) return x < y ? -1 : 1;
    }
    // When one string is a prefix of the other, the shorter sorts first.
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool SameText(const std::string& a, const std::string& b) { return CompareText(a, b) == 0; }

std::string StringReplaceAll(const std::string& text, const std::string& from, const std::string& to) {
    // An empty pattern would match at every position, so the text comes back unchanged.
    if (from.empty()) return text;
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    for (;;) {
        size_t hit = text.find(from, pos);
        if (hit == std::string::npos) break;
        out.append(text, pos, hit - pos);
        out += to;
        // The search resumes after the replaced match, so matches never overlap and the inserted
        // text is not searched again: "aaa" with "aa" gives one replacement.
        pos = hit + from.size();
    }
    out.append(text, pos, std::string::npos);
    return out;
}

static size_t LastSeparator(const std::string& path) {
    // ':' counts as a separator, so a drive prefix such as "C:file" splits after the colon.
    return path.find_last_of("\\/:");
}

std::string ExtractFileName(const std::string& path) {
    size_t p = LastSeparator(path);
    return p == std::string::npos ? path : path.substr(p + 1);
}

std::string ExtractFilePath(const std::string& path) {
    size_t p = LastSeparator(path);
    return p == std::string::npos ? std::string() : path.substr(0, p + 1);
}

std::string ExtractFileExt(const std::string& path) {
    std::string name = ExtractFileName(path);
    // The dot is searched only within the name, so a dot in a folder name, as in "a.b/c", gives no
    // extension.
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string ChangeFileExt(const std::string& path, const std::string& ext) {
    std::string name = ExtractFileName(path);
    size_t dot = name.rfind('.');
    std::string base = path.substr(0, path.size() - name.size());
    // base is the folder part with its separator. A name without a dot gets ext appended;
    // otherwise the last dot and everything after it are replaced.
    return base + (dot == std::string::npos ? name : name.substr(0, dot)) + ext;
}

bool FileExists(const std::string& path) {
    // A path ending in a separator names a folder; some runtimes' stat ignores the separator.
    if (!path.empty() && (path.back() == '\\' || path.back() == '/')) return false;
    struct stat st;
    // S_IFDIR is tested as a bit, so any existing entry that is not a folder counts as a file.
    return ::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IFDIR) == 0;
}

bool DirectoryExists(const std::string& path) {
    if (path.empty()) return false;
    std::string p = path;
    // stat refuses "C:\dir\" on some runtimes; a drive root keeps its separator.
    while (p.size() > 1 && (p.back() == '\\' || p.back() == '/') && !(p.size() == 3 && p[1] == ':')) p.pop_back();
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && (st.st_mode & S_IFDIR) != 0;
}

}  // namespace corvelle
