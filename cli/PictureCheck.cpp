#include "PictureCheck.h"

#include <vector>

#include "Classes.h"
#include "JPEGDecoder.h"
#include "PictureHeaders.h"

namespace corvelle::cli {

namespace {

std::vector<uint8_t> ReadAll(const std::string& fileName) {
    TFileStream stream(fileName, fmOpenRead);
    std::vector<uint8_t> bytes(static_cast<size_t>(stream.Size()));
    if (!bytes.empty()) stream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    return bytes;
}

}  // namespace

TPictureCheck CheckPicture(const std::string& file, TGraphicClass graphicClass) {
    TPictureCheck check;
    check.ClassName = graphicClass->ClassName;
    const std::vector<uint8_t> bytes = ReadAll(file);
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
