/*
 * Loads enhanced metafiles directly and placeable Windows metafiles by converting them to enhanced
 * form, keeping one enhanced handle that the destructor and each new load release.
 */
#include "Metafile.h"

#include <algorithm>
#include <vector>

#include "PictureHeaders.h"

namespace corvelle {

TMetafile::TMetafile() { FTransparent = true; }

TMetafile::~TMetafile() {
    if (FMetafile) ::DeleteEnhMetaFile(FMetafile);
}

void TMetafile::LoadFromStream(TStream& stream) {
    int64_t count = stream.Size() - stream.Position();
    std::vector<uint8_t> data(static_cast<size_t>(std::max<int64_t>(count, 0)));
    if (!data.empty()) stream.ReadBuffer(data.data(), static_cast<int64_t>(data.size()));
    TPictureSize size = ReadMetafileSize(data.data(), data.size());
    HENHMETAFILE h;
    // A first byte of 1 is taken as an enhanced metafile; anything else is taken as a placeable
    // one.
    if (data[0] == 1) {
        h = ::SetEnhMetaFileBits(static_cast<UINT>(data.size()), data.data());
    } else {
        // Placeable header (22 bytes), then the Windows metafile; its size in HIMETRIC.
        METAFILEPICT pict{};
        pict.mm = MM_ANISOTROPIC;
        // Extents are in hundredths of a millimetre at 96 per inch: a width of 96 gives 2540.
        pict.xExt = size.Width * 2540 / 96;
        pict.yExt = size.Height * 2540 / 96;
        h = ::SetWinMetaFileBits(static_cast<UINT>(data.size() - 22), data.data() + 22, nullptr, &pict);
    }
    if (!h) throw EInvalidGraphic("Metafile is not valid");
    // The old handle is freed only after the new one exists, so a failed load keeps the previous
    // picture.
    if (FMetafile) ::DeleteEnhMetaFile(FMetafile);
    FMetafile = h;
    FWidth = size.Width;
    FHeight = size.Height;
    Changed();
}

void TMetafile::Draw(TCanvas& canvas, const RECT& rect) {
    if (!FMetafile) return;
    canvas.RequireState();
    ::PlayEnhMetaFile(canvas.Handle(), FMetafile, &rect);
}

}  // namespace corvelle
