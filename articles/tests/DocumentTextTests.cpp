#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "DocumentText.h"
#include "SysUtils.h"
#include "ZipArchive.h"
#include "ZipFixture.h"

using namespace corvelle;
using namespace corvelle::testing;

TEST(DocumentText, WordprocessingParagraphsTabsBreaksAndEntities) {
    struct Case {
        const char* name;
        std::string body;
        std::string text;
    } cases[] = {
        {"runs join, paragraphs become lines",
         "<w:p><w:r><w:t>One </w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">two.</w:t></w:r></w:p>"
         "<w:p><w:r><w:t>Three</w:t></w:r></w:p>",
         "One two.\r\nThree"},
        {"tab, line break, entities and a character reference",
         "<w:p><w:r><w:t>a</w:t><w:tab/><w:t>b &amp; &lt;c&gt;</w:t><w:br/><w:t>&#233;&#x2014;</w:t></w:r></w:p>",
         "a\tb & <c>\r\n\xC3\xA9\xE2\x80\x94"},
        {"empty paragraphs keep their lines", "<w:p><w:r><w:t>a</w:t></w:r></w:p><w:p/><w:p></w:p><w:p><w:r><w:t>b</w:t></w:r></w:p>",
         "a\r\n\r\n\r\nb"},
        {"deleted text and field codes are not text",
         "<w:p><w:del><w:r><w:delText>gone</w:delText></w:r></w:del><w:r><w:instrText> PAGE </w:instrText><w:t>kept</w:t></w:r></w:p>",
         "kept"},
        {"text outside w:t is markup noise", "<w:p><w:r><w:rPr><w:lang w:val=\"en\"/></w:rPr>\r\n  <w:t>x</w:t></w:r></w:p>", "x"},
        {"a paragraph whose mark was deleted joins the next",
         "<w:p><w:pPr><w:rPr><w:del w:id=\"1\"/></w:rPr></w:pPr><w:r><w:t>kept </w:t></w:r></w:p><w:p><w:r><w:t>end</w:t></w:r></w:p>",
         "kept end"},
        {"a deleted table row is gone with its paragraphs; an inserted one stays",
         "<w:tbl><w:tr><w:trPr><w:del w:id=\"1\"/></w:trPr><w:tc><w:p><w:del w:id=\"2\"><w:r><w:delText>old</w:delText>"
         "</w:r></w:del></w:p></w:tc></w:tr><w:tr><w:trPr><w:ins w:id=\"3\"/></w:trPr><w:tc><w:p><w:ins w:id=\"4\">"
         "<w:r><w:t>new</w:t></w:r></w:ins></w:p></w:tc></w:tr></w:tbl><w:p><w:r><w:t>after</w:t></w:r></w:p>",
         "new\r\nafter"},
        {"symbol characters; a bad code gives nothing",
         "<w:p><w:r><w:sym w:font=\"Symbol\" w:char=\"F061\"/><w:sym w:char=\"zz\"/><w:sym w:char=\"00E9\"/></w:r></w:p>",
         "\xEF\x81\xA1\xC3\xA9"},
        {"a text box nested in a text box follows its own anchor",
         "<w:p><w:r><w:t>outer </w:t><w:pict><w:txbxContent><w:p><w:r><w:t>box </w:t><w:pict><w:txbxContent>"
         "<w:p><w:r><w:t>inner</w:t></w:r></w:p></w:txbxContent></w:pict><w:t>text</w:t></w:r></w:p></w:txbxContent>"
         "</w:pict><w:t>words</w:t></w:r></w:p>",
         "outer words\r\nbox text\r\ninner"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadDocumentText(BuildDocx(c.body)), c.text) << c.name;
    }
}

