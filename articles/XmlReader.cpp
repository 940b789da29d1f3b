#include "XmlReader.h"

#include <expat.h>

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

namespace corvelle {

namespace {

// Namespaces are resolved here rather than by expat: expat's namespace mode copies and hashes
// the URI of every prefixed attribute, which made it cost more than the rest of the reading
// together (documents declare dozens of namespaces and prefix nearly every attribute). The
// rules are the same: every prefix bound, no prefix undeclared, the reserved prefixes and
// URIs kept to themselves, qualified names of one colon, no attribute twice by URI and name.
constexpr std::string_view XmlNs = "http://www.w3.org/XML/1998/namespace";
constexpr std::string_view XmlnsNs = "http://www.w3.org/2000/xmlns/";

struct TQName {
    std::string_view Prefix;
    std::string_view Local;
};

// True when a name's first character may start a name: expat has checked every character
// of the qualified name as a name character, the local part must begin as a name does.
bool StartsName(std::string_view s) {
    const auto at = [&](size_t i) { return i < s.size() ? uint8_t(s[i]) : 0; };
    const uint8_t c = at(0);
    if (c == '-' || c == '.' || (c >= '0' && c <= '9')) return false;
    if (c == 0xC2 && at(1) == 0xB7) return false;                                 // U+00B7
    if (c == 0xCC || (c == 0xCD && at(1) <= 0xAF)) return false;                  // U+0300-U+036F
    if (c == 0xE2 && ((at(1) == 0x80 && at(2) == 0xBF) || (at(1) == 0x81 && at(2) == 0x80))) return false;  // U+203F-U+2040
    return true;
}

// Splits a qualified name; false when it is none (two colons, an empty prefix or local part).
bool SplitQName(std::string_view name, TQName& out) {
    const size_t colon = name.find(':');
    if (colon == std::string_view::npos) {
        out = {{}, name};
        return true;
    }
    out = {name.substr(0, colon), name.substr(colon + 1)};
    return colon > 0 && !out.Local.empty() && out.Local.find(':') == std::string_view::npos && StartsName(out.Local);
}

// A namespace declaration among the attributes: "xmlns" (prefix "") or "xmlns:p".
bool IsDeclaration(std::string_view name, std::string_view& prefix) {
    if (name.size() < 5 || name.compare(0, 5, "xmlns") != 0) return false;
    if (name.size() == 5) {
        prefix = {};
        return true;
    }
    if (name[5] != ':') return false;
    prefix = name.substr(6);
    return true;
}

// The URI bound to the prefix where the bindings stand; false when none is. No prefix with
// no default namespace declared is no namespace.
bool Resolve(const std::vector<TXmlBinding>& bindings, std::string_view prefix, std::string_view& uri) {
    for (auto b = bindings.rbegin(); b != bindings.rend(); ++b) {
        if (b->Prefix == prefix) {
            uri = b->Uri;
            return true;
        }
    }
    uri = {};
    if (prefix == "xml") uri = XmlNs;
    return prefix.empty() || prefix == "xml";
}

// Owns a parser. Each thread keeps one and resets it for the next part: creating and freeing
// a parser (its hash tables, pools and buffers) costs about as much as reading a small part.
class TExpatParser {
public:
    TExpatParser() = default;
    ~TExpatParser() { Release(); }
    TExpatParser(const TExpatParser&) = delete;
    TExpatParser& operator=(const TExpatParser&) = delete;

    // The parser, fresh for a new document.
    XML_Parser Fresh() {
        if (FParser && !XML_ParserReset(FParser, nullptr)) Release();
        if (!FParser) FParser = XML_ParserCreate(nullptr);
        if (!FParser) throw EOutOfMemory("Out of memory");
        return FParser;
    }
    // Frees the parser, and with it the buffers a large part made it grow.
    void Release() {
        if (FParser) XML_ParserFree(FParser);
        FParser = nullptr;
    }

private:
    XML_Parser FParser = nullptr;
};

// Parts larger than this do not keep their parser's buffers alive after reading.
constexpr size_t KeptParserPartSize = 1 << 20;

// State of one reading. No exception may cross expat's C frames: a callback catches it,
// stops the parser and the reading rethrows it once expat has returned.
struct TReading {
    XML_Parser Parser;
    TXmlHandler& Handler;
    std::vector<TXmlBinding> Bindings;
    std::vector<size_t> Declared;  // per open element, the bindings it declared
    std::exception_ptr Failure;

    template <typename F>
    void Guarded(F call) {
        if (Failure) return;
        try {
            call();
        } catch (...) {
            Failure = std::current_exception();
            XML_StopParser(Parser, XML_FALSE);
        }
    }

    [[noreturn]] void Malformed(XML_Error error) const {
        throw EDocumentError(Format("the document XML is malformed (%s, line %lu)", XML_ErrorString(error),
                                    static_cast<unsigned long>(XML_GetCurrentLineNumber(Parser))));
    }

    void Declare(std::string_view prefix, std::string_view uri) {
        if (prefix == "xmlns") Malformed(XML_ERROR_RESERVED_PREFIX_XMLNS);
        if (prefix == "xml" && uri != XmlNs) Malformed(XML_ERROR_RESERVED_PREFIX_XML);
        if ((uri == XmlNs && prefix != "xml") || uri == XmlnsNs) Malformed(XML_ERROR_RESERVED_NAMESPACE_URI);
        if (!prefix.empty() && uri.empty()) Malformed(XML_ERROR_UNDECLARING_PREFIX);
        Bindings.push_back({std::string(prefix), std::string(uri)});
    }

