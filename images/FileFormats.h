// The process-wide registry of picture file formats: which picture class reads files with a
// given extension. Portable: classes are named by descriptors; the Win32 picture holder maps
// them to the picture classes it creates.
#pragma once

#include <string>
#include <vector>

namespace corvelle {

// A picture class as the registry knows it; Parent gives the derivation for unregistering.
struct TGraphicClassInfo {
    const char* ClassName;
    const TGraphicClassInfo* Parent;
};
using TGraphicClass = const TGraphicClassInfo*;

extern const TGraphicClassInfo GraphicClassGraphic;   // TGraphic
extern const TGraphicClassInfo GraphicClassMetafile;  // TMetafile
extern const TGraphicClassInfo GraphicClassIcon;      // TIcon
extern const TGraphicClassInfo GraphicClassBitmap;    // TBitmap
extern const TGraphicClassInfo GraphicClassJPEG;      // TJPEGImage
extern const TGraphicClassInfo GraphicClassGIF;       // TGIFImage

bool InheritsFrom(TGraphicClass graphicClass, TGraphicClass ancestor);

struct TFileFormat {
    TGraphicClass GraphicClass;
    std::string Extension;  // without the dot, lower case
    std::string Description;
    int DescResID = 0;
};

class TFileFormatsList {
public:
    // Starts with the formats the platform reads: wmf, emf, ico, bmp.
    TFileFormatsList();

    void Add(const std::string& extension, const std::string& description, int descResID, TGraphicClass graphicClass);
    // Last registration wins; nullptr when no entry has the extension.
    TGraphicClass FindExt(const std::string& extension) const;
    // Removes every entry of the class or a class derived from it.
    void Remove(TGraphicClass graphicClass);

    int Count() const { return static_cast<int>(FFormats.size()); }
    const TFileFormat& Items(int index) const { return FFormats.at(static_cast<size_t>(index)); }

private:
    std::vector<TFileFormat> FFormats;
};

// The registry, created on first use together with the JPEG ("jpeg", "jpg") and GIF ("gif")
// registrations that those picture classes make at start-up.
TFileFormatsList& GetFileFormats();

// The picture class for a file name, by the extension after the last '.' of the name part.
// Raises EInvalidGraphic "Unknown picture file extension (.%s)" with the extension as written.
TGraphicClass GraphicClassForFile(const std::string& fileName);

}  // namespace corvelle
