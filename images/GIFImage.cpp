/*
 * Parses GIF 87a/89a bytes into a TGIFImage that holds shared header data and a list of TGIFFrame
 * objects. It decodes a frame's LZW data into a TDIBits only when the frame is first asked for its
 * bitmap. ReadBytes walks the block structure and hands each run of extensions to the next image
 * block. TGIFFrame::Read keeps that frame's raw sub-blocks and applies its graphic-control
 * extensions. Bitmap then builds the palette and calls Decode, which feeds TCodeReader codes into
 * TPixelWriter. AllowDamagedGIF decides in Read and Decode whether malformed data is recorded as
 * damage or raises.
 */
#include "GIFImage.h"

#include <algorithm>
#include <cstring>

namespace corvelle {

// While true, truncated sub-blocks, bad code sizes and string-stack overflow mark a frame damaged
// instead of raising.
bool AllowDamagedGIF = true;

namespace {

const char* const SGIFUnknownVersion = "Неизвестная версия изображения GIF";
// Format fills %.2x with the unknown extension label.
const char* const SGIFUndefinedExtension = "Неопределенное расширение GIF: %.2x";
const char* const SGIFCodeSize = "Размер кода GIF не принадлежит диапазону от 2 до 9";
const char* const SGIFBadData = "Неверные данные в формате GIF";
const char* const SGIFColorCount = "Неверное число цветов; должно быть степенью числа 2";
const char* const SGIFResize = "Невозможно изменить размер изображения GIF";
const char* const SGIFTooLarge = "GIF frame too large (%d x %d)";
const char* const SGIFScreenTooLarge = "GIF logical screen too large (%d x %d)";
const char* const SStreamRead = "Stream read error";

// Byte reader over the loaded file: Read gets what is there, ReadExact raises EReadError.
struct TByteCursor {
    const uint8_t* Data;
    size_t Size;
    // Pos is a reference, so each cursor advances the caller's position. ReadBytes, ReadExtension
    // and TGIFFrame::Read share one offset this way.
    size_t& Pos;

    size_t Remaining() const { return Size - Pos; }
    // A short read copies what remains, moves Pos to the end and returns the smaller count without
    // raising. Callers using it with zeroed buffers therefore tolerate truncated headers.
    size_t Read(void* out, size_t count) {
        size_t n = std::min(count, Remaining());
        if (n) std::memcpy(out, Data + Pos, n);
        Pos += n;
        return n;
    }
    void ReadExact(void* out, size_t count) {
        // The length is checked before anything is copied, so Pos is unchanged when this raises.
        if (count > Remaining()) throw EReadError(SStreamRead);
        Read(out, count);
    }
    int ReadByte() {  // -1 at the end
        return Pos < Size ? Data[Pos++] : -1;
    }
};

// Folds ASCII letters only, so "gif89A" matches "GIF" and "89a".
bool SameBytesNoCase(const uint8_t* a, const char* b, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        uint8_t x = a[i], y = static_cast<uint8_t>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<uint8_t>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<uint8_t>(y + 32);
        if (x != y) return false;
    }
    return true;
}

// Position 1..8 of a colour count among the accepted counts 2..256, 0 when not one of them.
int BitsForCount(int count) {
    // Returns b where count is 2^b. For example, 16 gives 4, while 1 and 3 give 0.
    for (int b = 1; b <= 8; ++b)
        if (count == (1 << b)) return b;
    return 0;
}

// LZW code reader: least significant bit first across the data sub-blocks.
class TCodeReader {
public:
    // This value lies outside every 12-bit code, so it cannot collide with data.
    static constexpr int EndOfData = 0xFFFF;

    TCodeReader(const uint8_t* data, size_t size, size_t pos) : FData(data), FSize(size), FPos(pos) {}