TEST(DocumentText, OpenDocumentWhiteSpaceRulesAndSkippedParts) {
    struct Case {
        const char* name;
        std::string xml;
        std::string text;
    } cases[] = {
        {"headings and paragraphs are lines", "<text:h text:outline-level=\"1\">Title</text:h><text:p>Body <text:span>text</text:span>.</text:p>",
         "Title\r\nBody text."},
        {"white space collapses, explicit spaces and tabs stay",
         "<text:p>  a \r\n  b<text:s text:c=\"3\"/>c<text:tab/>d<text:s/>e  </text:p>", "a b   c\td e"},
        {"line break inside a paragraph", "<text:p>one<text:line-break/>  two</text:p>", "one\r\ntwo"},
        {"notes and annotations are skipped",
         "<text:p>see<text:note><text:note-citation>1</text:note-citation><text:note-body><text:p>note</text:p></text:note-body></text:note> "
         "here<office:annotation><text:p>comment</text:p></office:annotation></text:p>",
         "see here"},
        {"a frame outside any paragraph stands where it is",
         "<draw:frame text:anchor-type=\"page\"><draw:text-box><text:p>boxed</text:p></draw:text-box></draw:frame><text:p>body</text:p>",
         "boxed\r\nbody"},
        {"list label caches and picture titles are no text",
         "<text:list><text:list-item><text:p><text:number>1.</text:number>item <draw:frame><draw:image><svg:title>t</svg:title>"
         "</draw:image><svg:desc>d</svg:desc></draw:frame> end</text:p></text:list-item></text:list>",
         "item end"},
        {"lists hold paragraphs; empty paragraphs keep their lines",
         "<text:list><text:list-item><text:p>x</text:p></text:list-item></text:list><text:p/><text:p>y</text:p>", "x\r\n\r\ny"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadDocumentText(BuildOdt(c.xml)), c.text) << c.name;
    }
}

namespace {

constexpr const char* W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr const char* Office = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr const char* Text = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";

// ASCII and Latin-1 text as UTF-16 with its byte-order mark.
std::string Utf16(const std::string& latin1, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : latin1) {
        const char lo = c, hi = 0;
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    }
    return out;
}

std::string OdtWith(const std::string& content) {
    return BuildZip({{"mimetype", "application/vnd.oasis.opendocument.text", false}, {"content.xml", content}});
}

}  // namespace

