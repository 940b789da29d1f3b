/*
 * Implements a wrapper over the RICHED32 rich edit window class, together with its string-list
 * view and the attributes of its selection. Content moves in and out through EM_STREAMIN and
 * EM_STREAMOUT, with a StreamCookie over a std::string. The code's own edits run inside
 * WithoutNotify or with FNotifyLock raised, then call Change() once themselves. While no window
 * exists, plain text is held in FText. When the window is destroyed its content is saved as RTF in
 * FSavedRtf and streamed back into the new window; FDiscarding lets DiscardContent skip that save
 * when it recreates the window only to empty it.
 */
#include "ComCtrls.h"

#include <richedit.h>

#include <algorithm>
#include <cstring>

#include "Clipbrd.h"
#include "Forms.h"

namespace corvelle {

namespace {

// The library stays loaded for the life of the process: windows of its class may exist
// until the very end.
HMODULE RichEditModule() {
    // The static is set once. A failed load leaves it null, so every later call throws again.
    static HMODULE module = ::LoadLibraryA("RICHED32.DLL");
    if (!module) throw EOutOfResources("Cannot load RICHED32.DLL");
    return module;
}

struct StreamCookie {
    const std::string* In = nullptr;
    size_t Pos = 0;
    std::string* Out = nullptr;
};

DWORD CALLBACK ReadCallback(DWORD_PTR cookie, LPBYTE buffer, LONG count, LONG* done) {
    auto* c = reinterpret_cast<StreamCookie*>(cookie);
    // Hands out at most count bytes from Pos. Once the string is used up it reports 0 bytes, which
    // ends the stream.
    size_t n = std::min<size_t>(static_cast<size_t>(count), c->In->size() - c->Pos);
    std::memcpy(buffer, c->In->data() + c->Pos, n);
    c->Pos += n;
    *done = static_cast<LONG>(n);
    // Returning 0 tells the control no error occurred.
    return 0;
}

DWORD CALLBACK WriteCallback(DWORD_PTR cookie, LPBYTE buffer, LONG count, LONG* done) {
    auto* c = reinterpret_cast<StreamCookie*>(cookie);
    // Every chunk the control writes is appended, so the string ends up holding the whole stream.
    c->Out->append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(count));
    *done = count;
    return 0;
}

// CR, LF and CR LF all end a line; the control stores CR LF.
std::string NormalizeLineBreaks(const std::string& text) {
    std::string out;
    // Reserves a little extra room, because LF-only text grows by one byte per line.
    out.reserve(text.size() + text.size() / 32);
    for (size_t i = 0; i < text.size(); ++i) {
        char ch = text[i];
        if (ch == '\r') {
            out += "\r\n";
            // A CR already followed by LF consumes both, so CR LF stays one break: "a\r\nb" and
            // "a\rb" both give "a\r\nb".
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (ch == '\n') {
            out += "\r\n";
        } else {
            out += ch;
        }
    }
    return out;
}

}  // namespace

// ---- TTextAttributes

namespace {
CHARFORMAT2A SelectionFormat(HWND h, DWORD mask) {
    CHARFORMAT2A cf{};
    cf.cbSize = sizeof cf;
    cf.dwMask = mask;
    ::SendMessageA(h, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
    return cf;
}
}  // namespace

TColor TTextAttributes::Color() {
    CHARFORMAT2A cf = SelectionFormat(FEdit.Handle(), CFM_COLOR);
    // An automatic colour reads back as clWindowText, not as whatever crTextColor holds.
    if (cf.dwEffects & CFE_AUTOCOLOR) return clWindowText;
    return static_cast<TColor>(cf.crTextColor);
}

void TTextAttributes::SetColor(TColor color) {
    CHARFORMATA cf{};
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_COLOR;
    // Only CFM_COLOR is in the mask, so the selection's other attributes stay. clWindowText and
    // clDefault switch the text back to automatic colour.
    if (color == clWindowText || color == clDefault) cf.dwEffects = CFE_AUTOCOLOR;
    else cf.crTextColor = ColorToRGB(color);
    FEdit.WithoutNotify([&] { ::SendMessageA(FEdit.Handle(), EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf)); });
}

TFontStyles TTextAttributes::Style() {
    CHARFORMAT2A cf = SelectionFormat(FEdit.Handle(), CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT);
    TFontStyles s = 0;
    if (cf.dwEffects & CFE_BOLD) s |= fsBold;
    if (cf.dwEffects & CFE_ITALIC) s |= fsItalic;
    if (cf.dwEffects & CFE_UNDERLINE) s |= fsUnderline;
    if (cf.dwEffects & CFE_STRIKEOUT) s |= fsStrikeOut;
    return s;
}

void TTextAttributes::SetStyle(TFontStyles style) {
    CHARFORMATA cf{};
    cf.cbSize = sizeof cf;
    // All four style bits are in the mask, so any style absent from style is cleared in the
    // selection, not left as it was.
    cf.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT;
    if (style & fsBold) cf.dwEffects |= CFE_BOLD;
    if (style & fsItalic) cf.dwEffects |= CFE_ITALIC;
    if (style & fsUnderline) cf.dwEffects |= CFE_UNDERLINE;
    if (style & fsStrikeOut) cf.dwEffects |= CFE_STRIKEOUT;
    FEdit.WithoutNotify([&] { ::SendMessageA(FEdit.Handle(), EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf)); });
}

