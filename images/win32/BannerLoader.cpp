/*
 * Picks the banner view and loads the banner's numbered file from the program directory: a GIF
 * name streams the file into the animator, and any other name gives the still picture the format
 * of the configured extension. Failures carry the file name.
 */
#include "BannerLoader.h"

#include "FailureContext.h"
#include "Graphic.h"

namespace corvelle {

TBannerView LoadBannerImage(const TBannerRotation& banner, const std::string& programDirectory, TGIFAnimator& gifView,
                            TImage& stillView) {
    if (!BannerStripVisible(banner, programDirectory)) return TBannerView::None;
    const std::string file = BannerImageFileName(programDirectory, banner.BannerNumber);
    const std::string name = ExtractFileName(file);
    return WithFailureContext("Cannot load the banner " + name, [&] {
        if (IsGIFBanner(banner.BannerPath)) {
            TMemoryStream stream = ReadFileShareDenyWrite(file);
            gifView.Image().LoadFromStream(stream);
            // The name is set only after a successful load, and the animator uses it in later
            // frame-failure messages.
            gifView.SetSourceName(name);
            return TBannerView::Animated;
        }
        stillView.Picture().LoadFromFileAs(file, ExtractFileName(banner.BannerPath));
        return TBannerView::Still;
    });
}

}  // namespace corvelle
