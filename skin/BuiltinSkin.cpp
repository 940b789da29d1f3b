#include "BuiltinSkin.h"

namespace corvelle {

namespace detail {
extern const unsigned char kBuiltinSkinPackage[];
extern const std::size_t kBuiltinSkinPackageSize;
}  // namespace detail

const uint8_t* BuiltinSkinPackage() { return detail::kBuiltinSkinPackage; }
size_t BuiltinSkinPackageSize() { return detail::kBuiltinSkinPackageSize; }

void LoadBuiltinSkin(TbsCompressedStoredSkin& stored) {
    stored.SetCompressedData(BuiltinSkinPackage(), BuiltinSkinPackageSize());
    stored.FileName = "Corvelle.skn";
    stored.CompressedFileName = "Corvelle.skn";
}

void ApplyBuiltinSkin(TbsSkinData& data, TbsCompressedStoredSkin& stored) {
    LoadBuiltinSkin(stored);
    data.SetCompressedStoredSkin(&stored);
}

}  // namespace corvelle
