// Option record: defaults, the stored layout and its older versions, Assign, the change check.
#include <gtest/gtest.h>

#include "TalvicModuleOptions.h"

using namespace corvelle;

namespace {

// Serialises the options into a memory stream and returns the raw bytes, so two option sets can be
// compared record against record.
std::string Bytes(const TTalvicModuleOptions& o) {
    TMemoryStream s;
    o.Write(s);
    return std::string(reinterpret_cast<const char*>(s.Memory()), static_cast<size_t>(s.Size()));
}

// Fills a fresh stream and rewinds it to position 0 so that Read starts at the first byte, then
// parses the bytes as the given record version.
void ReadFrom(TTalvicModuleOptions& o, const std::string& bytes, uint16_t version) {
    TMemoryStream s;
    s.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    s.SetPosition(0);
    o.Read(s, version);
}

// Little writers for hand-made records of older versions.
struct TRecord {
    std::string Bytes;
    // Appends one byte; each writer returns the record so calls can be chained in field order.
    TRecord& B(uint8_t v) { Bytes.push_back(static_cast<char>(v)); return *this; }
    // Little endian: low byte first.
    TRecord& W(uint16_t v) { return B(v & 0xFF).B(v >> 8); }
    // Four bytes as two little-endian words, low word first.
    TRecord& D(uint32_t v) { return W(v & 0xFFFF).W(v >> 16); }
    // A string is a four-byte length followed by its characters, each combined with 0x62 by XOR,
    // as the record stores them.
    TRecord& S(const std::string& s) {
        D(static_cast<uint32_t>(s.size()));
        for (char c : s) B(static_cast<uint8_t>(c ^ 0x62));
        return *this;
    }
};

}  // namespace

// Message indices 0 to 70 hold texts; 71 and -1 lie outside that range and give an empty string
// instead of failing.
TEST(Options, DefaultsAreThisBuildsValues) {
    TTalvicModuleOptions o("C:\\App\\Corvelle.exe", true);
    EXPECT_TRUE(o.Active());
    EXPECT_TRUE(o.ShowDialog());
    EXPECT_TRUE(o.SaveLogFile());
    EXPECT_FALSE(o.FreezeDetection());
    EXPECT_EQ(o.FreezeTimeout(), 60);
    EXPECT_EQ(o.FreezeMessage(), "The application seems to be frozen.");
    EXPECT_EQ(o.SMTPPort(), 25);
    EXPECT_EQ(o.MaxLogEntries(), 32);
    EXPECT_EQ(o.TerminateButtonAfter(), 3);
    EXPECT_EQ(o.SendMethod(), smNone);
    EXPECT_EQ(o.LogItems(), 0xFFFFFFFFu);
    EXPECT_FALSE(o.SkipDuplicates());
    EXPECT_EQ(o.Message(0), "Information.");
    EXPECT_EQ(o.Message(51), "Procedure/Method");
    EXPECT_EQ(o.Message(70), "Memory Dump");
    EXPECT_EQ(o.Message(71), "");
    EXPECT_EQ(o.Message(-1), "");
}

// Every setter moves its value away from the default, so any field that Write or Read loses shows
// up in the byte comparison.
TEST(Options, RecordRoundTripKeepsEveryValue) {
    TTalvicModuleOptions a("", false);
    a.SetReservedFlag(false);
    a.SetUseExceptionFilter(false);
    a.SetReportFlags(rfSkipDuplicates | rfAskReproduceSteps);
    a.SetShowDialog(false);
    a.SetLogInMessageBody(true);
    a.SetSendWholeLog(true);
    a.SetAttachScreenshot(true);
    a.SetShowSendProgress(false);
    a.SetSaveLogFile(false);
    a.SetFirstTab(3);
    a.SetCustomDialogLook(false);
    a.SetFreezeDetection(true);
    a.SetFreezeTimeout(90);
    a.SetFreezeMessage("Frozen.\r\n");  // the trailing line break goes once
    a.SetSMTPFrom("a@b.c");
    a.SetSMTPHost("mx.example.org");
    a.SetSMTPPort(587);
    a.SetSMTPUserID("user");
    a.SetSMTPPassword("secret");
    a.SetTerminateAction(0);
    a.SetShowTerminateButton(false);
    a.SetMaxLogEntries(5);
    a.SetTerminateButtonAfter(7);
    a.SetEmailAddresses("x@y.z");
    a.SetEmailSubject("Crash");
    a.SetSendMethod(smSMTPDirect);
    a.SetLogItems(0x12345678);
    a.SetLogFilePath("D:\\Logs");
    a.AddFilter("EAbort", "");
    a.AddFilter("EConvertError", "Bad number.");
    a.SetEmailMessage("Body\r\nline two");
    a.SetMessage(3, "Two\r\nlines\r\n\r\n");  // first CR LF is not at the end: kept whole
    a.SetMessage(70, "");

    TTalvicModuleOptions b("", false);
    // Version 460 is the layout that Write produces, so this is a straight round trip.
    ReadFrom(b, Bytes(a), 460);
    // a takes the freeze message that b read back without its trailing break; after that the two
    // records must match byte for byte.
    a.SetFreezeMessage("Frozen.");
    EXPECT_EQ(Bytes(a), Bytes(b));
    EXPECT_EQ(b.FreezeMessage(), "Frozen.");
    EXPECT_EQ(b.Message(3), "Two\r\nlines\r\n\r\n");
    EXPECT_EQ(b.FilterClasses().Count(), 2);
    EXPECT_EQ(b.FilterMessages().Strings(1), "Bad number.");
    EXPECT_EQ(b.SMTPPort(), 587);
    EXPECT_EQ(b.LogItems(), 0x12345678u);
    EXPECT_TRUE(b.SkipDuplicates());
}

