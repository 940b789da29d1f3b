#include "DocumentText.h"

#include <string_view>
#include <vector>

#include "SysUtils.h"
#include "Utf8.h"
#include "XmlReader.h"
#include "ZipArchive.h"

namespace corvelle {

namespace {

// The namespaces the readers match elements and attributes by.
constexpr std::string_view WordprocessingNs = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr std::string_view StrictWordprocessingNs = "http://purl.oclc.org/ooxml/wordprocessingml/main";
constexpr std::string_view MarkupCompatibilityNs = "http://schemas.openxmlformats.org/markup-compatibility/2006";
constexpr std::string_view RelationshipsNs = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr std::string_view OfficeDocumentRelationships[] = {
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument",
    "http://purl.oclc.org/ooxml/officeDocument/relationships/officeDocument"};
constexpr std::string_view OfficeNs = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr std::string_view TextNs = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr std::string_view TableNs = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr std::string_view DrawNs = "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0";
constexpr std::string_view SvgNs = "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0";
constexpr std::string_view ManifestNs = "urn:oasis:names:tc:opendocument:xmlns:manifest:1.0";

// Markup-compatibility choices the .docx reader takes: those needing only namespaces whose
// content it reads (the text of WordprocessingML, wherever drawings, shapes and text boxes of
// DrawingML or VML hold it).
constexpr std::string_view UnderstoodNamespaces[] = {
    WordprocessingNs,
    StrictWordprocessingNs,
    MarkupCompatibilityNs,
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
    "http://schemas.openxmlformats.org/drawingml/2006/main",
    "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing",
    "http://schemas.openxmlformats.org/drawingml/2006/picture",
    "http://schemas.microsoft.com/office/word/2010/wordprocessingShape",
    "http://schemas.microsoft.com/office/word/2010/wordprocessingGroup",
    "http://schemas.microsoft.com/office/word/2010/wordprocessingCanvas",
    "urn:schemas-microsoft-com:vml",
    "urn:schemas-microsoft-com:office:office",
};

bool IsWordprocessing(std::string_view uri) { return uri == WordprocessingNs || uri == StrictWordprocessingNs; }

[[noreturn]] void Malformed(const char* what) { throw EDocumentError(std::string("the document XML is malformed (") + what + ")"); }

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
        if (FLevels.size() >= MaxXmlDepth) Malformed("frames nested too deeply");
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
std::string SymbolCharacter(const char* value) {
    const std::string_view hex = value ? value : "";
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
// instructions.
bool SkippedWordprocessingElement(std::string_view n) {
    return n == "pPr" || n == "rPr" || n == "sectPr" || n == "tblPr" || n == "trPr" || n == "tcPr" || n == "sdtPr" ||
           n == "del" || n == "moveFrom" || n == "delText" || n == "instrText" || n == "delInstrText";
}

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// True when every prefix of an mc:Choice's Requires names a namespace the reader understands.
bool ChoiceUnderstood(const TXmlAttributes& attributes) {
    const char* required = attributes.Value({}, "Requires");
    if (!required) return false;
    const std::string_view list(required);
    bool any = false;
    for (size_t i = 0; i < list.size();) {
        while (i < list.size() && IsXmlSpace(list[i])) ++i;
        size_t end = i;
        while (end < list.size() && !IsXmlSpace(list[end])) ++end;
        if (end == i) break;
        const std::string_view uri = attributes.PrefixUri(list.substr(i, end - i));
        bool known = false;
        for (std::string_view u : UnderstoodNamespaces) known = known || (!uri.empty() && uri == u);
        if (!known) return false;
        any = true;
        i = end;
    }
    return any;
}

// Main parts that are no text document of the kind the package claims (a spreadsheet's
// workbook named as the main part, a content.xml of another kind) would read as an empty
// article: they are refused instead.
[[noreturn]] void NotADocument() {
    throw EDocumentRefused("it is not a .docx or .odt document (its main part holds no text document)");
}

// Reading a .docx main part (WordprocessingML).
class TWordprocessingText final : public TXmlHandler {
public:
    std::string Result() {
        if (FDepth != 0 || !FRootSeen) NotADocument();
        return FParagraphs.Result();
    }

    void StartElement(const TXmlName& name, const TXmlAttributes& attributes) override {
        ++FDepth;
        const bool w = IsWordprocessing(name.Uri);
        const bool mc = name.Uri == MarkupCompatibilityNs;
        const std::string_view n = name.Local;
        if (FDepth == 1) {
            if (!w || n != "document") NotADocument();
            FRootSeen = true;
        }
        if (w && (n == "del" || n == "moveFrom")) {
            if (FInParagraphProperties > 0 && !FJoinsNext.empty()) FJoinsNext.back() = true;
            if (FInRowProperties > 0 && !FRowDeleted.empty() && !FRowDeleted.back()) {
                FRowDeleted.back() = true;
                ++FDeletedRows;
            }
        }
        // A drop capital is a paragraph of its own holding the first letter(s) of the next
        // paragraph's first word: the word processor shows them as one word.
        if (w && n == "framePr" && FInParagraphProperties > 0 && !FJoinsNext.empty()) {
            const char* dropCap = attributes.Value(name.Uri, "dropCap");
            if (dropCap && (std::string_view(dropCap) == "drop" || std::string_view(dropCap) == "margin")) {
                FJoinsNext.back() = true;
            }
        }
        bool skip = w && SkippedWordprocessingElement(n);
        // Alternate content: the first choice whose required namespaces are all understood,
        // otherwise the fallback; nothing when neither exists.
        if (mc && (n == "Choice" || n == "Fallback")) {
            if (FChoiceTaken.empty()) Malformed("choice outside alternate content");
            skip = FChoiceTaken.back() || (n == "Choice" && !ChoiceUnderstood(attributes));
            if (!skip) FChoiceTaken.back() = true;
        }
        if (FSkipDepth == 0 && w) {
            if (n == "tab" || n == "ptab") FParagraphs.Char('\t');
            else if (n == "br" || n == "cr") FParagraphs.LineBreak();
            else if (n == "noBreakHyphen") FParagraphs.Text(NonBreakingHyphen);
            else if (n == "softHyphen") FParagraphs.Text(SoftHyphen);
            else if (n == "sym") FParagraphs.Text(SymbolCharacter(attributes.Value(name.Uri, "char")));
            else if (n == "p") FParagraphs.Begin();
            else if (n == "txbxContent") FParagraphs.BeginFloating();
        }
        if (w) {
            if (n == "t") ++FInText;
            else if (n == "pPr") ++FInParagraphProperties;
            else if (n == "p") FJoinsNext.push_back(false);
            else if (n == "trPr") ++FInRowProperties;
            else if (n == "tr") FRowDeleted.push_back(false);
        } else if (mc && n == "AlternateContent") {
            FChoiceTaken.push_back(false);
        }
        if (skip && FSkipDepth == 0) FSkipDepth = FDepth;
    }

    void EndElement(const TXmlName& name) override {
        const bool shown = FSkipDepth == 0;
        if (FSkipDepth == FDepth) FSkipDepth = 0;
        --FDepth;
        const std::string_view n = name.Local;
        if (name.Uri == MarkupCompatibilityNs) {
            if (n == "AlternateContent") FChoiceTaken.pop_back();
            return;
        }
        if (!IsWordprocessing(name.Uri)) return;
        if (n == "t") --FInText;
        else if (n == "pPr") --FInParagraphProperties;
        else if (n == "txbxContent" && shown) FParagraphs.EndFloating();
        else if (n == "trPr") --FInRowProperties;
        else if (n == "tr") {
            FDeletedRows -= FRowDeleted.back();
            FRowDeleted.pop_back();
        } else if (n == "p") {
            if (shown && !FJoinsNext.back() && FDeletedRows == 0) FParagraphs.End();
            FJoinsNext.pop_back();
        }
    }

    void Text(std::string_view text) override {
        if (FInText > 0 && FSkipDepth == 0) FParagraphs.Text(text);
    }

private:
    TParagraphs FParagraphs;
    size_t FDepth = 0;
    bool FRootSeen = false;
    int FInText = 0;        // inside <w:t>
    size_t FSkipDepth = 0;  // depth of the element whose content is not shown, 0 when none
    int FInParagraphProperties = 0;
    // Per open paragraph: its mark is a deletion or move source, or it is a drop capital, so
    // it joins the next one.
    std::vector<bool> FJoinsNext;
    // Per open table row: the row is a tracked deletion, so its paragraphs are gone too.
    int FInRowProperties = 0;
    std::vector<bool> FRowDeleted;
    int FDeletedRows = 0;
    // Per open alternate content: a choice (or the fallback) was read; the rest are not.
    std::vector<bool> FChoiceTaken;
};

// Reading an .odt content part (OpenDocument).
class TOpenDocumentText final : public TXmlHandler {
public:
    TOpenDocumentText() : FFlows(1) {}

    std::string Result() {
        if (FDepth != 0 || !FRootSeen) NotADocument();
        return FParagraphs.Result();
    }

    void StartElement(const TXmlName& name, const TXmlAttributes& attributes) override {
        ++FDepth;
        const std::string_view n = name.Local;
        if (FDepth == 1) {
            if (name.Uri != OfficeNs || (n != "document-content" && n != "document")) NotADocument();
            FRootSeen = true;
        }
        const bool text = name.Uri == TextNs;
        const bool paragraph = text && (n == "p" || n == "h");
        // Frames, text boxes and shapes hold text of their own, apart from the anchor's words.
        const bool drawing = name.Uri == DrawNs;
        if (FSkipDepth == 0) {
            if (paragraph) {
                if (FFlows.back().InParagraph++ == 0) FParagraphs.Begin();
                LineStart();
            } else if (drawing) {
                FParagraphs.BeginFloating();
                FFlows.emplace_back();
            } else if (name.Is(TableNs, "table-row")) {
                FRows.push_back({FParagraphs.LineCount(), FParagraphs.Written(), FDeletions});
            } else if (text && n == "change") {
                ++FDeletions;  // the place of a tracked deletion
            } else if (text && FFlows.back().InParagraph > 0) {
                if (n == "s") {
                    const char* c = attributes.Value(TextNs, "c");
                    int count = c ? StrToIntDef(c, 1) : 1;
                    count = count < 1 ? 1 : count > 1000 ? 1000 : count;
                    FlushSpace();
                    for (int i = 0; i < count; ++i) FParagraphs.Char(' ');
                } else if (n == "tab") {
                    FlushSpace();
                    FParagraphs.Char('\t');
                } else if (n == "line-break") {
                    FParagraphs.LineBreak();
                    LineStart();
                }
            }
        }
        // Tracked deletions, notes, annotations, picture titles and descriptions and list
        // labels are not shown.
        const bool skipped = (text && (n == "tracked-changes" || n == "note" || n == "number")) ||
                             name.Is(OfficeNs, "annotation") || name.Is(SvgNs, "title") || name.Is(SvgNs, "desc");
        if (skipped && FSkipDepth == 0) FSkipDepth = FDepth;
    }

    void EndElement(const TXmlName& name) override {
        const bool shown = FSkipDepth == 0;
        if (FSkipDepth == FDepth) FSkipDepth = 0;
        --FDepth;
        if (!shown) return;
        const std::string_view n = name.Local;
        if (name.Uri == DrawNs) {
            FParagraphs.EndFloating();
            FFlows.pop_back();
        } else if (name.Is(TableNs, "table-row")) {
            const TRow row = FRows.back();
            FRows.pop_back();
            if (FDeletions > row.Deletions && FParagraphs.Written() == row.Written) FParagraphs.DropLines(row.Lines);
        } else if (name.Uri == TextNs && (n == "p" || n == "h")) {
            if (--FFlows.back().InParagraph == 0) FParagraphs.End();
            LineStart();
        }
    }

    void Text(std::string_view text) override {
        if (FFlows.back().InParagraph == 0 || FSkipDepth > 0) return;
        for (char c : text) {
            if (IsXmlSpace(c)) {
                FFlows.back().PendingSpace = !FFlows.back().AtStart;
            } else {
                FlushSpace();
                FParagraphs.Char(c);
            }
        }
    }

private:
    void FlushSpace() {
        if (FFlows.back().PendingSpace) FParagraphs.Char(' ');
        FFlows.back().PendingSpace = false;
        FFlows.back().AtStart = false;
    }
    void LineStart() {
        FFlows.back().PendingSpace = false;
        FFlows.back().AtStart = true;
    }

    TParagraphs FParagraphs;
    size_t FDepth = 0;
    bool FRootSeen = false;
    // Depth of the element whose content is not shown, 0 when none.
    size_t FSkipDepth = 0;
    // Paragraph nesting and white-space state of the main text and of each open frame. White
    // space collapses as the format prescribes: runs become one space, dropped at the start
    // and end of a paragraph and next to a line break.
    struct TFlow {
        int InParagraph = 0;
        bool AtStart = true;
        bool PendingSpace = false;
    };
    std::vector<TFlow> FFlows;
    // A table row whose cells hold nothing but tracked deletions is a deleted row: it goes
    // with its (now empty) paragraphs, as the word processor removes it on accepting.
    struct TRow {
        size_t Lines;
        size_t Written;
        size_t Deletions;
    };
    std::vector<TRow> FRows;
    size_t FDeletions = 0;
};

// The main part a package's relationships name (_rels/.rels), "" when it names none.
class TPackageRelationships final : public TXmlHandler {
public:
    std::string MainPart;

    void StartElement(const TXmlName& name, const TXmlAttributes& attributes) override {
        if (!MainPart.empty() || !name.Is(RelationshipsNs, "Relationship")) return;
        const char* type = attributes.Value({}, "Type");
        const char* target = attributes.Value({}, "Target");
        const char* mode = attributes.Value({}, "TargetMode");
        if (!type || !target || (mode && std::string_view(mode) == "External")) return;
        for (std::string_view t : OfficeDocumentRelationships) {
            if (type == t) MainPart = PartName(target);
        }
    }
    void EndElement(const TXmlName&) override {}
    void Text(std::string_view) override {}

private:
    // The archive member of a target relative to the package root: percent escapes decoded,
    // "." and ".." segments resolved.
    static std::string PartName(std::string_view target) {
        std::string decoded;
        for (size_t i = 0; i < target.size(); ++i) {
            const int hi = i + 2 < target.size() && target[i] == '%' ? HexDigit(target[i + 1]) : -1;
            const int lo = hi >= 0 ? HexDigit(target[i + 2]) : -1;
            if (lo >= 0) {
                decoded += char(hi * 16 + lo);
                i += 2;
            } else {
                decoded += target[i];
            }
        }
        std::vector<std::string> segments;
        size_t start = 0;
        while (start <= decoded.size()) {
            size_t end = decoded.find('/', start);
            if (end == std::string::npos) end = decoded.size();
            const std::string segment = decoded.substr(start, end - start);
            if (segment == "..") {
                if (!segments.empty()) segments.pop_back();
            } else if (!segment.empty() && segment != ".") {
                segments.push_back(segment);
            }
            start = end + 1;
        }
        std::string part;
        for (const std::string& s : segments) part += (part.empty() ? "" : "/") + s;
        return part;
    }
    static int HexDigit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }
};

// An .odt's manifest marks the parts a password encrypts.
class TManifestEncryption final : public TXmlHandler {
public:
    bool Encrypted = false;
    void StartElement(const TXmlName& name, const TXmlAttributes&) override {
        Encrypted = Encrypted || name.Is(ManifestNs, "encryption-data");
    }
    void EndElement(const TXmlName&) override {}
    void Text(std::string_view) override {}
};

// The member of the archive with this part name: exact, or else in other letter case (part
// names are case-insensitive in packages); -1 when none.
int FindPart(const TZipArchive& zip, const std::string& part) {
    const int exact = zip.IndexOf(part);
    if (exact >= 0 || part.empty()) return exact;
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (size_t i = 0; i < zip.Members().size(); ++i) {
        const std::string& name = zip.Members()[i].Name;
        if (name.size() != part.size()) continue;
        size_t k = 0;
        while (k < name.size() && lower(name[k]) == lower(part[k])) ++k;
        if (k == name.size()) return int(i);
    }
    return -1;
}

}  // namespace

std::string WordprocessingXmlText(const std::string& xml) {
    TWordprocessingText reader;
    ReadXml(xml, reader);
    return reader.Result();
}

std::string OpenDocumentXmlText(const std::string& xml) {
    TOpenDocumentText reader;
    ReadXml(xml, reader);
    return reader.Result();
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
        // A .docx names its main part in the package's relationships; packages without them
        // (written by hand or by a careless tool) keep it at the usual place.
        std::string mainPart = "word/document.xml";
        const int rels = FindPart(zip, "_rels/.rels");
        if (rels >= 0) {
            TPackageRelationships relationships;
            ReadXml(zip.Extract(zip.Members()[size_t(rels)].Name), relationships);
            if (!relationships.MainPart.empty()) mainPart = relationships.MainPart;
        }
        const int main = FindPart(zip, mainPart);
        if (main >= 0) return WordprocessingXmlText(zip.Extract(zip.Members()[size_t(main)].Name));
        if (zip.IndexOf("content.xml") >= 0) {
            // A password-protected .odt keeps its parts encrypted and says so in its manifest;
            // the manifest is only read when the content cannot be, which spares reading a
            // second part for every document that opens.
            try {
                return OpenDocumentXmlText(zip.Extract("content.xml"));
            } catch (const EDocumentError&) {
                if (zip.IndexOf("META-INF/manifest.xml") >= 0) {
                    TManifestEncryption manifest;
                    try {
                        ReadXml(zip.Extract("META-INF/manifest.xml"), manifest);
                        encrypted = manifest.Encrypted;
                    } catch (const EDocumentError&) {
                        // A damaged manifest tells nothing: the content's own fault stands.
                    }
                }
                if (!encrypted) throw;
            }
        } else if (rels >= 0 && mainPart != "word/document.xml") {
            throw EDocumentError("its main part " + mainPart + " is missing");
        }
    } catch (const EDocumentRefused&) {
        throw;
    } catch (const EDocumentError& e) {
        throw EDocumentError("the document is damaged (" + e.Message() + ")");
    }
    if (encrypted) throw EDocumentError("the document is protected by a password");
    throw EDocumentError("it is not a .docx or .odt document (the archive holds neither)");
}

}  // namespace corvelle
