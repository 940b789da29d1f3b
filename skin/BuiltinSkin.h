// Corvelle's own skin, embedded in the program: drawn and packed at build time (skinmake)
// from skins/corvelle/Corvelle.skn, and applied by the main window at start-up.
#pragma once

#include <cstddef>
#include <cstdint>

#include "SkinData.h"

namespace corvelle {

// The compressed package, as the "CompressedData" property holds it.
const uint8_t* BuiltinSkinPackage();
size_t BuiltinSkinPackageSize();

// Fills a stored skin with the built-in package (definition name "Corvelle.skn").
void LoadBuiltinSkin(TbsCompressedStoredSkin& stored);
// Loads the built-in package into stored and applies it to data through its
// CompressedStoredSkin reference, as the main window's bsSkinData1 does.
void ApplyBuiltinSkin(TbsSkinData& data, TbsCompressedStoredSkin& stored);

}  // namespace corvelle