    int Read(int codeSize, int readMask) {
        // Refills happen only when the buffer lacks codeSize unread bits. Whole consumed bytes are
        // dropped by moving three bytes to the front, which is enough because fewer than 7 + 12
        // bits remain unread. A zero-length block adds nothing, and the loop then reads the next
        // length or reaches the end.
        while (FBitCount < FBitPos + codeSize) {
            if (FPos >= FSize) return EndOfData;
            size_t first = FBitPos / 8;
            std::memmove(FBuffer, FBuffer + first, 3);
            FBitCount -= static_cast<int>(first) * 8;
            FBitPos %= 8;
            int k = FData[FPos++];
            // A sub-block longer than the data left raises whatever AllowDamagedGIF says.
            if (static_cast<size_t>(k) > FSize - FPos) throw EReadError(SStreamRead);
            std::memcpy(FBuffer + FBitCount / 8, FData + FPos, static_cast<size_t>(k));
            FPos += static_cast<size_t>(k);
            FBitCount += 8 * k;
        }
        // Two bytes are peeked, or three for codes wider than 8 bits, then shifted by the bit
        // offset. For example, FBitPos 13 with codeSize 9 reads from byte 1, shifts by 5 and masks
        // with 0x1FF.
        size_t q = FBitPos / 8;
        uint32_t value = FBuffer[q] + 256u * FBuffer[q + 1];
        if (codeSize > 8) value += 65536u * FBuffer[q + 2];
        int code = static_cast<int>((value >> (FBitPos % 8)) & static_cast<uint32_t>(readMask));
        FBitPos += codeSize;
        return code;
    }
    size_t Position() const { return FPos; }

private:
    const uint8_t* FData;
    size_t FSize;
    size_t FPos;
    // 3 carried bytes plus a 255-byte sub-block, with room to spare for the 3-byte peeks.
    uint8_t FBuffer[264] = {};
    // FBitPos is the next unread bit in FBuffer, and FBitCount is the number of bits held there.
    int FBitPos = 0;
    int FBitCount = 0;
};

// Writes decoded pixel values into the bitmap rows in GIF row order.
class TPixelWriter {
public:
    TPixelWriter(TDIBits& bits, bool interlaced) : FBits(bits), FInterlaced(interlaced) {}

    // A frame of width 0 (and a logical screen of width 0) has no pixels to receive.
    bool Done() const { return FY >= FBits.Height || FBits.Width <= 0; }
    // At 1 and 4 bits the first pixel of a byte overwrites it and later pixels OR in. For example,
    // at 4 bits x = 0 writes v << 4 and x = 1 adds v.
    void Put(int v) {
        if (Done()) return;
        uint8_t* row = FBits.Row(FY);
        switch (FBits.BitCount) {
            case 1:
                if ((FX & 7) == 0) row[FX >> 3] = static_cast<uint8_t>(v << 7);
                else row[FX >> 3] |= static_cast<uint8_t>(v << (7 - (FX & 7)));
                break;
            case 4:
                if ((FX & 1) == 0) row[FX >> 1] = static_cast<uint8_t>(v << 4);
                else row[FX >> 1] |= static_cast<uint8_t>(v);
                break;
            default: row[FX] = static_cast<uint8_t>(v); break;
        }
        // After the last column the writer moves to the next row, in GIF interlace order when
        // interlaced.
        if (++FX >= FBits.Width) {
            FX = 0;
            NextRow();
        }
    }

private:
    // The interlaced passes visit rows 0, 8, 16..., then 4, 12..., then 2, 6..., then the odd
    // rows. A pass with no rows falls through to the next one. For example, height 5 gives rows 0,
    // 4, 2, 1, 3, then FY = h ends writing.
    void NextRow() {
        int h = FBits.Height;
        if (!FInterlaced) {
            ++FY;
            return;
        }
        static const int steps[4] = {8, 8, 4, 2};
        if (FY + steps[FPass] < h) {
            FY += steps[FPass];
            return;
        }
        switch (FPass) {
            case 0:
                FPass = 1;
                if (h > 4) { FY = 4; return; }
                [[fallthrough]];
            case 1:
                FPass = 2;
                if (h > 2) { FY = 2; return; }
                [[fallthrough]];
            case 2:
                FPass = 3;
                FY = 1;
                return;
            default:
                FY = h;
                return;
        }
    }

    TDIBits& FBits;
    bool FInterlaced;
    int FX = 0;
    int FY = 0;
    int FPass = 0;
};

}  // namespace

// ---------------------------------------------------------------------------------------------

TStringList& TExtension::EnsureData() {
    // The string list is created on first need, for example when the first sub-block is added.
    if (!FData) FData = std::make_unique<TStringList>();
    return *FData;
}

// ---------------------------------------------------------------------------------------------

TGIFFrame::TGIFFrame(TGIFImage* owner) : FOwner(owner), FTransparentColor(TGIFImage::clNone) {}

TGIFFrame::~TGIFFrame() = default;

