// Decodes a picture with the readers the window uses, without the window: banner-check and
// config-check tell a distributor from it whether Corvelle can show a banner.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "DIBits.h"
#include "FileFormats.h"
#include "GIFImage.h"

namespace corvelle::cli {

struct TPictureCheck {
    std::string ClassName;
    int Width = 0, Height = 0;
    std::unique_ptr<TGIFImage> GIF;  // a GIF picture, read (its frames decode on demand)
    TDIBits JPEGPixels;              // a JPEG picture's pixels, decoded as on first paint
};

// Reads file as a picture of graphicClass; the readers' errors propagate.
TPictureCheck CheckPicture(const std::filesystem::path& file, TGraphicClass graphicClass);

}  // namespace corvelle::cli
