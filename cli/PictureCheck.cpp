/*
 * Loads a picture file whole and reads it with the reader that matches graphicClass, recording the
 * class name and the picture size. A GIF keeps the read image, a JPEG gets its pixels decoded and
 * its size from the header, and the remaining classes have only their size read. Reader exceptions
 * reach the caller.
 */
#include "PictureCheck.h"

#include <vector>

#include "PathFiles.h"
#include "JPEGDecoder.h"
#include "PictureHeaders.h"

namespace corvelle::cli {

TPictureCheck CheckPicture(const std::filesystem::path& file, TGraphicClass graphicClass) {
    TPictureCheck check;
    check.ClassName = graphicClass->ClassName;
    const std::string text = ReadFileBytes(file);
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    // Classes are told apart by address, so graphicClass must point at one of the GraphicClass
    // objects. Any class that is not GIF, JPEG, bitmap or icon is read as a metafile.
    if (graphicClass == &GraphicClassGIF) {
        check.GIF = std::make_unique<TGIFImage>();
        check.GIF->ReadBytes(bytes.data(), bytes.size());
        check.Width = check.GIF->Width();
        check.Height = check.GIF->Height();
    } else if (graphicClass == &GraphicClassJPEG) {
        const TJPEGHeader header = ReadJPEGHeader(bytes.data(), bytes.size());
        check.JPEGPixels = DecodeJPEG(bytes.data(), bytes.size());
        check.Width = header.Width;
        check.Height = header.Height;
    } else {
        const TPictureSize size = graphicClass == &GraphicClassBitmap ? ReadBitmapSize(bytes.data(), bytes.size())
                                  : graphicClass == &GraphicClassIcon ? ReadIconSize(bytes.data(), bytes.size())
                                                                      : ReadMetafileSize(bytes.data(), bytes.size());
        check.Width = size.Width;
        check.Height = size.Height;
    }
    return check;
}

}  // namespace corvelle::cli