void TGIFFrame::Read(const uint8_t* data, size_t size, size_t& pos, const TGIFData& shared) {
    auto item = std::make_shared<TGIFItem>();
    // This starts from the depth ReadBytes set from the global colour table, so a frame without a
    // local table keeps it. It is 0 when neither table exists, and Bitmap then raises.
    item->BitsPerPixel = FItem ? FItem->BitsPerPixel : 0;
    auto stream = std::make_unique<TMemoryStream>();
    TByteCursor in{data, size, pos};

    uint8_t d[9];
    in.ReadExact(d, 9);
    // The descriptor fields are little-endian 16-bit values.
    int left = d[0] | (d[1] << 8), top = d[2] | (d[3] << 8);
    int width = d[4] | (d[5] << 8), height = d[6] | (d[7] << 8);
    uint8_t packed = d[8];
    FInterlaced = (packed & 0x40) != 0;
    if (packed & 0x80) {
        // The low three bits plus one give the depth. For example, packed 0x85 gives 6 bits, 64
        // entries and 192 table bytes.
        item->BitsPerPixel = static_cast<uint8_t>((packed & 7) + 1);
        item->ColorTable.Count = 1 << item->BitsPerPixel;
        in.ReadExact(item->ColorTable.Colors, static_cast<size_t>(item->ColorTable.Count) * 3);
        FLocalColorTable = true;
    } else {
        FLocalColorTable = false;
        item->ColorTable.Clear();
    }
    uint8_t codeSize;
    in.ReadExact(&codeSize, 1);
    // The code-size byte becomes the first byte of the stored stream. Decode reads it at offset 0
    // and starts reading codes at offset 1.
    stream->Write(&codeSize, 1);
    // Sub-blocks are kept exactly as stored; a block running past the end is dropped whole.
    size_t start = in.Pos;
    // Sub-blocks are walked by their length bytes up to and including the zero terminator. For
    // example, with 10 bytes left and a length byte of 20, the block is dropped and the frame
    // marked damaged.
    while (in.Remaining() > 0) {
        size_t length = data[in.Pos];
        if (length > in.Remaining() - 1) {
            FDamaged = true;
            break;
        }
        in.Pos += 1 + length;
        if (length == 0) break;
    }
    stream->Write(data + start, static_cast<int64_t>(in.Pos - start));
    stream->SetPosition(0);
    if (FDamaged && !AllowDamagedGIF) throw EInvalidGraphicOperation(SStreamRead);

    // A zero width or height means the logical screen size, which is resolved before the pixel
    // limit is checked.
    if (width == 0) width = FOwner->FScreenWidth;
    if (height == 0) height = FOwner->FScreenHeight;
    // Refused when the file is read, not when the frame is first drawn: a banner that cannot be
    // shown fails once, at start-up, instead of at every repaint.
    if (int64_t{width} * height > GIFMaxFramePixels) throw EInvalidGraphicOperation(Format(SGIFTooLarge, width, height));
    FLeft = left;
    FTop = top;
    item->Width = width;
    item->Height = height;
    item->PackedFields = packed;
    // A frame without a local table takes the global one from the shared data.
    if (!FLocalColorTable) item->ColorTable = shared.ColorTable;
    item->ImageData = std::move(stream);
    FItem = std::move(item);

    // Each extension's delay is stored into the 16-bit field as it is read, so a later one
    // compares with the stored value (6554 then 100 hundredths give 1000 ms, not 4).
    uint16_t delay = 0;
    if (FExtensions) {
        for (const auto& e : *FExtensions) {
            if (e->Kind() != gekGraphicControl) continue;
            // Each graphic-control extension in the run overrides the earlier ones. A transparent
            // index outside the table leaves the previous colour in place, and an extension
            // without the flag clears it.
            if (e->HasTransparency()) {
                if (e->TransparentIndex() < FItem->ColorTable.Count)
                    FTransparentColor = FItem->ColorTable.Color(e->TransparentIndex());
            } else {
                FTransparentColor = TGIFImage::clNone;
            }
            delay = static_cast<uint16_t>(std::max<int32_t>(delay, e->DelayHundredths() * 10));
            // The last graphic-control extension's disposal is the one kept.
            FDisposal = static_cast<uint8_t>(e->Disposal());
        }
    }
    FDelay = delay;
}

