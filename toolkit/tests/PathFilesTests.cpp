#include <gtest/gtest.h>

#include <random>
#include <string>

#include "PathFiles.h"
#include "SysUtils.h"

namespace corvelle {
namespace {

// A folder of the test's own with a name in three scripts, removed afterwards. Tests run side by
// side (and other trees' runs too), so each gets a name of its own.
std::filesystem::path OwnFolder() {
    std::random_device random;
    const std::string unique = std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                               std::to_string(random()) + std::to_string(random());
    return std::filesystem::path(testing::TempDir()) /
           PathOfUtf8("corvelle-\xD0\x9F\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0-\xCE\xB1-\xE7\x8C\xAB-" + unique);
}

struct PathFiles : testing::Test {
    const std::filesystem::path Dir = OwnFolder();
    void SetUp() override {
        std::filesystem::remove_all(Dir);
        std::filesystem::create_directories(Dir);
    }
    void TearDown() override { std::filesystem::remove_all(Dir); }
};

// UTF-8 names and paths both ways: every script, characters beyond the 16-bit range, and what
// cannot be a name (a malformed byte) marked rather than dropped.
TEST_F(PathFiles, Utf8NamesAndPathsRoundTrip) {
    for (const std::string name : {"plain.txt", "\xD0\x9A\xD0\xBE\xD1\x82.txt" /* Кот */, "\xCE\x93\xCE\xAC\xCF\x84\xCE\xB1.txt" /* Γάτα */,
                                   "\xE7\x8C\xAB.txt" /* 猫 */, "\xF0\x9F\x98\x80.txt" /* U+1F600 */}) {
        EXPECT_EQ(PathName(PathOfUtf8(name)), name);
    }
#ifdef _WIN32
    EXPECT_EQ(PathOfUtf8("\xD0\x9A\xD0\xBE\xD1\x82").native(), L"\u041a\u043e\u0442");
    EXPECT_EQ(PathOfUtf8("\xF0\x9F\x98\x80").native(), L"\xD83D\xDE00");  // a surrogate pair
    EXPECT_EQ(PathOfUtf8("a\xFF" "b").native(), L"a\uFFFD" L"b");
    EXPECT_EQ(PathOfUtf8("\xC0\xAF").native(), L"\uFFFD\uFFFD");  // an overlong '/' is no separator
    EXPECT_EQ(PathName(std::filesystem::path(std::wstring(L"a\xD800" L"b"))), "a\xEF\xBF\xBD" "b");  // a lone surrogate
#endif
}

TEST_F(PathFiles, FilesOfAnyNameAreWrittenReadAndNamedInUtf8) {
    const std::filesystem::path file = Dir / PathOfUtf8("\xCE\x93\xCE\xAC\xCF\x84\xCE\xB1.bin");
    const std::string bytes("a\0b\r\n\xFF", 6);
    WriteFileBytes(file, bytes);
    EXPECT_TRUE(FileExists(file));
    EXPECT_FALSE(FileExists(Dir));
    EXPECT_EQ(ReadFileBytes(file), bytes);
    WriteFileBytes(file, "x");  // replaced, not appended
    EXPECT_EQ(ReadFileBytes(file), "x");

    const std::filesystem::path missing = Dir / PathOfUtf8("\xE7\x8C\xAB.txt");
    try {
        ReadFileBytes(missing);
        ADD_FAILURE() << "a missing file was read";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message().rfind("Cannot open file \"" + PathName(missing) + "\". ", 0), 0u) << e.Message();
        EXPECT_NE(e.Message().find("\xE7\x8C\xAB.txt"), std::string::npos) << e.Message();
    }
    EXPECT_THROW(WriteFileBytes(Dir, "x"), EFCreateError);  // a folder is in the way
}

}  // namespace
}  // namespace corvelle
