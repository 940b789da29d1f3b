// Lists a top-level window and its child windows for the end-to-end test: one line per
// window, "class<TAB>left,top,width,height<TAB>text", the rectangle in screen coordinates.
// Usage: window-probe CAPTION. Exit code 1 when no such window exists.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

void Print(HWND wnd) {
    char cls[128] = {};
    GetClassNameA(wnd, cls, sizeof(cls));
    RECT r{};
    if (GetParent(wnd) == nullptr) {
        // The client area of the top-level window: where its controls are laid out.
        GetClientRect(wnd, &r);
        MapWindowPoints(wnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
    } else {
        GetWindowRect(wnd, &r);
    }
    // WM_GETTEXT works across processes; long texts are cut in the listing only.
    char text[512] = {};
    SendMessageTimeoutA(wnd, WM_GETTEXT, sizeof(text), reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, nullptr);
    for (char* p = text; *p; ++p) {
        if (*p == '\r' || *p == '\n' || *p == '\t') *p = ' ';
    }
    std::printf("%s\t%ld,%ld,%ld,%ld\t%s\n", cls, r.left, r.top, r.right - r.left, r.bottom - r.top, text);
}

BOOL CALLBACK Child(HWND wnd, LPARAM) {
    Print(wnd);
    return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: window-probe CAPTION\n");
        return 2;
    }
    HWND top = FindWindowA(nullptr, argv[1]);
    if (!top) return 1;
    Print(top);
    EnumChildWindows(top, Child, 0);
    return 0;
}
