// Picture sizes read from the headers of the formats the platform decodes on Windows (bitmap,
// icon, metafile), for the command-line checks that run without the platform.
#pragma once

#include <cstddef>
#include <cstdint>

namespace corvelle {

struct TPictureSize {
    int Width = 0;
    int Height = 0;
};

// Each raises EInvalidGraphic with the platform's message for its format:
// "Bitmap image is not valid", "Icon image is not valid", "Metafile is not valid".
TPictureSize ReadBitmapSize(const uint8_t* data, size_t size);
TPictureSize ReadIconSize(const uint8_t* data, size_t size);
// Placeable Windows metafile or enhanced metafile, in pixels at 96 dots per inch.
TPictureSize ReadMetafileSize(const uint8_t* data, size_t size);

}  // namespace corvelle
