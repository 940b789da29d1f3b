#include "SkinPackage.h"

#include "CompressedStoredSkin.h"

namespace corvelle {

namespace {

int32_t ReadInt32(TStream& s) {
    uint8_t b[4];
    s.ReadBuffer(b, 4);
    return static_cast<int32_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (uint32_t(b[3]) << 24));
}

// A flag byte, then for flag 0 one BMP file image; any other flag means no picture.
void ReadPictureBlock(TStream& s, TbsBitmap& bmp) {
    uint8_t flag;
    s.ReadBuffer(&flag, 1);
    if (flag == 0) bmp.LoadFromStream(s);
    else bmp.Clear();
}

int64_t Pixels(const TbsBitmap& bmp) { return int64_t(bmp.Width()) * bmp.Height(); }

}  // namespace

TbsSkinPackage ReadSkinPackage(TStream& package) {
    TbsSkinPackage p;
    p.Version = ReadInt32(package);
    if (p.Version > kSkinPackageVersion) return p;
    ReadPictureBlock(package, p.Picture);
    ReadPictureBlock(package, p.InActivePicture);
    ReadPictureBlock(package, p.Mask);
    if (p.Version == 2) {
        TbsBitmap legacy;
        ReadPictureBlock(package, legacy);
        ReadPictureBlock(package, legacy);
    }
    int64_t pixels = Pixels(p.Picture) + Pixels(p.InActivePicture) + Pixels(p.Mask);
    const int32_t count = ReadInt32(package);
    for (int32_t i = 0; i < count; ++i) {
        auto bmp = std::make_unique<TbsBitmap>();
        bmp->LoadFromStream(package);
        pixels += Pixels(*bmp);
        if (pixels > kMaxSkinPixels) throw EInvalidGraphic("Skin package pictures hold more than 32 million pixels");
        p.ActivePictures.push_back(std::move(bmp));
    }
    p.Definition.assign(static_cast<size_t>(package.Size() - package.Position()), '\0');
    if (!p.Definition.empty()) package.ReadBuffer(p.Definition.data(), static_cast<int64_t>(p.Definition.size()));
    return p;
}

TbsSkinPackage InflateSkinPackage(TbsCompressedStoredSkin& stored) {
    TMemoryStream package;
    stored.InflateTo(package);
    package.SetPosition(0);
    return ReadSkinPackage(package);
}

}  // namespace corvelle
