/*
 * Wraps the Win32 clipboard for CF_TEXT, and the system beep. Both clipboard accessors open the
 * clipboard through a short retry loop and close it before returning. SetClipboardText fills its
 * moveable global block before opening, so the clipboard is held only for the swap. Beeps are
 * counted in an atomic so that tests can check a refused key.
 */
#include "Clipbrd.h"

#include <windows.h>

#include <atomic>
#include <cstring>

namespace corvelle {

namespace {
// Another program may hold the clipboard for a moment: retry briefly before giving up.
bool OpenClipboardRetrying() {
    // Ten tries, 10 ms apart, give up after about a tenth of a second.
    for (int i = 0; i < 10; ++i) {
        if (::OpenClipboard(nullptr)) return true;
        ::Sleep(10);
    }
    return false;
}

std::atomic<unsigned> gBeeps{0};
}  // namespace

std::string ClipboardText() {
    if (!OpenClipboardRetrying()) return {};
    std::string text;
    if (HANDLE h = ::GetClipboardData(CF_TEXT)) {
        if (const char* p = static_cast<const char*>(::GlobalLock(h))) {
            // strnlen bounded by the block size keeps the copy inside the block even if its text
            // lacks a terminator.
            text.assign(p, strnlen(p, ::GlobalSize(h)));
            ::GlobalUnlock(h);
        }
    }
    ::CloseClipboard();
    return text;
}

bool SetClipboardText(const std::string& text) {
    HGLOBAL mem = ::GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (!mem) return false;
    char* p = static_cast<char*>(::GlobalLock(mem));
    // size + 1 copies the terminator as well, which CF_TEXT data carries.
    std::memcpy(p, text.c_str(), text.size() + 1);
    ::GlobalUnlock(mem);
    if (!OpenClipboardRetrying()) {
        ::GlobalFree(mem);
        return false;
    }
    ::EmptyClipboard();
    bool ok = ::SetClipboardData(CF_TEXT, mem) != nullptr;
    if (!ok) ::GlobalFree(mem);  // ownership passes to the system only on success
    ::CloseClipboard();
    return ok;
}

bool ClipboardHasText() { return ::IsClipboardFormatAvailable(CF_TEXT) != FALSE; }

void Beep() {
    ++gBeeps;
    ::MessageBeep(MB_OK);
}

unsigned BeepCount() { return gBeeps.load(); }

}  // namespace corvelle
