/*
 * Loads an icon by reading the rest of the stream and taking the image size and the first
 * directory entry. That entry's image is turned into a system icon handle, which this object owns
 * and destroys when it is replaced or the object is destroyed.
 */
#include "Icon.h"

#include <algorithm>
#include <vector>

#include "PictureHeaders.h"

namespace corvelle {

TIcon::TIcon() { FTransparent = true; }

TIcon::~TIcon() {
    if (FIcon) ::DestroyIcon(FIcon);
}

void TIcon::LoadFromStream(TStream& stream) {
    const char* const invalid = "Icon image is not valid";
    int64_t count = stream.Size() - stream.Position();
    std::vector<uint8_t> data(static_cast<size_t>(std::max<int64_t>(count, 0)));
    if (!data.empty()) stream.ReadBuffer(data.data(), static_cast<int64_t>(data.size()));
    TPictureSize size = ReadIconSize(data.data(), data.size());
    // First directory entry: bytes in resource at 8, offset at 12 (after the 6-byte header).
    const uint8_t* entry = data.data() + 6;
    uint32_t bytes = entry[8] | (entry[9] << 8) | (entry[10] << 16) | (uint32_t{entry[11]} << 24);
    uint32_t offset = entry[12] | (entry[13] << 8) | (entry[14] << 16) | (uint32_t{entry[15]} << 24);
    // The entry's bytes must lie inside the data. The subtraction runs only after offset ≤ size
    // holds, so it cannot wrap. For example, with 100 bytes, offset 90 and 20 bytes, 20 > 10
    // rejects it.
    if (offset > data.size() || bytes > data.size() - offset || bytes == 0) throw EInvalidGraphic(invalid);
    HICON icon = ::CreateIconFromResourceEx(data.data() + offset, bytes, TRUE, 0x00030000, size.Width, size.Height,
                                            LR_DEFAULTCOLOR);
    if (!icon) throw EInvalidGraphic(invalid);
    // The old handle is destroyed only after the new one exists, so a failed load keeps the
    // previous icon.
    if (FIcon) ::DestroyIcon(FIcon);
    FIcon = icon;
    FWidth = size.Width;
    FHeight = size.Height;
    Changed();
}

void TIcon::Draw(TCanvas& canvas, const RECT& rect) {
    if (!FIcon) return;
    canvas.RequireState();
    ::DrawIconEx(canvas.Handle(), rect.left, rect.top, FIcon, RectWidth(rect), RectHeight(rect), 0, nullptr, DI_NORMAL);
}

}  // namespace corvelle
