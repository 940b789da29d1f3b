// One full repaint of the real main window under Wine, with the built-in skin and with none
// (every control on its default look). Prints the median of 20 repaints for each.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "FMain.h"
#include "SkinData.h"
#include "TbsSkinControl.h"
#include "WindowTestSupport.h"

using namespace corvelle;
using namespace corvelle::testing;

namespace {

// Median milliseconds of invalidating the whole window and painting it through.
double Repaint(TfrmMain& form) {
    std::vector<double> t;
    for (int i = 0; i < 20; ++i) {
        PumpMessages();
        const double start = NowMs();
        RedrawWindow(form.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        t.push_back(NowMs() - start);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

}  // namespace

int main() {
    auto* form = new TfrmMain(Application);
    form->Show();
    PumpMessages();
    std::printf("full repaint, built-in skin: %6.2f ms\n", Repaint(*form));
    // Every control forgets the skin data and falls back to its default look.
    bsForgetSkinData(form->bsSkinData1.get());
    PumpMessages();
    std::printf("full repaint, no skin:       %6.2f ms\n", Repaint(*form));
    delete form;
    return 0;
}
