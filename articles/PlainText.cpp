#include "PlainText.h"

#include <cstdint>

#include "ArticleCodePage.h"
#include "SysUtils.h"
#include "Utf8.h"

namespace corvelle {

namespace {

bool StartsWith(const std::string& bytes, const char* prefix, size_t length) {
    return bytes.size() >= length && bytes.compare(0, length, prefix, length) == 0;
}

// UTF-16 after its byte-order mark as UTF-8; an unpaired surrogate becomes U+FFFD, which the
// code page shows as '?', and an odd last byte is dropped.
std::string Utf16ToUtf8(const std::string& bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    auto unit = [&](size_t i) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return uint32_t(bigEndian ? (a << 8 | b) : (b << 8 | a));
    };
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        uint32_t cp = unit(i);
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

}  // namespace

bool IsUtf8Text(const std::string& bytes) {
    bool beyondAscii = false;
    for (const char c : bytes) beyondAscii = beyondAscii || static_cast<unsigned char>(c) >= 0x80;
    return beyondAscii && IsValidUtf8(bytes);
}

std::string PlainText(const std::string& bytes) {
    if (StartsWith(bytes, "\xFF\xFE", 2)) return Utf8ToArticleCodePage(Utf16ToUtf8(bytes, false));
    if (StartsWith(bytes, "\xFE\xFF", 2)) return Utf8ToArticleCodePage(Utf16ToUtf8(bytes, true));
    // Text of an 8-bit code page holds no NUL byte and next to no control characters beyond
    // tabs, line and page breaks; a program, a picture or a PDF holds plenty. Such data must
    // not reach the pane: the rich edit control can fail on it and take the articles along.
    size_t controls = 0;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b == 0) {
            controls = bytes.size();
            break;
        }
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\v' && b != '\f' && b != 0x1A) ++controls;
    }
    if (controls > bytes.size() / 100) throw EDocumentError("it is not a text file (it holds binary data)");
    if (StartsWith(bytes, "\xEF\xBB\xBF", 3)) return Utf8ToArticleCodePage(bytes.substr(3));
    if (IsUtf8Text(bytes)) return Utf8ToArticleCodePage(bytes);
    return bytes;
}

std::string ImportedPlainText(const std::string& fileName, const std::string& bytes) {
    try {
        return PlainText(bytes);
    } catch (const EDocumentError& e) {
        throw EDocumentError("Cannot import " + fileName + ": " + e.Message());
    }
}

void CheckImportedLineCount(const std::string& fileName, const std::string& text) {
    size_t lines = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        if (text[i] == '\r' || text[i] == '\n') ++lines;
    }
    if (lines > MaxImportedLines) {
        throw EDocumentError(Format("Cannot import %s: it has %lu lines, more than the %lu an article pane can hold",
                                    fileName.c_str(), static_cast<unsigned long>(lines),
                                    static_cast<unsigned long>(MaxImportedLines)));
    }
}

}  // namespace corvelle