TColor TTextAttributes::BackColor() {
    CHARFORMAT2A cf = SelectionFormat(FEdit.Handle(), CFM_BACKCOLOR);
    // An automatic background reads back as clWindow.
    if (cf.dwEffects & CFE_AUTOBACKCOLOR) return clWindow;
    return static_cast<TColor>(cf.crBackColor);
}

void TTextAttributes::SetBackColor(TColor color) {
    CHARFORMAT2A cf{};
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_BACKCOLOR;
    if (color == clNone || color == clDefault) cf.dwEffects = CFE_AUTOBACKCOLOR;
    else cf.crBackColor = ColorToRGB(color);
    FEdit.WithoutNotify([&] { ::SendMessageA(FEdit.Handle(), EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf)); });
}

std::string TTextAttributes::Name() {
    CHARFORMAT2A cf = SelectionFormat(FEdit.Handle(), CFM_FACE);
    return cf.szFaceName;
}

void TTextAttributes::SetName(const std::string& name) {
    CHARFORMATA cf{};
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_FACE;
    // lstrcpynA cuts a longer face name so that it fits LF_FACESIZE with its terminator.
    lstrcpynA(cf.szFaceName, name.c_str(), LF_FACESIZE);
    FEdit.WithoutNotify([&] { ::SendMessageA(FEdit.Handle(), EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf)); });
}

int TTextAttributes::Height() {
    CHARFORMAT2A cf = SelectionFormat(FEdit.Handle(), CFM_SIZE);
    // yHeight is in twips, 1440 per inch, converted at 96 pixels per inch: 240 twips give 16
    // pixels.
    return MulDiv(cf.yHeight, 96, 1440);
}

void TTextAttributes::SetHeight(int pixels) {
    CHARFORMATA cf{};
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_SIZE;
    // The reverse conversion: 16 pixels give 240 twips.
    cf.yHeight = MulDiv(pixels, 1440, 96);
    FEdit.WithoutNotify([&] { ::SendMessageA(FEdit.Handle(), EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf)); });
}

// ---- TRichEditStrings

int TRichEditStrings::Count() {
    // The control reports one line even when empty, so empty text counts as no lines here.
    if (FEdit.TextLength() == 0) return 0;
    return static_cast<int>(::SendMessageA(FEdit.Handle(), EM_GETLINECOUNT, 0, 0));
}

