/*
 * Extracts the running text of a word-processor document held as a zip archive. ReadDocumentText
 * picks the XML part by name and hands it to one of two walkers, which pull tags and character
 * data from TXmlScanner, check nesting with TElementStack and build lines in TParagraphs. Each
 * walker keeps counters of the elements it is inside, so text counts only within a paragraph or
 * run and never within skipped elements. Every parse problem raises EDocumentError through
 * Malformed, so a document is either read whole or not at all.
 */
#include "DocumentText.h"

#include <string_view>

#include "SysUtils.h"
#include "ZipArchive.h"

namespace corvelle {

namespace {

// Depth limit for the element stack: real documents nest a few dozen levels.
constexpr int MaxDepth = 10000;

[[noreturn]] void Malformed(const char* what) { throw EDocumentError(std::string("the document XML is malformed (") + what + ")"); }

// Encodes one code point as 1 to 4 UTF-8 bytes. NUL, surrogates and anything above U+10FFFF are
// refused. Example: U+00E9 gives 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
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
        // The ';' must come within 12 characters of the '&', so a stray '&' fails here instead of
        // swallowing the rest of the text.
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
            // Only a lowercase 'x' marks hex: in "&#X41;" the 'X' is not a decimal digit and is
            // refused.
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
                // The range is checked after every digit, so cp cannot wrap around uint32_t
                // however many digits follow.
                if (cp > 0x10FFFF) Malformed("bad character reference");
            }
            AppendUtf8(out, cp);
        } else {
            Malformed("unknown entity");
        }
        // The loop's ++i then steps past the ';'.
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
        // A leading 0xFE or 0xFF byte is taken as a UTF-16 byte-order mark and refused. A UTF-8
        // mark is dropped on the next line.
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
            // Character data runs up to the next '<' and is returned with its entities resolved.
            text = DecodeText(FXml.substr(FPos, end - FPos));
            FPos = end;
            isTag = false;
            return true;
        }
        // Comments, processing instructions and declarations produce no item: they are skipped and
        // the scan goes on to the next item.
        if (Starts("<!--")) return Skip("-->") && Next(isTag, tag, text);
        if (Starts("<?")) return Skip("?>") && Next(isTag, tag, text);
        if (Starts("<![CDATA[")) {
            const size_t end = FXml.find("]]>", FPos);
            if (end == std::string_view::npos) Malformed("unterminated CDATA");
            // CDATA content is returned verbatim, with no entity decoding. The offset 9 is the
            // length of "<![CDATA[".
            text.assign(FXml.substr(FPos + 9, end - FPos - 9));
            FPos = end + 3;
            isTag = false;
            return true;
        }
        if (Starts("<!")) return Skip(">") && Next(isTag, tag, text);
        // A tag: find its end outside quoted attribute values.
        size_t i = FPos + 1;
        char quote = 0;
        // Quotes are tracked, so a '>' inside an attribute value does not end the tag.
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
        // A leading '/' marks a closing tag and a trailing '/' an empty one. The name runs to the
        // first white space, and the rest is kept raw for Attribute.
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
        // The search starts after the two opening characters ("<!" or "<?").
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
        // Bounds the depth at MaxDepth, so an absurdly nested part fails with a message and the
        // stack cannot grow without limit.
        if (FNames.size() >= MaxDepth) Malformed("elements nested too deeply");
        FNames.push_back(name);
    }
    void Close(std::string_view name) {
        // The names are views into the scanned XML, so that string must outlive the stack, as it
        // does within each walker.
        if (FNames.empty() || FNames.back() != name) Malformed("mismatched closing tag");
        FNames.pop_back();
    }
    void Finish() const {
        if (!FNames.empty()) Malformed("unclosed element");
    }

private:
    std::vector<std::string_view> FNames;
};

// Collects the open paragraph in FCurrent. End appends it to FOut, preceded by CR LF for every
// paragraph after the first. FStarted makes an empty first paragraph count: End() on "" then on
// "b" gives "\r\nb".
class TParagraphs {
public:
    void Text(const std::string& s) { FCurrent += s; }
    void Char(char c) { FCurrent += c; }
    void LineBreak() { FCurrent += "\r\n"; }
    void End() {
        if (!FOut.empty() || FStarted) FOut += "\r\n";
        FOut += FCurrent;
        FCurrent.clear();
        FStarted = true;
    }
    const std::string& Current() const { return FCurrent; }
    std::string Result() {
        // A pending non-empty paragraph is flushed. An empty one that was never ended adds no
        // trailing line.
        if (!FCurrent.empty()) End();
        return FOut;
    }

private:
    std::string FOut;
    std::string FCurrent;
    bool FStarted = false;
};

}  // namespace

