// zlib streams over TStream: one compresses what is written into a destination, the other
// inflates a source as it is read. Both move data through fixed 4096-byte buffers.
// Portable: no platform headers.
#pragma once

#include <memory>

#include "Classes.h"

namespace corvelle {

// Failures raise ECompressionError ("error") and EDecompressionError ("compression error")
// from SysUtils.h; refused operations say "Invalid stream operation".
struct TZStreamState;

// Write-only. Seeking is refused except for asking the position.
class TCompressionStream : public TStream {
public:
    TCompressionStream(TStream& dest, int level = 9);
    ~TCompressionStream() override;  // finishes the zlib stream
    void Finish();                   // ends the stream now; raises ECompressionError on failure

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;

private:
    TStream& FDest;
    std::unique_ptr<TZStreamState> FState;
    int64_t FIn = 0;
    bool FFinished = false;
};

// Read-only. Seeking is refused except for a rewind or a forward move. Reading past the end
// of the zlib stream returns 0; corrupt or truncated data raises EDecompressionError.
class TDecompressionStream : public TStream {
public:
    explicit TDecompressionStream(TStream& source);
    ~TDecompressionStream() override;

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;

private:
    TStream& FSource;
    int64_t FSourceStart;
    std::unique_ptr<TZStreamState> FState;
    int64_t FOut = 0;
    bool FEnd = false;
};

}  // namespace corvelle