TEST(Options, StringEncodingAndEmptyText) {
    TTalvicModuleOptions o("", false);
    o.SetMessage(70, "");
    o.SetMessage(69, "AB");
    const std::string bytes = Bytes(o);
    EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string(4, '\0'));  // message 70: four zero bytes
    EXPECT_EQ(bytes.substr(bytes.size() - 10, 6), std::string("\x02\x00\x00\x00\x23\x20", 6));  // 'A'^0x62, 'B'^0x62
    o.SetMessage(69, "\r\n");  // a lone line break is longer than 1 byte: cut as well
    TTalvicModuleOptions back("", false);
    ReadFrom(back, Bytes(o), 460);
    // Because the lone CR LF was cut, the message reads back empty.
    EXPECT_EQ(back.Message(69), "");
}

// Hand-made record laid out in version 420 field order, with the fields that version does not have
// left out.
TEST(Options, Version420RecordReadsWithItsDifferences) {
    TRecord r;
    // Five leading flag bytes; the fourth holds ShowDialog inverted, so 0 reads as shown.
    r.B(1).B(1).B(0).B(0 /* stored inverted: shown */).B(0);
    r.B(1).B(2);                // SaveLogFile, FirstTab
    r.B(1);                     // CustomDialogLook
    // The stored 60000 is read as milliseconds and comes back as a FreezeTimeout of 60.
    r.B(1).D(60000).S("Stuck"); // freeze: milliseconds before 422
    r.S("smtp.example.org");    // SMTPHost
    // D(10) becomes MaxLogEntries and D(0xFF) becomes LogItems. D(0) is the filter count, so no
    // class and message pairs follow before the email message.
    r.B(1).D(10).D(4).S("to@x.y").S("Subject").B(3 /* any non-zero */).D(0xFF).B(0 /* extra */).S("").D(0).S("Msg");
    // Messages that a 420 record lacks are skipped by index; for those the reader keeps the
    // defaults, for example 14 stays "&Restart" and 53 stays "SMTP.".
    for (int i = 0; i < TalvicMessageCount; i++) {
        bool stored = !(i == 14 || (i >= 8 && i <= 11) || (i >= 16 && i <= 18) || i == 23 || i == 37 || i == 45 ||
                        i == 47 || i == 48 || i >= 53);
        if (stored) r.S("m" + std::to_string(i));
    }
    TTalvicModuleOptions o("", false);
    ReadFrom(o, r.Bytes, 420);
    EXPECT_TRUE(o.ShowDialog());
    EXPECT_EQ(o.FirstTab(), 2);
    EXPECT_TRUE(o.FreezeDetection());
    EXPECT_EQ(o.FreezeTimeout(), 60);
    EXPECT_EQ(o.FreezeMessage(), "Stuck");
    EXPECT_EQ(o.SMTPHost(), "smtp.example.org");
    EXPECT_EQ(o.SMTPFrom(), "reports@example.com");  // absent: default
    EXPECT_EQ(o.SendMethod(), smSMTPServer);          // non-zero with a host
    EXPECT_EQ(o.MaxLogEntries(), 10);
    EXPECT_EQ(o.LogItems(), 0xFFu);
    EXPECT_EQ(o.EmailMessage(), "Msg");
    EXPECT_EQ(o.Message(15), "m15");
    EXPECT_EQ(o.Message(14), "&Restart");  // absent up to 420
    EXPECT_EQ(o.Message(53), "SMTP.");
    EXPECT_EQ(o.Message(52), "m52");
}

// A version 400 record also lacks message 15, SaveLogFile, FirstTab, the freeze fields and the
// SMTP host.
TEST(Options, Version400RecordLacksLaterFields) {
    TRecord r;
    r.B(1).B(1).B(0).B(1 /* inverted: hidden */).B(0);
    // D(1) here is a filter count of one, followed by its class and message pair, EAbort with
    // "quiet".
    r.B(1).D(32).D(3).S("").S("").B(1).D(7).B(0).S("").D(1).S("EAbort").S("quiet").S("");
    for (int i = 0; i < TalvicMessageCount; i++) {
        bool stored = !(i == 14 || i == 15 || (i >= 8 && i <= 11) || (i >= 16 && i <= 18) || i == 23 || i == 37 ||
                        i == 45 || i == 47 || i == 48 || i >= 53);
        if (stored) r.S("x");
    }
    TTalvicModuleOptions o("", false);
    ReadFrom(o, r.Bytes, 400);
    EXPECT_FALSE(o.ShowDialog());
    EXPECT_TRUE(o.SaveLogFile());  // absent: default
    EXPECT_EQ(o.SendMethod(), smMailClient);  // non-zero, no host
    EXPECT_EQ(o.FilterMessages().Strings(0), "quiet");
    EXPECT_EQ(o.Message(0), "x");
}

