/*
 * Checks how imported plain text is read: telling UTF-8 from the article code page, turning each
 * case into Windows-1252 text, refusing binary data with a fixed message, and limiting how many
 * lines an article pane accepts. Each test runs a table of cases and names the case in every
 * failure, so one failing case does not hide the others.
 */
#include <gtest/gtest.h>

#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

#include "PlainText.h"
#include "SysUtils.h"

using namespace corvelle;

namespace {

// The expectations spell the article code page as Windows-1252: natively it is, on Windows
// it is the system's own.
bool ArticleCodePageIs1252() {
#ifdef _WIN32
    // GetACP returns the system's ANSI code page. The converted-text expectations are checked only
    // when it is 1252, since other code pages map the same bytes to other characters.
    return GetACP() == 1252;
#else
    return true;
#endif
}

}  // namespace

// Each case gives raw bytes, whether IsUtf8Text accepts them, and the text PlainText yields.
// Cut-off and overlong sequences are rejected as UTF-8 and pass through byte for byte. A
// byte-order mark counts as UTF-8 and is dropped. UTF-16 with its mark is converted but is not
// reported as UTF-8, and characters without a code-page form become '?'.
TEST(PlainText, Utf8IsToldApartFromTheCodePage) {
    const struct {
        const char* name;
        std::string bytes;
        bool utf8;
        std::string text;  // Windows-1252
    } cases[] = {
        {"pure ASCII", "plain words\r\n", false, "plain words\r\n"},
        {"valid UTF-8 with accents", "Caf\xC3\xA9 na\xC3\xAFve \xE2\x80\x94 \xE2\x82\xAC" "5", true, "Caf\xE9 na\xEFve \x97 \x80" "5"},
        {"Windows-1252 accents are no UTF-8", "Caf\xE9 na\xEFve", false, "Caf\xE9 na\xEFve"},
        {"a UTF-8 sequence cut off at the end", "Caf\xC3\xA9 na\xC3", false, "Caf\xC3\xA9 na\xC3"},
        {"an overlong form is no UTF-8", "a\xC0\xAF" "b", false, "a\xC0\xAF" "b"},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" "Caf\xC3\xA9", true, "Caf\xE9"},
        {"a byte-order mark alone", "\xEF\xBB\xBF", true, ""},
        {"UTF-16 little-endian", std::string("\xFF\xFE" "C\0a\0f\0\xE9\0\x14\x20", 12), false, "Caf\xE9\x97"},
        {"UTF-16 big-endian, a character the code page lacks and a lone surrogate",
         std::string("\xFE\xFF\0x\x4E\x2D\xDC\x00\0y", 10), false, "x??y"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsUtf8Text(c.bytes), c.utf8) << c.name;
        // The UTF-8 verdict is checked on every system; only the converted text depends on the
        // code page.
        if (ArticleCodePageIs1252()) {
            EXPECT_EQ(PlainText(c.bytes), c.text) << c.name;
        }
    }
}

// A NUL byte anywhere refuses the data, while tab, form feed, vertical tab and 0x1A count as text.
// Other control characters are tolerated up to a ratio: one in 100 bytes passes, two in 100 fail.
TEST(PlainText, BinaryDataIsRefused) {
    const struct {
        const char* name;
        std::string bytes;
        bool text;
    } cases[] = {
        {"a NUL byte", std::string("words\0more", 10), false},
        {"a picture header", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), false},
        {"tabs, page breaks and the end-of-file mark are text", "a\tb\fc\vd\x1A", true},
        {"one control character in a hundred bytes", std::string(99, 'x') + "\x01", true},
        {"two in a hundred", std::string(98, 'x') + "\x01\x02", false},
    };
    for (const auto& c : cases) {
        if (c.text) {
            EXPECT_NO_THROW(PlainText(c.bytes)) << c.name;
        } else {
            // This message carries no file name; ImportedPlainText, tested below, adds the "Cannot
            // import NAME: " prefix.
            try {
                PlainText(c.bytes);
                ADD_FAILURE() << c.name << ": read as text";
            } catch (const EDocumentError& e) {
                EXPECT_EQ(std::string(e.Message()), "it is not a text file (it holds binary data)") << c.name;
            }
        }
    }
    try {
        ImportedPlainText("photo.txt", std::string("\0\0", 2));
        ADD_FAILURE() << "no error";
    } catch (const EDocumentError& e) {
        EXPECT_EQ(std::string(e.Message()), "Cannot import photo.txt: it is not a text file (it holds binary data)");
    }
}

TEST(PlainText, LineCountIsLimitedForThePane) {
    std::string text;
    // The loop writes MaxImportedLines - 1 CR LF breaks, and the empty line after the last break
    // makes exactly MaxImportedLines lines. The extra lone "\n" then makes 500001, which shows
    // that a bare LF also counts as a break.
    for (size_t i = 1; i < MaxImportedLines; ++i) text += "x\r\n";
    EXPECT_NO_THROW(CheckImportedLineCount("a.txt", text));  // exactly the limit
    text += "\n";
    try {
        CheckImportedLineCount("a.txt", text);
        ADD_FAILURE() << "no error";
    } catch (const EDocumentError& e) {
        EXPECT_EQ(std::string(e.Message()), "Cannot import a.txt: it has 500001 lines, more than the 500000 an article pane can hold");
    }
}
