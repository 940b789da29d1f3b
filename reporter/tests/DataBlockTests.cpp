// The data block in its resource and file-tail forms, and what it refuses.
#include <gtest/gtest.h>

#include <zlib.h>

#include "TalvicDataBlock.h"
#include "TalvicDebugInfo.h"

using namespace corvelle;

namespace {

// A byte view of the string's data, valid only while that string lives.
const uint8_t* U8(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// One procedure and one line range; each call builds the same bytes, which the equality checks
// rely on.
std::string DebugInfo() {
    return BuildTalvicDebugInfo({{"Forms.TApplication.HandleException", 0x10, 0x20}},
                                {{0x10, 0x30, "Forms.cpp", 100, "TApplication", "HandleException"}});
}

}  // namespace

TEST(DataBlock, ResourceFormRoundTrip) {
    TTalvicModuleOptions written("", false);
    written.SetMaxLogEntries(12);
    const std::string block = WriteTalvicResource(45678.25, written, DebugInfo());
    ASSERT_TRUE(IsTalvicResource(U8(block), block.size()));
    // 0x01CC little-endian is 460.
    EXPECT_EQ(block.substr(0, 6), std::string("\x10\xAB\x0F\x00\xCC\x01", 6));  // magic, version 460
    // The content after the 14-byte header is a zlib stream.
    EXPECT_EQ(static_cast<uint8_t>(block[14]), 0x78);

    TTalvicDataBlock read;
    TTalvicModuleOptions options("", false);
    ReadTalvicResource(U8(block), block.size(), read, options);
    EXPECT_EQ(read.Version, 460);
    EXPECT_EQ(read.BuildTime, 45678.25);
    EXPECT_EQ(read.DebugInfo, DebugInfo());
    EXPECT_EQ(options.MaxLogEntries(), 12);
}

TEST(DataBlock, FileTailFormRoundTrip) {
    TTalvicModuleOptions written("", false);
    written.SetFirstTab(2);
    // A thousand filler bytes before the tail show that the tail is found from the end of the
    // image, and that an image not starting with the magic is not taken for a resource.
    const std::string image = std::string(1000, 'M') + WriteTalvicFileTail(40000.0, written, DebugInfo());
    ASSERT_TRUE(HasTalvicFileTail(U8(image), image.size()));
    EXPECT_FALSE(IsTalvicResource(U8(image), image.size()));
    TTalvicDataBlock read;
    TTalvicModuleOptions options("", false);
    ReadTalvicFileTail(U8(image), image.size(), read, options);
    EXPECT_EQ(read.BuildTime, 40000.0);
    EXPECT_EQ(read.DebugInfo, DebugInfo());
    EXPECT_EQ(options.FirstTab(), 2);
}

TEST(DataBlock, UncompressedContentBefore450) {
    // A version 449 record by hand: no items 6 to 8, no sender or port, an extra byte after
    // LogItems and fewer messages.
    std::string r;
    auto b = [&r](uint8_t v) { r.push_back(static_cast<char>(v)); };
    // d writes 32-bit values little-endian and s writes a length followed by the text XORed with
    // 0x62.
    auto d = [&b](uint32_t v) { for (int i = 0; i < 4; i++) b(static_cast<uint8_t>(v >> (8 * i))); };
    auto s = [&](const std::string& text) { d(static_cast<uint32_t>(text.size())); for (char c : text) b(c ^ 0x62); };
    b(1), b(1), b(0), b(0), b(0), b(1), b(0), b(1);
    b(0), d(30), s("Frozen"), s("");
    s(""), s(""), b(1);
    b(1), d(20), d(3), s(""), s(""), b(0), d(0xFFFFFFFF), b(0), s(""), d(0), s("");
    // The indices left out are the messages that a 449 record does not store; message 2 gets a
    // text of its own so the test can check that it was read.
    for (int i = 0; i < TalvicMessageCount; i++)
        if (!((i >= 8 && i <= 11) || (i >= 16 && i <= 18) || i == 23 || i == 37 || i == 45 || i == 47 || i == 48 ||
              i >= 53))
            s(i == 2 ? "Failure." : TalvicDefaultMessage(i));
    const std::string info = DebugInfo();
    // 0x01C1 is 449; eight zero bytes complete the 14-byte header, and the record follows
    // uncompressed.
    std::string block("\x10\xAB\x0F\x00\xC1\x01", 6);  // version 449
    block += std::string(8, '\0') + r;
    // d appends the debug-information length to r, and the last four bytes of r are then exactly
    // that length, placed before the information.
    d(static_cast<uint32_t>(info.size()));
    block += r.substr(r.size() - 4) + info;
    TTalvicDataBlock read;
    TTalvicModuleOptions options("", false);
    ReadTalvicResource(U8(block), block.size(), read, options);
    EXPECT_EQ(read.Version, 449);
    EXPECT_EQ(read.DebugInfo, info);
    EXPECT_EQ(options.MaxLogEntries(), 20);
    EXPECT_EQ(options.FreezeTimeout(), 30);
    EXPECT_EQ(options.Message(2), "Failure.");
    // Message 70 is not in the record, so it keeps its default text.
    EXPECT_EQ(options.Message(70), "Memory Dump");
}

TEST(DataBlock, DamagedBlocksAreRefusedAndChangeNothing) {
    TTalvicModuleOptions written("", false);
    written.SetMaxLogEntries(3);
    const std::string good = WriteTalvicResource(1.0, written, DebugInfo());
    std::string badZlib = good;
    // Flipping a byte inside the compressed content leaves the header valid but breaks the zlib
    // stream.
    badZlib[20] ^= 0x55;
    std::string badMagic = good;
    badMagic[0] = 0;
    // Ten bytes are shorter than the 14-byte header, and dropping the last three bytes truncates
    // the compressed stream.
    const std::pair<std::string, std::string> cases[] = {
        {good.substr(0, 10), "EReadError"},
        {good.substr(0, good.size() - 3), "EDecompressionError"},
        {badZlib, "EDecompressionError"},
        {badMagic, "EReadError"},
    };
    for (const auto& [bytes, error] : cases) {
        TTalvicDataBlock read;
        read.DebugInfo = "kept";
        TTalvicModuleOptions options("", false);
        try {
            ReadTalvicResource(U8(bytes), bytes.size(), read, options);
            ADD_FAILURE() << "accepted, expected " << error;
        } catch (const Exception& e) {
            EXPECT_EQ(e.ClassName(), error);
        }
        // The marker and the default of 32 show that a refused block changes neither the block nor
        // the options.
        EXPECT_EQ(read.DebugInfo, "kept");
        EXPECT_EQ(options.MaxLogEntries(), 32);
    }
    // A tail whose length points before the file's start.
    std::string tail = WriteTalvicFileTail(1.0, written, DebugInfo());
    TTalvicDataBlock read;
    TTalvicModuleOptions options("", false);
    // Dropping the first byte leaves the stored length one byte longer than the data handed in.
    EXPECT_THROW(ReadTalvicFileTail(U8(tail) + 1, tail.size() - 1, read, options), EReadError);
}
