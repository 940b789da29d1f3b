/*
 * Implements the in-process test helpers. Input goes in as window messages sent straight to
 * control handles, and each helper then calls PumpMessages so that whatever the handlers posted is
 * dispatched before the caller looks at state. Rich-edit formatting is read back one character at
 * a time by moving the selection, which is restored at the end. Screen pixels are copied into a
 * top-down 32-bit DIB. The two article generators use a seeded Mersenne Twister, so a given seed
 * repeats the same text, and DeriveArticle builds its new passages by calling GenerateArticle.
 */
#include "WindowTestSupport.h"

#include <richedit.h>

#include <algorithm>
#include <random>

#include "ComCtrls.h"
#include "Controls.h"
#include "Forms.h"

namespace corvelle::testing {

void PumpMessages() {
    Application->ProcessMessages();
}

void PaintNow(HWND wnd) {
    // RDW_UPDATENOW without RDW_INVALIDATE paints only regions that are already invalid, so this
    // flushes pending paints rather than forcing a full repaint.
    RedrawWindow(wnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpMessages();
}

double NowMs() {
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    // The frequency is queried on every call and the counter is scaled by it into milliseconds.
    QueryPerformanceCounter(&c);
    return double(c.QuadPart) * 1000.0 / double(f.QuadPart);
}

void ClickControl(TControl& control) {
    // Windowless controls get the click through their parent's window.
    POINT p{control.Width() / 2, control.Height() / 2};
    TControl* target = &control;
    // Climbs through windowless controls, adding each one's Left and Top, so p ends up in the
    // client coordinates of the nearest windowed ancestor; for example, a 40x20 control at (10,5)
    // inside a windowed panel gives (20,10) + (10,5) = (30,15).
    while (target && !dynamic_cast<TWinControl*>(target)) {
        p.x += target->Left();
        p.y += target->Top();
        target = target->Parent();
    }
    HWND wnd = static_cast<TWinControl*>(target)->Handle();
    const LPARAM at = MAKELPARAM(p.x, p.y);
    // Move, press and release are sent in that order, and each SendMessage returns only after its
    // handler has run.
    SendMessageA(wnd, WM_MOUSEMOVE, 0, at);
    SendMessageA(wnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(wnd, WM_LBUTTONUP, 0, at);
    PumpMessages();
}

void TypeText(TWinControl& control, const std::string& text) {
    HWND wnd = control.Handle();
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // A CR LF pair is collapsed by skipping the LF, and a lone LF becomes CR, so both "a\r\nb"
        // and "a\nb" send a, CR, b.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
        }
        if (c == '\n') c = '\r';
        // The byte is widened through unsigned char so that bytes above 127 do not become negative
        // WPARAMs; an lParam of 1 is a repeat count of one.
        SendMessageA(wnd, WM_CHAR, WPARAM(static_cast<unsigned char>(c)), 1);
    }
    PumpMessages();
}

void PutOnClipboard(HWND owner, const std::vector<std::pair<UINT, std::string>>& formats) {
    // If the clipboard cannot be opened, nothing is placed and the call returns without any sign
    // of failure.
    if (!OpenClipboard(owner)) return;
    // EmptyClipboard drops every earlier format and makes owner the clipboard owner.
    EmptyClipboard();
    for (const auto& [format, data] : formats) {
        HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, data.size() + 1);
        char* p = static_cast<char*>(GlobalLock(mem));
        std::copy(data.begin(), data.end(), p);
        p[data.size()] = 0;
        GlobalUnlock(mem);
        // Once SetClipboardData succeeds, the system owns mem, so it is not freed here.
        SetClipboardData(format, mem);
    }
    CloseClipboard();
}

void PasteText(TWinControl& control, const std::string& text) {
    // The control's own handle owns the clipboard, and WM_PASTE then inserts the CF_TEXT data at
    // the control's selection.
    PutOnClipboard(control.Handle(), {{CF_TEXT, text}});
    SendMessageA(control.Handle(), WM_PASTE, 0, 0);
    PumpMessages();
}

std::vector<TCharFormat> CharFormats(TCustomRichEdit& edit) {
    const std::string text = edit.Text();
    HWND wnd = edit.Handle();
    CHARRANGE saved{};
    // The caller's selection is saved first because stepping through the characters moves it.
    SendMessageA(wnd, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&saved));
    std::vector<TCharFormat> formats;
    formats.reserve(text.size());
    // The loop runs over Text(), so the result has one entry per byte of that string.
    for (size_t i = 0; i < text.size(); ++i) {
        // A CR LF pair is one paragraph mark in the control; the CR carries its format.
        CHARRANGE r{LONG(i), LONG(i + 1)};
        SendMessageA(wnd, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
        CHARFORMAT2A cf{};
        cf.cbSize = sizeof(cf);
        // Only bold, text colour and background colour are requested, so no other fields of cf are
        // read.
        cf.dwMask = CFM_BOLD | CFM_COLOR | CFM_BACKCOLOR;
        SendMessageA(wnd, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
        // When the background is automatic (CFE_AUTOBACKCOLOR), 0xFFFFFFFF is stored in place of a
        // colour, which keeps it apart from every real 0x00BBGGRR value.
        formats.push_back({text[i], (cf.dwEffects & CFE_BOLD) != 0, uint32_t(cf.crTextColor),
                           (cf.dwEffects & CFE_AUTOBACKCOLOR) ? 0xFFFFFFFFu : uint32_t(cf.crBackColor)});
    }
    SendMessageA(wnd, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&saved));
    return formats;
}