// Cutting the record to 0 bytes, 5 bytes, half its size or one byte short must each raise
// EReadError. MaxLogEntries keeps its default of 32 instead of the 9 in the source, so a failed
// Read leaves the object unchanged.
TEST(Options, BrokenRecordRaisesAndChangesNothing) {
    TTalvicModuleOptions source("", false);
    source.SetMaxLogEntries(9);
    std::string bytes = Bytes(source);
    TTalvicModuleOptions o("", false);
    for (size_t cut : {size_t(0), size_t(5), bytes.size() / 2, bytes.size() - 1}) {
        EXPECT_THROW(ReadFrom(o, bytes.substr(0, cut), 460), EReadError) << cut;
        EXPECT_EQ(o.MaxLogEntries(), 32) << cut;
    }
    // A string length beyond the record.
    std::string huge = bytes;
    // 0x7FFFFFFF written little endian as a string length, far beyond the bytes that follow, must
    // make Read raise.
    huge[16] = '\xFF', huge[17] = '\xFF', huge[18] = '\xFF', huge[19] = '\x7F';  // FreezeMessage length
    EXPECT_THROW(ReadFrom(o, huge, 460), EReadError);
}

// Beyond the byte comparison, Active is checked separately, and a null source must raise
// EConvertError with exactly this text.
TEST(Options, AssignCopiesEverythingAndRefusesNil) {
    TTalvicModuleOptions a("", false), b("", false);
    a.SetSMTPHost("h");
    a.AddFilter("EFoo", "bar");
    a.SetMessage(12, "&Fine");
    a.SetActive(false);
    b.Assign(&a);
    EXPECT_EQ(Bytes(a), Bytes(b));
    EXPECT_FALSE(b.Active());
    try {
        b.Assign(nullptr);
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Impossible to assign nil as TTalvicModuleOptions.");
    }
}

// The shared block writer is replaced by a capture into a vector. A change is announced only by
// options whose path matches the running module, compared without regard to case, and whose second
// constructor argument is true; other and current stay silent.
TEST(Options, OnlyTheRunningModulesOptionsAnnounceChanges) {
    std::vector<std::pair<std::string, std::string>> blocks;
    TTalvicModuleOptionsEx::SetSharedBlockWriter(
        [&](const std::string& path, const std::string& block) { blocks.emplace_back(path, block); });
    TTalvicModuleOptions::SetRunningModule("C:\\App\\Corvelle.exe");
    TTalvicModuleOptionsEx running("c:\\app\\CORVELLE.EXE", true);
    TTalvicModuleOptionsEx other("C:\\App\\Other.dll", true);
    TTalvicModuleOptionsEx current("C:\\App\\Corvelle.exe", false);
    other.SetFirstTab(1);
    current.SetFirstTab(1);
    EXPECT_TRUE(blocks.empty());
    running.SetFirstTab(2);
    ASSERT_EQ(blocks.size(), 1u);
    // The block starts with a 0x01 byte, and the rest is the record in the 460 layout.
    EXPECT_EQ(blocks[0].second[0], '\x01');
    TTalvicModuleOptions back("", false);
    ReadFrom(back, blocks[0].second.substr(1), 460);
    EXPECT_EQ(back.FirstTab(), 2);
    // One announcement for a whole update bracket.
    running.Assign(&other);
    EXPECT_EQ(blocks.size(), 2u);
    // Resets both static hooks so later tests announce nothing and see no running module.
    TTalvicModuleOptionsEx::SetSharedBlockWriter(nullptr);
    TTalvicModuleOptions::SetRunningModule("");
}

// With an empty option the log sits next to the module with the extension changed to .elf. An
// option ending in .elf, in any case, is used as it is. Any other option is a folder, with or
// without a trailing backslash. Only the last extension changes, so Plug.in.dll becomes
// Plug.in.elf.
TEST(Options, LogFileNameRule) {
    struct TCase {
        const char* Module;
        const char* Option;
        const char* Expected;
    } cases[] = {
        {"C:\\App\\Corvelle.exe", "", "C:\\App\\Corvelle.elf"},
        {"C:\\App\\Corvelle.exe", "D:\\Logs\\all.ELF", "D:\\Logs\\all.ELF"},
        {"C:\\App\\Corvelle.exe", "D:\\Logs", "D:\\Logs\\Corvelle.elf"},
        {"C:\\App\\Corvelle.exe", "D:\\Logs\\", "D:\\Logs\\Corvelle.elf"},
        {"C:\\App\\Plug.in.dll", "E:\\", "E:\\Plug.in.elf"},
    };
    for (const auto& c : cases) {
        TTalvicModuleOptions o(c.Module, true);
        o.SetLogFilePath(c.Option);
        EXPECT_EQ(o.LogFileName(), c.Expected) << c.Module << " " << c.Option;
    }
}
