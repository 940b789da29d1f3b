// Report text: the section builder, the general part, the tables, the CPU part and the
// value formats.
#include <gtest/gtest.h>

#include "TLogItem.h"
#include "TalvicReportText.h"

using namespace corvelle;

// Labels are padded to the longest label in their section, so the colons line up. The rule length
// is the longer of the title with its colon and the longest item line including its indent. For
// example, "  1.2 Name/Description: Corvelle" is 32 characters, and "  2.1 Date: now" gives 15.
TEST(LogItem, AlignsColonsAndSizesRules) {
    TLogItem log;
    log.StartSection("Application");
    log.AddItem("Start Date", "today", true);
    log.AddItem("Name/Description", "Corvelle", true);
    log.StartSection("Exception");
    log.AddItem("Date", "now", true);
    EXPECT_EQ(log.Finish(),
              "Application:\r\n" + std::string(32, '-') + "\r\n"
              "  1.1 Start Date      : today\r\n"
              "  1.2 Name/Description: Corvelle\r\n"
              "\r\n"
              "Exception:\r\n" + std::string(15, '-') + "\r\n"
              "  2.1 Date: now\r\n");
}

// An excluded item keeps its number slot, so the numbering shows gaps. A section with no included
// item disappears completely but still uses up its number, so S2 stays 2.x even when S1 is gone.
// Here the rule is 10, the length of "  1.1 L: v".
TEST(LogItem, LeftOutItemsKeepTheirNumbersAndEmptySectionsGo) {
    struct TCase {
        const char* Name;
        std::vector<std::vector<bool>> Included;  // per section, per item
        const char* Expected;
    } cases[] = {
        {"gaps keep numbers", {{true, false, false, true}}, "S1:\r\n----------\r\n  1.1 L: v\r\n  1.4 L: v\r\n"},
        {"first section empty", {{false}, {true}}, "S2:\r\n----------\r\n  2.1 L: v\r\n"},
        {"last section empty", {{true}, {false, false}}, "S1:\r\n----------\r\n  1.1 L: v\r\n"},
        {"all empty", {{false}, {false}}, ""},
        {"no items at all", {{}, {}}, ""},
    };
    for (const auto& c : cases) {
        TLogItem log;
        for (size_t s = 0; s < c.Included.size(); s++) {
            log.StartSection("S" + std::to_string(s + 1));
            for (bool on : c.Included[s]) log.AddItem("L", "v", on);
        }
        EXPECT_EQ(log.Finish(), c.Expected) << c.Name;
    }
}

// Only the label's colon is aligned; a colon inside the value is left alone. The 28-character
// title line is longer than any item, so it sets the rule.
TEST(LogItem, ValueWithColonAndLongTitle) {
    TLogItem log;
    log.StartSection("A rather long section title");
    log.AddItem("A", "x: y", true);
    log.AddItem("Longer", "z", true);
    EXPECT_EQ(log.Finish(),
              "A rather long section title:\r\n"
              "----------------------------\r\n"
              "  1.1 A     : x: y\r\n"
              "  1.2 Longer: z\r\n");
}

// LogItems bits choose single items: bits 4, 7 and 8 give 2.1, 2.4 and 2.5. With no bits set, only
// the product line and a blank line remain. The date line is 45 characters long and sets the rule.
TEST(GeneralPart, InclusionBitsAndProductLine) {
    TTalvicModuleOptions o("", false);
    TTalvicGeneralValues v;
    v.Date = "Mon, 1 Jan 2024 10:00:00 +0100";
    v.Type = "EConvertError";
    v.Message = "Bad.";
    o.SetLogItems(0);
    EXPECT_EQ(TalvicGeneralPart(o, v), "TalvicLog 4.6\r\n\r\n");
    o.SetLogItems(1u << 4 | 1u << 7 | 1u << 8);
    EXPECT_EQ(TalvicGeneralPart(o, v),
              "TalvicLog 4.6\r\n\r\n"
              "Exception:\r\n"
              "---------------------------------------------\r\n"
              "  2.1 Date   : Mon, 1 Jan 2024 10:00:00 +0100\r\n"
              "  2.4 Type   : EConvertError\r\n"
              "  2.5 Message: Bad.\r\n");
    // Console and web programs have no active controls.
    o.SetLogItems(1u << 9);
    v.FormClass = "TfrmMain";
    EXPECT_NE(TalvicGeneralPart(o, v).find("3.1 Form Class: TfrmMain"), std::string::npos);
    v.ConsoleOrWeb = true;
    EXPECT_EQ(TalvicGeneralPart(o, v), "TalvicLog 4.6\r\n\r\n");
}