std::string TRichEditStrings::Strings(int index) {
    int n = Count();
    if (index < 0 || index >= n) throw EStringListError(Format("List index out of bounds (%d)", index));
    // Each call fetches the whole text and skips index CR LF breaks from the start. A text with
    // fewer breaks than that gives "".
    std::string text = FEdit.Text();
    size_t start = 0;
    for (int i = 0; i < index; ++i) {
        size_t brk = text.find("\r\n", start);
        if (brk == std::string::npos) return {};
        start = brk + 2;
    }
    size_t end = text.find("\r\n", start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string TRichEditStrings::Text() {
    std::string t = FEdit.Text();
    // A final CR LF follows the last line, as a string list's Text does; empty content stays
    // empty.
    if (!t.empty()) t += "\r\n";
    return t;
}

void TRichEditStrings::SetText(const std::string& text) { FEdit.StreamInText(NormalizeLineBreaks(text)); }

void TRichEditStrings::Clear() { FEdit.Clear(); }

void TRichEditStrings::Add(const std::string& line) {
    std::string t = FEdit.Text();
    if (!t.empty()) t += "\r\n";
    // The new line goes behind a CR LF, and the whole content is replaced by the joined plain
    // text.
    t += NormalizeLineBreaks(line);
    FEdit.StreamInText(t);
}

void TRichEditStrings::LoadFromFile(const std::string& fileName) {
    std::string data;
    try {
        TFileStream stream(fileName, fmOpenRead);
        int64_t size = stream.Size();
        data.resize(static_cast<size_t>(size));
        if (size > 0) stream.ReadBuffer(data.data(), size);
    } catch (Exception&) {
        // Any failure opening or reading the file becomes the same EReadError for the caller.
        throw EReadError("Failed to Load Stream");
    }
    bool loaded = false;
    FEdit.WithoutNotify([&] {
        // The current content is kept as RTF first, so a file the control refuses in both formats
        // leaves it as it was.
        std::string previous = FEdit.StreamOut(SF_RTF);
        FEdit.DiscardContent();
        // Data beginning with "{\rtf" is tried as RTF first. Anything else, or RTF the control
        // refuses, goes in as plain text.
        if (data.compare(0, 5, "{\\rtf") == 0) loaded = FEdit.StreamIn(data, SF_RTF, false);
        if (!loaded) loaded = FEdit.StreamIn(data, SF_TEXT, false);
        if (!loaded) FEdit.StreamIn(previous, SF_RTF, false);  // nothing is lost
    });
    if (!loaded) throw EReadError("Failed to Load Stream");
    // Change fires once, after the whole load.
    FEdit.Change();
}

void TRichEditStrings::SaveToFile(const std::string& fileName) {
    // Only the plain text is written; formatting is not saved.
    std::string text = FEdit.Text();
    TFileStream stream(fileName, fmCreate);
    stream.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
}

// ---- TCustomRichEdit

TCustomRichEdit::TCustomRichEdit(TComponent* owner) : TWinControl(owner) {
    SetBounds(0, 0, 185, 89);
    SetColor(clWindow);
    SetTabStop(true);
}

TCustomRichEdit::~TCustomRichEdit() = default;

void TCustomRichEdit::CreateParams(TCreateParams& p) {
    TWinControl::CreateParams(p);
    // The class name and module select the RICHED32 control. Asking for the module loads the DLL
    // on first use.
    p.WindowClass = "RICHEDIT";
    p.Module = RichEditModule();
    p.Style |= WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL;
    if (ScrollBarsVert) p.Style |= WS_VSCROLL;
    if (ScrollBarsHorz) p.Style |= WS_HSCROLL;
    // Without word wrap the control must scroll sideways once text passes the right edge.
    if (!FWordWrap) p.Style |= ES_AUTOHSCROLL;
    if (!FHideSelection) p.Style |= ES_NOHIDESEL;
    if (FReadOnly) p.Style |= ES_READONLY;
    p.Caption.clear();  // content goes in through the stream below, never cut by a limit
}

void TCustomRichEdit::CreateHandleDone() {
    HWND h = Handle();
    // The default limit (64K) would cut long articles.
    ::SendMessageA(h, EM_EXLIMITTEXT, 0, 0x7FFFFFFE);
    ::SendMessageA(h, EM_SETEVENTMASK, 0, ENM_CHANGE | ENM_SELCHANGE);
    ::SendMessageA(h, EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(ColorToRGB(Color())));
    ApplyTextMargins();
    ApplyDefaultFormat();
    // A window made anew by DiscardContent starts empty: the held text is dropped and nothing is
    // restored.
    if (FDiscarding) {
        FText.clear();
        return;
    }
    WithoutNotify([&] {
        // RTF saved when the old window was destroyed comes before FText. It is cleared once
        // streamed in, so it is restored only once.
        if (FHasSavedRtf) {
            StreamIn(FSavedRtf, SF_RTF, false);
            FSavedRtf.clear();
            FHasSavedRtf = false;
        } else if (!FText.empty()) {
            StreamIn(FText, SF_TEXT, false);
        }
    });
}

void TCustomRichEdit::DestroyHandleStarting() {
    if (FDiscarding) {
        FSavedRtf.clear();
        FHasSavedRtf = false;
        return;
    }
    // The content, formatting included, is kept for the next window; a discard keeps nothing.
    FSavedRtf = StreamOut(SF_RTF);
    FHasSavedRtf = true;
}

void TCustomRichEdit::DiscardContent() {
    // Below 32K characters, streaming in nothing empties the control. Longer content is thrown
    // away by recreating the window, with FDiscarding telling DestroyHandleStarting and
    // CreateHandleDone to save and restore nothing.
    constexpr int kLongContent = 32 * 1024;
    if (!HandleAllocated()) {
        FText.clear();
        return;
    }
    if (TextLength() < kLongContent) {
        WithoutNotify([&] { StreamIn(std::string(), SF_TEXT, false); });
        return;
    }
    FDiscarding = true;
    try {
        RecreateWnd();
    } catch (...) {
        // The flag is reset on the failing path too, so a failed recreation does not leave later
        // recreations discarding content.
        FDiscarding = false;
        throw;
    }
    FDiscarding = false;
}

void TCustomRichEdit::ApplyTextMargins() {
    // The control takes no margins of its own (EM_SETMARGINS): its formatting rectangle is
    // inset instead, anew at every size.
    RECT r{};
    ::GetClientRect(Handle(), &r);
    r.left += TextMargin;
    // The right edge stays at least one pixel right of the left, so a control narrower than two
    // margins still gets a valid rectangle.
    r.right = std::max(r.left + 1, r.right - TextMargin);
    ::SendMessageA(Handle(), EM_SETRECT, 0, reinterpret_cast<LPARAM>(&r));
}

CHARFORMAT2A TCustomRichEdit::DefaultCharFormat() {
    CHARFORMAT2A cf{};
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_FACE | CFM_SIZE | CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_CHARSET |
                CFM_BACKCOLOR;
    // The automatic background clears any highlight colour from the default format.
    cf.dwEffects = CFE_AUTOBACKCOLOR;
    TFont& f = Font();
    lstrcpynA(cf.szFaceName, f.Name().c_str(), LF_FACESIZE);
    // A negative Height is negated and used as the pixel size; a positive one is taken at three
    // quarters. So 16 gives 12 pixels, then 12 * 1440 / 96 = 180 twips.
    int px = f.Height() < 0 ? -f.Height() : f.Height() * 3 / 4;
    cf.yHeight = MulDiv(px, 1440, 96);
    if (f.Color() == clWindowText) cf.dwEffects |= CFE_AUTOCOLOR;
    else cf.crTextColor = ColorToRGB(f.Color());
    if (f.Style() & fsBold) cf.dwEffects |= CFE_BOLD;
    if (f.Style() & fsItalic) cf.dwEffects |= CFE_ITALIC;
    if (f.Style() & fsUnderline) cf.dwEffects |= CFE_UNDERLINE;
    if (f.Style() & fsStrikeOut) cf.dwEffects |= CFE_STRIKEOUT;
    cf.bCharSet = f.Charset();
    return cf;
}

void TCustomRichEdit::ApplyDefaultFormat() {
    if (!HandleAllocated()) return;
    CHARFORMAT2A cf = DefaultCharFormat();
    // wParam 0 sets the control's default character format rather than the selection's.
    WithoutNotify([&] { ::SendMessageA(Handle(), EM_SETCHARFORMAT, 0, reinterpret_cast<LPARAM>(&cf)); });
}

void TCustomRichEdit::PastePlainText() {
    // A read-only control takes no paste, and empty clipboard text inserts nothing.
    if (FReadOnly) return;
    const std::string text = NormalizeLineBreaks(ClipboardText());
    if (text.empty()) return;
    CHARFORMAT2A cf = DefaultCharFormat();
    // The insertion takes the selection's format: the control's own, not that of the text
    // around the caret (a yellow keyword mark would spread) nor the source's.
    WithoutNotify([&] { ::SendMessageA(Handle(), EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf)); });
    ::SendMessageA(Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
}

void TCustomRichEdit::FontChanged() { ApplyDefaultFormat(); }

void TCustomRichEdit::ColorChanged() {
    if (HandleAllocated()) ::SendMessageA(Handle(), EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(ColorToRGB(Color())));
}

int TCustomRichEdit::TextLength() const {
    // Before a window exists, the length and the text both come from FText.
    if (!HandleAllocated()) return static_cast<int>(FText.size());
    return static_cast<int>(::SendMessageA(const_cast<TCustomRichEdit*>(this)->Handle(), WM_GETTEXTLENGTH, 0, 0));
}

std::string TCustomRichEdit::Text() const {
    if (!HandleAllocated()) return FText;
    HWND h = const_cast<TCustomRichEdit*>(this)->Handle();
    int len = static_cast<int>(::SendMessageA(h, WM_GETTEXTLENGTH, 0, 0));
    // One byte more for the terminator WM_GETTEXT writes. The returned count then sets the true
    // length.
    std::string s(static_cast<size_t>(len) + 1, '\0');
    int got = static_cast<int>(::SendMessageA(h, WM_GETTEXT, len + 1, reinterpret_cast<LPARAM>(s.data())));
    s.resize(static_cast<size_t>(std::max(0, got)));
    return s;
}

void TCustomRichEdit::SetText(const std::string& text) {
    // Setting the same text again neither streams it in nor fires OnChange.
    if (text == Text()) return;
    StreamInText(text);
}

void TCustomRichEdit::StreamInText(const std::string& text) {
    if (!HandleAllocated()) {
        // Without a window the text is only held; CreateHandleDone streams it in once the window
        // exists.
        FText = text;
        Change();
        return;
    }
    WithoutNotify([&] {
        DiscardContent();
        StreamIn(text, SF_TEXT, false);
    });
    Change();
}

void TCustomRichEdit::Clear() {
    // An already empty control is left alone and fires no OnChange.
    if (TextLength() == 0) return;
    StreamInText(std::string());
}

bool TCustomRichEdit::StreamIn(const std::string& data, UINT format, bool selectionOnly) {
    StreamCookie cookie;
    cookie.In = &data;
    EDITSTREAM es{};
    es.dwCookie = reinterpret_cast<DWORD_PTR>(&cookie);
    es.pfnCallback = &ReadCallback;
    UINT flags = format | (selectionOnly ? SFF_SELECTION : 0);
    // While FNotifyLock is raised, WndProc does not turn the control's EN_CHANGE into Change.
    ++FNotifyLock;
    // No notifications at all while the content streams in: they would come per run.
    LRESULT mask = ::SendMessageA(Handle(), EM_SETEVENTMASK, 0, 0);
    LRESULT chars = ::SendMessageA(Handle(), EM_STREAMIN, flags, reinterpret_cast<LPARAM>(&es));
    ::SendMessageA(Handle(), EM_SETEVENTMASK, 0, mask);
    --FNotifyLock;
    (void)chars;
    // Success is judged by the EDITSTREAM error field alone; the character count is not used.
    return es.dwError == 0;
}

std::string TCustomRichEdit::StreamOut(UINT format) {
    std::string out;
    StreamCookie cookie;
    cookie.Out = &out;
    EDITSTREAM es{};
    es.dwCookie = reinterpret_cast<DWORD_PTR>(&cookie);
    es.pfnCallback = &WriteCallback;
    ::SendMessageA(Handle(), EM_STREAMOUT, format, reinterpret_cast<LPARAM>(&es));
    return out;
}

bool TCustomRichEdit::SetRtf(const std::string& rtf) {
    bool ok = false;
    WithoutNotify([&] {
        // The old content is saved first, so refused RTF leaves the control as it was. Redraw
        // stays off while the content streams, then the whole control is repainted.
        std::string previous = StreamOut(SF_RTF);
        DiscardContent();
        ::SendMessageA(Handle(), WM_SETREDRAW, FALSE, 0);
        ok = StreamIn(rtf, SF_RTF, false);
        if (!ok) StreamIn(previous, SF_RTF, false);  // refused: the old content comes back
        ::SendMessageA(Handle(), WM_SETREDRAW, TRUE, 0);
        ::InvalidateRect(Handle(), nullptr, TRUE);
    });
    // Change fires only when the new RTF was taken.
    if (ok) Change();
    return ok;
}

std::string TCustomRichEdit::GetRtf() { return StreamOut(SF_RTF); }

int TCustomRichEdit::LineCount() { return static_cast<int>(::SendMessageA(Handle(), EM_GETLINECOUNT, 0, 0)); }

int TCustomRichEdit::SelStart() {
    CHARRANGE cr{};
    ::SendMessageA(Handle(), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&cr));
    return cr.cpMin;
}

void TCustomRichEdit::SetSelStart(int value) {
    CHARRANGE cr{value, value};
    ::SendMessageA(Handle(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&cr));
}

int TCustomRichEdit::SelLength() {
    CHARRANGE cr{};
    ::SendMessageA(Handle(), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&cr));
    return cr.cpMax - cr.cpMin;
}

