/*
 * Keeps the process-wide list of picture file extensions and the class descriptor each maps to.
 * Descriptors are static objects compared by address and linked by Parent, so InheritsFrom walks
 * that chain. Remove uses it to drop a class together with its descendants. GraphicClassForFile
 * strips the dot from a file's extension, looks it up in the lazily built registry, and raises
 * when nothing matches.
 */
#include "FileFormats.h"

#include "SysUtils.h"

namespace corvelle {

// Every concrete descriptor below has this one as Parent, so Remove(&GraphicClassGraphic) empties
// the list.
const TGraphicClassInfo GraphicClassGraphic{"TGraphic", nullptr};
const TGraphicClassInfo GraphicClassMetafile{"TMetafile", &GraphicClassGraphic};
const TGraphicClassInfo GraphicClassIcon{"TIcon", &GraphicClassGraphic};
const TGraphicClassInfo GraphicClassBitmap{"TBitmap", &GraphicClassGraphic};
const TGraphicClassInfo GraphicClassJPEG{"TJPEGImage", &GraphicClassGraphic};
const TGraphicClassInfo GraphicClassGIF{"TGIFImage", &GraphicClassGraphic};

bool InheritsFrom(TGraphicClass graphicClass, TGraphicClass ancestor) {
    // The walk includes the class itself. A null graphicClass returns false.
    for (TGraphicClass c = graphicClass; c; c = c->Parent)
        if (c == ancestor) return true;
    return false;
}

TFileFormatsList::TFileFormatsList() {
    Add("wmf", "Metafiles", 0, &GraphicClassMetafile);
    Add("emf", "Enhanced Metafiles", 0, &GraphicClassMetafile);
    Add("ico", "Icons", 0, &GraphicClassIcon);
    Add("bmp", "Bitmaps", 0, &GraphicClassBitmap);
}

void TFileFormatsList::Add(const std::string& extension, const std::string& description, int descResID,
                           TGraphicClass graphicClass) {
    // The extension is stored lower-cased. No duplicate check is made, so a repeated extension
    // adds a second entry.
    FFormats.push_back(TFileFormat{graphicClass, LowerCase(extension), description, descResID});
}

TGraphicClass TFileFormatsList::FindExt(const std::string& extension) const {
    const std::string ext = LowerCase(extension);
    // Searching from the back makes the most recent Add win.
    for (auto it = FFormats.rbegin(); it != FFormats.rend(); ++it)
        if (it->Extension == ext) return it->GraphicClass;
    return nullptr;
}

void TFileFormatsList::Remove(TGraphicClass graphicClass) {
    std::erase_if(FFormats, [&](const TFileFormat& f) { return InheritsFrom(f.GraphicClass, graphicClass); });
}

TFileFormatsList& GetFileFormats() {
    // A function-local static is built on the first call, once, even across threads. JPEG and GIF
    // are appended after the four constructor entries.
    static TFileFormatsList formats = [] {
        TFileFormatsList list;
        list.Add("jpeg", "JPEG Image File", 0, &GraphicClassJPEG);
        list.Add("jpg", "JPEG Image File", 0, &GraphicClassJPEG);
        list.Add("gif", "CompuServe GIF Image", 0, &GraphicClassGIF);
        return list;
    }();
    return formats;
}

TGraphicClass GraphicClassForFile(const std::string& fileName) {
    std::string ext = ExtractFileExt(fileName);
    // ExtractFileExt returns the extension with its dot, which is dropped here. For example,
    // "Logo.JPG" gives "JPG", which FindExt lower-cases and maps to the JPEG class. A name without
    // an extension looks up "" and raises with "(.)".
    if (!ext.empty()) ext.erase(0, 1);
    TGraphicClass graphicClass = GetFileFormats().FindExt(ext);
    if (!graphicClass) throw EInvalidGraphic(Format("Unknown picture file extension (.%s)", ext.c_str()));
    return graphicClass;
}

}  // namespace corvelle
