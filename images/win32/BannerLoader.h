// Loads the chosen banner's image file into the banner views: the animated view when the
// configured name names a GIF, else the still view with the format its extension names.
// The file keeps its own name: nothing in the program directory is renamed.
#pragma once

#include <string>

#include "BannerRotation.h"
#include "GIFAnimator.h"
#include "Image.h"

namespace corvelle {

enum class TBannerView { None, Animated, Still };

// None (nothing loaded) when no banner was chosen or its dbimg file does not exist; the
// caller hides the strip then. Decoding errors propagate with the file named in front of
// the reader's message; the views keep what they had.
TBannerView LoadBannerImage(const TBannerRotation& banner, const std::string& programDirectory, TGIFAnimator& gifView,
                            TImage& stillView);

}  // namespace corvelle