const TDIBits& TGIFFrame::Bitmap() {
    // A non-empty cached bitmap is returned as is. An empty one, for a frame without data, is
    // rebuilt on every call.
    if (FBitmap && !FBitmap->Empty()) return *FBitmap;
    auto bitmap = std::make_unique<TDIBits>();
    if (!FItem || !FItem->ImageData) {
        FBitmap = std::move(bitmap);
        return *FBitmap;
    }
    int bitCount;
    // GIF depths 2–3 are stored at 4 bits and 5–7 at 8 bits, because the bitmap takes only 1, 4 or
    // 8. Any other depth, including 0, raises.
    switch (FItem->BitsPerPixel) {
        case 1: bitCount = 1; break;
        case 2: case 3: case 4: bitCount = 4; break;
        case 5: case 6: case 7: case 8: bitCount = 8; break;
        default: throw EInvalidGraphicOperation(SGIFColorCount);
    }
    bitmap->Allocate(FItem->Width, FItem->Height, bitCount);
    // Colour-table RGB is packed as 0x00RRGGBB. Palette slots beyond the table, such as slots 8–15
    // for a 3-bit table, get 0x80808080.
    for (size_t i = 0; i < bitmap->Palette.size(); ++i) {
        if (static_cast<int>(i) < FItem->ColorTable.Count) {
            const uint8_t* c = FItem->ColorTable.Colors[i];
            bitmap->Palette[i] = (uint32_t{c[0]} << 16) | (uint32_t{c[1]} << 8) | c[2];
        } else {
            bitmap->Palette[i] = 0x80808080;
        }
    }
    // If Decode raises, the new bitmap is discarded and FBitmap keeps its previous value.
    bool damaged = Decode(*bitmap);
    FBitmap = std::move(bitmap);
    // Damage found by Read or any Decode stays recorded.
    FDamaged = FDamaged || damaged;
    return *FBitmap;
}

