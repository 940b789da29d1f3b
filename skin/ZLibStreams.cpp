/*
 * Wraps zlib so that a TStream is compressed as it is written and inflated as it is read. Each
 * stream owns one TZStreamState, which holds the z_stream, a 4096-byte staging buffer and a flag
 * recording that zlib was initialised. The compressor collects deflate output in the buffer and
 * passes each full buffer to the destination. Finish drains whatever is left, and the destructor
 * runs it when the caller has not. The decompressor collects source bytes in the buffer and
 * inflates them straight into the caller's memory. It can rewind only by resetting zlib and moving
 * the source back to where it stood at construction.
 */
#include "ZLibStreams.h"

#include <zlib.h>

#include <algorithm>

namespace corvelle {

namespace {
constexpr int kChunk = 4096;
[[noreturn]] void InvalidCompress() { throw ECompressionError("Invalid stream operation"); }
[[noreturn]] void InvalidDecompress() { throw EDecompressionError("Invalid stream operation"); }
}  // namespace

struct TZStreamState {
    z_stream Z{};
    unsigned char Buffer[kChunk];
    // Set only after deflateInit or inflateInit succeeded, so the destructors free zlib state only
    // when it exists.
    bool Live = false;
};

TCompressionStream::TCompressionStream(TStream& dest, int level) : FDest(dest), FState(std::make_unique<TZStreamState>()) {
    if (deflateInit(&FState->Z, level) != Z_OK) throw ECompressionError("error");
    FState->Live = true;
    FState->Z.next_out = FState->Buffer;
    // The output buffer starts empty, so the first Write can deflate into it at once.
    FState->Z.avail_out = kChunk;
}

TCompressionStream::~TCompressionStream() {
    try {
        Finish();
    } catch (...) {
        // A destructor cannot report; callers that care call Finish themselves.
    }
    if (FState->Live) deflateEnd(&FState->Z);
}

int64_t TCompressionStream::Write(const void* buffer, int64_t count) {
    if (FFinished) InvalidCompress();
    z_stream& z = FState->Z;
    const unsigned char* p = static_cast<const unsigned char*>(buffer);
    int64_t left = count;
    while (left > 0) {
        // avail_in is a uInt, so each pass feeds at most 2^30 bytes; a 3 GiB write takes three
        // passes.
        uInt piece = static_cast<uInt>(std::min<int64_t>(left, 1 << 30));
        z.next_in = const_cast<unsigned char*>(p);
        z.avail_in = piece;
        // Deflate runs until zlib has taken the whole piece, and the buffer is handed to FDest
        // each time it fills.
        while (z.avail_in > 0) {
            if (deflate(&z, Z_NO_FLUSH) == Z_STREAM_ERROR) throw ECompressionError("error");
            if (z.avail_out == 0) {
                FDest.WriteBuffer(FState->Buffer, kChunk);
                z.next_out = FState->Buffer;
                z.avail_out = kChunk;
            }
        }
        p += piece;
        left -= piece;
    }
    // FIn counts uncompressed bytes accepted, not compressed bytes written; Seek reports it as the
    // position.
    FIn += count;
    return count;
}

void TCompressionStream::Finish() {
    if (FFinished) return;
    // The flag is set before any zlib call, so after a failure the destructor's Finish returns at
    // once and Write refuses.
    FFinished = true;
    z_stream& z = FState->Z;
    z.next_in = nullptr;
    z.avail_in = 0;
    for (;;) {
        int rc = deflate(&z, Z_FINISH);
        // Z_BUF_ERROR is tolerated because a round that cannot progress is not fatal; the buffer
        // is emptied and deflate is called again.
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) throw ECompressionError("error");
        // Only the bytes deflate produced are written: 4096 minus what remains free.
        if (kChunk - z.avail_out > 0) FDest.WriteBuffer(FState->Buffer, kChunk - z.avail_out);
        z.next_out = FState->Buffer;
        z.avail_out = kChunk;
        if (rc == Z_STREAM_END) break;
    }
}

int64_t TCompressionStream::Read(void*, int64_t) { InvalidCompress(); }

int64_t TCompressionStream::Seek(int64_t offset, TSeekOrigin origin) {
    // Only a position query is answered, and it gives the uncompressed byte count.
    if (offset == 0 && origin == TSeekOrigin::soCurrent) return FIn;
    InvalidCompress();
}

TDecompressionStream::TDecompressionStream(TStream& source)
    : FSource(source), FSourceStart(source.Position()), FState(std::make_unique<TZStreamState>()) {
    // The source position is captured before inflating starts, so a rewind can return the source
    // there.
    if (inflateInit(&FState->Z) != Z_OK) throw EDecompressionError("compression error");
    FState->Live = true;
}

TDecompressionStream::~TDecompressionStream() {
    if (FState->Live) inflateEnd(&FState->Z);
}

int64_t TDecompressionStream::Read(void* buffer, int64_t count) {
    z_stream& z = FState->Z;
    unsigned char* out = static_cast<unsigned char*>(buffer);
    int64_t done = 0;
    while (done < count && !FEnd) {
        // Input is refilled only after zlib consumed all staged bytes; leftovers from an earlier
        // Read are inflated first.
        if (z.avail_in == 0) {
            int64_t n = FSource.Read(FState->Buffer, kChunk);
            // A stream that ends before zlib's end marker is as corrupt as a bad one.
            if (n <= 0) throw EDecompressionError("compression error");
            z.next_in = FState->Buffer;
            z.avail_in = static_cast<uInt>(n);
        }
        uInt want = static_cast<uInt>(std::min<int64_t>(count - done, 1 << 30));
        z.next_out = out + done;
        z.avail_out = want;
        int rc = inflate(&z, Z_NO_FLUSH);
        // Bytes produced are what was offered minus what zlib left unused.
        done += want - z.avail_out;
        // Once FEnd is set the loop no longer runs, so later Reads return 0 without reading the
        // source.
        if (rc == Z_STREAM_END) FEnd = true;
        else if (rc != Z_OK && rc != Z_BUF_ERROR) throw EDecompressionError("compression error");
    }
    FOut += done;
    return done;
}

int64_t TDecompressionStream::Write(const void*, int64_t) { InvalidDecompress(); }

int64_t TDecompressionStream::Seek(int64_t offset, TSeekOrigin origin) {
    if (offset == 0 && origin == TSeekOrigin::soBeginning) {
        if (inflateReset(&FState->Z) != Z_OK) throw EDecompressionError("compression error");
        // Input staged before the rewind belongs to the old position and is discarded.
        FState->Z.avail_in = 0;
        FSource.SetPosition(FSourceStart);
        FOut = 0;
        FEnd = false;
        return 0;
    }
    int64_t skip;
    // Only forward moves are accepted: a relative non-negative offset, or an absolute one at or
    // past the current output position.
    if (origin == TSeekOrigin::soCurrent && offset >= 0) skip = offset;
    else if (origin == TSeekOrigin::soBeginning && offset >= FOut) skip = offset - FOut;
    else InvalidDecompress();
    unsigned char scratch[kChunk];
    while (skip > 0) {
        // Skipping reads and discards output: from FOut 3000 to 10000 reads 4096 and then 2904
        // bytes.
        int64_t n = Read(scratch, std::min<int64_t>(skip, kChunk));
        if (n <= 0) break;
        skip -= n;
    }
    // The returned position can fall short of the target when the zlib stream ended first.
    return FOut;
}

}  // namespace corvelle