TEST(DocumentText, ReadsByMeaningWhateverTheProducerSpelled) {
    const std::string w = W, office = Office, text = Text;
    const std::string sameWords = "<w:p><w:r><w:t>Same words.</w:t></w:r></w:p>";
    const std::string dropCap = "<w:p><w:pPr><w:framePr w:dropCap=\"%s\" w:lines=\"3\" w:wrap=\"around\" w:vAnchor=\"text\" "
                                "w:hAnchor=\"text\"/></w:pPr><w:r><w:t>D</w:t></w:r></w:p><w:p><w:r><w:t>rop cap.</w:t></w:r></w:p>";
    auto alternate = [](const std::string& choices) {
        return BuildDocx("<w:p><w:r><w:t>a</w:t><mc:AlternateContent>" + choices + "</mc:AlternateContent></w:r></w:p>");
    };
    struct Case {
        const char* name;
        std::string package;
        std::string text;  // as a word processor shows it, UTF-8
    } cases[] = {
        {"prefix w", BuildDocx(sameWords), "Same words."},
        {"another prefix",
         BuildDocxPackage("<ns0:document xmlns:ns0=\"" + w + "\"><ns0:body><ns0:p><ns0:r><ns0:t>Same words.</ns0:t></ns0:r>"
                          "</ns0:p></ns0:body></ns0:document>"),
         "Same words."},
        {"the default namespace",
         BuildDocxPackage("<document xmlns=\"" + w + "\"><body><p><r><t>Same words.</t></r></p></body></document>"),
         "Same words."},
        {"prefix w bound to another namespace is not text",
         BuildDocx("<w:p><w:r><w:t>Same words.</w:t></w:r><w:r xmlns:w=\"urn:example:other\"><w:t>Not shown.</w:t></w:r></w:p>"),
         "Same words."},
        {"the strict namespace",
         BuildDocxPackage("<w:document xmlns:w=\"http://purl.oclc.org/ooxml/wordprocessingml/main\"><w:body>" + sameWords +
                          "</w:body></w:document>"),
         "Same words."},
        {".odt with other prefixes",
         OdtWith("<o:document-content xmlns:o=\"" + office + "\" xmlns:t=\"" + text + "\"><o:body><o:text><t:p>Same<t:s/>words."
                 "</t:p></o:text></o:body></o:document-content>"),
         "Same words."},
        {"UTF-16 little-endian .docx",
         BuildDocxPackage(Utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?><w:document xmlns:w=\"" + w +
                                    "\"><w:body><w:p><w:r><w:t>Caf\xE9 na\xEFve.</w:t></w:r></w:p></w:body></w:document>",
                                false)),
         "Caf\xC3\xA9 na\xC3\xAFve."},
        {"UTF-16 big-endian .odt",
         OdtWith(Utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?><office:document-content xmlns:office=\"" + office +
                           "\" xmlns:text=\"" + text + "\"><office:body><office:text><text:p>Caf\xE9.</text:p></office:text>"
                           "</office:body></office:document-content>",
                       true)),
         "Caf\xC3\xA9."},
        {"main part at another path",
         BuildZip({{"_rels/.rels", PackageRelationships("/content/main%20text.xml")},
                   {"content/main text.xml", "<w:document xmlns:w=\"" + w + "\"><w:body>" + sameWords + "</w:body></w:document>"},
                   {"word/document.xml", "<w:document xmlns:w=\"" + w + "\"><w:body><w:p><w:r><w:t>Stale.</w:t></w:r></w:p>"
                                         "</w:body></w:document>"}}),
         "Same words."},
        {"drop cap", BuildDocx(Format(dropCap.c_str(), "drop")), "Drop cap."},
        {"drop cap in the margin", BuildDocx(Format(dropCap.c_str(), "margin")), "Drop cap."},
        {"a frame that is no drop cap stays a paragraph", BuildDocx(Format(dropCap.c_str(), "none")), "D\r\nrop cap."},
        {"alternate content: an understood choice",
         alternate("<mc:Choice Requires=\"wps\"><w:t> shape</w:t></mc:Choice><mc:Fallback><w:t> picture</w:t></mc:Fallback>"),
         "a shape"},
        {"alternate content: a choice needing an unknown namespace",
         alternate("<mc:Choice Requires=\"x14\"><w:t> new</w:t></mc:Choice><mc:Fallback><w:t> old</w:t></mc:Fallback>"), "a old"},
        {"alternate content: the first understood of several choices",
         alternate("<mc:Choice Requires=\"x14\"><w:t> new</w:t></mc:Choice><mc:Choice Requires=\"wps v\"><w:t> shape</w:t>"
                   "</mc:Choice><mc:Choice Requires=\"v\"><w:t> vml</w:t></mc:Choice><mc:Fallback><w:t> old</w:t></mc:Fallback>"),
         "a shape"},
        {"alternate content: a choice needing an undeclared prefix",
         alternate("<mc:Choice Requires=\"nowhere\"><w:t> new</w:t></mc:Choice><mc:Fallback><w:t> old</w:t></mc:Fallback>"), "a old"},
        {"alternate content: no usable choice and no fallback",
         alternate("<mc:Choice Requires=\"x14\"><w:t> new</w:t></mc:Choice>"), "a"},
    };
    for (const Case& c : cases) {
        try {
            EXPECT_EQ(ReadDocumentText(c.package), c.text) << c.name;
        } catch (const EDocumentError& e) {
            ADD_FAILURE() << c.name << ": " << e.Message();
        }
    }
}

// The message of the document error that reading raises; a failure (and "") when it reads.
template <typename F>
std::string ErrorOf(const char* name, F read) {
    try {
        read();
    } catch (const EDocumentError& e) {
        return e.Message();
    }
    ADD_FAILURE() << name << ": read without an error";
    return {};
}

TEST(DocumentText, EntityDeclarationsAndForeignMainPartsAreRefused) {
    const std::string w = W;
    const std::string laughs = "<!DOCTYPE w:document [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">"
                               "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]>";
    struct Case {
        const char* name;
        std::string package;
        const char* message;
    } cases[] = {
        {"internal entities in the main part",
         BuildDocxPackage(laughs + "<w:document xmlns:w=\"" + w + "\"><w:body><w:p><w:r><w:t>&c;</w:t></w:r></w:p></w:body></w:document>"),
         "declares entities"},
        {"an entity declared and unused",
         BuildDocxPackage("<!DOCTYPE w:document [<!ENTITY x \"y\">]><w:document xmlns:w=\"" + w + "\"><w:body/></w:document>"),
         "declares entities"},
        {"internal entities in the relationships",
         BuildZip({{"_rels/.rels", "<!DOCTYPE r [<!ENTITY t \"word/document.xml\">]>" +
                                       PackageRelationships("&t;").substr(PackageRelationships("").find("?>") + 2)}}),
         "declares entities"},
        {"internal entities in an .odt",
         OdtWith("<!DOCTYPE o [<!ENTITY e \"x\">]><office:document-content xmlns:office=\"" + std::string(Office) +
                 "\"/>"),
         "declares entities"},
        {"a spreadsheet named as the main part",
         BuildDocxPackage("<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheets/></workbook>",
                          "xl/workbook.xml"),
         "not a .docx or .odt document"},
        {"a content part of no text document", OdtWith("<document xmlns=\"urn:example:other\"/>"), "not a .docx or .odt document"},
    };
    for (const Case& c : cases) {
        const std::string message = ErrorOf(c.name, [&] { ReadDocumentText(c.package); });
        EXPECT_NE(message.find(c.message), std::string::npos) << c.name << ": " << message;
        EXPECT_EQ(message.find("damaged"), std::string::npos) << c.name << ": " << message;
    }
}

