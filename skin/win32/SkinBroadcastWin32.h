// The Windows side of the skin messages: sends them synchronously to the owner's form window
// and then to every other form window of the process, in the screen's z-order.
#pragma once

#include <windows.h>

#include <functional>

#include "SkinData.h"

namespace corvelle {

class TbsWin32SkinBroadcaster : public TbsSkinBroadcastHook {
public:
    // isForm tells form windows from other top-level windows; by default every visible or
    // hidden top-level window of the process except the system's own (menus, tooltips, IME).
    explicit TbsWin32SkinBroadcaster(std::function<bool(HWND)> isForm = {});
    void Broadcast(TbsSkinData& sender, unsigned message) override;

private:
    std::function<bool(HWND)> FIsForm;
};

// Installs one process-wide broadcaster as the skin data's hook (idempotent).
void InstallWin32SkinBroadcast(std::function<bool(HWND)> isForm = {});

}  // namespace corvelle
