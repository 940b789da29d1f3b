// Lists a folder of many files the way the open dialog does and prints the time it took:
// shell-list-bench [count] (default 10000). Run under Wine.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Forms.h"
#include "TestFolders.h"
#include "TbsSkinFileListView.h"

using namespace corvelle;

int main(int argc, char** argv) {
    int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    const std::string dir = test::BenchFolder(count);
    TForm form(nullptr);
    form.SetBounds(0, 0, 600, 400);
    auto* list = new TbsSkinFileListView(&form);
    list->SetParent(&form);
    list->SetAlign(TAlign::alClient);
    form.Show();
    LARGE_INTEGER freq;
    ::QueryPerformanceFrequency(&freq);
    auto since = [&](const LARGE_INTEGER& a) {
        LARGE_INTEGER b;
        ::QueryPerformanceCounter(&b);
        return 1000.0 * static_cast<double>(b.QuadPart - a.QuadPart) / static_cast<double>(freq.QuadPart);
    };
    {
        // Reading the shell folder alone, without the list.
        LARGE_INTEGER a;
        ::QueryPerformanceCounter(&a);
        TShellFolder folder;
        std::vector<TShellEntry> entries;
        bool ok = folder.Open(TShellItem::FromPath(dir)) && folder.Enumerate(entries);
        std::printf("shell folder read: %s %d entries in %.1f ms\n", ok ? "ok" : "FAILED", static_cast<int>(entries.size()),
                    since(a));
    }
    const char* names[] = {"Large icons", "Small icons", "List", "Details"};
    for (TbsFileViewStyle style : {TbsFileViewStyle::vsList, TbsFileViewStyle::vsReport, TbsFileViewStyle::vsIcon,
                                   TbsFileViewStyle::vsSmallIcon}) {
        list->SetViewStyle(style);
        for (int run = 0; run < 3; ++run) {
            LARGE_INTEGER a;
            ::QueryPerformanceCounter(&a);
            bool ok = list->OpenPath(dir);
            double read = since(a);
            form.Update();  // the first screen of rows, with their icons, is part of listing
            std::printf("%-11s run %d: %s %d items in %.1f ms (%.1f ms before painting)\n", names[static_cast<int>(style)],
                        run, ok ? "listed" : "FAILED", list->ItemCount(), since(a), read);
        }
    }
    return 0;
}