bool TGIFFrame::Decode(TDIBits& bits) {
    // Progress reports stage 0 at the start, stage 1 after each code with the percentage of bytes
    // consumed, and stage 2 at the end with either 100 or the error message.
    const TGIFProgressEvent& progress = FOwner->OnProgress;
    const TMemoryStream& stream = *FItem->ImageData;
    const uint8_t* data = stream.Memory();
    const size_t size = static_cast<size_t>(const_cast<TMemoryStream&>(stream).Size());
    bool damaged = false;
    if (progress) progress(0, 0, std::string());
    try {
        if (size < 1) throw EReadError(SStreamRead);
        int m = data[0];
        // When damage is allowed, code sizes outside 2..9 are clamped. For example, 12 becomes 9.
        if (m < 2 || m > 9) {
            if (!AllowDamagedGIF) throw EInvalidGraphicOperation(SGIFCodeSize);
            damaged = true;
            m = std::clamp(m, 2, 9);
        }
        // For m = 8, clear is 256, end is 257, the first table entry is 258, and codes start 9
        // bits wide with limit 512.
        const int clear = 1 << m, end = clear + 1, firstFree = clear + 2;
        // Codes up to this mask are literal pixels; larger ones index the string table. A depth of
        // 4 gives 15.
        const int pixelMask = (1 << FItem->BitsPerPixel) - 1;
        int codeSize = m + 1, limit = 1 << (m + 1), readMask = limit - 1;
        int nextFree = firstFree;
        bool tableFull = false;

        // prefix and suffix form the string table, whose 4096 entries match the 12-bit code limit.
        // stack collects a string in reverse while its prefix chain is unwound.
        std::vector<uint16_t> prefix(4096, 0), suffix(4096, 0), stack(4097, 0);
        size_t sp = 0;
        TCodeReader reader(data, size, 1);
        TPixelWriter out(bits, FInterlaced);
        int oldCode = 0, firstChar = 0;
        bool stopped = false;

        // A stream that does not start with a clear code decodes as if it had one in front; so
        // one that starts with the end code fails like a clear code followed by the end code.
        int code = reader.Read(codeSize, readMask);
        // A first code other than clear is treated as a literal that starts the first string.
        if (code != clear && code != TCodeReader::EndOfData) {
            oldCode = code;
            firstChar = code & pixelMask;
            out.Put(firstChar);
            code = reader.Read(codeSize, readMask);
        }
        // Decoding stops at the end code, at the end of the data, or once every pixel has been
        // written.
        while (code != end && code != TCodeReader::EndOfData && !out.Done()) {
            // A clear code restores the starting width, empties the table, and makes the next code
            // a literal.
            if (code == clear) {
                codeSize = m + 1;
                limit = 1 << (m + 1);
                readMask = limit - 1;
                nextFree = firstFree;
                tableFull = false;
                code = reader.Read(codeSize, readMask);
                if (code == TCodeReader::EndOfData) break;
                oldCode = code;
                firstChar = code & pixelMask;
                out.Put(firstChar);
            } else {
                const int incoming = code;
                // More than 4096 pushes means the chains form a loop or are corrupt. This raises,
                // or marks the frame damaged and stops decoding.
                auto push = [&](int v) {
                    if (sp > 4096) {
                        if (!AllowDamagedGIF) throw EInvalidGraphicOperation(SGIFBadData);
                        damaged = stopped = true;
                        return false;
                    }
                    stack[sp++] = static_cast<uint16_t>(v);
                    return true;
                };
                // A code not yet in the table stands for oldCode's string followed by its own
                // first character. That character is pushed first because the stack is emitted in
                // reverse.
                if (code >= nextFree) {
                    if (!push(firstChar)) break;
                    code = oldCode;
                }
                // The prefix chain is followed, pushing suffixes, until only a literal pixel
                // remains.
                while (code > pixelMask) {
                    if (!push(suffix[static_cast<size_t>(code)])) break;
                    code = prefix[static_cast<size_t>(code)];
                }
                if (stopped) break;
                firstChar = code & pixelMask;
                if (!push(firstChar)) break;
                while (sp > 0) out.Put(stack[--sp]);
                // Each code adds oldCode's string plus the current first character. For example,
                // with m = 2 codes start 3 bits wide with limit 8, and adding entry 7 widens them
                // to 4 bits. At 12 bits the table stops growing until the next clear.
                if (!tableFull) {
                    prefix[static_cast<size_t>(nextFree)] = static_cast<uint16_t>(oldCode);
                    suffix[static_cast<size_t>(nextFree)] = static_cast<uint16_t>(firstChar);
                    ++nextFree;
                    if (nextFree >= limit) {
                        if (codeSize < 12) {
                            ++codeSize;
                            limit *= 2;
                            readMask = limit - 1;
                        } else {
                            tableFull = true;
                        }
                    }
                }
                // The code as read is kept, not the substitute used for a not-yet-defined code.
                oldCode = incoming;
            }
            code = reader.Read(codeSize, readMask);
            if (progress) progress(1, static_cast<int>(static_cast<double>(reader.Position()) / size * 100), std::string());
        }
        // Running out of data before all pixels are written raises, even when damage is allowed.
        // An end code before the pixels are filled leaves the rest at zero.
        if (code == TCodeReader::EndOfData && !stopped && !out.Done()) throw EInvalidGraphicOperation(SStreamRead);
    } catch (const Exception& e) {
        // Only Exception-derived errors are reported through progress before being rethrown.
        if (progress) progress(2, 0, e.Message());
        throw;
    }
    if (progress) progress(2, 100, std::string());
    return damaged;
}

int TGIFFrame::Width() {
    // With no decoded bitmap and no stored data this returns 0 without decoding. Otherwise it may
    // decode the frame.
    if (!FBitmap && !(FItem && FItem->ImageData && FItem->ImageData->Size() > 0)) return 0;
    return Bitmap().Width;
}

int TGIFFrame::Height() {
    if (!FBitmap && !(FItem && FItem->ImageData && FItem->ImageData->Size() > 0)) return 0;
    return Bitmap().Height;
}

std::vector<std::string> TGIFFrame::Comment() const {
    std::vector<std::string> lines;
    if (!FExtensions) return lines;
    // Only the last comment extension of the frame is used, and its lines keep their order.
    for (auto it = FExtensions->rbegin(); it != FExtensions->rend(); ++it) {
        if ((*it)->Kind() != gekComment) continue;
        if (const TStringList* data = (*it)->Data())
            for (int i = 0; i < data->Count(); ++i) lines.push_back(data->Strings(i));
        break;
    }
    return lines;
}

