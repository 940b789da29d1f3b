#include "DocumentText.h"

#include <string_view>
#include <vector>

#include "SysUtils.h"
#include "ZipArchive.h"

namespace corvelle {

namespace {

// Depth limit for the element stack: real documents nest a few dozen levels.
constexpr int MaxDepth = 10000;

[[noreturn]] void Malformed(const char* what) { throw EDocumentError(std::string("the document XML is malformed (") + what + ")"); }

void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        Malformed("bad character reference");
    }
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | cp >> 6);
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | cp >> 12);
        out += char(0x80 | (cp >> 6 & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | cp >> 18);
        out += char(0x80 | (cp >> 12 & 0x3F));
        out += char(0x80 | (cp >> 6 & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Character data with the five predefined entities and numeric references resolved.
std::string DecodeText(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '&') {
            out += s[i];
            continue;
        }
        const size_t semi = s.find(';', i);
        if (semi == std::string_view::npos || semi - i > 12) {
            Malformed("unterminated entity");
        }
        const std::string_view e = s.substr(i + 1, semi - i - 1);
        if (e == "lt") out += '<';
        else if (e == "gt") out += '>';
        else if (e == "amp") out += '&';
        else if (e == "quot") out += '"';
        else if (e == "apos") out += '\'';
        else if (e.size() > 1 && e[0] == '#') {
            const bool hex = e[1] == 'x';
            const std::string_view digits = e.substr(hex ? 2 : 1);
            if (digits.empty()) Malformed("bad character reference");
            uint32_t cp = 0;
            for (char c : digits) {
                int v;
                if (c >= '0' && c <= '9') v = c - '0';
                else if (hex && c >= 'a' && c <= 'f') v = c - 'a' + 10;
                else if (hex && c >= 'A' && c <= 'F') v = c - 'A' + 10;
                else Malformed("bad character reference");
                cp = cp * (hex ? 16 : 10) + uint32_t(v);
                if (cp > 0x10FFFF) Malformed("bad character reference");
            }
            AppendUtf8(out, cp);
        } else {
            Malformed("unknown entity");
        }
        i = semi;
    }
    return out;
}

struct TTag {
    std::string_view Name;
    std::string_view Attributes;
    bool Closing = false;
    bool Empty = false;
};

// A minimal pull scanner over well-formed XML: tags and character data, with comments,
// processing instructions, declarations and CDATA handled. Enough for the parts of documents,
// and strict about anything it cannot make sense of.
class TXmlScanner {
public:
    explicit TXmlScanner(std::string_view xml) : FXml(xml) {
        if (FXml.size() >= 2 && (uint8_t(FXml[0]) == 0xFE || uint8_t(FXml[0]) == 0xFF)) {
            throw EDocumentError("the document XML is not UTF-8");
        }
        if (FXml.substr(0, 3) == "\xEF\xBB\xBF") FXml.remove_prefix(3);
    }

    // Next item: returns false at the end. Either tag is set (isTag) or text holds raw data.
    bool Next(bool& isTag, TTag& tag, std::string& text) {
        if (FPos >= FXml.size()) return false;
        if (FXml[FPos] != '<') {
            const size_t lt = FXml.find('<', FPos);
            const size_t end = lt == std::string_view::npos ? FXml.size() : lt;
            text = DecodeText(FXml.substr(FPos, end - FPos));
            FPos = end;
            isTag = false;
            return true;
        }
        if (Starts("<!--")) return Skip("-->") && Next(isTag, tag, text);
        if (Starts("<?")) return Skip("?>") && Next(isTag, tag, text);
        if (Starts("<![CDATA[")) {
            const size_t end = FXml.find("]]>", FPos);
            if (end == std::string_view::npos) Malformed("unterminated CDATA");
            text.assign(FXml.substr(FPos + 9, end - FPos - 9));
            FPos = end + 3;
            isTag = false;
            return true;
        }
        if (Starts("<!")) return Skip(">") && Next(isTag, tag, text);
        // A tag: find its end outside quoted attribute values.
        size_t i = FPos + 1;
        char quote = 0;
        for (; i < FXml.size(); ++i) {
            const char c = FXml[i];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            }
        }
        if (i >= FXml.size()) Malformed("unterminated tag");
        std::string_view body = FXml.substr(FPos + 1, i - FPos - 1);
        FPos = i + 1;
        tag = TTag{};
        if (!body.empty() && body[0] == '/') {
            tag.Closing = true;
            body.remove_prefix(1);
        }
        if (!body.empty() && body.back() == '/') {
            tag.Empty = true;
            body.remove_suffix(1);
        }
        size_t n = 0;
        while (n < body.size() && !IsSpace(body[n])) ++n;
        tag.Name = body.substr(0, n);
        tag.Attributes = body.substr(n);
        if (tag.Name.empty()) Malformed("tag without a name");
        isTag = true;
        return true;
    }

    static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

private:
    bool Starts(std::string_view s) const { return FXml.substr(FPos, s.size()) == s; }
    bool Skip(std::string_view terminator) {
        const size_t end = FXml.find(terminator, FPos + 2);
        if (end == std::string_view::npos) Malformed("unterminated markup");
        FPos = end + terminator.size();
        return true;
    }

    std::string_view FXml;
    size_t FPos = 0;
};

