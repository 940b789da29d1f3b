/*
 * Unit tests of the SysUtils helpers, the memory and file streams and TStringList. They check both
 * the accepted inputs and the exact class and message of each failure. Table-driven tests stream
 * the failing input into the expectation, so a failed case names itself. File tests work in the
 * test temporary folder and remove what they create.
 */
#include <gtest/gtest.h>

#include "Classes.h"
#include "SysUtils.h"

using namespace corvelle;

TEST(SysUtils, StrToIntAcceptsDecimalAndHexAndRejectsGarbage) {
    // Each case gives the input, whether it parses and the expected value; the values of failing
    // cases are never checked. $FFFFFFFF covers the hex wrap to -1, and 2147483647 against
    // 2147483648 marks the decimal limit.
    struct Case { const char* text; bool ok; int value; } cases[] = {
        {"42", true, 42}, {" -7 ", true, -7}, {"$FF", true, 255}, {"0x10", true, 16},
        {"$FFFFFFFF", true, -1}, {"2147483647", true, 2147483647}, {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0}, {"", false, 0}, {"12a", false, 0}, {"-", false, 0},
    };
    for (const Case& c : cases) {
        int v = 0;
        EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    EXPECT_THROW(StrToInt("x"), EConvertError);
    EXPECT_EQ(StrToIntDef("x", 9), 9);
}

TEST(SysUtils, StringAndFileNameHelpers) {
    EXPECT_EQ(Trim("\t a b \r\n"), "a b");
    EXPECT_EQ(LowerCase("AbC\xC9"), "abc\xC9");  // ASCII letters only
    EXPECT_EQ(CompareText("abc", "ABD"), -1);
    EXPECT_EQ(StringReplaceAll("aXbXc", "X", "--"), "a--b--c");
    EXPECT_EQ(ExtractFileName("C:\\dir\\file.txt"), "file.txt");
    EXPECT_EQ(ExtractFilePath("C:\\dir\\file.txt"), "C:\\dir\\");
    // A dot in a folder name makes no extension.
    EXPECT_EQ(ExtractFileExt("a.b/c"), "");
    EXPECT_EQ(ExtractFileExt("x\\pic.JPEG"), ".JPEG");
    EXPECT_EQ(ChangeFileExt("d/app.exe", ".elf"), "d/app.elf");
    EXPECT_EQ(Format("List index out of bounds (%d)", -1), "List index out of bounds (-1)");
}

TEST(SysUtils, IsValidUtf8TellsUtf8FromCodePageText) {
    // The false cases cover a bad continuation byte, a cut-short sequence, an overlong form, a
    // surrogate, a value above U+10FFFF and a stray continuation byte first.
    struct Case { std::string text; bool utf8; } cases[] = {
        {"", true},
        {"plain ASCII", true},
        {"\xD0\x9D\xD0\xB5\xD0\xB8\xD0\xB7", true},  // Cyrillic
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", true},
        {"caf\xE9", false},                     // Windows-1252 e acute
        {"\xC9T\xC9", false},
        {"\xC3", false},                        // cut short
        {"\xC0\xAF", false},                   // overlong form
        {"\xED\xA0\x80", false},              // surrogate
        {"\xF4\x90\x80\x80", false},         // above U+10FFFF
        {"\x80" "abc", false},                     // continuation byte first
    };
    for (const Case& c : cases) EXPECT_EQ(IsValidUtf8(c.text), c.utf8) << c.text;
}

TEST(Streams, MemoryStreamReadsWritesAndFailsShortReads) {
    TMemoryStream m;
    m.WriteBuffer("hello", 5);
    EXPECT_EQ(m.Size(), 5);
    m.SetPosition(1);
    char buf[4] = {};
    // After three bytes read from position 1 the position is 4, so the next two-byte read finds
    // only one byte left and must raise.
    m.ReadBuffer(buf, 3);
    EXPECT_EQ(std::string(buf, 3), "ell");
    try {
        m.ReadBuffer(buf, 2);
        FAIL() << "short read must raise";
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message(), "Stream read error");
    }
}