TEST(DocumentText, NamespaceRulesHold) {
    const std::string w = W;
    // A main part whose paragraph carries the markup given; attributes have no namespace unless prefixed.
    auto part = [&](const std::string& paragraph) {
        return "<w:document xmlns:w=\"" + w + "\"><w:body>" + paragraph + "</w:body></w:document>";
    };
    struct Read {
        const char* name;
        std::string xml;
        std::string text;
    } reads[] = {
        {"one local name in two namespaces",
         part("<w:p xmlns:a=\"urn:x\" a:rsidR=\"1\" w:rsidR=\"2\"><w:r><w:t>ok</w:t></w:r></w:p>"), "ok"},
        {"the default namespace is not the attributes'",
         "<document xmlns=\"" + w + "\"><body><p><r><sym char=\"0041\"/><sym xmlns:v=\"" + w +
             "\" v:char=\"0042\"/></r></p></body></document>",
         "B"},
        {"the xml prefix is bound without a declaration", part("<w:p><w:r><w:t xml:space=\"preserve\"> a </w:t></w:r></w:p>"), " a "},
        {"a default namespace undeclared inside",
         "<document xmlns=\"" + w + "\"><body><p><r><t>in</t></r></p><p xmlns=\"\"><r><t>out</t></r></p></body></document>", "in"},
    };
    for (const Read& c : reads) {
        EXPECT_EQ(WordprocessingXmlText(c.xml), c.text) << c.name;
    }
    struct Broken {
        const char* name;
        std::string xml;
        const char* message;  // expat's words for the fault
    } broken[] = {
        {"unbound element prefix", part("<x:p/>"), "unbound prefix"},
        {"unbound attribute prefix", part("<w:p x:a=\"1\"/>"), "unbound prefix"},
        {"prefix bound in a sibling only", part("<w:p xmlns:x=\"urn:x\"/><x:p/>"), "unbound prefix"},
        {"one attribute twice through two prefixes", part("<w:p xmlns:a=\"urn:x\" xmlns:b=\"urn:x\" a:v=\"1\" b:v=\"2\"/>"),
         "duplicate attribute"},
        {"a prefix undeclared", part("<w:p xmlns:a=\"\"/>"), "must not undeclare prefix"},
        {"the xml prefix bound elsewhere", part("<w:p xmlns:xml=\"urn:x\"/>"), "reserved prefix (xml)"},
        {"the xmlns prefix declared", part("<w:p xmlns:xmlns=\"urn:x\"/>"), "reserved prefix (xmlns)"},
        {"the XML namespace under another prefix", part("<w:p xmlns:a=\"http://www.w3.org/XML/1998/namespace\"/>"),
         "reserved namespace"},
        {"the namespace of declarations bound", part("<w:p xmlns:a=\"http://www.w3.org/2000/xmlns/\"/>"), "reserved namespace"},
        {"two colons in a name", part("<w:p:q/>"), "not well-formed"},
        {"a local name starting with a digit", part("<w:1p/>"), "not well-formed"},
        {"an empty prefix", part("<:p/>"), "not well-formed"},
        {"a declaration of no prefix", part("<w:p xmlns:=\"urn:x\"/>"), "not well-formed"},
    };
    for (const Broken& c : broken) {
        const std::string message = ErrorOf(c.name, [&] { WordprocessingXmlText(c.xml); });
        EXPECT_NE(message.find("malformed"), std::string::npos) << c.name << ": " << message;
        EXPECT_NE(message.find(c.message), std::string::npos) << c.name << ": " << message;
    }
}