// The value of attribute `name` in a tag's attribute text, or "" when absent.
std::string Attribute(std::string_view attrs, std::string_view name) {
    size_t i = 0;
    while (i < attrs.size()) {
        while (i < attrs.size() && TXmlScanner::IsSpace(attrs[i])) ++i;
        const size_t eq = attrs.find('=', i);
        if (eq == std::string_view::npos) break;
        std::string_view key = attrs.substr(i, eq - i);
        while (!key.empty() && TXmlScanner::IsSpace(key.back())) key.remove_suffix(1);
        size_t q = eq + 1;
        while (q < attrs.size() && TXmlScanner::IsSpace(attrs[q])) ++q;
        if (q >= attrs.size() || (attrs[q] != '"' && attrs[q] != '\'')) break;
        const size_t close = attrs.find(attrs[q], q + 1);
        if (close == std::string_view::npos) break;
        if (key == name) return DecodeText(attrs.substr(q + 1, close - q - 1));
        i = close + 1;
    }
    return {};
}

// Tracks the open elements so that closing tags are checked and depth is bounded.
class TElementStack {
public:
    void Open(std::string_view name) {
        if (FNames.size() >= MaxDepth) Malformed("elements nested too deeply");
        FNames.push_back(name);
    }
    void Close(std::string_view name) {
        if (FNames.empty() || FNames.back() != name) Malformed("mismatched closing tag");
        FNames.pop_back();
    }
    void Finish() const {
        if (!FNames.empty()) Malformed("unclosed element");
    }
    size_t Depth() const { return FNames.size(); }

private:
    std::vector<std::string_view> FNames;
};

// The lines of the text. Frames and text boxes float: their paragraphs become lines of their
// own after the paragraph they are anchored in (or where they stand when no paragraph is open),
// never glued to the anchor's words.
class TParagraphs {
public:
    TParagraphs() : FLevels(1) {}

    void Begin() { FLevels.back().Open = true; }
    void Text(std::string_view s) {
        FLevels.back().Current += s;
        FWritten += s.size();
    }
    void Char(char c) {
        FLevels.back().Current += c;
        ++FWritten;
    }
    void LineBreak() { Text("\r\n"); }
    // Characters written so far, for telling whether a stretch of markup held any text.
    size_t Written() const { return FWritten; }
    // Finished lines of the current level, and dropping those after the first `count`.
    size_t LineCount() const { return FLevels.back().Lines.size(); }
    void DropLines(size_t count) { FLevels.back().Lines.resize(count); }
    void End() {
        TLevel& l = FLevels.back();
        l.Lines.push_back(std::move(l.Current));
        l.Current.clear();
        l.Open = false;
        for (std::string& f : l.Floating) l.Lines.push_back(std::move(f));
        l.Floating.clear();
    }