void TGIFFrame::CopyFrom(const TGIFFrame& source) {
    // The item is shared with the source, while the decoded bitmap is deep-copied. The owner stays
    // this frame's own.
    FItem = source.FItem;
    if (source.FBitmap) FBitmap = std::make_unique<TDIBits>(*source.FBitmap);
    FLeft = source.FLeft;
    FTop = source.FTop;
    FInterlaced = source.FInterlaced;
    FDamaged = source.FDamaged;
    FGrayscale = source.FGrayscale;
    FTransparentColor = source.FTransparentColor;
    FDelay = source.FDelay;
    FDisposal = source.FDisposal;
    FLocalColorTable = source.FLocalColorTable;
    // Only the comments travel with a copied frame.
    if (source.FExtensions) {
        for (const auto& e : *source.FExtensions) {
            if (e->Kind() != gekComment) continue;
            auto copy = std::make_unique<TExtension>(gekComment);
            if (e->Data()) copy->EnsureData().Assign(*e->Data());
            if (!FExtensions) FExtensions = std::make_unique<ExtensionList>();
            FExtensions->push_back(std::move(copy));
        }
    }
}

// ---------------------------------------------------------------------------------------------

TGIFImage::TGIFImage() { Reset(); }

// OnChange is cleared so destruction never calls back into the listener.
TGIFImage::~TGIFImage() { OnChange = nullptr; }

void TGIFImage::Reset() {
    // A fresh shared block is made so images that shared the old one through Assign are untouched.
    FData = std::make_shared<TGIFData>();
    FFrames.clear();
    FDamaged = false;
    FCurrentIndex = -1;
    FBackgroundColor = clNone;
    FRepeatCount = 1;
    FLooping = false;
    FVersion = 0;
    FScreenWidth = FScreenHeight = 0;
}

void TGIFImage::Changed() {
    if (OnChange) OnChange(*this);
}

void TGIFImage::LoadFromStream(TStream& stream) {
    // Everything from the current position to the end of the stream is read.
    int64_t count = stream.Size() - stream.Position();
    std::vector<uint8_t> bytes(static_cast<size_t>(std::max<int64_t>(count, 0)));
    if (!bytes.empty()) stream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    ReadBytes(bytes.data(), bytes.size(), true);
}

void TGIFImage::LoadFromFile(const std::string& fileName) {
    TFileStream stream(fileName, fmOpenRead);
    LoadFromStream(stream);
}

void TGIFImage::ReadData(TStream& stream) {
    uint8_t n[4];
    stream.ReadBuffer(n, 4);
    // This format is a 4-byte little-endian length followed by that many GIF bytes.
    uint32_t count = n[0] | (n[1] << 8) | (n[2] << 16) | (uint32_t{n[3]} << 24);
    std::vector<uint8_t> bytes(count);
    if (count) stream.ReadBuffer(bytes.data(), count);
    ReadBytes(bytes.data(), bytes.size(), true);
}

void TGIFImage::ReadExtension(const uint8_t* data, size_t size, size_t& pos, std::unique_ptr<TExtension>& out) {
    TByteCursor in{data, size, pos};
    uint8_t label = 0;
    in.Read(&label, 1);
    size_t fixed = 0;
    bool subBlocks = true;
    switch (label) {
        // The fixed sizes include the leading block-size byte. For graphic control they also take
        // the zero terminator, so no sub-blocks are read for it.
        case 0xF9: out = std::make_unique<TExtension>(gekGraphicControl); fixed = 6; subBlocks = false; break;
        case 0xFE: out = std::make_unique<TExtension>(gekComment); break;
        case 0x01: out = std::make_unique<TExtension>(gekPlainText); fixed = 13; break;
        case 0xFF: out = std::make_unique<TExtension>(gekApplication); fixed = 12; break;
        // An unknown label raises whatever AllowDamagedGIF says.
        default: throw EInvalidGraphicOperation(Format(SGIFUndefinedExtension, label));
    }
    in.Read(out->FixedBlock(), fixed);
    if (!subBlocks) return;
    // Each sub-block becomes one line of Data. A last block cut short keeps only the bytes
    // present.
    while (in.Remaining() > 0) {
        size_t length = data[in.Pos++];
        if (length == 0) break;
        std::string block(std::min(length, in.Remaining()), '\0');
        in.Read(block.data(), block.size());
        out->EnsureData().Add(block);
    }
}

