// A read-only stream over a block of module memory (a resource, the module's headers).
#pragma once

#include "Classes.h"

namespace corvelle {

class THModuleStream : public TStream {
public:
    THModuleStream(const void* memory, int64_t size) : FMemory(static_cast<const uint8_t*>(memory)), FSize(size) {}

    int64_t Read(void* buffer, int64_t count) override;
    // Module memory is never written through this stream: raises EStreamError.
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() override { return FSize; }
    const uint8_t* Memory() const { return FMemory; }

private:
    const uint8_t* FMemory;
    int64_t FSize;
    int64_t FPosition = 0;
};

}  // namespace corvelle