    TXmlName ElementName(const char* qname) const {
        TQName q;
        TXmlName name;
        if (!SplitQName(qname, q)) Malformed(XML_ERROR_INVALID_TOKEN);
        if (!Resolve(Bindings, q.Prefix, name.Uri)) Malformed(XML_ERROR_UNBOUND_PREFIX);
        name.Local = q.Local;
        return name;
    }

    // Binds the element's declarations, then checks every other attribute's name: bound
    // prefix, and no two naming one URI and local name.
    void CheckAttributes(const char** attributes) {
        size_t declared = 0;
        std::string_view prefix;
        for (const char** a = attributes; a[0]; a += 2) {
            if (IsDeclaration(a[0], prefix)) {
                TQName q;
                if (!prefix.empty() && !SplitQName(a[0], q)) Malformed(XML_ERROR_INVALID_TOKEN);
                if (prefix.empty() && a[0][5] == ':') Malformed(XML_ERROR_INVALID_TOKEN);  // "xmlns:"
                Declare(prefix, a[1]);
                ++declared;
            }
        }
        Declared.push_back(declared);
        thread_local std::vector<std::pair<std::string_view, std::string_view>> qualified;
        qualified.clear();
        for (const char** a = attributes; a[0]; a += 2) {
            TQName q;
            if (IsDeclaration(a[0], prefix)) continue;
            if (!SplitQName(a[0], q)) Malformed(XML_ERROR_INVALID_TOKEN);
            if (q.Prefix.empty()) continue;  // no namespace: expat has checked these for repeats
            std::string_view uri;
            if (!Resolve(Bindings, q.Prefix, uri)) Malformed(XML_ERROR_UNBOUND_PREFIX);
            qualified.emplace_back(uri, q.Local);
        }
        if (qualified.size() < 2) return;
        std::sort(qualified.begin(), qualified.end());
        if (std::adjacent_find(qualified.begin(), qualified.end()) != qualified.end()) Malformed(XML_ERROR_DUPLICATE_ATTRIBUTE);
    }
};

TReading& ReadingOf(void* data) { return *static_cast<TReading*>(data); }

void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    TReading& r = ReadingOf(data);
    r.Guarded([&] {
        if (r.Declared.size() >= MaxXmlDepth) throw EDocumentError("the document XML is malformed (elements nested too deeply)");
        r.CheckAttributes(attributes);
        r.Handler.StartElement(r.ElementName(name), TXmlAttributes(attributes, r.Bindings));
    });
}

void XMLCALL OnEnd(void* data, const XML_Char* name) {
    TReading& r = ReadingOf(data);
    r.Guarded([&] {
        r.Handler.EndElement(r.ElementName(name));
        r.Bindings.resize(r.Bindings.size() - r.Declared.back());
        r.Declared.pop_back();
    });
}

void XMLCALL OnText(void* data, const XML_Char* text, int length) {
    TReading& r = ReadingOf(data);
    r.Guarded([&] { r.Handler.Text(std::string_view(text, size_t(length))); });
}

void XMLCALL OnEntityDeclaration(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                 const XML_Char*, const XML_Char*, const XML_Char*) {
    TReading& r = ReadingOf(data);
    r.Guarded([] {
        throw EDocumentRefused(
            "the document XML declares entities of its own, which no word processor writes: it is not read");
    });
}

}  // namespace

const char* TXmlAttributes::Value(std::string_view uri, std::string_view local) const {
    std::string_view prefix;
    for (const char** a = FPairs; a && a[0]; a += 2) {
        TQName q;
        if (IsDeclaration(a[0], prefix) || !SplitQName(a[0], q) || q.Local != local) continue;
        std::string_view bound;
        if (Resolve(FBindings, q.Prefix, bound) && (q.Prefix.empty() ? uri.empty() : bound == uri)) return a[1];
    }
    return nullptr;
}

std::string_view TXmlAttributes::PrefixUri(std::string_view prefix) const {
    std::string_view uri;
    Resolve(FBindings, prefix, uri);
    return uri;
}

void ReadXml(std::string_view xml, TXmlHandler& handler) {
    thread_local TExpatParser kept;
    struct TRelease {
        TExpatParser& Parser;
        bool Large;
        ~TRelease() {
            if (Large) Parser.Release();
        }
    } release{kept, xml.size() > KeptParserPartSize};
    const XML_Parser parser = kept.Fresh();
    // The whole part is handed over at once: deferring the reparse of a partial token (which
    // protects input fed in small pieces) would only scan the buffer again.
    XML_SetReparseDeferralEnabled(parser, XML_FALSE);
    TReading reading{parser, handler, {}, {}, nullptr};
    XML_SetUserData(parser, &reading);
    XML_SetElementHandler(parser, OnStart, OnEnd);
    XML_SetCharacterDataHandler(parser, OnText);
    XML_SetEntityDeclHandler(parser, OnEntityDeclaration);
    // expat takes int lengths: a large part goes in pieces.
    constexpr size_t Piece = 1 << 24;
    XML_Status status = XML_STATUS_OK;
    do {
        const size_t n = xml.size() < Piece ? xml.size() : Piece;
        status = XML_Parse(parser, xml.data(), int(n), n == xml.size());
        xml.remove_prefix(n);
    } while (status == XML_STATUS_OK && !xml.empty());
    if (reading.Failure) std::rethrow_exception(reading.Failure);
    if (status != XML_STATUS_OK) reading.Malformed(XML_GetErrorCode(parser));
}

}  // namespace corvelle
