// Times the open dialog's Execute in a folder of many files, from the call to the window shown
// and painted with its list filled, in each view style, and from Cancel to Execute's return
// (the window off the screen): open-dialog-bench [count] (default 10000) [builtin]. Run under
// Wine.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "BuiltinSkin.h"
#include "Forms.h"
#include "TestFolders.h"
#include "SkinData.h"
#include "TbsOpenDlgForm.h"
#include "TbsSkinOpenDialog.h"

using namespace corvelle;

namespace {

LARGE_INTEGER gStart;
double gShown = 0;
double gFilled = 0;
LARGE_INTEGER gCancelled;
int gItems = 0;

double MsSince(const LARGE_INTEGER& a) {
    LARGE_INTEGER b, freq;
    ::QueryPerformanceCounter(&b);
    ::QueryPerformanceFrequency(&freq);
    return 1000.0 * static_cast<double>(b.QuadPart - a.QuadPart) / static_cast<double>(freq.QuadPart);
}

TbsOpenDlgForm* gForm = nullptr;
// Runs once the modal loop has dispatched what showing the window posted: the window is up
// and painted.
void CALLBACK Shown(HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    ::UpdateWindow(gForm->Handle());
    gShown = MsSince(gStart);
    gItems = gForm->FileListView->ItemCount();
    gForm->SetModalResult(mrCancel);
    ::QueryPerformanceCounter(&gCancelled);
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    const bool skinned = argc > 2 && std::strcmp(argv[2], "builtin") == 0;
    const std::string dir = test::BenchFolder(count);
    TbsSkinData skin;
    TbsCompressedStoredSkin stored;
    if (skinned) ApplyBuiltinSkin(skin, stored);

    TbsSkinOpenDialog dialog(nullptr);
    if (skinned) {
        dialog.SetSkinData(&skin);
        dialog.SetCtrlSkinData(&skin);
    }
    dialog.OnShowForm = [](TbsOpenDlgForm& form) {
        gFilled = MsSince(gStart);
        gForm = &form;
        ::SetTimer(nullptr, 0, 0, &Shown);
    };
    const char* names[] = {"Large icons", "Small icons", "List", "Details"};
    for (TbsFileViewStyle style : {TbsFileViewStyle::vsList, TbsFileViewStyle::vsReport, TbsFileViewStyle::vsIcon,
                                   TbsFileViewStyle::vsSmallIcon}) {
        dialog.SetViewStyle(style);
        for (int run = 0; run < 3; ++run) {
            dialog.SetFileName(dir + "\\");
            ::QueryPerformanceCounter(&gStart);
            dialog.Execute();
            const double closed = MsSince(gCancelled);
            std::printf("%-11s run %d: window up with %d items in %.1f ms (built and filled in %.1f ms; %s), closed in %.1f ms\n",
                        names[static_cast<int>(style)], run, gItems, gShown, gFilled, skinned ? "built-in skin" : "no skin", closed);
        }
    }
    bsForgetSkinData(&skin);
    return 0;
}