TEST(GeneralPart, LabelsComeFromTheMessages) {
    TTalvicModuleOptions o("", false);
    // Message 35 supplies the section title and message 36 the item label. The rule is 15, the
    // length of "  4.1 Name: BOX".
    o.SetLogItems(1u << 13);
    o.SetMessage(35, "Rechner");
    o.SetMessage(36, "Name");
    TTalvicGeneralValues v;
    v.ComputerName = "BOX";
    EXPECT_EQ(TalvicGeneralPart(o, v), "TalvicLog 4.6\r\n\r\nRechner:\r\n---------------\r\n  4.1 Name: BOX\r\n");
}

TEST(ValueFormats, DatesAndZones) {
    struct TCase {
        int Offset;
        const char* Zone;
    } zones[] = {{60, "+0100"}, {-300, "-0500"}, {600, "+1000"}, {0, "+0000"},
                 {330, "+0530"}, {-570, "-0930"}, {-30, "-0030"}, {-720, "-1200"}};
    // The sign comes from the whole offset, followed by hours and minutes as two digits each. For
    // example, 330 gives +0530, and -30 gives -0030 although its hour part is 0.
    for (const auto& z : zones) EXPECT_EQ(FormatTalvicZone(z.Offset), z.Zone) << z.Offset;
    TTalvicDateTime t;
    t.Year = 2021, t.Month = 3, t.Day = 7, t.DayOfWeek = 0, t.Hour = 9, t.Minute = 5, t.Second = 3;
    t.UtcOffsetMinutes = 60;
    // DayOfWeek 0 is shown as Sun and 6 as Sat. The day has no leading zero, while the time fields
    // are padded to two digits.
    EXPECT_EQ(FormatTalvicDate(t), "Sun, 7 Mar 2021 09:05:03 +0100");
    t.Month = 12, t.DayOfWeek = 6, t.Day = 31;
    EXPECT_EQ(FormatTalvicDate(t).substr(0, 15), "Sat, 31 Dec 202");
}

TEST(ValueFormats, OperatingSystemNames) {
    using V = TTalvicOsVersion;
    struct TCase {
        uint32_t Platform, Major, Minor, Build;
        bool Server;
        const char* ServicePack;
        const char* Name;
    } cases[] = {
        {V::Windows9x, 4, 0, 950, false, " B ", "95 OSR 2"},  {V::Windows9x, 4, 0, 950, false, "", "95"},
        {V::Windows9x, 4, 10, 2222, false, "A", "98 SE"},     {V::Windows9x, 4, 10, 1998, false, "", "98"},
        {V::Windows9x, 4, 90, 3000, false, "", "ME"},         {V::WindowsNT, 4, 0, 1381, false, "", "NT 4.0"},
        {V::WindowsNT, 5, 0, 2195, false, "", "2000"},        {V::WindowsNT, 5, 1, 2600, false, "", "XP"},
        {V::WindowsNT, 5, 2, 3790, true, "", "2003"},         {V::WindowsNT, 6, 0, 6002, false, "", "Vista"},
        {V::WindowsNT, 6, 1, 7601, false, "", "7"},           {V::WindowsNT, 6, 2, 9200, false, "", "8"},
        {V::WindowsNT, 6, 3, 9600, false, "", "8.1"},         {V::WindowsNT, 10, 0, 19045, false, "", "10"},
        {V::WindowsNT, 10, 0, 22631, false, "", "11"},        {V::WindowsNT, 6, 1, 7601, true, "", "Server 2008 R2"},
        {V::WindowsNT, 10, 0, 17763, true, "", "Server 2019"}, {V::WindowsNT, 10, 0, 20348, true, "", "Server 2022"},
        {V::WindowsNT, 12, 1, 30000, false, "", "12.1"},
    };
    // Each case pairs platform, version, build, server flag and service pack with a name. A
    // service pack of " B " on 9x 4.0 adds OSR 2, and "A" on 4.10 adds SE. NT 10.0 is told apart
    // by its build, and with the server flag the name becomes a server name. The unlisted 12.1
    // falls back to its major and minor numbers.
    for (const auto& c : cases) {
        V v;
        v.Platform = c.Platform, v.Major = c.Major, v.Minor = c.Minor, v.Build = c.Build, v.Server = c.Server;
        v.ServicePack = c.ServicePack;
        EXPECT_EQ(TalvicOsName(v), std::string("Microsoft Windows ") + c.Name) << c.Name;
    }
    V nine;
    // For the 9x platform only the low 16 bits of the build field are kept as the build number.
    nine.Platform = V::Windows9x, nine.Build = 0x040A08AE;
    EXPECT_EQ(TalvicOsBuild(nine), 0x08AEu);
}

