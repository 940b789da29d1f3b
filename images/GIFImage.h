// GIF picture model and reader (87a and 89a): frames with their raw LZW data, decoded on
// demand into device-independent bitmap bits. Portable: the Win32 picture classes and the
// animator turn TDIBits into bitmaps.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes.h"
#include "DIBits.h"
#include "SysUtils.h"

namespace corvelle {

// Process-wide: damaged frame data is flagged and tolerated instead of raising.
extern bool AllowDamagedGIF;

// Frames larger than this many pixels are refused: a 10-byte header must not be able to
// make the reader allocate gigabytes.
inline constexpr int64_t GIFMaxFramePixels = int64_t{1} << 24;

// A GIF colour table: entry count (0 when absent) and 256 RGB triples in file order.
struct TGIFColorTable {
    int32_t Count = 0;
    uint8_t Colors[256][3] = {};

    // Entry i as a colour 0x00BBGGRR.
    uint32_t Color(int index) const {
        const uint8_t* c = Colors[index & 0xFF];
        return uint32_t{c[0]} | (uint32_t{c[1]} << 8) | (uint32_t{c[2]} << 16);
    }
    void Clear() { *this = TGIFColorTable(); }
};

enum TGIFExtensionKind : uint8_t { gekGraphicControl = 0, gekPlainText = 1, gekApplication = 2, gekComment = 3 };

// One extension block as read: its fixed block (starting with the block-size byte) and its
// data sub-blocks, one string each.
class TExtension : public TObject {
public:
    explicit TExtension(TGIFExtensionKind kind) : FKind(kind) {}

    TGIFExtensionKind Kind() const { return FKind; }
    TStringList* Data() const { return FData.get(); }
    TStringList& EnsureData();
    const uint8_t* FixedBlock() const { return FFixed; }
    uint8_t* FixedBlock() { return FFixed; }

    // Graphic control fields.
    bool HasTransparency() const { return FFixed[1] & 1; }
    int Disposal() const { return (FFixed[1] >> 2) & 7; }
    int DelayHundredths() const { return FFixed[2] | (FFixed[3] << 8); }
    int TransparentIndex() const { return FFixed[4]; }

private:
    TGIFExtensionKind FKind;
    std::unique_ptr<TStringList> FData;
    uint8_t FFixed[13] = {};
};

// Header data shared between images assigned from one another.
struct TGIFData {
    TStringList Comment;
    uint8_t AspectRatio = 0;
    uint8_t BitsPerPixel = 0;
    uint8_t ColorResolution = 0;
    TGIFColorTable ColorTable;
};

// One frame's raw data, shared between copies of the frame.
struct TGIFItem {
    std::unique_ptr<TMemoryStream> ImageData;  // code size byte, sub-blocks, terminator
    int32_t Width = 0;
    int32_t Height = 0;
    uint8_t PackedFields = 0;
    uint8_t BitsPerPixel = 0;  // 0 when no colour table applies
    TGIFColorTable ColorTable;
};

class TGIFImage;

// Progress of a frame decode: stage 0 before, 1 after each code, 2 at the end.
using TGIFProgressEvent = std::function<void(int stage, int percent, const std::string& message)>;

class TGIFFrame : public TObject {
public:
    explicit TGIFFrame(TGIFImage* owner);
    ~TGIFFrame() override;
    TGIFFrame(const TGIFFrame&) = delete;
    TGIFFrame& operator=(const TGIFFrame&) = delete;

    TGIFImage* Owner() const { return FOwner; }
    // This frame alone, decoded on the first request and kept.
    const TDIBits& Bitmap();
    bool HasBitmap() const { return FBitmap != nullptr; }
    // 0 when the frame has neither bitmap nor image data, else the bitmap's size (built).
    int Width();
    int Height();
    // Lines of the last comment extension before the frame.
    std::vector<std::string> Comment() const;

    const std::shared_ptr<TGIFItem>& Item() const { return FItem; }
    const std::vector<std::unique_ptr<TExtension>>* Extensions() const { return FExtensions.get(); }
    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    bool Interlaced() const { return FInterlaced; }
    bool Damaged() const { return FDamaged; }
    bool Grayscale() const { return FGrayscale; }
    uint32_t TransparentColor() const { return FTransparentColor; }
    uint16_t Delay() const { return FDelay; }  // milliseconds
    uint8_t Disposal() const { return FDisposal; }
    bool LocalColorTable() const { return FLocalColorTable; }
    // Size from the image descriptor (logical size when it gave 0); available before decoding.
    int ItemWidth() const { return FItem ? FItem->Width : 0; }
    int ItemHeight() const { return FItem ? FItem->Height : 0; }

private:
    friend class TGIFImage;
    using ExtensionList = std::vector<std::unique_ptr<TExtension>>;

