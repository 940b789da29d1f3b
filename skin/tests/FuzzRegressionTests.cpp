// Replays the saved fuzz seeds and crashers through the fuzzers' checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "../fuzz/SkinFuzzHarness.h"

namespace {

using Check = bool (*)(const uint8_t*, size_t);

// Reads every file in the seeds and crashers folders of the named fuzzer and expects the check to
// return true on its bytes; a kind whose folder is missing is skipped rather than failed.
void ReplayAll(const std::string& fuzzer, Check check) {
    namespace fs = std::filesystem;
    int replayed = 0;
    for (const char* kind : {"seeds", "crashers"}) {
        fs::path dir = fs::path(CORVELLE_SKIN_FUZZ_DIR) / kind / fuzzer;
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::directory_iterator(dir)) {
            std::ifstream in(entry.path(), std::ios::binary);
            // The istreambuf_iterator pair reads the whole file unchanged, zero bytes included,
            // into one string.
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            SCOPED_TRACE(entry.path().string());
            EXPECT_TRUE(check(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
            ++replayed;
        }
    }
    // Fails when neither folder held any input, so an empty or misplaced corpus cannot pass with
    // nothing replayed.
    EXPECT_GT(replayed, 0) << "no inputs saved for " << fuzzer;
}

TEST(SkinFuzzRegression, PackageInputs) { ReplayAll("fuzz_skin_package", corvelle::fuzz::CheckSkinPackage); }
TEST(SkinFuzzRegression, DefinitionInputs) { ReplayAll("fuzz_skin_definition", corvelle::fuzz::CheckSkinDefinition); }

}  // namespace
