// The pictures of Corvelle's skins, drawn from code: a flat frame with rounded corners and a
// thin accent line, caption buttons, menu, popup and hint windows, and the control images.
// Each theme gives the same geometry in its own colours.
#pragma once

#include <cstdint>
#include <string>

namespace corvelle::skinart {

struct TTheme {
    const char* Name;
    uint32_t Frame, Outline, Accent, AccentLight, AccentSoft, Client, ClientEdge;
    uint32_t Face, FaceHot, FaceDown, Border, Text, TextDisabled, Glyph, GlyphInactive, Close, Thumb, ThumbHot;
};

// "corvelle" (light, teal accent) or "example" (dark slate, amber accent); null when unknown.
const TTheme* FindTheme(const std::string& name);

// Writes frame.bmp, mask.bmp, captionbuttons.bmp, menu.bmp, popup.bmp, hint.bmp and
// controls.bmp into dir (which ends with a separator).
void DrawSkinPictures(const TTheme& theme, const std::string& dir);

}  // namespace corvelle::skinart
