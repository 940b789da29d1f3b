// The XML parts of documents read through expat with namespace processing: every element and
// attribute is named by its namespace URI and local name, whatever prefix (or default
// namespace) the producer chose. Input may be UTF-8, UTF-16 (by its byte-order mark or
// declaration), ISO-8859-1 or US-ASCII; text reaches the handler as UTF-8. Only the predefined
// entities and character references are expanded: a part that declares entities of its own
// is refused (no word processor writes one, and expansion is the way to blow up a reader).
// Portable: no platform headers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "SysUtils.h"

namespace corvelle {

// A part the reader refuses to read although it may be well-formed (entity declarations).
// Callers tell the user it is refused instead of calling it damaged.
CORVELLE_EXCEPTION(EDocumentRefused, EDocumentError);

struct TXmlName {
    std::string_view Uri;    // empty when the name is in no namespace
    std::string_view Local;
    bool Is(std::string_view uri, std::string_view local) const { return Local == local && Uri == uri; }
};

struct TXmlBinding {
    std::string Prefix;
    std::string Uri;
};

// The attributes of an element and the namespace bindings in scope where it starts.
class TXmlAttributes {
public:
    TXmlAttributes(const char** pairs, const std::vector<TXmlBinding>& bindings) : FPairs(pairs), FBindings(bindings) {}
    // The value of the attribute, or nullptr when the element has none of that name.
    const char* Value(std::string_view uri, std::string_view local) const;
    // The URI a prefix is bound to, "" when it is bound to none; for attribute values that
    // name prefixes (mc:Choice Requires="wps").
    std::string_view PrefixUri(std::string_view prefix) const;

private:
    const char** FPairs;
    const std::vector<TXmlBinding>& FBindings;
};

class TXmlHandler {
public:
    virtual ~TXmlHandler() = default;
    virtual void StartElement(const TXmlName& name, const TXmlAttributes& attributes) = 0;
    virtual void EndElement(const TXmlName& name) = 0;
    // Character data, in pieces of any size.
    virtual void Text(std::string_view text) = 0;
};

// Reads the whole part into the handler. EDocumentError "the document XML is malformed
// (reason, line N)" for XML that is not well-formed or nests more than MaxXmlDepth elements,
// EDocumentRefused for entity declarations; an exception of the handler ends reading and
// passes through.
void ReadXml(std::string_view xml, TXmlHandler& handler);

// Real documents nest a few dozen levels.
inline constexpr size_t MaxXmlDepth = 10000;

}  // namespace corvelle