    void BeginFloating() {
        if (FLevels.size() >= MaxDepth) Malformed("frames nested too deeply");
        FLevels.emplace_back();
    }
    void EndFloating() {
        TLevel inner = std::move(FLevels.back());
        FLevels.pop_back();
        if (inner.Open || !inner.Current.empty()) inner.Lines.push_back(std::move(inner.Current));
        for (std::string& f : inner.Floating) inner.Lines.push_back(std::move(f));
        TLevel& outer = FLevels.back();
        std::vector<std::string>& to = outer.Open ? outer.Floating : outer.Lines;
        for (std::string& line : inner.Lines) to.push_back(std::move(line));
    }

    std::string Result() {
        while (FLevels.size() > 1) EndFloating();
        TLevel& l = FLevels.back();
        if (!l.Current.empty() || !l.Floating.empty()) End();
        std::string out;
        for (size_t i = 0; i < l.Lines.size(); ++i) {
            if (i > 0) out += "\r\n";
            out += l.Lines[i];
        }
        return out;
    }

private:
    struct TLevel {
        std::string Current;
        bool Open = false;
        std::vector<std::string> Lines;     // finished lines of this level
        std::vector<std::string> Floating;  // lines waiting for the open paragraph to end
    };
    std::vector<TLevel> FLevels;
    size_t FWritten = 0;
};

// A code point as UTF-8 (for characters that the markup names instead of spelling).
std::string Utf8(uint32_t cp) {
    std::string out;
    AppendUtf8(out, cp);
    return out;
}

const std::string NonBreakingHyphen = Utf8(0x2011);
const std::string SoftHyphen = Utf8(0x00AD);

// The character of <w:sym w:char="F061"/>, as the word processor gives it in plain text: the
// code point itself (symbol fonts live in the private use area). Nothing for a bad value.
std::string SymbolCharacter(std::string_view attrs) {
    const std::string hex = Attribute(attrs, "w:char");
    if (hex.empty() || hex.size() > 6) return {};
    uint32_t cp = 0;
    for (char c : hex) {
        const int v = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
        if (v < 0) return {};
        cp = cp * 16 + uint32_t(v);
    }
    if (cp < 0x20 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {};
    return Utf8(cp);
}

// Elements of a .docx body whose content is no text of the document as shown: properties
// (tab stops, the paragraph mark's revision marks ...), deletions and move sources, field
// instructions, and the fallback forms of alternate content.
bool SkippedWordprocessingElement(std::string_view n) {
    return n == "w:pPr" || n == "w:rPr" || n == "w:sectPr" || n == "w:tblPr" || n == "w:trPr" || n == "w:tcPr" ||
           n == "w:sdtPr" || n == "w:del" || n == "w:moveFrom" || n == "w:delText" || n == "w:instrText" ||
           n == "w:delInstrText" || n == "mc:Fallback";
}

}  // namespace

