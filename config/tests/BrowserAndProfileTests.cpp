/*
 * Checks OpenInBrowser against a fake launcher and against the real classes-root registration. It
 * also checks the platform profile reader on temporary files: case-insensitive names, long values
 * and missing files. Further checks cover UTF-8 results for a file named by its path, and
 * agreement with the portable TProfileText on a shared tricky profile.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "Configuration.h"
#include "ProfileCases.h"
#include "ProfileFile.h"
#include "ProfileText.h"
#include "UUtils.h"

using namespace corvelle;

namespace {

struct TOpened {
    std::string File, Parameters;
};

// The command is copied into the launcher, but opened is held by reference, so the vector must
// outlive every call made through the launcher.
TBrowserLauncher FakeLauncher(const std::string& command, std::vector<TOpened>& opened) {
    return {[command] { return command; }, [&opened](const std::string& f, const std::string& p) { opened.push_back({f, p}); }};
}

std::string TempFile(const char* name, const std::string& content) {
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    // GetTempPathA returns the folder with its trailing backslash, so the name is appended
    // directly; binary mode keeps the \r\n line ends as written.
    const std::string path = std::string(dir) + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

}  // namespace

TEST(OpenInBrowser, StartsTheRegisteredProgramWithTheAddress) {
    struct Case {
        const char* command;
        bool result;
        std::vector<std::pair<std::string, std::string>> opened;
    } cases[] = {
        {"\"C:\\Browser\\b.exe\" -nohome", true, {{"C:\\Browser\\b.exe", "http://x/corvellehelp"}}},
        {"C:\\Browser\\b.exe %1", true, {}},  // no quoted path: registered, but nothing to start
        {"", false, {{"http://x/corvellehelp", ""}}},  // nothing registered: the shell opens the address
    };
    // In the first case the quoted part C:\Browser\b.exe is started with the address as its
    // parameter, and -nohome is dropped. In the second, no quote means an empty browser path:
    // nothing opens, yet the result is true.
    for (const Case& c : cases) {
        std::vector<TOpened> opened;
        EXPECT_EQ(OpenInBrowser("http://x/corvellehelp", FakeLauncher(c.command, opened)), c.result) << c.command;
        ASSERT_EQ(opened.size(), c.opened.size()) << c.command;
        for (size_t i = 0; i < opened.size(); ++i) {
            EXPECT_EQ(opened[i].File, c.opened[i].first);
            EXPECT_EQ(opened[i].Parameters, c.opened[i].second);
        }
    }
}

TEST(OpenInBrowser, ReadsTheClassesRootRegistration) {
    // Replaces the registration for the test and puts the previous one back.
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, "htmlfile\\shell\\open\\command", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    char previous[1024] = {};
    DWORD size = sizeof(previous);
    const bool hadValue = RegQueryValueExA(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(previous), &size) == ERROR_SUCCESS;
    const char command[] = "\"C:\\corvelle-test\\browser.exe\" \"%1\"";
    // sizeof(command) counts the terminating zero, which is stored with the REG_SZ data.
    RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command), sizeof(command));
    const TBrowserLauncher system = SystemBrowserLauncher();
    const std::string read = system.ReadHtmlOpenCommand();
    // The previous value is put back before any expectation runs, so a failing check still leaves
    // the registration as it was.
    if (hadValue) RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(previous), DWORD(strlen(previous) + 1));
    else RegDeleteValueA(key, nullptr);
    RegCloseKey(key);
    EXPECT_EQ(read, command);
}

TEST(ProfileFile, SectionsKeysCaseAndLongValues) {
    const std::string longValue(5000, 'v');
    // [Other] holds an AppName too, so matching the wrong section would show. The section and key
    // are lower-case to test case folding, and the 5000 characters exceed the reader's first
    // 2048-character buffer.
    const std::string path = TempFile("corvelle-profile-test.ini",
                                      "[Other]\r\nAppName=Wrong\r\n[settings]\r\nappname=My Checker\r\nEmpty=\r\nLong=" + longValue +
                                          "\r\n");
    const TProfileFile ini(path);
    EXPECT_EQ(ini.ReadString("Settings", "AppName"), "My Checker");
    EXPECT_EQ(ini.ReadString("SETTINGS", "APPNAME"), "My Checker");
    EXPECT_EQ(ini.ReadString("Settings", "Missing"), "");
    EXPECT_EQ(ini.ReadString("Settings", "Empty"), "");
    EXPECT_EQ(ini.ReadString("Settings", "Long"), longValue);
    EXPECT_EQ(TProfileFile(path + ".none").ReadString("Settings", "AppName"), "");
    DeleteFileA(path.c_str());
}

// A file of any name, given by its path, gives its values and key names in UTF-8 (the file
// itself holds the system code page, Windows-1252 here).
TEST(ProfileFile, AFileOfAnyNameGivesUtf8) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    // The name uses non-ASCII characters, so it is reached through the path constructor. KeyNames
    // is checked too, since key names go through the same conversion as values.
    const std::filesystem::path path = folder / L"corvelle-\u043f\u0440\u043e\u0444\u0438\u043b\u044c.ini";
    std::ofstream(path, std::ios::binary) << "[Settings]\r\nAppName=Caf\xE9 \x80\r\nCaf\xE9=1\r\n";
    const TProfileFile ini(path);
    EXPECT_EQ(ini.ReadString("Settings", "AppName"), "Caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(ini.KeyNames("Settings"), (std::vector<std::string>{"AppName", "Caf\xC3\xA9"}));
    EXPECT_EQ(TProfileFile(folder / L"\u043d\u0435\u0442.ini").ReadString("Settings", "AppName"), "");
    std::filesystem::remove(path);
}

// The tool's portable reader must read a distributor's file as the window does.
TEST(ProfileFile, PortableReaderAgreesWithThePlatform) {
    const std::string text = test::kTrickyProfile;
    const std::string path = TempFile("corvelle-profile-agree.ini", text);
    const TProfileFile platform(path);
    const TProfileText portable(text);
    // Every key the program reads is compared in each of three sections, so a difference in
    // section matching shows as well as one in key matching.
    for (const char* section : {"Settings", "Other", "Missing"}) {
        for (const std::string& key : ConfigKeyNames())
            EXPECT_EQ(portable.ReadString(section, key), platform.ReadString(section, key)) << section << "/" << key;
    }
    EXPECT_EQ(portable.KeyNames("Settings"), platform.KeyNames("Settings"));
    DeleteFileA(path.c_str());
}
