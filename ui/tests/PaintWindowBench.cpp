// One full repaint of the real main window under Wine, with the built-in skin and with none
// (every control on its default look). Prints the median of 20 repaints for each. With an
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
    std::printf("full repaint, built-in skin: %6.2f ms\n", Repaint(*form));
    std::fflush(stdout);
    Hold(hold);
    // The skin data emptied (as a damaged skin file leaves it): every control on its default look.
    form->bsSkinData1->ClearSkin();
    form->ApplySkinDataToControls();
    PumpMessages();
    std::printf("full repaint, no skin:       %6.2f ms\n", Repaint(*form));
    std::fflush(stdout);
    Hold(hold);
    delete form;
    return 0;
}