// Walks WordprocessingML. Text counts only inside w:t and outside w:delText and w:instrText.
// w:tab, w:br and w:cr add a tab or CR LF, and a closing or self-closing w:p ends a line.
std::string WordprocessingXmlText(const std::string& xml) {
    TXmlScanner scanner(xml);
    TElementStack stack;
    TParagraphs paragraphs;
    bool isTag;
    TTag tag;
    std::string text;
    int inText = 0;     // inside <w:t>
    int skipped = 0;    // inside deleted text, field instructions or footnote references
    while (scanner.Next(isTag, tag, text)) {
        if (!isTag) {
            // Character data outside w:t, such as white space between tags, is dropped.
            if (inText > 0 && skipped == 0) paragraphs.Text(text);
            continue;
        }
        const std::string_view n = tag.Name;
        const bool skippedElement = n == "w:delText" || n == "w:instrText";
        if (tag.Closing) {
            stack.Close(n);
            if (n == "w:t") --inText;
            else if (skippedElement) --skipped;
            else if (n == "w:p" && skipped == 0) paragraphs.End();
            continue;
        }
        if (skipped == 0) {
            if (n == "w:tab") paragraphs.Char('\t');
            else if (n == "w:br" || n == "w:cr") paragraphs.LineBreak();
            else if (n == "w:p" && tag.Empty) paragraphs.End();
        }
        // Only non-empty elements are pushed, so the counters rise and fall with matching open and
        // close tags.
        if (!tag.Empty) {
            stack.Open(n);
            if (n == "w:t") ++inText;
            else if (skippedElement) ++skipped;
        }
    }
    stack.Finish();
    return paragraphs.Result();
}

// Walks OpenDocument content. text:p and text:h make lines, text:note and office:annotation are
// skipped, and white space inside paragraphs collapses.
std::string OpenDocumentXmlText(const std::string& xml) {
    TXmlScanner scanner(xml);
    TElementStack stack;
    TParagraphs paragraphs;
    bool isTag;
    TTag tag;
    std::string text;
    int inParagraph = 0;
    int skipped = 0;  // notes and annotations: not part of the running text
    // White space collapses as the format prescribes: runs become one space, dropped at the
    // start and end of a paragraph and next to a line break.
    bool atStart = true;
    bool pendingSpace = false;
    // A pending space is written only when visible content follows, so trailing white space in a
    // paragraph never reaches the output.
    auto flushSpace = [&] {
        if (pendingSpace) paragraphs.Char(' ');
        pendingSpace = false;
        atStart = false;
    };
    auto lineStart = [&] {
        pendingSpace = false;
        atStart = true;
    };
    while (scanner.Next(isTag, tag, text)) {
        if (!isTag) {
            if (inParagraph == 0 || skipped > 0) continue;
            for (char c : text) {
                if (TXmlScanner::IsSpace(c)) {
                    // White space only marks a space as pending, and never at a line start.
                    // Example: "<text:p>  a \n b </text:p>" gives "a b".
                    pendingSpace = !atStart;
                } else {
                    flushSpace();
                    paragraphs.Char(c);
                }
            }
            continue;
        }
        const std::string_view n = tag.Name;
        const bool paragraph = n == "text:p" || n == "text:h";
        const bool skippedElement = n == "text:note" || n == "office:annotation";
        if (tag.Closing) {
            stack.Close(n);
            if (skippedElement) --skipped;
            else if (paragraph && skipped == 0) {
                --inParagraph;
                // Paragraphs can nest. Only the outermost closing tag ends the line, so inner text
                // joins its enclosing paragraph.
                if (inParagraph == 0) paragraphs.End();
                lineStart();
            }
            continue;
        }
        if (skipped == 0) {
            if (paragraph) {
                if (tag.Empty) {
                    // A self-closing paragraph outside any other adds an empty line. Inside
                    // another it adds nothing.
                    if (inParagraph == 0) paragraphs.End();
                } else {
                    ++inParagraph;
                    lineStart();
                }
            } else if (inParagraph > 0) {
                if (n == "text:s") {
                    const std::string c = Attribute(tag.Attributes, "text:c");
                    // A missing or non-numeric text:c counts as 1, and the count is clamped to
                    // 1..1000. These spaces are literal, while white space around them still
                    // collapses.
                    int count = c.empty() ? 1 : StrToIntDef(c, 1);
                    count = count < 1 ? 1 : count > 1000 ? 1000 : count;
                    flushSpace();
                    for (int i = 0; i < count; ++i) paragraphs.Char(' ');
                } else if (n == "text:tab") {
                    flushSpace();
                    paragraphs.Char('\t');
                } else if (n == "text:line-break") {
                    paragraphs.LineBreak();
                    // After a line break, leading white space on the new line is dropped, just as
                    // at a paragraph start.
                    lineStart();
                }
            }
        }
        if (!tag.Empty) {
            stack.Open(n);
            if (skippedElement) ++skipped;
        }
    }
    stack.Finish();
    return paragraphs.Result();
}

std::string ReadDocumentText(const std::string& fileBytes) {
    const TZipArchive zip(fileBytes);
    // word/document.xml is tried first, so an archive holding both parts is read as .docx.
    if (zip.IndexOf("word/document.xml") >= 0) {
        return WordprocessingXmlText(zip.Extract("word/document.xml"));
    }
    if (zip.IndexOf("content.xml") >= 0) {
        return OpenDocumentXmlText(zip.Extract("content.xml"));
    }
    throw EDocumentError("the archive is neither a .docx nor an .odt document");
}

}  // namespace corvelle