TEST(DocumentText, DamagedOrForeignInputRaisesADocumentError) {
    const std::string docx = BuildDocx("<w:p><w:r><w:t>Hello world, this is a document.</w:t></w:r></w:p>");
    std::string badCrc = docx;
    badCrc[docx.find("word/document.xml") + 17 + 3] ^= 0x55;  // a byte of the deflated data
    std::string zip64 = docx;
    zip64.replace(zip64.size() - 6, 4, "\xFF\xFF\xFF\xFF", 4);  // directory offset
    // An .odt whose parts a password encrypts: its content is no XML, its manifest says why.
    auto odtWithManifest = [](const std::string& content, const std::string& manifestBody) {
        const std::string manifest =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><m:manifest "
            "xmlns:m=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\"><m:file-entry m:full-path=\"content.xml\" "
            "m:media-type=\"text/xml\">" + manifestBody + "</m:file-entry></m:manifest>";
        return BuildZip({{"mimetype", "application/vnd.oasis.opendocument.text", false},
                         {"content.xml", content, false},
                         {"META-INF/manifest.xml", manifest}});
    };
    const std::string encryptedBytes("\x9C\x1F\xE3\x00\x7B\xD1<x\xA0", 9);
    const std::string encryption = "<m:encryption-data m:checksum-type=\"SHA1/1K\" m:checksum=\"AAAA\"/>";
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;  // part of the message that tells the user what is wrong
    } cases[] = {
        {"empty file", "", "not a zip archive"},
        {"plain text", "Just some words, no archive at all.", "not a zip archive"},
        {"legacy binary document", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, '\0'), "older .doc"},
        {"corrupt compressed data", badCrc, "damaged"},
        {"zip64 marker without its records", zip64, "damaged"},
        {"neither format", BuildZip({{"readme.txt", "hi"}}), "archive holds neither"},
        {"encrypted member", [] {
             std::string z = BuildZip({{"word/document.xml", "<w:document/>"}});
             z[6] = 1;  // local flags
             z[z.find("PK\x01\x02") + 8] = 1;  // central flags
             return z;
         }(),
         "encrypted"},
        {"unsupported method", [] {
             std::string z = BuildZip({{"content.xml", "<x/>", false}});
             z[z.find("PK\x01\x02") + 10] = 14;
             return z;
         }(),
         "compression method"},
        {"mismatched tags", BuildDocx("<w:p><w:r><w:t>x</w:r></w:t></w:p>"), "malformed"},
        {"unclosed element", BuildOdt("<text:p>x"), "malformed"},
        {"unknown entity", BuildDocx("<w:p><w:r><w:t>&nbsp;</w:t></w:r></w:p>"), "malformed"},
        {"bad character reference", BuildDocx("<w:p><w:r><w:t>&#0;</w:t></w:r></w:p>"), "malformed"},
        {"cut-off UTF-16 part", BuildZip({{"word/document.xml", std::string("\xFF\xFE<\0w\0", 6)}}), "malformed"},
        {"main part named but missing", BuildZip({{"_rels/.rels", PackageRelationships("word/main.xml")}}),
         "main part word/main.xml is missing"},
        {"password-protected .odt", odtWithManifest(encryptedBytes, encryption), "protected by a password"},
        {"damaged content, manifest encrypting nothing", odtWithManifest(encryptedBytes, ""), "malformed"},
        {"damaged content and damaged manifest", odtWithManifest(encryptedBytes, "<m:encryption-data>"), "malformed"},
    };
    for (const Case& c : cases) {
        const std::string message = ErrorOf(c.name, [&] { ReadDocumentText(c.bytes); });
        EXPECT_NE(message.find(c.message), std::string::npos) << c.name << ": " << message;
    }
}