TEST(Streams, FileStreamRoundTripAndOpenError) {
    std::string name = testing::TempDir() + "corvelle_stream_test.bin";
    {
        TMemoryStream m;
        // The embedded NUL checks that saving and loading keep binary bytes and do not stop at a
        // terminator.
        m.WriteBuffer("abc\0def", 7);
        m.SaveToFile(name);
    }
    TMemoryStream back;
    back.LoadFromFile(name);
    ASSERT_EQ(back.Size(), 7);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(back.Memory()), 7), std::string("abc\0def", 7));
    EXPECT_THROW(TFileStream(name + ".missing", fmOpenRead), EFOpenError);
    std::remove(name.c_str());
}

TEST(SysUtils, FileExistsAndDirectoryExistsTellFilesFromFolders) {
    const std::string file = testing::TempDir() + "corvelle_exists_file.txt";
    // A file left by an earlier run is removed first, so the test starts from a known state.
    std::remove(file.c_str());
    // Saving an empty memory stream creates an empty file at the path.
    TMemoryStream().SaveToFile(file);
    ASSERT_TRUE(FileExists(file));
    // A trailing backslash after a file name must report neither file nor folder. The temp folder,
    // given with its trailing separator, must still count as a folder.
    struct Case {
        std::string path;
        bool file, directory;
    } cases[] = {
        {file, true, false},
        {file + "\\", false, false},
        {file + ".missing", false, false},
        {"", false, false},
        {testing::TempDir(), false, true},  // with its trailing separator
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileExists(c.path), c.file) << c.path;
        EXPECT_EQ(DirectoryExists(c.path), c.directory) << c.path;
    }
    std::remove(file.c_str());
}

// Counts live instances through a shared counter, so the test can see when the list frees the
// objects it owns.
struct Counted : TObject {
    explicit Counted(int* n) : live(n) { ++*live; }
    ~Counted() override { --*live; }
    int* live;
};

TEST(StringList, IndexErrorsNamesValuesAndOwnership) {
    int live = 0;
    {
        TStringList list;
        // With ownership on, Delete and the list's destructor free the attached objects.
        list.SetOwnsObjects(true);
        list.AddObject("a=1", new Counted(&live));
        list.AddObject("B=two", new Counted(&live));
        EXPECT_EQ(live, 2);
        // Name lookup ignores case: "b" finds "B=two" and "A" finds "a=1".
        EXPECT_EQ(list.Values("b"), "two");
        EXPECT_EQ(list.IndexOfName("A"), 0);
        // Setting a name that is not yet in the list appends a line, raising the count to three.
        list.SetValue("c", "3");
        EXPECT_EQ(list.Count(), 3);
        try {
            list.Strings(3);
            FAIL();
        } catch (const EStringListError& e) {
            EXPECT_EQ(e.Message(), "List index out of bounds (3)");
        }
        list.Delete(0);
        EXPECT_EQ(live, 1);
    }
    // Leaving the scope destroys the list and, with it, the one owned object still left.
    EXPECT_EQ(live, 0);
}

TEST(StringList, TextSplitsEveryLineBreakKindAndCommaTextQuotes) {
    TStringList list;
    // CR LF, a lone CR and a lone LF each end a line. Text then writes CR LF after every line, the
    // last one included.
    list.SetText("one\r\ntwo\rthree\nfour");
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Strings(2), "three");
    EXPECT_EQ(list.Text(), "one\r\ntwo\r\nthree\r\nfour\r\n");
    list.Clear();
    list.Add("plain");
    list.Add("with space");
    list.Add("q\"uote");
    std::string comma = list.CommaText();
    // Strings with a space or a quote are quoted, with an inner quote doubled; plain strings stay
    // bare.
    EXPECT_EQ(comma, "plain,\"with space\",\"q\"\"uote\"");
    TStringList back;
    // Parsing the comma text back must restore the exact strings.
    back.SetCommaText(comma);
    ASSERT_EQ(back.Count(), 3);
    EXPECT_EQ(back.Strings(1), "with space");
    EXPECT_EQ(back.Strings(2), "q\"uote");
}
