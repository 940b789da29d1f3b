// eldatagen: writes the reporter's data block of a linked program from its own debug
// information, and checks that relinking with the block left the code in place.
//   eldatagen IMAGE BLOCK          write the resource form of IMAGE's block to BLOCK
//   eldatagen --tail IMAGE         append the file-tail form to IMAGE
//   eldatagen --same-code A B      exit 1 unless A and B hold the same code
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "EldataBuilder.h"
#include "SysUtils.h"
#include "TalvicDataBlock.h"

using namespace corvelle;

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw EFOpenError("cannot open " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteAll(const std::string& path, const std::string& bytes, bool append) {
    std::ofstream out(path, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw EWriteError("cannot write " + path);
}

std::string BuildDebugInfo(const std::string& imagePath) {
    eldata::TPeImage image(ReadAll(imagePath));
    if (!image.FindSection(".debug_line")) throw EReadError(imagePath + " has no DWARF line table (build with -g)");
    auto content = eldata::CollectEldataContent(image);
    std::string info = BuildTalvicDebugInfo(content.Procedures, content.Ranges);
    TTalvicDecodedDebugInfo check;
    DecodeTalvicDebugInfo(reinterpret_cast<const uint8_t*>(info.data()), info.size(), TalvicFormatVersion, check);
    std::printf("eldatagen: %s: %zu procedures, %zu line ranges in %zu units, %zu bytes of debug information\n",
                ExtractFileName(imagePath).c_str(), content.Procedures.size(), content.Ranges.size(),
                check.UnitCount, info.size());
    return info;
}

int Usage() {
    std::fprintf(stderr, "usage: eldatagen IMAGE BLOCK | --tail IMAGE | --same-code A B\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        TTalvicModuleOptions options("", false);  // this build's values are the defaults
        if (argc == 4 && std::strcmp(argv[1], "--same-code") == 0) {
            eldata::TPeImage a(ReadAll(argv[2])), b(ReadAll(argv[3]));
            std::string why;
            if (eldata::SameCode(a, b, why)) return 0;
            std::fprintf(stderr, "eldatagen: %s and %s: %s\n", argv[2], argv[3], why.c_str());
            return 1;
        }
        if (argc == 3 && std::strcmp(argv[1], "--tail") == 0) {
            std::string info = BuildDebugInfo(argv[2]);
            WriteAll(argv[2], WriteTalvicFileTail(TalvicNow(), options, info), true);
            return 0;
        }
        if (argc == 3 && argv[1][0] != '-') {
            std::string info = BuildDebugInfo(argv[1]);
            std::string block = WriteTalvicResource(TalvicNow(), options, info);
            WriteAll(argv[2], block, false);
            std::printf("eldatagen: block of %zu bytes written to %s\n", block.size(), argv[2]);
            return 0;
        }
        return Usage();
    } catch (const Exception& e) {
        std::fprintf(stderr, "eldatagen: %s\n", e.Message().c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "eldatagen: %s\n", e.what());
        return 1;
    }
}
