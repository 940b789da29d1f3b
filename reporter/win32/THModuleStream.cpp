/*
 * Serves reads and seeks from a fixed memory block and refuses writes; the position is kept within
 * [0, size].
 */
#include "THModuleStream.h"

#include <algorithm>
#include <cstring>

namespace corvelle {

int64_t THModuleStream::Read(void* buffer, int64_t count) {
    // Copies only what lies between the position and the end, and a negative count reads nothing;
    // position 10 of size 12 with count 5 gives 2.
    const int64_t n = std::clamp<int64_t>(FSize - FPosition, 0, std::max<int64_t>(count, 0));
    if (n) std::memcpy(buffer, FMemory + FPosition, static_cast<size_t>(n));
    FPosition += n;
    return n;
}

int64_t THModuleStream::Write(const void*, int64_t) { throw EStreamError("Module memory is read-only"); }

int64_t THModuleStream::Seek(int64_t offset, TSeekOrigin origin) {
    int64_t base = origin == TSeekOrigin::soBeginning ? 0 : origin == TSeekOrigin::soCurrent ? FPosition : FSize;
    FPosition = std::clamp<int64_t>(base + offset, 0, FSize);
    return FPosition;
}

}  // namespace corvelle
