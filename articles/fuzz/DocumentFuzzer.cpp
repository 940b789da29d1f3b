// Any bytes handed to the document reader (minizip, the package relationships, expat) give a
// text or EDocumentError, nothing else.
#include <cstddef>
#include <cstdint>
#include <string>

#include "DocumentText.h"
#include "SysUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        corvelle::ReadDocumentText(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const corvelle::EDocumentError&) {
    }
    return 0;
}