void TGIFImage::CheckLoopExtension(const TExtension& e) {
    const TStringList* data = e.Data();
    if (!data || data->Count() < 1) return;
    // The first fixed byte gives the identifier length, capped at 11, and that many bytes are
    // compared. The first data block must start with 1 and is followed by a little-endian count
    // capped at 30000. For example, 1, 0x10, 0x00 gives 16.
    size_t idLength = std::min<size_t>(e.FixedBlock()[0], 11);
    const uint8_t* id = e.FixedBlock() + 1;
    bool known = std::memcmp(id, "NETSCAPE2.0", idLength) == 0 || std::memcmp(id, "ANIMEXTS1.0", idLength) == 0;
    const std::string& first = data->Strings(0);
    if (!known || first.size() < 3 || first[0] != 1) return;
    FLooping = true;
    int count = static_cast<uint8_t>(first[1]) + 256 * static_cast<uint8_t>(first[2]);
    FRepeatCount = static_cast<uint16_t>(std::min(count, 30000));
}

void TGIFImage::ReadBytes(const uint8_t* data, size_t size, bool buildFirstBitmap) {
    // The image is emptied first. If parsing then raises, the frames read so far stay.
    Reset();
    if (size > 0) {
        size_t pos = 0;
        TByteCursor in{data, size, pos};
        uint8_t sig[6] = {};
        in.Read(sig, 3);
        // The signature is checked without case; "87a" sets version 1 and "89a" sets version 2.
        if (!SameBytesNoCase(sig, "GIF", 3)) throw EInvalidGraphicOperation(SGIFUnknownVersion);
        in.Read(sig + 3, 3);
        if (SameBytesNoCase(sig + 3, "87a", 3)) FVersion = 1;
        else if (SameBytesNoCase(sig + 3, "89a", 3)) FVersion = 2;
        else throw EInvalidGraphicOperation(SGIFUnknownVersion);

        uint8_t lsd[7] = {};
        in.Read(lsd, 7);
        // The size is checked before it is narrowed into the 16-bit fields.
        const int screenWidth = lsd[0] | (lsd[1] << 8), screenHeight = lsd[2] | (lsd[3] << 8);
        // The animation is composed on the logical screen: one too large to compose is refused now.
        if (int64_t{screenWidth} * screenHeight > GIFMaxFramePixels)
            throw EInvalidGraphicOperation(Format(SGIFScreenTooLarge, screenWidth, screenHeight));
        FScreenWidth = static_cast<uint16_t>(screenWidth);
        FScreenHeight = static_cast<uint16_t>(screenHeight);
        FData->AspectRatio = lsd[6];
        // The low three bits of the packed byte give the global depth. Bit 0x80 says a global
        // table follows. A background index outside the table leaves clNone.
        FData->BitsPerPixel = static_cast<uint8_t>((lsd[4] & 7) + 1);
        FData->ColorResolution = static_cast<uint8_t>(((lsd[4] >> 4) & 7) + 1);
        if (lsd[4] & 0x80) {
            FData->ColorTable.Count = 1 << FData->BitsPerPixel;
            in.Read(FData->ColorTable.Colors, static_cast<size_t>(FData->ColorTable.Count) * 3);
            if (lsd[5] < FData->ColorTable.Count) FBackgroundColor = FData->ColorTable.Color(lsd[5]);
        }

        // ch selects the next block: '!' is an extension, ',' an image, and ';' or 0 ends parsing.
        // A missing byte reads as 0.
        int ch = in.ReadByte();
        if (ch < 0) ch = 0;
        while (ch != 0 && ch != ';' && in.Remaining() > 0) {
            std::unique_ptr<TGIFFrame::ExtensionList> run;
            while (ch == '!') {
                std::unique_ptr<TExtension> e;
                ReadExtension(data, size, pos, e);
                switch (e->Kind()) {
                    // A plain-text extension discards the run collected so far. Application
                    // extensions are only checked for looping and are not kept.
                    case gekPlainText: run.reset(); break;
                    case gekApplication: CheckLoopExtension(*e); break;
                    default:
                        if (!run) run = std::make_unique<TGIFFrame::ExtensionList>();
                        run->push_back(std::move(e));
                        break;
                }
                // Running out of data acts as a trailer.
                ch = in.Remaining() == 0 ? ';' : in.ReadByte();
            }
            if (ch == ',') {
                auto frame = std::make_unique<TGIFFrame>(this);
                // A global table's count must be a power of two from 2 to 256, and it sets the
                // frame's starting depth.
                if (FData->ColorTable.Count != 0) {
                    int bits = BitsForCount(FData->ColorTable.Count);
                    if (bits == 0) throw EInvalidGraphicOperation(SGIFColorCount);
                    frame->FItem = std::make_shared<TGIFItem>();
                    frame->FItem->BitsPerPixel = static_cast<uint8_t>(bits);
                }
                frame->FExtensions = std::move(run);
                frame->Read(data, size, pos, *FData);
                FFrames.push_back(std::move(frame));
                if (in.Remaining() == 0) {
                    ch = ';';
                } else {
                    ch = in.ReadByte();
                    while (ch == 0 && in.Remaining() > 0) ch = in.ReadByte();
                    if (ch != '!' && ch != ',' && ch != ';') ch = 0;
                }
            } else if (FData->Comment.Count() == 0 && run && !run->empty()) {
                for (const auto& e : *run) {
                    if (e->Kind() != gekComment || !e->Data()) continue;
                    for (int i = 0; i < e->Data()->Count(); ++i) {
                        if (FData->Comment.Count() > 0 && i == 0) FData->Comment.Add("\r\n\r\n");
                        FData->Comment.Add(e->Data()->Strings(i));
                    }
                }
                run.reset();
            } else if (ch != 0 && ch != ';') {
                // An unexpected block byte where an image or extension was due raises.
                throw EInvalidGraphicOperation(SStreamRead);
            }
        }

        if (!FFrames.empty()) {
            FCurrentIndex = 0;
            if (buildFirstBitmap) {
                try {
                    // The first frame is decoded now so a bad banner fails at load. The failing
                    // frame is removed before rethrowing.
                    FFrames[0]->Bitmap();
                } catch (...) {
                    FFrames.erase(FFrames.begin());
                    FCurrentIndex = FFrames.empty() ? -1 : 0;
                    throw;
                }
            }
        }
    }
    // The palette flag and OnChange fire after every successful load, empty input included.
    FPaletteModified = true;
    Changed();
}

