// Resize and repaint timings of the real main window under Wine with the skinned frame: one
// resize step (the window grows by 10 pixels each way and everything is painted) near
// 1280 x 1024 and near 753 x 553, and one full repaint of frame and client. Prints medians.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "FMain.h"
#include "TbsSkinForm.h"
#include "WindowTestSupport.h"

using namespace corvelle;
using namespace corvelle::testing;

namespace {

struct TStats {
    double Min, Median, Max;
};

TStats Measure(int runs, const std::function<void(int)>& fn) {
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        const double start = NowMs();
        fn(i);
        t.push_back(NowMs() - start);
    }
    std::sort(t.begin(), t.end());
    return {t.front(), t[t.size() / 2], t.back()};
}

}  // namespace

int main() {
    auto* form = new TfrmMain(Application);
    form->Show();
    PumpMessages();
    // The machine may be shared: the minimum shows the cost itself, the median the typical step.
    std::printf("%-48s %8s %10s %8s\n", "measurement", "min ms", "median ms", "max ms");
    auto steps = [&](const char* what) {
    for (auto [w, h] : {std::pair{1280, 1024}, std::pair{753, 553}}) {
        form->SetBounds(0, 0, w - 10, h - 10);
        PaintNow(form->Handle());
        const TStats s = Measure(30, [&](int i) {
            const int d = i % 2 ? 10 : 0;  // grow and shrink by 10 pixels in turn
            form->SetBounds(0, 0, w - d, h - d);
            PaintNow(form->Handle());
        });
        std::printf("resize step near %4d x %-4d %-20s %8.2f %10.2f %8.2f\n", w, h, what, s.Min, s.Median, s.Max);
    }
    };
    steps("");
    form->SetBounds(0, 0, 753, 553);
    PaintNow(form->Handle());
    const TStats r = Measure(30, [&](int) {
        RedrawWindow(form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        PumpMessages();
    });
    std::printf("full repaint at 753 x 553                        %8.2f %10.2f %8.2f\n", r.Min, r.Median, r.Max);
    // For scale: the same steps with the default frame (no skin pictures, no window shape).
    form->bsSkinForm1->SetSkinData(nullptr);
    steps("(no skin)");
    delete form;
    return 0;
}