std::string WordprocessingXmlText(const std::string& xml) {
    TXmlScanner scanner(xml);
    TElementStack stack;
    TParagraphs paragraphs;
    bool isTag;
    TTag tag;
    std::string text;
    int inText = 0;          // inside <w:t>
    size_t skipDepth = 0;    // depth of the element whose content is not shown, 0 when none
    int inParagraphProperties = 0;
    // Per open paragraph: its mark is a deletion or move source, so it joins the next one.
    std::vector<bool> markDeleted;
    // Per open table row: the row is a tracked deletion, so its paragraphs are gone too.
    int inRowProperties = 0;
    std::vector<bool> rowDeleted;
    int deletedRows = 0;
    // Per open alternate content: a choice was read; later choices and the fallback are not.
    std::vector<bool> choiceTaken;
    while (scanner.Next(isTag, tag, text)) {
        if (!isTag) {
            if (inText > 0 && skipDepth == 0) paragraphs.Text(text);
            continue;
        }
        const std::string_view n = tag.Name;
        if (tag.Closing) {
            const bool shown = skipDepth == 0;
            if (skipDepth == stack.Depth()) skipDepth = 0;
            stack.Close(n);
            if (n == "w:t") --inText;
            else if (n == "w:pPr") --inParagraphProperties;
            else if (n == "mc:AlternateContent") choiceTaken.pop_back();
            else if (n == "w:txbxContent" && shown) paragraphs.EndFloating();
            else if (n == "w:trPr") --inRowProperties;
            else if (n == "w:tr") {
                deletedRows -= rowDeleted.back();
                rowDeleted.pop_back();
            } else if (n == "w:p") {
                if (shown && !markDeleted.back() && deletedRows == 0) paragraphs.End();
                markDeleted.pop_back();
            }
            continue;
        }
        if (n == "w:del" || n == "w:moveFrom") {
            if (inParagraphProperties > 0 && !markDeleted.empty()) markDeleted.back() = true;
            if (inRowProperties > 0 && !rowDeleted.empty() && !rowDeleted.back()) {
                rowDeleted.back() = true;
                ++deletedRows;
            }
        }
        bool skip = SkippedWordprocessingElement(n);
        if (n == "mc:Choice") {
            if (choiceTaken.empty()) Malformed("choice outside alternate content");
            skip = choiceTaken.back();
            choiceTaken.back() = true;
        }
        if (skipDepth == 0) {
            if (n == "w:tab" || n == "w:ptab") paragraphs.Char('\t');
            else if (n == "w:br" || n == "w:cr") paragraphs.LineBreak();
            else if (n == "w:noBreakHyphen") paragraphs.Text(NonBreakingHyphen);
            else if (n == "w:softHyphen") paragraphs.Text(SoftHyphen);
            else if (n == "w:sym") paragraphs.Text(SymbolCharacter(tag.Attributes));
            else if (n == "w:p") {
                if (tag.Empty) paragraphs.End();
                else paragraphs.Begin();
            } else if (n == "w:txbxContent" && !tag.Empty) paragraphs.BeginFloating();
        }
        if (!tag.Empty) {
            stack.Open(n);
            if (n == "w:t") ++inText;
            else if (n == "w:pPr") ++inParagraphProperties;
            else if (n == "mc:AlternateContent") choiceTaken.push_back(false);
            else if (n == "w:p") markDeleted.push_back(false);
            else if (n == "w:trPr") ++inRowProperties;
            else if (n == "w:tr") rowDeleted.push_back(false);
            if (skip && skipDepth == 0) skipDepth = stack.Depth();
        }
    }
    stack.Finish();
    return paragraphs.Result();
}