TEST(ValueFormats, SizesAndMessages) {
    // Megabytes are rounded to the nearest whole number, so an extra half megabyte turns 512 into
    // 513. Gigabytes get one decimal, which is dropped when it is zero, as in 3 and 0.
    EXPECT_EQ(TalvicMemoryMb(512ull * 1048576 + 524288), "513 Mb");  // rounded
    EXPECT_EQ(TalvicDiskGb(1073741824ull * 12 + 536870912), "12.5 Gb");
    EXPECT_EQ(TalvicDiskGb(1073741824ull * 3), "3 Gb");
    EXPECT_EQ(TalvicDiskGb(0), "0 Gb");
    // Empty text gets a placeholder. Each line break character becomes a space, so CR LF turns
    // into two spaces, and a full stop is appended only when one is missing.
    EXPECT_EQ(TalvicMessageText(""), "Unknown error message.");
    EXPECT_EQ(TalvicMessageText("Bad\r\nvalue"), "Bad  value.");
    EXPECT_EQ(TalvicMessageText("Done."), "Done.");
}

// Only entries with a procedure name become rows: the line and export entries stay, while the
// module-only and unknown entries are dropped. Each column is as wide as the longer of its label
// and its widest cell, and the address column is at least 8 for eight hex digits. The rule is the
// sum of the widths plus the 7 bars. An empty list leaves the columns at their label widths.
TEST(Tables, CallStackListsOnlyEntriesWithProcedures) {
    TTalvicModuleOptions o("", false);
    TTalvicStackList stack = {
        {dikLine, 0x400000, "Corvelle.exe", 0x00401234, "FMain.cpp", "TfrmMain", "btnCompareExClick", 412},
        {dikModule, 0x400000, "Corvelle.exe", 0x00409999, "", "", "", 0},
        {dikUnknown, 0, "", 0x12345678, "", "", "", 0},
        {dikExport, 0x7C800000, "kernel32.dll", 0x7C812AFB, "", "", "RaiseException", 0},
    };
    TTalvicTable t = TalvicCallStackTable(o, stack);
    EXPECT_EQ(t.Header, "|Address |Module      |Unit     |Class   |Procedure/Method |Line|\r\n");
    EXPECT_EQ(t.Rule, std::string(8 + 12 + 9 + 8 + 17 + 4 + 7, '-') + "\r\n");
    ASSERT_EQ(t.Rows.size(), 2u);
    EXPECT_EQ(t.Rows[0], "|00401234|Corvelle.exe|FMain.cpp|TfrmMain|btnCompareExClick|412 |\r\n");
    EXPECT_EQ(t.Rows[1], "|7C812AFB|kernel32.dll|         |        |RaiseException   |    |\r\n");
    TTalvicTable empty = TalvicCallStackTable(o, {});
    EXPECT_EQ(empty.Header, "|Address |Module|Unit|Class|Procedure/Method|Line|\r\n");
}

