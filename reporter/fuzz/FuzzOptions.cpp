// Option records of any format version from untrusted bytes: first two bytes pick the version.
#include <cstddef>
#include <cstdint>

#include "TalvicModuleOptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint16_t version = static_cast<uint16_t>(data[0] | (data[1] << 8));
    corvelle::TMemoryStream stream;
    stream.WriteBuffer(data + 2, static_cast<int64_t>(size - 2));
    stream.SetPosition(0);
    corvelle::TTalvicModuleOptions options("C:\\x.exe", false);
    try {
        options.Read(stream, version);
        corvelle::TMemoryStream out;
        options.Write(out);
    } catch (const corvelle::EReadError&) {
    }
    return 0;
}
