#include "XmlReader.h"

#include <expat.h>

#include <exception>
#include <string>

namespace corvelle {

namespace {

// Separates the URI from the local name in expat's names; never a byte of UTF-8.
constexpr char NameSeparator = '\xFF';

TXmlName SplitName(const char* name) {
    const std::string_view full(name);
    const size_t at = full.find(NameSeparator);
    if (at == std::string_view::npos) return {{}, full};
    return {full.substr(0, at), full.substr(at + 1)};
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
        if (!FParser) FParser = XML_ParserCreateNS(nullptr, NameSeparator);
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
    size_t Depth = 0;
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
};

TReading& ReadingOf(void* data) { return *static_cast<TReading*>(data); }

void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    TReading& r = ReadingOf(data);
    r.Guarded([&] {
        if (++r.Depth > MaxXmlDepth) throw EDocumentError("the document XML is malformed (elements nested too deeply)");
        r.Handler.StartElement(SplitName(name), TXmlAttributes(attributes, r.Bindings));
    });
}

void XMLCALL OnEnd(void* data, const XML_Char* name) {
    TReading& r = ReadingOf(data);
    r.Guarded([&] {
        --r.Depth;
        r.Handler.EndElement(SplitName(name));
    });
}

void XMLCALL OnText(void* data, const XML_Char* text, int length) {
    TReading& r = ReadingOf(data);
    r.Guarded([&] { r.Handler.Text(std::string_view(text, size_t(length))); });
}

void XMLCALL OnNamespaceStart(void* data, const XML_Char* prefix, const XML_Char* uri) {
    TReading& r = ReadingOf(data);
    r.Guarded([&] { r.Bindings.push_back({prefix ? prefix : "", uri ? uri : ""}); });
}

void XMLCALL OnNamespaceEnd(void* data, const XML_Char*) {
    TReading& r = ReadingOf(data);
    if (!r.Bindings.empty()) r.Bindings.pop_back();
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
    for (const char** a = FPairs; a && a[0]; a += 2) {
        if (SplitName(a[0]).Is(uri, local)) return a[1];
    }
    return nullptr;
}

std::string_view TXmlAttributes::PrefixUri(std::string_view prefix) const {
    for (auto b = FBindings.rbegin(); b != FBindings.rend(); ++b) {
        if (b->Prefix == prefix) return b->Uri;
    }
    return {};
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
    TReading reading{parser, handler, {}, 0, nullptr};
    XML_SetUserData(parser, &reading);
    XML_SetElementHandler(parser, OnStart, OnEnd);
    XML_SetCharacterDataHandler(parser, OnText);
    XML_SetNamespaceDeclHandler(parser, OnNamespaceStart, OnNamespaceEnd);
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
    if (status != XML_STATUS_OK) {
        throw EDocumentError(Format("the document XML is malformed (%s, line %lu)", XML_ErrorString(XML_GetErrorCode(parser)),
                                    static_cast<unsigned long>(XML_GetCurrentLineNumber(parser))));
    }
}

}  // namespace corvelle