// The path column shows only the folder without its trailing separator, except that a drive root
// keeps its backslash. Message 62 is the handle column's label; a 13-character label widens the
// column, and the handle is padded with zeros to fill it.
TEST(Tables, ModuleHandleFillsItsColumnAndPathsLoseTheirSeparator) {
    TTalvicModuleOptions o("", false);
    std::vector<TTalvicModuleRow> rows = {
        {0x00400000, "Corvelle.exe", "Article tool", "1.0.0.0", 123456, "C:\\Program Files\\Corvelle\\Corvelle.exe"},
        {0x7C800000, "kernel32.dll", "", "", 983552, "C:\\kernel32.dll"},
    };
    TTalvicTable t = TalvicModuleTable(o, rows);
    EXPECT_EQ(t.Header, "|Handle  |Name        |Description |Version|Size  |Path                     |\r\n");
    EXPECT_EQ(t.Rows[0], "|00400000|Corvelle.exe|Article tool|1.0.0.0|123456|C:\\Program Files\\Corvelle|\r\n");
    EXPECT_EQ(t.Rows[1], "|7C800000|kernel32.dll|            |       |983552|C:\\                      |\r\n");
    o.SetMessage(62, "Module handle");  // a wider column gets more digits
    EXPECT_EQ(TalvicModuleTable(o, rows).Rows[0].substr(0, 15), "|0000000400000|");
}

TEST(CpuPart, WithoutContextAndWithDump) {
    TTalvicModuleOptions o("", false);
    TTalvicCpuValues none;
    const std::string q = "????    ";
    EXPECT_EQ(TalvicCpuPart(o, none),
              "Registers:\r\n-----------------------------\r\n"
              "EAX: " + q + "   EDI: " + q + "\r\nEBX: " + q + "   ESI: " + q + "\r\n"
              "ECX: " + q + "   ESP: " + q + "\r\nEDX: " + q + "   EIP: " + q + "\r\n\r\n"
              "Stack:               Memory Dump:\r\n"
              "------------------   ---------------------------------------------------------------------------\r\n");
    TTalvicCpuValues c;
    c.HasContext = c.HasDump = true;
    c.Eax = 0xDEADBEEF, c.Esp = 0x0012FF00, c.Eip = 0x00401000;
    c.StackPointer = 0x0012FF00, c.MemoryAddress = 0x00401000;
    // Sixteen stack dwords, one per line with the address stepping by 4, sit beside sixteen
    // 16-byte memory lines whose address steps by 0x10. Bytes outside the printable range appear
    // as "." in the text column.
    for (int i = 0; i < 16; i++) c.Stack[i] = 0x1000 + i;
    for (int i = 0; i < 256; i++) c.Memory[i] = static_cast<uint8_t>(i);
    const std::string text = TalvicCpuPart(o, c);
    EXPECT_NE(text.find("EAX: DEADBEEF   EDI: 00000000\r\n"), std::string::npos);
    EXPECT_NE(text.find("0012FF00: 00001000   00401000: 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F  "
                        "................\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("0012FF10: 00001004   00401040: 40 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F  "
                        "@ABCDEFGHIJKLMNO\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("  pqrstuvwxyz{|}~.\r\n"), std::string::npos);  // 0x7F is shown as "."
    size_t lines = 0;
    for (size_t at = text.find("   00401"); at != std::string::npos; at = text.find("   00401", at + 1)) lines++;
    EXPECT_EQ(lines, 16u);
}

// Expected order: the general part; then a blank line, the title, and rule, header, rule, rows,
// rule for the call stack; the same for modules; and finally a blank line before the CPU text.
TEST(FullReport, PartsInOrder) {
    TTalvicModuleOptions o("", false);
    TTalvicStackList stack = {{dikLine, 0x400000, "a.exe", 0x401000, "a.cpp", "", "main", 3}};
    std::vector<TTalvicModuleRow> modules = {{0x400000, "a.exe", "", "", 10, "C:\\a.exe"}};
    const std::string general = "TalvicLog 4.6\r\n\r\n";
    const std::string text = TalvicFullReport(o, general, stack, modules, "CPU\r\n");
    const TTalvicTable calls = TalvicCallStackTable(o, stack);
    const TTalvicTable mods = TalvicModuleTable(o, modules);
    EXPECT_EQ(text, general + "\r\nCall Stack Information:\r\n" + calls.Rule + calls.Header + calls.Rule +
                        calls.Rows[0] + calls.Rule + "\r\nModules Information:\r\n" + mods.Rule + mods.Header +
                        mods.Rule + mods.Rows[0] + mods.Rule + "\r\nCPU\r\n");
}
