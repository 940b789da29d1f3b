// One full repaint of the real main window under Wine, with the built-in skin and with none
// (every control on its default look). Prints the fastest and the median of 20 repaints. With an
// argument of seconds, each look stays on screen that long (for screenshots).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "FMain.h"
#include "SkinData.h"
#include "WindowTestSupport.h"

using namespace corvelle;
using namespace corvelle::testing;

namespace {

struct TTimes {
    double Fastest, Median;
};

// Milliseconds of invalidating the whole window and painting it through: the fastest of 20
// (the cost itself on a busy machine) and their median.
TTimes Repaint(TfrmMain& form) {
    std::vector<double> t;
    for (int i = 0; i < 20; ++i) {
        PumpMessages();
        const double start = NowMs();
        RedrawWindow(form.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        t.push_back(NowMs() - start);
    }
    std::sort(t.begin(), t.end());
    return {t.front(), t[t.size() / 2]};
}

// Keeps the window painted for the given seconds.
void Hold(int seconds) {
    const double end = NowMs() + seconds * 1000.0;
    while (NowMs() < end) {
        PumpMessages();
        Sleep(20);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int hold = argc > 1 ? atoi(argv[1]) : 0;
    auto* form = new TfrmMain(Application);
    form->Show();
    PumpMessages();
    TTimes skinned = Repaint(*form);
    std::printf("full repaint, built-in skin: fastest %6.2f ms, median %6.2f ms\n", skinned.Fastest, skinned.Median);
    std::fflush(stdout);
    Hold(hold);
    // The skin data emptied (as a damaged skin file leaves it): every control on its default look.
    form->bsSkinData1->ClearSkin();
    form->ApplySkinDataToControls();
    PumpMessages();
    TTimes plain = Repaint(*form);
    std::printf("full repaint, no skin:       fastest %6.2f ms, median %6.2f ms\n", plain.Fastest, plain.Median);
    std::fflush(stdout);
    Hold(hold);
    delete form;
    return 0;
}