std::string OpenDocumentXmlText(const std::string& xml) {
    TXmlScanner scanner(xml);
    TElementStack stack;
    TParagraphs paragraphs;
    bool isTag;
    TTag tag;
    std::string text;
    // Depth of the element whose content is not shown (tracked deletions, notes, annotations,
    // picture titles and descriptions, list labels), 0 when none.
    size_t skipDepth = 0;
    // Paragraph nesting and white-space state of the main text and of each open frame. White
    // space collapses as the format prescribes: runs become one space, dropped at the start
    // and end of a paragraph and next to a line break.
    struct TFlow {
        int InParagraph = 0;
        bool AtStart = true;
        bool PendingSpace = false;
    };
    std::vector<TFlow> flows(1);
    // A table row whose cells hold nothing but tracked deletions is a deleted row: it goes
    // with its (now empty) paragraphs, as the word processor removes it on accepting.
    struct TRow {
        size_t Lines;
        size_t Written;
        size_t Deletions;
    };
    std::vector<TRow> rows;
    size_t deletions = 0;
    auto flushSpace = [&] {
        if (flows.back().PendingSpace) paragraphs.Char(' ');
        flows.back().PendingSpace = false;
        flows.back().AtStart = false;
    };
    auto lineStart = [&] {
        flows.back().PendingSpace = false;
        flows.back().AtStart = true;
    };
    while (scanner.Next(isTag, tag, text)) {
        if (!isTag) {
            if (flows.back().InParagraph == 0 || skipDepth > 0) continue;
            for (char c : text) {
                if (TXmlScanner::IsSpace(c)) {
                    flows.back().PendingSpace = !flows.back().AtStart;
                } else {
                    flushSpace();
                    paragraphs.Char(c);
                }
            }
            continue;
        }
        const std::string_view n = tag.Name;
        const bool paragraph = n == "text:p" || n == "text:h";
        const bool skippedElement = n == "text:tracked-changes" || n == "text:note" || n == "office:annotation" ||
                                    n == "svg:title" || n == "svg:desc" || n == "text:number";
        // Frames, text boxes and shapes hold text of their own, apart from the anchor's words.
        const bool drawing = n.substr(0, 5) == "draw:";
        if (tag.Closing) {
            const bool shown = skipDepth == 0;
            if (skipDepth == stack.Depth()) skipDepth = 0;
            stack.Close(n);
            if (!shown) continue;
            if (drawing) {
                paragraphs.EndFloating();
                flows.pop_back();
            } else if (n == "table:table-row") {
                const TRow row = rows.back();
                rows.pop_back();
                if (deletions > row.Deletions && paragraphs.Written() == row.Written) paragraphs.DropLines(row.Lines);
            } else if (paragraph) {
                if (--flows.back().InParagraph == 0) paragraphs.End();
                lineStart();
            }
            continue;
        }
        if (skipDepth == 0) {
            if (paragraph) {
                if (tag.Empty) {
                    if (flows.back().InParagraph == 0) paragraphs.End();
                } else {
                    if (flows.back().InParagraph++ == 0) paragraphs.Begin();
                    lineStart();
                }
            } else if (drawing && !tag.Empty) {
                paragraphs.BeginFloating();
                flows.emplace_back();
            } else if (n == "table:table-row" && !tag.Empty) {
                rows.push_back({paragraphs.LineCount(), paragraphs.Written(), deletions});
            } else if (n == "text:change") {
                ++deletions;  // the place of a tracked deletion
            } else if (flows.back().InParagraph > 0) {
                if (n == "text:s") {
                    const std::string c = Attribute(tag.Attributes, "text:c");
                    int count = c.empty() ? 1 : StrToIntDef(c, 1);
                    count = count < 1 ? 1 : count > 1000 ? 1000 : count;
                    flushSpace();
                    for (int i = 0; i < count; ++i) paragraphs.Char(' ');
                } else if (n == "text:tab") {
                    flushSpace();
                    paragraphs.Char('\t');
                } else if (n == "text:line-break") {
                    paragraphs.LineBreak();
                    lineStart();
                }
            }
        }
        if (!tag.Empty) {
            stack.Open(n);
            if (skippedElement && skipDepth == 0) skipDepth = stack.Depth();
        }
    }
    stack.Finish();
    return paragraphs.Result();
}

std::string ReadDocumentText(const std::string& fileBytes) {
    // What is no document at all gets told apart from a document that is damaged.
    if (fileBytes.compare(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") == 0) {
        throw EDocumentError(
            "it is an older .doc document or one protected by a password: only .docx and .odt documents can be read");
    }
    if (fileBytes.compare(0, 2, "PK") != 0) {
        throw EDocumentError("the document is damaged or is no .docx or .odt document (it is not a zip archive)");
    }
    bool encrypted = false;
    try {
        const TZipArchive zip(fileBytes);
        if (zip.IndexOf("word/document.xml") >= 0) {
            return WordprocessingXmlText(zip.Extract("word/document.xml"));
        }
        if (zip.IndexOf("content.xml") >= 0) {
            // A password-protected .odt keeps its parts encrypted and says so in its manifest.
            encrypted = zip.IndexOf("META-INF/manifest.xml") >= 0 &&
                        zip.Extract("META-INF/manifest.xml").find("encryption-data") != std::string::npos;
            if (!encrypted) return OpenDocumentXmlText(zip.Extract("content.xml"));
        }
    } catch (const EDocumentError& e) {
        throw EDocumentError("the document is damaged (" + e.Message() + ")");
    }
    if (encrypted) throw EDocumentError("the document is protected by a password");
    throw EDocumentError("it is not a .docx or .odt document (the archive holds neither)");
}

}  // namespace corvelle