void TCustomRichEdit::SetSelLength(int value) {
    CHARRANGE cr{};
    ::SendMessageA(Handle(), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&cr));
    // The start stays and only the end moves: a value of 0 collapses the selection to a caret.
    cr.cpMax = cr.cpMin + value;
    ::SendMessageA(Handle(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&cr));
}

std::string TCustomRichEdit::SelText() {
    int len = SelLength();
    // The buffer holds the selection plus its terminator. The count EM_GETSELTEXT returns sets the
    // final length.
    std::string s(static_cast<size_t>(std::max(0, len)) + 1, '\0');
    LRESULT got = ::SendMessageA(Handle(), EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(s.data()));
    s.resize(static_cast<size_t>(std::max<LRESULT>(0, got)));
    return s;
}

void TCustomRichEdit::SetSelText(const std::string& text) {
    // TRUE makes the replacement undoable, and Change fires once afterwards.
    WithoutNotify([&] { ::SendMessageA(Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str())); });
    Change();
}

int TCustomRichEdit::FindText(const std::string& text, int start, int length, TSearchTypes options) {
    FINDTEXTA ft{};
    ft.chrg.cpMin = start;
    // The search covers length characters from start. The result is the position of the match, or
    // -1 when there is none.
    ft.chrg.cpMax = start + length;
    ft.lpstrText = text.c_str();
    // The find flags of commdlg.h, which the lean Windows headers leave out.
    constexpr WPARAM kDown = 1, kWholeWord = 2, kMatchCase = 4;
    WPARAM flags = kDown;
    if (options.MatchCase) flags |= kMatchCase;
    if (options.WholeWord) flags |= kWholeWord;
    return static_cast<int>(::SendMessageA(Handle(), EM_FINDTEXT, flags, reinterpret_cast<LPARAM>(&ft)));
}