namespace {

// Both generators draw from this list, and pick's range is taken from its size.
const char* const Vocabulary[] = {
    "the", "article", "writer", "rewrites", "content", "every", "week", "and", "readers", "notice", "when", "a",
    "passage", "repeats", "what", "another", "site", "published", "before", "search", "engines", "rank", "original",
    "pages", "higher", "so", "careful", "authors", "check", "their", "drafts", "against", "sources", "Keyword",
    "density", "matters", "too", "but", "less", "than", "clear", "useful", "text", "for", "people", "who", "read",
    "it", "daily", "news", "guide", "review", "product", "market", "price", "quality", "service", "home", "garden",
};

}  // namespace

// Produces exactly `words` words, each drawn uniformly. A sentence ends after 6 to 18 words, a
// paragraph after 3 to 6 sentences, and roughly one word in eleven that does not end a sentence
// gets a comma. Zero words gives an empty string.
std::string GenerateArticle(int words, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> pick(0, int(std::size(Vocabulary)) - 1);
    std::uniform_int_distribution<int> sentence(6, 18), paragraph(3, 6);
    std::string out;
    int inSentence = sentence(rng), sentences = paragraph(rng);
    for (int i = 0; i < words; ++i) {
        out += Vocabulary[pick(rng)];
        // The final word always closes a sentence, so the text ends with a period; the i + 1 <
        // words checks keep a paragraph break or a space from trailing it.
        if (--inSentence == 0 || i + 1 == words) {
            out += '.';
            inSentence = sentence(rng);
            if (--sentences == 0 && i + 1 < words) {
                // The continue skips the space, so the next word follows the blank line directly.
                out += "\r\n\r\n";
                sentences = paragraph(rng);
                continue;
            }
        } else if (rng() % 11 == 0) {
            out += ',';
        }
        if (i + 1 < words) out += ' ';
    }
    return out;
}

std::string DeriveArticle(const std::string& article1, int words, uint32_t seed) {
    // Passages of 5 to 40 words cut from article 1 alternate with new text, about 1 : 2.
    std::vector<std::string> source;
    // Splits on single spaces only, so a paragraph break stays inside one token, e.g.
    // "week.\r\n\r\nthe". Empty tokens between consecutive spaces are skipped.
    for (size_t i = 0; i < article1.size();) {
        size_t j = article1.find(' ', i);
        if (j == std::string::npos) j = article1.size();
        if (j > i) source.push_back(article1.substr(i, j - i));
        i = j + 1;
    }
    std::mt19937 rng(seed);
    std::string out;
    int written = 0;
    while (written < words) {
        // A passage is nominally 5 to 40 words long.
        const int copy = 5 + int(rng() % 36);
        // With an empty source, from is 0 and the copy loop adds nothing, so the output is made
        // only of fresh text.
        const size_t from = source.empty() ? 0 : rng() % source.size();
        // A passage stops early at the end of the source words or when the word budget runs out;
        // written counts only the words actually copied.
        for (int k = 0; k < copy && from + k < source.size() && written < words; ++k, ++written) {
            out += source[from + k] + ' ';
        }
        // The fresh text is twice the nominal passage length, capped by what remains; for example,
        // copy 10 with 100 words left gives up to 10 copied words and 20 fresh ones.
        const int fresh = std::min(words - written, copy * 2);
        if (fresh > 0) {
            // Seeding with seed plus written gives each fresh run its own seed, because written
            // grows between runs, while the same inputs still repeat the same output.
            out += GenerateArticle(fresh, seed + uint32_t(written)) + ' ';
            written += fresh;
        }
    }
    // Removes the trailing space left after the last piece.
    if (!out.empty()) out.pop_back();
    return out;
}

int TCapture::Count(uint32_t rgb) const {
    // Compares whole 32-bit values, which matches 0x00RRGGBB queries only because CaptureClient
    // clears the top byte.
    return int(std::count(Pixels.begin(), Pixels.end(), rgb));
}

TCapture CaptureClient(HWND wnd) {
    RECT r{};
    GetClientRect(wnd, &r);
    TCapture c;
    // The client rectangle's origin is (0,0), so right and bottom are the width and height.
    c.Width = r.right;
    c.Height = r.bottom;
    HDC screen = GetDC(wnd);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = c.Width;
    // A negative height makes the DIB top-down, so Pixels[y * Width + x] is row y counted from the
    // top.
    bi.bmiHeader.biHeight = -c.Height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, dib);
    BitBlt(mem, 0, 0, c.Width, c.Height, screen, 0, 0, SRCCOPY);
    // Flushes batched GDI work so the BitBlt result is in the bits before they are read directly.
    GdiFlush();
    const uint32_t* p = static_cast<const uint32_t*>(bits);
    c.Pixels.assign(p, p + size_t(c.Width) * size_t(c.Height));
    for (uint32_t& px : c.Pixels) px &= 0xFFFFFF;
    // The original bitmap is selected back before the DIB is deleted, because a bitmap still
    // selected into a DC cannot be deleted.
    SelectObject(mem, old);
    DeleteObject(dib);
    DeleteDC(mem);
    ReleaseDC(wnd, screen);
    return c;
}

}  // namespace corvelle::testing