    // Reads the image block after its ',' from data[pos..size).
    void Read(const uint8_t* data, size_t size, size_t& pos, const TGIFData& shared);
    void CopyFrom(const TGIFFrame& source);
    // Runs the LZW decoder into bits; returns whether the data was damaged.
    bool Decode(TDIBits& bits);

    TGIFImage* FOwner;
    std::unique_ptr<TDIBits> FBitmap;
    std::shared_ptr<TGIFItem> FItem;
    std::unique_ptr<ExtensionList> FExtensions;
    int32_t FLeft = 0;
    int32_t FTop = 0;
    bool FInterlaced = false;
    bool FDamaged = false;
    bool FGrayscale = false;
    uint32_t FTransparentColor;
    uint16_t FDelay = 0;
    uint8_t FDisposal = 0;
    bool FLocalColorTable = false;
};

class TGIFImage : public TObject {
public:
    static constexpr uint32_t clNone = 0x1FFFFFFF;

    TGIFImage();
    ~TGIFImage() override;
    TGIFImage(const TGIFImage&) = delete;
    TGIFImage& operator=(const TGIFImage&) = delete;

    // Reads everything from the stream's position to its end; builds frame 0's bitmap.
    void LoadFromStream(TStream& stream);
    void LoadFromFile(const std::string& fileName);
    // Form-storage form: a 32-bit little-endian byte count, then the GIF bytes.
    void ReadData(TStream& stream);
    // The reader alone (steps of a load without building frame 0's bitmap).
    void ReadBytes(const uint8_t* data, size_t size, bool buildFirstBitmap = true);

    // Assign from another image (nullptr resets).
    void Assign(const TGIFImage* source);
    bool Equals(const TGIFImage& other) const { return FData == other.FData; }

    bool Empty() const;
    int FrameCount() const { return static_cast<int>(FFrames.size()); }
    TGIFFrame& Frame(int index) const;
    int CurrentFrameIndex() const { return FCurrentIndex; }
    // Ignored outside -1 .. FrameCount() - 1.
    void SetCurrentFrameIndex(int index) {
        if (index >= -1 && index < FrameCount()) FCurrentIndex = index;
    }
    int LogicalWidth() const { return Empty() ? 0 : FScreenWidth; }
    int LogicalHeight() const { return Empty() ? 0 : FScreenHeight; }
    int ScreenWidth() const { return FScreenWidth; }
    int ScreenHeight() const { return FScreenHeight; }
    int Width() const;
    int Height() const;
    // Setting the size of a GIF is refused.
    [[noreturn]] void SetWidth(int);
    [[noreturn]] void SetHeight(int);
    // The toolkit's per-picture transparent flag (on from construction).
    bool TransparentFlag() const { return FTransparentFlag; }
    void SetTransparentFlag(bool value) { FTransparentFlag = value; }
    // Flag on and at least one frame with a transparent colour.
    bool Transparent() const;
    uint32_t BackgroundColor() const { return FBackgroundColor; }
    bool Looping() const { return FLooping; }
    uint16_t RepeatCount() const { return FRepeatCount; }
    uint8_t Version() const { return FVersion; }  // 0 none, 1 87a, 2 89a
    bool Damaged() const { return FDamaged; }
    const TGIFData& Data() const { return *FData; }
    const TStringList& ImageComment() const { return FData->Comment; }
    bool PaletteModified() const { return FPaletteModified; }
    void SetPaletteModified(bool value) { FPaletteModified = value; }

    std::function<void(TGIFImage&)> OnChange;
    TGIFProgressEvent OnProgress;

private:
    friend class TGIFFrame;
    void Reset();
    void Changed();
    void ReadExtension(const uint8_t* data, size_t size, size_t& pos, std::unique_ptr<TExtension>& out);
    void CheckLoopExtension(const TExtension& extension);

    std::shared_ptr<TGIFData> FData;
    uint8_t FVersion = 0;
    std::vector<std::unique_ptr<TGIFFrame>> FFrames;
    int32_t FCurrentIndex = -1;
    uint16_t FScreenWidth = 0;
    uint16_t FScreenHeight = 0;
    uint32_t FBackgroundColor = clNone;
    bool FLooping = false;
    bool FDamaged = false;
    uint16_t FRepeatCount = 1;
    bool FTransparentFlag = true;
    bool FPaletteModified = false;
};

}  // namespace corvelle