void TCustomRichEdit::SetReadOnly(bool value) {
    FReadOnly = value;
    // The setting is stored for later window creations and, when a window exists, sent to it at
    // once.
    if (HandleAllocated()) ::SendMessageA(Handle(), EM_SETREADONLY, value, 0);
}

void TCustomRichEdit::SetHideSelection(bool value) {
    FHideSelection = value;
    if (HandleAllocated()) ::SendMessageA(Handle(), EM_HIDESELECTION, value, FALSE);
}

void TCustomRichEdit::SetWordWrap(bool value) {
    if (value == FWordWrap) return;
    FWordWrap = value;
    // Word wrap is fixed by the window style, so a change recreates the window. Its content comes
    // back through DestroyHandleStarting and CreateHandleDone.
    RecreateWnd();
}

void TCustomRichEdit::Change() {
    if (OnChange) OnChange(this);
}

void TCustomRichEdit::WndProc(TMessage& m) {
    switch (m.Msg) {
    case WM_SIZE:
        TWinControl::WndProc(m);
        // The formatting rectangle is reset after the base class handles the resize, since the
        // inset rectangle does not follow the new client size by itself.
        ApplyTextMargins();
        return;
    case WM_PASTE:
        // With PlainTextPaste off, the message falls through to the control's own paste.
        if (!PlainTextPaste) break;
        PastePlainText();
        return;
    case WM_KEYDOWN: {
        if (!PlainTextPaste) break;
        const bool ctrl = ::GetKeyState(VK_CONTROL) < 0, shift = ::GetKeyState(VK_SHIFT) < 0;
        const bool alt = ::GetKeyState(VK_MENU) < 0;
        // Ctrl+V and Shift+Insert, with no other modifier held, are taken over here and never
        // reach the control.
        if (!alt && ((ctrl && !shift && m.WParam == 'V') || (shift && !ctrl && m.WParam == VK_INSERT))) {
            PastePlainText();
            return;
        }
        break;
    }
    case CN_COMMAND:
        // EN_CHANGE becomes Change only while nothing holds FNotifyLock, so streamed content never
        // fires it.
        if (HIWORD(m.WParam) == EN_CHANGE && FNotifyLock == 0) Change();
        return;
    case CN_NOTIFY:
        // Selection changes go straight to OnSelectionChange when it is set; other notifications
        // are consumed without effect.
        if (reinterpret_cast<NMHDR*>(m.LParam)->code == EN_SELCHANGE && OnSelectionChange) OnSelectionChange(this);
        return;
    }
    TWinControl::WndProc(m);
}

}  // namespace corvelle