TEST(DocumentText, EveryTruncationAndByteFlipFailsCleanly) {
    // Damage anywhere in a real archive must give the document error or a text, never a crash.
    const std::string docx = BuildDocx("<w:p><w:r><w:t>First paragraph &amp; more.</w:t></w:r></w:p><w:p><w:r><w:t>Second.</w:t></w:r></w:p>");
    int errors = 0;
    for (size_t n = 0; n < docx.size(); ++n) {
        try {
            ReadDocumentText(docx.substr(0, n));
        } catch (const EDocumentError&) {
            ++errors;
        }
    }
    EXPECT_EQ(errors, int(docx.size()));  // no prefix is a whole archive
    for (size_t i = 0; i < docx.size(); ++i) {
        std::string bad = docx;
        bad[i] = char(bad[i] ^ 0xA5);
        try {
            const std::string text = ReadDocumentText(bad);
            // A flip in fields nobody checks (versions, times) may still read; the text is intact then.
            EXPECT_EQ(text, "First paragraph & more.\r\nSecond.") << "flip at " << i;
        } catch (const EDocumentError&) {
        }
    }
}

TEST(ZipArchive, StoredAndDeflatedMembersReadBack) {
    const std::string big(200000, 'z');
    const TZipArchive zip(BuildZip({{"a.txt", "stored bytes", false}, {"dir/b.bin", big, true}, {"empty", "", true}}));
    ASSERT_EQ(zip.Members().size(), 3u);
    EXPECT_EQ(zip.Members()[0].Name, "a.txt");
    EXPECT_EQ(zip.Members()[1].Name, "dir/b.bin");
    EXPECT_EQ(zip.Members()[2].Name, "empty");
    EXPECT_EQ(zip.Extract("a.txt"), "stored bytes");
    EXPECT_EQ(zip.Extract("dir/b.bin"), big);
    EXPECT_EQ(zip.Extract("empty"), "");
    EXPECT_EQ(zip.IndexOf("missing"), -1);
    EXPECT_THROW(zip.Extract("missing"), EDocumentError);
}

TEST(ZipArchive, ArchivesAfterOtherDataReadBack) {
    // As a self-extracting program holds its archive: every offset is off by what comes before.
    const std::string big(3000, 'y');
    const TZipArchive zip(std::string(777, 'x') + BuildZip({{"first", "stored bytes", false}, {"second/b.bin", big, true}}));
    ASSERT_EQ(zip.Members().size(), 2u);
    EXPECT_EQ(zip.Members()[1].Name, "second/b.bin");
    EXPECT_EQ(zip.Extract("first"), "stored bytes");
    EXPECT_EQ(zip.Extract("second/b.bin"), big);
}

TEST(ZipArchive, Zip64ArchivesReadBack) {
    const std::string big(70000, 'z');
    const TZipArchive zip(BuildZip({{"a.txt", "stored bytes", false}, {"b.bin", big, true}}, true));
    ASSERT_EQ(zip.Members().size(), 2u);
    EXPECT_EQ(zip.Extract("a.txt"), "stored bytes");
    EXPECT_EQ(zip.Extract("b.bin"), big);
    const std::string document = "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                                 "<w:body><w:p><w:r><w:t>In a ZIP64 package.</w:t></w:r></w:p></w:body></w:document>";
    EXPECT_EQ(ReadDocumentText(BuildZip({{"word/document.xml", document}}, true)), "In a ZIP64 package.");
}

TEST(ZipArchive, DeclaredSizesAreNotTrusted) {
    const std::string data(5000, 'q');
    std::string z = BuildZip({{"m", data, true}});
    const size_t central = z.find("PK\x01\x02");
    // Claims a smaller and a larger inflated size than the stream really holds, and a size past the cap.
    for (uint32_t size : {4999u, 5001u, uint32_t(TZipArchive::MaxMemberSize + 1)}) {
        std::string bad = z;
        for (int k = 0; k < 4; ++k) bad[central + 24 + k] = char((size >> (8 * k)) & 0xFF);
        const TZipArchive zip(bad);
        EXPECT_THROW(zip.Extract("m"), EDocumentError) << size;
    }
}

TEST(DocumentText, FuzzSeedsAndFlaggedInputsReadOrFailCleanly) {
    namespace fs = std::filesystem;
    int files = 0, texts = 0;
    for (const char* sub : {"seeds/fuzz_document", "regressions"}) {
        for (const auto& entry : fs::directory_iterator(fs::path(CORVELLE_DOCUMENT_FUZZ_DIR) / sub)) {
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            ++files;
            try {
                ReadDocumentText(bytes);
                ++texts;
            } catch (const EDocumentError&) {
            }
        }
    }
    EXPECT_GE(files, 6);
    EXPECT_GE(texts, 3);  // the seeds are good documents
}