void TGIFImage::Assign(const TGIFImage* source) {
    if (source == this) return;
    if (!source) {
        Reset();
        Changed();
        return;
    }
    // Header data is shared with the source. Frames are copied through CopyFrom and owned by this
    // image; a null source just empties the image.
    FData = source->FData;
    FFrames.clear();
    for (const auto& f : source->FFrames) {
        auto frame = std::make_unique<TGIFFrame>(this);
        frame->CopyFrom(*f);
        FFrames.push_back(std::move(frame));
    }
    FVersion = source->FVersion;
    FBackgroundColor = source->FBackgroundColor;
    FRepeatCount = source->FRepeatCount;
    FLooping = source->FLooping;
    FDamaged = source->FDamaged;
    FScreenWidth = source->FScreenWidth;
    FScreenHeight = source->FScreenHeight;
    FCurrentIndex = source->FCurrentIndex;
    Changed();
}

bool TGIFImage::Empty() const {
    if (FFrames.empty()) return true;
    // Emptiness is judged on the current frame, or on frame 0 when no frame is current.
    const TGIFFrame& f = *FFrames[static_cast<size_t>(std::max(FCurrentIndex, 0))];
    if (f.FBitmap) return false;
    return !(f.FItem && f.FItem->ImageData && f.FItem->ImageData->Size() > 0);
}

TGIFFrame& TGIFImage::Frame(int index) const {
    if (index < 0 || index >= FrameCount()) throw EListError(Format("List index out of bounds (%d)", index));
    return *FFrames[static_cast<size_t>(index)];
}

int TGIFImage::Width() const {
    if (FFrames.empty() || FCurrentIndex < 0 || FCurrentIndex >= FrameCount()) return 0;
    // This is the current frame's bitmap size, decoding it if needed, not the logical screen size.
    return FFrames[static_cast<size_t>(FCurrentIndex)]->Bitmap().Width;
}

int TGIFImage::Height() const {
    if (FFrames.empty() || FCurrentIndex < 0 || FCurrentIndex >= FrameCount()) return 0;
    return FFrames[static_cast<size_t>(FCurrentIndex)]->Bitmap().Height;
}

// Resizing is not supported; both setters always raise.
void TGIFImage::SetWidth(int) { throw EInvalidGraphicOperation(SGIFResize); }
void TGIFImage::SetHeight(int) { throw EInvalidGraphicOperation(SGIFResize); }

bool TGIFImage::Transparent() const {
    // True only when the flag is set and at least one frame has a transparent colour.
    if (!FTransparentFlag) return false;
    for (const auto& f : FFrames)
        if (f->FTransparentColor != clNone) return true;
    return false;
}

}  // namespace corvelle
