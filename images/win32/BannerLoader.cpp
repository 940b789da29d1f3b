#include "BannerLoader.h"

#include "Graphic.h"

namespace corvelle {

TBannerView LoadBannerImage(const TBannerRotation& banner, const std::string& programDirectory, TGIFAnimator& gifView,
                            TImage& stillView) {
    if (!BannerStripVisible(banner, programDirectory)) return TBannerView::None;
    const std::string file = BannerImageFileName(programDirectory, banner.BannerNumber);
    if (IsGIFBanner(banner.BannerPath)) {
        TMemoryStream stream = ReadFileShareDenyWrite(file);
        gifView.Image().LoadFromStream(stream);
        return TBannerView::Animated;
    }
    stillView.Picture().LoadFromFileAs(file, ExtractFileName(banner.BannerPath));
    return TBannerView::Still;
}

}  // namespace corvelle
