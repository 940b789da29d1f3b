// The log file: splitting into entries, rotation, saving and the duplicate check.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "TLogFile.h"
#include "TalvicReportText.h"

using namespace corvelle;

namespace {

// Temporary log path that is unique per random seed and test name; it is removed both on
// construction and on destruction, so each test starts without a file and leaves none behind.
class TempLog {
public:
    TempLog() : FPath((std::filesystem::temp_directory_path() /
                       ("corvelle-log-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".elf"))
                          .string()) {
        std::remove(FPath.c_str());
    }
    ~TempLog() { std::remove(FPath.c_str()); }
    const std::string& Path() const { return FPath; }

private:
    std::string FPath;
};

// Builds one log entry: a general part followed by a CPU line. Only the last digit of n goes into
// the seconds of the date, so Report(3) and Report(13) share a date and differ only in their
// message.
std::string Report(int n, const std::string& address = "00401000") {
    TTalvicModuleOptions o("", false);
    o.SetLogItems(0x1F0);
    TTalvicGeneralValues v;
    v.Date = "Mon, 1 Jan 2024 10:00:0" + std::to_string(n % 10) + " +0000";
    v.Address = address;
    v.Module = "Corvelle.exe";
    v.Type = "EAccessViolation";
    v.Message = "Report " + std::to_string(n) + ".";
    return TalvicGeneralPart(o, v) + "\r\nCPU:\r\n";
}

}  // namespace

TEST(LogFile, SplitsAtRunsOfFourLineBreaks) {
    // An entry ends at a run of four CR LF. It keeps three of them and the fourth is dropped. Text
    // after the last run, or text with fewer breaks, is not an entry. With five breaks, the fifth
    // one starts the discarded tail.
    EXPECT_EQ(TLogFile::Split("one\r\n\r\n\r\n\r\ntwo\r\n\r\n\r\n\r\n"),
              (std::vector<std::string>{"one\r\n\r\n\r\n", "two\r\n\r\n\r\n"}));
    EXPECT_EQ(TLogFile::Split("one\r\n\r\n\r\n\r\n\r\ntail without end"),
              (std::vector<std::string>{"one\r\n\r\n\r\n"}));
    EXPECT_TRUE(TLogFile::Split("no entry\r\n\r\n\r\n").empty());
    EXPECT_TRUE(TLogFile::Split("").empty());
}

TEST(LogFile, MissingFileIsEmptyAndCreatedOnSave) {
    TempLog file;
    TLogFile log(file.Path());
    // A missing file reads as zero entries, and constructing the log does not create it.
    EXPECT_EQ(log.Count(), 0);
    EXPECT_FALSE(FileExists(file.Path()));
    log.Add(Report(1), 32);
    log.Save();
    TLogFile again(file.Path());
    ASSERT_EQ(again.Count(), 1);
    // rfind with position 0 checks that the saved entry begins with the report, which allows for
    // line breaks added after it.
    EXPECT_EQ(again.Entries()[0].rfind(Report(1), 0), 0u);
}

TEST(LogFile, KeepsAtMost32ReportsAcrossSaves) {
    TempLog file;
    // The log is reopened on every pass, so the limit has to hold across saves. Thirty-four
    // reports with a limit of 32 drop Reports 1 and 2, leaving 3 first and 34 last.
    for (int n = 1; n <= 34; n++) {
        TLogFile log(file.Path());
        log.Add(Report(n), 32);
        log.Save();
    }
    TLogFile log(file.Path());
    ASSERT_EQ(log.Count(), 32);
    EXPECT_NE(log.Entries().front().find("Report 3."), std::string::npos);
    EXPECT_NE(log.Entries().back().find("Report 34."), std::string::npos);
    // Saving what was read gives back the same entries.
    log.Save();
    TLogFile same(file.Path());
    EXPECT_EQ(same.Entries(), log.Entries());
}

TEST(LogFile, SmallerLimitDropsSeveralOldEntries) {
    // An empty path keeps the entries in memory only; Save is never called here.
    TLogFile log("");
    for (int n = 1; n <= 10; n++) log.Add(Report(n), 32);
    // A limit of 4 on the eleventh Add trims seven old entries at once, which leaves Reports 8 to
    // 11.
    log.Add(Report(11), 4);
    ASSERT_EQ(log.Count(), 4);
    EXPECT_NE(log.Entries()[0].find("Report 8."), std::string::npos);
}

TEST(LogFile, DuplicateNeedsAllFourValues) {
    TempLog file;
    {
        TLogFile log(file.Path());
        log.Add(Report(5), 32);
        log.Save();
    }
    TLogFile log(file.Path());
    // Each row changes exactly one of address, module, type and message compared with the saved
    // Report(5). Only the exact match counts as a duplicate, and the prefix "Report" is not
    // enough.
    struct TCase {
        const char* Address;
        const char* Module;
        const char* Type;
        const char* Message;
        bool Duplicate;
    } cases[] = {
        {"00401000", "Corvelle.exe", "EAccessViolation", "Report 5.", true},
        {"00401001", "Corvelle.exe", "EAccessViolation", "Report 5.", false},
        {"00401000", "Other.dll", "EAccessViolation", "Report 5.", false},
        {"00401000", "Corvelle.exe", "EConvertError", "Report 5.", false},
        {"00401000", "Corvelle.exe", "EAccessViolation", "Report 6.", false},
        {"00401000", "Corvelle.exe", "EAccessViolation", "Report", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(log.IsDuplicate(c.Address, c.Module, c.Type, c.Message), c.Duplicate) << c.Message;
}

TEST(LogFile, UnwritableFileRaises) {
    // The folder does not exist, so Add still succeeds in memory but Save cannot create the file
    // and raises EFCreateError.
    TLogFile log((std::filesystem::temp_directory_path() / "no-such-folder" / "x.elf").string());
    log.Add("r", 32);
    EXPECT_THROW(log.Save(), EFCreateError);
}
