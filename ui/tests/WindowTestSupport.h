// Helpers for driving the real main window in-process: messages in, state and pixels out.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace corvelle {

class TControl;
class TWinControl;
class TCustomRichEdit;

namespace testing {

// Dispatches every pending message of this thread.
void PumpMessages();
// Paints the window and all its children now, then dispatches what that posted.
void PaintNow(HWND wnd);
// A monotonic clock in milliseconds, for the benchmarks.
double NowMs();
// A left click in the middle of a control, sent as the mouse messages a user's click gives.
void ClickControl(TControl& control);
// Types text into a window as WM_CHAR messages (CR LF is typed as one Enter).
void TypeText(TWinControl& control, const std::string& text);
// Replaces the clipboard's content: each format with its data (a NUL is added).
void PutOnClipboard(HWND owner, const std::vector<std::pair<UINT, std::string>>& formats);
// Puts text on the clipboard and sends WM_PASTE.
void PasteText(TWinControl& control, const std::string& text);

// Character format of one character of a rich edit.
struct TCharFormat {
    char Char = 0;
    bool Bold = false;
    uint32_t TextColor = 0;
    uint32_t BackColor = 0;
    bool operator==(const TCharFormat&) const = default;
};
// The format of every character of the pane's text.
std::vector<TCharFormat> CharFormats(TCustomRichEdit& edit);

// A generated article of about `words` words from a small vocabulary, in sentences and
// paragraphs; seed makes it repeatable.
std::string GenerateArticle(int words, uint32_t seed);
// Article 2 for a benchmark: about a third copied from article 1 in passages, the rest new.
std::string DeriveArticle(const std::string& article1, int words, uint32_t seed);

// Pixels of a window's client area as the screen shows it (0x00RRGGBB).
struct TCapture {
    int Width = 0, Height = 0;
    std::vector<uint32_t> Pixels;
    int Count(uint32_t rgb) const;
};
TCapture CaptureClient(HWND wnd);

}  // namespace testing
}  // namespace corvelle
