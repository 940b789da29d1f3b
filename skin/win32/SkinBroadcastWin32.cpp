#include "SkinBroadcastWin32.h"

#include <cstring>
#include <memory>
#include <vector>

namespace corvelle {

namespace {

// Top-level windows the system creates for a process; they know nothing of skins and some
// give WM_USER-range numbers meanings of their own.
bool IsSystemWindow(HWND wnd) {
    char name[64] = {};
    GetClassNameA(wnd, name, sizeof name);
    for (const char* cls : {"#32768", "#32769", "#32770", "tooltips_class32", "IME", "MSCTFIME UI", "ComboLBox", "SysShadow"})
        if (std::strcmp(name, cls) == 0) return true;
    return false;
}

struct TCollect {
    DWORD Process;
    std::vector<HWND> Windows;
};

BOOL CALLBACK CollectWindow(HWND wnd, LPARAM param) {
    auto* c = reinterpret_cast<TCollect*>(param);
    DWORD process = 0;
    GetWindowThreadProcessId(wnd, &process);
    if (process == c->Process) c->Windows.push_back(wnd);
    return TRUE;
}

std::unique_ptr<TbsWin32SkinBroadcaster> gBroadcaster;

}  // namespace

TbsWin32SkinBroadcaster::TbsWin32SkinBroadcaster(std::function<bool(HWND)> isForm) : FIsForm(std::move(isForm)) {
    if (!FIsForm) FIsForm = [](HWND wnd) { return !IsSystemWindow(wnd); };
}

void TbsWin32SkinBroadcaster::Broadcast(TbsSkinData& sender, unsigned message) {
    HWND owner = static_cast<HWND>(sender.OwnerWindow);
    const WPARAM wParam = reinterpret_cast<WPARAM>(&sender);
    if (owner && IsWindow(owner)) SendMessageW(owner, message, wParam, 1000);
    // Collect first: a receiver may create or destroy windows while it handles the message.
    TCollect collect{GetCurrentProcessId(), {}};
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&collect));
    for (HWND wnd : collect.Windows)
        if (wnd != owner && IsWindow(wnd) && FIsForm(wnd)) SendMessageW(wnd, message, wParam, 1000);
}

void InstallWin32SkinBroadcast(std::function<bool(HWND)> isForm) {
    if (!gBroadcaster || isForm) gBroadcaster = std::make_unique<TbsWin32SkinBroadcaster>(std::move(isForm));
    SetSkinBroadcastHook(gBroadcaster.get());
}

}  // namespace corvelle
