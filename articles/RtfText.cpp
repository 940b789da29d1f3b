#include "RtfText.h"

#include <cctype>
#include <cstdint>
#include <algorithm>
#include <string_view>
#include <vector>

#include "ArticleCodePage.h"
#include "Utf8.h"

namespace corvelle {

namespace {

// Destinations whose content is not document text.
bool IsSkippedDestination(std::string_view word) {
    static constexpr std::string_view skipped[] = {
        "fonttbl", "colortbl", "stylesheet", "info", "pict", "object", "objdata", "fldinst", "themedata",
        "colorschememapping", "datastore", "latentstyles", "listtable", "listoverridetable", "revtbl",
        "rsidtbl", "generator", "xmlnsdecl", "filetbl", "header", "headerl", "headerr", "headerf", "footer",
        "footerl", "footerr", "footerf", "footnote", "annotation", "atnid", "atnauthor", "bkmkstart",
        "bkmkend", "pgdsctbl", "mmathPr", "listtext", "pntext", "pntxta", "pntxtb", "private", "nonshppict",
        "shpinst", "xe", "tc", "template", "userprops", "docvar", "operator", "author", "title", "subject",
        "keywords", "comment", "doccomm", "company", "category", "manager", "hlinkbase", "buptim",
        "creatim", "printim", "revtim", "defchp", "defpap", "wgrffmtfilter", "fchars", "lchars",
        // What a writer gives readers without nested tables; the nested cells themselves are read.
        "nonesttables"};
    for (std::string_view s : skipped)
        if (word == s) return true;
    return false;
}

// Symbols written as control words, as Windows-1252 bytes.
int SymbolByte(std::string_view word) {
    if (word == "emdash") return 0x97;
    if (word == "endash") return 0x96;
    if (word == "lquote") return 0x91;
    if (word == "rquote") return 0x92;
    if (word == "ldblquote") return 0x93;
    if (word == "rdblquote") return 0x94;
    if (word == "bullet") return 0x95;
    if (word == "emspace" || word == "enspace" || word == "qmspace") return ' ';
    return -1;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct TGroupState {
    bool Skip = false;  // inside a destination without text
    int UnicodeSkip = 1;  // \ucN: bytes of fallback after each \uN
};

class TRtfReader {
public:
    explicit TRtfReader(const std::string& bytes) : FIn(bytes) {}

    std::string Read() {
        while (FPos < FIn.size() && !FDone) {
            const char c = FIn[FPos++];
            switch (c) {
                case '{':
                    FStack.push_back(FState);
                    FDestinationStart = true;
                    continue;
                case '}':
                    if (FStack.empty() || (FStack.size() == 1 && FStarted)) {
                        FDone = true;  // the document's closing brace
                        continue;
                    }
                    FState = FStack.back();
                    FStack.pop_back();
                    FPendingFallback = 0;
                    break;
                case '\\':
                    ControlWord();
                    continue;
                case '\r':
                case '\n':
                    break;  // line breaks of the file are not text
                default:
                    Text(static_cast<unsigned char>(c));
                    break;
            }
            FDestinationStart = false;
        }
        // The control drops the paragraph mark that ends the document.
        if (FOut.size() >= 2 && FOut.compare(FOut.size() - 2, 2, "\r\n") == 0) FOut.resize(FOut.size() - 2);
        return FOut;
    }

private:
    void Text(unsigned char c) {
        if (FPendingFallback > 0) {
            --FPendingFallback;
            return;
        }
        if (!FState.Skip) FOut += static_cast<char>(c);
    }

    // A \uN character: UTF-16 code units, a surrogate pair joined, converted to the code page.
    void Unicode(uint32_t unit) {
        if (FPendingFallback > 0) {
            --FPendingFallback;  // a \u inside the fallback of another is fallback too
            return;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            FHighSurrogate = unit;
            return;
        }
        uint32_t cp = unit;
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            cp = FHighSurrogate ? 0x10000 + ((FHighSurrogate - 0xD800) << 10) + (unit - 0xDC00) : 0xFFFD;
        }
        FHighSurrogate = 0;
        if (FState.Skip) return;
        std::string utf8;
        AppendUtf8(utf8, cp == 0 ? 0xFFFD : cp);
        FOut += cp < 0x80 ? utf8 : Utf8ToArticleCodePage(utf8);
    }

    void Paragraph() {
        if (!FState.Skip) FOut += "\r\n";
    }

    void ControlWord() {
        if (FPos >= FIn.size()) return;
        const bool destinationStart = FDestinationStart;
        FDestinationStart = false;
        const char c = FIn[FPos];
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++FPos;
            switch (c) {
                case '\\':
                case '{':
                case '}': Text(static_cast<unsigned char>(c)); return;
                case '~': Text(0xA0); return;
                case '_': Text('-'); return;
                case '-': return;  // optional hyphen: not shown
                case '*':
                    // An ignorable destination: its text is not the document's. The properties
                    // of a nested table row hold no text, only the row's end, which a reader of
                    // nested tables takes.
                    if (destinationStart && FIn.compare(FPos, 15, "\\nesttableprops") != 0) FState.Skip = true;
                    return;
                case '\'': {
                    // Two hex digits; a cut-off escape yields nothing.
                    int value = 0, digits = 0;
                    for (; digits < 2 && FPos < FIn.size() && HexValue(FIn[FPos]) >= 0; ++digits)
                        value = value * 16 + HexValue(FIn[FPos++]);
                    if (digits == 2) Text(static_cast<unsigned char>(value));
                    return;
                }
                case '\r':
                case '\n': Paragraph(); return;  // a backslash before a line break is \par
                default: return;
            }
        }
        const size_t start = FPos;
        while (FPos < FIn.size() && std::isalpha(static_cast<unsigned char>(FIn[FPos])) && FPos - start < 32) ++FPos;
        const std::string_view word(FIn.data() + start, FPos - start);
        bool hasNumber = false;
        int64_t number = 0;
        const size_t numberStart = FPos;
        if (FPos < FIn.size() && (FIn[FPos] == '-' || std::isdigit(static_cast<unsigned char>(FIn[FPos])))) {
            const bool negative = FIn[FPos] == '-';
            if (negative) ++FPos;
            // Every digit belongs to the word; the value saturates instead of overflowing.
            for (; FPos < FIn.size() && std::isdigit(static_cast<unsigned char>(FIn[FPos])); ++FPos)
                number = std::min<int64_t>(number * 10 + (FIn[FPos] - '0'), INT32_MAX);
            hasNumber = FPos > numberStart + (negative ? 1 : 0);
            if (negative) number = -number;
        }
        if (FPos < FIn.size() && FIn[FPos] == ' ') ++FPos;  // the delimiting space belongs to the word

        if (destinationStart && IsSkippedDestination(word)) {
            FState.Skip = true;
            return;
        }
        if (word == "rtf") {
            FStarted = true;
            return;
        }
        if (word == "bin" && hasNumber && number > 0) {
            FPos = std::min(FIn.size(), FPos + static_cast<size_t>(number));  // binary data, never text
            return;
        }
        if (word == "par" || word == "line" || word == "sect" || word == "page" || word == "row" || word == "nestrow") {
            Paragraph();
            return;
        }
        if (word == "tab" || word == "cell" || word == "nestcell") {
            Text('\t');
            return;
        }
        if (word == "uc" && hasNumber) {
            FState.UnicodeSkip = static_cast<int>(number < 0 ? 0 : number > 16 ? 16 : number);
            return;
        }
        if (word == "u" && hasNumber) {
            // The character itself, in the article code page; the fallback that follows is
            // for readers without Unicode.
            Unicode(uint32_t(number < 0 ? number + 65536 : number) & 0xFFFF);
            FPendingFallback = FState.UnicodeSkip;
            return;
        }
        const int symbol = SymbolByte(word);
        if (symbol >= 0) Text(static_cast<unsigned char>(symbol));
    }

    const std::string& FIn;
    size_t FPos = 0;
    std::string FOut;
    TGroupState FState;
    std::vector<TGroupState> FStack;
    bool FDestinationStart = false;
    bool FStarted = false;
    bool FDone = false;
    int FPendingFallback = 0;
    uint32_t FHighSurrogate = 0;
};

}  // namespace

bool LooksLikeRtf(const std::string& bytes) { return bytes.compare(0, 5, "{\\rtf") == 0; }

std::string RtfPlainText(const std::string& bytes) { return TRtfReader(bytes).Read(); }

}  // namespace corvelle
