/*
 * Shows a modal error dialog for a report and returns the user's choices. It opens collapsed, with
 * the message and the send, screenshot and clipboard check boxes. The details button expands it
 * into a resizable window with four tab pages: the report's general text, call stack, modules and
 * CPU. The dialog and each page's window reach one TDialog through DWLP_USER. Window geometry and
 * list column widths are stored in an INI file when the dialog collapses or closes. With the
 * custom look, the frame and caption are painted by hand, and a one-millisecond timer ends the
 * dialog with code 0 if it never painted.
 */
#include "TalvicErrorDialog.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "TTalvicModulesList.h"
#include "TalvicDialogGeometry.h"
#include "TalvicText.h"

namespace corvelle {

namespace {

// Control identifiers of the dialog and page templates; idOK and idTerminate are also the dialog's
// end codes.
enum : int {
    idOK = 2, idTerminate = 3, idDetails = 4, idMessage = 101, idPageTitle = 102, idPageControl = 103,
    idTabs = 1000, idLine = 2000, idSend = 3000, idScreenshot = 4000, idClipboard = 5000,
};
// Bitmap indices: the first four are added to the image list in this order, so each index here is
// also its image list index.
enum : int { biDLL, biBPL, biVCL, biPAS, biMONITOR, biCount };
const char* const BitmapNames[biCount] = {"DLL", "BPL", "VCL", "PAS", "MONITOR"};
const char* const Section = "Coordinates";
// Default column widths, used when the INI file has no stored width under the column's key.
const int CallStackWidths[6] = {80, 102, 105, 118, 137, 48};
const int ModuleWidths[6] = {80, 100, 130, 65, 65, 150};
constexpr UINT_PTR PaintTimer = 1;

// State shared by the dialog procedure, page procedure and helpers; it lives on
// TalvicRunErrorDialog's stack for the modal loop.
struct TDialog {
    const TTalvicDialogInput* Input;
    TTalvicDialogResult* Result;
    const TTalvicModuleOptions& Options() const { return *Input->Options; }
    HWND Window = nullptr;
    HWND Page = nullptr;
    // Tab of the open page: 0 general, 1 call stack, 2 modules, 3 CPU, -1 none.
    int PageTab = -1;
    bool Expanded = false;
    bool Painted = false;
    // Height of the bottom band of check boxes: 34 when both send rows show, else 20.
    int Band = 20;
    // 1 normal, 3 maximised, 6 minimised, as set from WM_SIZE and stored under "WindowsState".
    int WindowState = 1;
    // The window's last rectangle in the normal state; it is saved instead of a maximised one.
    RECT Remembered{};
    HFONT CaptionFont = nullptr, DialogFont = nullptr, FixedFont = nullptr;
    HBRUSH Grey = nullptr, White = nullptr;
    HBITMAP Bitmaps[biCount] = {};
    HIMAGELIST Images = nullptr;
};

HINSTANCE Instance() { return GetModuleHandleA(nullptr); }

std::string IniText(const char* key) {
    // Values are cut at 63 characters; a missing key gives an empty string.
    char text[64] = {};
    GetPrivateProfileStringA(Section, key, "", text, sizeof text, TalvicIniFile);
    return text;
}

void IniWrite(const char* key, int value) {
    WritePrivateProfileStringA(Section, key, IntToStr(value).c_str(), TalvicIniFile);
}

HWND Item(const TDialog& d, int id) { return GetDlgItem(d.Window, id); }

SIZE TextSize(HWND window, HFONT font, const std::wstring& text) {
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return size;
}

void CreateFonts(TDialog& d) {
    CHARSETINFO info{};
    // Western means the ANSI code page maps to ANSI_CHARSET; that choice picks the caption face,
    // the fixed face and its size.
    const bool western = TranslateCharsetInfo(reinterpret_cast<DWORD*>(static_cast<uintptr_t>(GetACP())), &info,
                                              TCI_SRCCODEPAGE) &&
                         info.ciCharset == ANSI_CHARSET;
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    LOGFONTA caption = d.Options().CustomDialogLook() ? metrics.lfSmCaptionFont : metrics.lfCaptionFont;
    caption.lfWeight = FW_BOLD;
    lstrcpynA(caption.lfFaceName, western ? "Verdana" : "MS Sans Serif", LF_FACESIZE);
    d.CaptionFont = CreateFontIndirectA(&caption);
    d.DialogFont = CreateFontIndirectA(&metrics.lfMessageFont);
    HDC screen = GetDC(nullptr);
    const int points = western ? 8 : 10;
    LOGFONTA fixed{};
    // Points to pixels, negative for character height: 8 points at 96 dpi gives MulDiv(8, 96, 72)
    // = -11.
    fixed.lfHeight = -MulDiv(points, GetDeviceCaps(screen, LOGPIXELSY), 72);
    fixed.lfWeight = 400;
    fixed.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    lstrcpynA(fixed.lfFaceName, western ? "Lucida Console" : "Courier New", LF_FACESIZE);
    ReleaseDC(nullptr, screen);
    d.FixedFont = CreateFontIndirectA(&fixed);
}

int ButtonWidth(const TDialog& d) {
    int widest = 0;
    // The widest of button captions 12 to 15, padded by the width of one "O".
    for (int m = 12; m <= 15; m++) widest = std::max<int>(widest, TextSize(d.Window, d.DialogFont, TalvicWideText(d.Options().Message(m) + "O")).cx);
    // Never below 75: a widest caption of 60 gives 75, one of 80 gives 80.
    return widest < 76 ? 75 : widest;
}

void Layout(TDialog& d) {
    RECT client;
    GetClientRect(d.Window, &client);
    const int wc = client.right, hc = client.bottom, band = d.Band, w = ButtonWidth(d);
    if (d.Expanded) {
        // The message and tabs are placed only when expanded; collapsed, LayoutCollapsed sizes the
        // message itself.
        MoveWindow(Item(d, idTabs), 4, 52, wc - 8, std::max(0, hc - 90 - band), TRUE);
        MoveWindow(Item(d, idMessage), 48, 8, std::max(0, wc - 56), 42, TRUE);
    }
    // Buttons sit 32 pixels above the band: a client height of 300 with band 20 puts them at 248,
    // the send row at 282 and the screenshot row at 298.
    const int y = hc - band - 32;
    MoveWindow(Item(d, idOK), (wc - w) / 2, y, w, 25, TRUE);
    MoveWindow(Item(d, idTerminate), 5, y, w, 25, TRUE);
    MoveWindow(Item(d, idDetails), wc - w - 5, y, w, 25, TRUE);
    const bool terminate =
        d.Options().ShowTerminateButton() && d.Input->ExceptionCount > d.Options().TerminateButtonAfter();
    ShowWindow(Item(d, idTerminate), terminate ? SW_SHOW : SW_HIDE);
    MoveWindow(Item(d, idSend), 4, y + 34, (wc - 8) / 2, 13, TRUE);
    MoveWindow(Item(d, idClipboard), wc - (wc - 8) / 2 - 4, y + 34, (wc - 8) / 2, 13, TRUE);
    MoveWindow(Item(d, idScreenshot), 23, y + 50, std::max(0, wc - 23), 13, TRUE);
    if (d.Page) {
        RECT area;
        GetWindowRect(Item(d, idTabs), &area);
        // The tab control's screen rectangle is turned into dialog coordinates, then shrunk to its
        // display area, so the page covers only the tab's body.
        MapWindowPoints(nullptr, d.Window, reinterpret_cast<POINT*>(&area), 2);
        TabCtrl_AdjustRect(Item(d, idTabs), FALSE, &area);
        OffsetRect(&area, -3, -1);
        MoveWindow(d.Page, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
        RECT page;
        GetClientRect(d.Page, &page);
        MoveWindow(GetDlgItem(d.Page, idPageControl), 3, 20, std::max(0L, page.right - 8 + 2),
                   std::max(0L, page.bottom - 24), TRUE);
    }
}

// Only the expanded dialog can be resized or maximised; the system menu is added only with the
// standard look.
void SetStyle(TDialog& d, bool expanded) {
    LONG style = GetWindowLongA(d.Window, GWL_STYLE);
    if (expanded) {
        style |= WS_THICKFRAME | WS_MAXIMIZEBOX;
        if (!d.Options().CustomDialogLook()) style |= WS_SYSMENU;
    } else {
        style &= ~(WS_THICKFRAME | WS_MAXIMIZEBOX);
    }
    SetWindowLongA(d.Window, GWL_STYLE, style);
}

void LayoutCollapsed(TDialog& d) {
    SetStyle(d, false);
    SetDlgItemTextA(d.Window, idDetails, (d.Options().Message(15) + " >>").c_str());
    SetDlgItemTextW(d.Window, idMessage, d.Input->MessageText.c_str());
    ShowWindow(Item(d, idTabs), SW_HIDE);
    if (d.Page) ShowWindow(d.Page, SW_HIDE);
    const int frameX = GetSystemMetrics(SM_CXDLGFRAME), frameY = GetSystemMetrics(SM_CYDLGFRAME);
    const int caption = GetSystemMetrics(d.Options().CustomDialogLook() ? SM_CYSMCAPTION : SM_CYCAPTION);
    // Keeps the collapsed window within 640 pixels wide, frames and the icon margin included.
    const int limit = 640 - (2 * frameX + 58);
    // The message's lines and one line as wide as the check boxes' captions.
    const std::wstring text =
        d.Input->MessageText + L"\n" + TalvicWideText(d.Options().Message(16) + "    " + d.Options().Message(18));
    int width = 0, height = 0;
    size_t start = 0;
    // Using <= measures a trailing empty line too; the loop ends when start passes the text's end.
    while (start <= text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        std::wstring line = text.substr(start, end - start);
        if (!line.empty() && line.back() == L'\r') line.pop_back();
        const SIZE s = TextSize(d.Window, d.DialogFont, line.empty() ? L" " : line);
        int lineWidth = s.cx + 16;
        height += s.cy;
        // Lines wider than the limit add rows for wrapping: limit 576 and a width of 900 give (900
        // - 576 + 16) / 576 + 1 = 1 extra row.
        if (lineWidth > limit) height += ((lineWidth - limit + 16) / limit + 1) * s.cy;
        width = std::max(width, std::min(lineWidth, limit));
        start = end + 1;
    }
    const int windowWidth = std::max(width + 2 * frameX + 58, 250);
    MoveWindow(Item(d, idMessage), 48, 8, width, height, TRUE);
    // The first 39 pixels of message height fit in the base height; only the rest grows the
    // window. The band is added on top.
    const int h = std::max(height - 39, 0) + 2 * frameY + caption + 86;
    MoveWindow(d.Window, (GetSystemMetrics(SM_CXSCREEN) - windowWidth) / 2, (GetSystemMetrics(SM_CYSCREEN) - h) / 2,
               windowWidth, h + d.Band, TRUE);
    // The style change from SetStyle takes effect only after SWP_FRAMECHANGED.
    SetWindowPos(d.Window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    Layout(d);
}

void SaveGeometry(TDialog& d) {
    RECT r;
    GetWindowRect(d.Window, &r);
    // Only a normal window's current rectangle is taken; maximised or minimised, the last normal
    // one is saved along with the state.
    if (d.WindowState == 1) d.Remembered = r;
    IniWrite("Width", d.Remembered.right - d.Remembered.left);
    // Height is stored without the band, as TalvicExpandedPlacement receives the band separately.
    IniWrite("Height", d.Remembered.bottom - d.Remembered.top - d.Band);
    IniWrite("Left", d.Remembered.left);
    IniWrite("Top", d.Remembered.top);
    IniWrite("WindowsState", d.WindowState);
}

void ShowPage(TDialog& d, int tab);

// The smallest expanded window: the three buttons side by side and a tab page with a few rows.
SIZE MinimumExpanded(const TDialog& d) {
    const int frameX = GetSystemMetrics(SM_CXSIZEFRAME), frameY = GetSystemMetrics(SM_CYSIZEFRAME);
    const int caption = GetSystemMetrics(d.Options().CustomDialogLook() ? SM_CYSMCAPTION : SM_CYCAPTION);
    // Three buttons with four 5-pixel gaps and the sizing frame on both sides.
    const int buttons = 3 * ButtonWidth(d) + 4 * 5 + 2 * frameX;
    // 90 pixels are what Layout keeps outside the tabs; 100 leave room for a few list rows.
    return SIZE{std::max(250, buttons), 90 + 100 + caption + 2 * frameY};
}

void LayoutExpanded(TDialog& d) {
    SetStyle(d, true);
    SetDlgItemTextA(d.Window, idDetails, ("<< " + d.Options().Message(15)).c_str());
    SetDlgItemTextA(d.Window, idMessage, d.Options().Message(3).c_str());
    RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    const SIZE minimum = MinimumExpanded(d);
    const TTalvicPlacement p = TalvicExpandedPlacement([](const char* key) { return IniText(key); },
                                                       {work.left, work.top, work.right, work.bottom}, d.Band,
                                                       minimum.cx, minimum.cy);
    // The placement's height excludes the band, so the band is added for the window size.
    const int total = p.Height + d.Band;
    ShowWindow(Item(d, idTabs), SW_SHOW);
    SetWindowPos(d.Window, nullptr, p.Left, p.Top, p.Width, total, SWP_NOZORDER | SWP_FRAMECHANGED);
    SetRect(&d.Remembered, p.Left, p.Top, p.Left + p.Width, p.Top + total);
    // State 3 restores a window that was saved maximised.
    if (p.State == 3) ShowWindow(d.Window, SW_MAXIMIZE);
    ShowPage(d, TabCtrl_GetCurSel(Item(d, idTabs)));
    Layout(d);
}

// ---- tab pages

std::string ModuleVersionShort(const std::string& version) {
    // Keeps two version parts and marks the rest: "5.1.2600.0" gives "5.1.x", while "5.1" stays as
    // it is.
    size_t first = version.find('.');
    size_t second = first == std::string::npos ? std::string::npos : version.find('.', first + 1);
    return second == std::string::npos ? version : version.substr(0, second + 1) + "x";
}

std::string Folder(const std::string& path) {
    std::string folder = ExtractFilePath(path);
    // Drops the trailing backslash except on a drive root: "C:\Dir\" gives "C:\Dir", "C:\" stays.
    if (folder.size() > 3 && folder.back() == '\\') folder.pop_back();
    return folder;
}

void AddColumns(HWND list, const TDialog& d, int firstMessage, const char* keyPrefix, const int* defaults,
                std::initializer_list<int> rightAligned) {
    // Labels are messages firstMessage to firstMessage + 5; widths are read from keys keyPrefix0
    // to keyPrefix5.
    for (int i = 0; i < 6; i++) {
        LVCOLUMNA column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        std::string label = d.Options().Message(firstMessage + i);
        column.pszText = label.data();
        column.cx = TalvicStoredNumber(IniText(Format("%s%d", keyPrefix, i).c_str()), defaults[i], true);
        column.fmt = std::find(rightAligned.begin(), rightAligned.end(), i) != rightAligned.end() ? LVCFMT_RIGHT : LVCFMT_LEFT;
        SendMessageA(list, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&column));
    }
}

void AddRow(HWND list, int image, const std::vector<std::string>& cells, LPARAM data) {
    LVITEMA item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    // Appends at the end; lParam carries the caller's data, the stack index for call stack rows.
    item.iItem = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    item.iImage = image;
    item.lParam = data;
    // Copies are taken because the list view item's text field is not const.
    std::string first = cells[0];
    item.pszText = first.data();
    const int row = static_cast<int>(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    for (size_t c = 1; c < cells.size(); c++) {
        LVITEMA sub{};
        sub.iSubItem = static_cast<int>(c);
        std::string text = cells[c];
        sub.pszText = text.data();
        SendMessageA(list, LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&sub));
    }
}

void SaveColumns(HWND list, const char* keyPrefix) {
    for (int i = 0; i < 6; i++)
        IniWrite(Format("%s%d", keyPrefix, i).c_str(), static_cast<int>(SendMessageA(list, LVM_GETCOLUMNWIDTH, i, 0)));
}

// A source browser listening on the reporter's mail slot opens the row's unit at its line.
void SendToSourceBrowser(const TTalvicDebugInfo& entry) {
    HANDLE slot = CreateFileA("\\\\.\\mailslot\\TalvicLog", GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    // With no listener the mail slot cannot be opened and nothing is sent.
    if (slot == INVALID_HANDLE_VALUE) return;
    // A fixed 2052-byte message: the unit name, zero-terminated within the first 2048 bytes, then
    // the line as a 32-bit value at offset 2048.
    char message[2052] = {};
    std::strncpy(message, entry.UnitName.c_str(), 2047);
    const int32_t line = entry.Line;
    std::memcpy(message + 2048, &line, 4);
    DWORD written;
    WriteFile(slot, message, sizeof message, &written, nullptr);
    CloseHandle(slot);
}

INT_PTR CALLBACK PageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Messages before WM_INITDIALOG find no TDialog, and the handlers check for that.
    auto* d = reinterpret_cast<TDialog*>(GetWindowLongPtrA(page, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(page, DWLP_USER, lParam);
        return TRUE;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT: {
        if (!d) break;
        HDC dc = reinterpret_cast<HDC>(wParam);
        const bool memo = reinterpret_cast<HWND>(lParam) == GetDlgItem(page, idPageControl);
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkMode(dc, TRANSPARENT);
        // The text control keeps a white background; the page itself is grey only with the custom
        // look.
        if (memo) {
            SetBkColor(dc, RGB(255, 255, 255));
            return reinterpret_cast<INT_PTR>(d->White);
        }
        if (d->Options().CustomDialogLook()) return reinterpret_cast<INT_PTR>(d->Grey);
        break;
    }
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (d && d->PageTab == 1 && header->idFrom == idPageControl && header->code == LVN_ITEMACTIVATE) {
            auto* activate = reinterpret_cast<NMITEMACTIVATE*>(lParam);
            LVITEMA item{};
            item.mask = LVIF_PARAM;
            item.iItem = activate->iItem;
            if (SendMessageA(header->hwndFrom, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) {
                const auto& stack = d->Input->Report->Stack;
                // The row's lParam is its index in the report's stack, so rows skipped in ShowPage
                // do not shift the lookup; only rows with a line number are sent.
                const auto index = static_cast<size_t>(item.lParam);
                if (index < stack.size() && stack[index].Line) SendToSourceBrowser(stack[index]);
            }
        }
        break;
    }
    }
    return FALSE;
}

void ClosePage(TDialog& d) {
    if (!d.Page) return;
    // Column widths are saved before the page and its list are destroyed, under the tab's key
    // prefix.
    if (d.PageTab == 1) SaveColumns(GetDlgItem(d.Page, idPageControl), "Col");
    if (d.PageTab == 2) SaveColumns(GetDlgItem(d.Page, idPageControl), "ColMod");
    DestroyWindow(d.Page);
    d.Page = nullptr;
    d.PageTab = -1;
}

void ShowPage(TDialog& d, int tab) {
    if (tab < 0) tab = 0;
    // Reselecting the open tab only shows it; any other tab destroys the old page and builds a new
    // one.
    if (d.Page && d.PageTab == tab) {
        ShowWindow(d.Page, SW_SHOW);
        return;
    }
    ClosePage(d);
    static const wchar_t* const templates[4] = {L"TAB_MEMO", L"TAB_LIST", L"TAB_LIST1", L"TAB_MEMO1"};
    static const int titles[4] = {5, 7, 9, 11};
    d.Page = CreateDialogParamW(Instance(), templates[tab], d.Window, &PageProc, reinterpret_cast<LPARAM>(&d));
    if (!d.Page) return;
    d.PageTab = tab;
    SetDlgItemTextA(d.Page, idPageTitle, d.Options().Message(titles[tab]).c_str());
    SendDlgItemMessageA(d.Page, idPageTitle, WM_SETFONT, reinterpret_cast<WPARAM>(d.DialogFont), FALSE);
    HWND control = GetDlgItem(d.Page, idPageControl);
    const TTalvicReport& report = *d.Input->Report;
    // Tabs 0 and 3 hold text in the fixed font; tabs 1 and 2 are list views.
    if (tab == 0 || tab == 3) {
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(d.FixedFont), FALSE);
        SetWindowTextW(control, tab == 0 ? report.GeneralPartShown.c_str() : TalvicWideText(report.CpuPart).c_str());
    } else {
        SendMessageA(control, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
        SendMessageA(control, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(d.Images));
        if (tab == 1) {
            AddColumns(control, d, 47, "Col", CallStackWidths, {5});
            for (size_t i = 0; i < report.Stack.size(); i++) {
                const TTalvicDebugInfo& e = report.Stack[i];
                // Rows are kept only when debug information of at least export level was found,
                // and symbol-level rows of the executable itself are left out.
                if (e.Kind < dikExport) continue;
                if (e.Kind == dikSymbol && e.ModuleHandle == d.Input->ExecutableHandle) continue;
                // ModuleKinds runs parallel to the stack; an entry without one is shown as a
                // library.
                const uint8_t kind = i < d.Input->ModuleKinds.size() ? d.Input->ModuleKinds[i] : uint8_t(mkLibrary);
                // A row with a line number gets the source icon; otherwise the icon follows the
                // module kind.
                const int image = e.Kind == dikLine ? int(biPAS) : kind == mkExecutable ? int(biVCL) : kind == mkPackage ? int(biBPL) : int(biDLL);
                AddRow(control, image,
                       {Format("%08X", e.Address), e.ModuleName, e.UnitName, e.ClassName, e.ProcedureName,
                        e.Line ? IntToStr(e.Line) : std::string()},
                       static_cast<LPARAM>(i));
            }
        } else {
            AddColumns(control, d, 62, "ColMod", ModuleWidths, {3, 4});
            for (const TTalvicModuleRow& m : d.Input->Modules) {
                const std::string ext = UpperCase(ExtractFileExt(m.Name));
                // The icon follows the file extension: package, executable or library.
                const int image = ext == ".BPL" || ext == ".DPL" ? int(biBPL) : ext == ".EXE" ? int(biVCL) : int(biDLL);
                AddRow(control, image,
                       {Format("%08X", m.Handle), m.Name, m.Description, ModuleVersionShort(m.Version),
                        IntToStr(static_cast<long long>(std::lround(m.Size / 1024.0))) + " Kb", Folder(m.Path)},
                       0);
            }
        }
    }
    // Layout places the new page inside the tab area before it shows; HWND_TOP keeps it above the
    // tab control.
    Layout(d);
    ShowWindow(d.Page, SW_SHOW);
    SetWindowPos(d.Page, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// ---- the custom look

COLORREF Darker(COLORREF c, double factor) {
    // Each channel is scaled and capped at 255: RGB(130, 155, 194) at 0.96 gives RGB(125, 149,
    // 186).
    auto part = [factor](int v) { return std::min(255, static_cast<int>(std::lround(v * factor))); };
    return RGB(part(GetRValue(c)), part(GetGValue(c)), part(GetBValue(c)));
}

void PaintFrame(TDialog& d, bool active) {
    HDC dc = GetWindowDC(d.Window);
    if (!dc) return;
    RECT window, client;
    GetWindowRect(d.Window, &window);
    GetClientRect(d.Window, &client);
    MapWindowPoints(d.Window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    const int w = window.right - window.left, h = window.bottom - window.top;
    const int cl = client.left - window.left, ct = client.top - window.top;
    const int cr = client.right - window.left, cb = client.bottom - window.top;
    // The client area is excluded so only the non-client frame and caption are painted.
    ExcludeClipRect(dc, cl, ct, cr, cb);
    const COLORREF frame = active ? RGB(64, 64, 64) : RGB(48, 48, 48);
    const COLORREF fill = active ? RGB(128, 128, 128) : RGB(96, 96, 96);
    HBRUSH fillBrush = CreateSolidBrush(fill);
    RECT all{0, 0, w, h};
    FillRect(dc, &all, fillBrush);
    DeleteObject(fillBrush);
    HBRUSH frameBrush = CreateSolidBrush(frame);
    FrameRect(dc, &all, frameBrush);
    DeleteObject(frameBrush);
    // The caption band: steps darkening towards its middle.
    RECT band{cl, 1 + (ct > 1 ? 0 : 0), cr, ct - 1};
    const int bandHeight = band.bottom - band.top;
    COLORREF colour = active ? RGB(130, 155, 194) : RGB(151, 151, 151);
    RECT step = band;
    // The band narrows 2 pixels at top and bottom per step and darkens 4 percent, with height / 5
    // steps and at least one: a 20-pixel band gets 4.
    for (int i = 0; i < std::max(1, bandHeight / 5) && step.bottom > step.top; i++) {
        HBRUSH b = CreateSolidBrush(colour);
        FillRect(dc, &step, b);
        DeleteObject(b);
        colour = Darker(colour, 0.96);
        step.top += 2;
        step.bottom -= 2;
    }
    HGDIOBJ oldFont = SelectObject(dc, d.CaptionFont);
    SetBkMode(dc, TRANSPARENT);
    const std::string caption = d.Options().Message(2);
    RECT text = band;
    text.left += 6;
    // The active caption gets a dark copy one pixel to the right, under the white text.
    if (active) {
        RECT shadow = text;
        OffsetRect(&shadow, 1, 0);
        SetTextColor(dc, RGB(34, 34, 34));
        DrawTextA(dc, caption.c_str(), -1, &shadow, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
        SetTextColor(dc, RGB(255, 255, 255));
    } else {
        SetTextColor(dc, RGB(224, 224, 224));
    }
    DrawTextA(dc, caption.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    SelectObject(dc, oldFont);
    ReleaseDC(d.Window, dc);
}

void DrawMonitor(TDialog& d, HDC dc) {
    HBITMAP bitmap = d.Bitmaps[biMONITOR];
    if (!bitmap) return;
    BITMAP info{};
    GetObjectA(bitmap, sizeof info, &info);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // The bottom-left pixel's colour is taken as transparent.
    const COLORREF transparent = GetPixel(memory, 0, info.bmHeight - 1);
    TransparentBlt(dc, 8, 8, info.bmWidth, info.bmHeight, memory, 0, 0, info.bmWidth, info.bmHeight, transparent);
    SelectObject(memory, old);
    DeleteDC(memory);
}

void Toggle(TDialog& d) {
    if (d.Expanded) {
        // Geometry is saved while still expanded, and the window restored from maximised, before
        // the collapsed layout resizes it.
        SaveGeometry(d);
        ShowWindow(d.Window, SW_RESTORE);
        d.Expanded = false;
        d.WindowState = 1;
        LayoutCollapsed(d);
    } else {
        d.Expanded = true;
        LayoutExpanded(d);
    }
    InvalidateRect(d.Window, nullptr, TRUE);
}

void Close(TDialog& d, int code) {
    // The check boxes are read before the dialog ends, while their windows still exist.
    d.Result->Send = IsDlgButtonChecked(d.Window, idSend) == BST_CHECKED;
    d.Result->Screenshot = IsDlgButtonChecked(d.Window, idScreenshot) == BST_CHECKED;
    d.Result->Clipboard = IsDlgButtonChecked(d.Window, idClipboard) == BST_CHECKED;
    if (d.Expanded) SaveGeometry(d);
    // Closing the page saves its column widths.
    ClosePage(d);
    // Wine hides a window only once a window manager confirms it, waiting 2 s when there is
    // none. The dialog is destroyed right after it ends: no longer marked visible, it is not
    // hidden first but leaves the screen with its destruction, at once.
    if (GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version"))
        SetWindowLongA(d.Window, GWL_STYLE, GetWindowLongA(d.Window, GWL_STYLE) & ~WS_VISIBLE);
    EndDialog(d.Window, code);
}

void Initialise(TDialog& d) {
    const TTalvicModuleOptions& o = d.Options();
    if (!o.CustomDialogLook()) SetWindowLongA(d.Window, GWL_EXSTYLE, GetWindowLongA(d.Window, GWL_EXSTYLE) & ~WS_EX_TOOLWINDOW);
    const bool sendAllowed = o.SendMethod() != smNone && !d.Input->Duplicate;
    const bool screenshotAllowed = o.AttachScreenshot();
    // The band is taller only when both send-related rows are shown.
    d.Band = sendAllowed && screenshotAllowed ? 34 : 20;
    for (int i = 0; i < biCount; i++)
        d.Bitmaps[i] = static_cast<HBITMAP>(LoadImageA(Instance(), BitmapNames[i], IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    d.Images = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 4, 0);
    // Magenta is the mask colour of the four list icons.
    for (int i = biDLL; i <= biPAS; i++) ImageList_AddMasked(d.Images, d.Bitmaps[i], RGB(255, 0, 255));
    d.Grey = CreateSolidBrush(RGB(212, 208, 200));
    d.White = CreateSolidBrush(RGB(255, 255, 255));
    CreateFonts(d);
    for (HWND child = GetWindow(d.Window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(d.DialogFont), FALSE);
    SetDlgItemTextA(d.Window, idOK, o.Message(12).c_str());
    // The terminate button's caption depends on the configured terminate action.
    SetDlgItemTextA(d.Window, idTerminate, o.Message(o.TerminateAction() == 1 ? 14 : 13).c_str());
    SetWindowTextA(d.Window, o.Message(2).c_str());
    SetDlgItemTextA(d.Window, idSend, o.Message(16).c_str());
    SetDlgItemTextA(d.Window, idScreenshot, o.Message(17).c_str());
    SetDlgItemTextA(d.Window, idClipboard, o.Message(18).c_str());
    CheckDlgButton(d.Window, idSend, d.Result->Send ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(d.Window, idScreenshot, d.Result->Screenshot ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(d.Window, idClipboard, BST_UNCHECKED);
    ShowWindow(Item(d, idSend), sendAllowed ? SW_SHOW : SW_HIDE);
    ShowWindow(Item(d, idScreenshot), sendAllowed && screenshotAllowed ? SW_SHOW : SW_HIDE);
    // The screenshot box is usable only while sending is possible and chosen; the send box's
    // handler keeps this up to date.
    EnableWindow(Item(d, idScreenshot), o.SendMethod() != smNone && d.Result->Send);
    ShowWindow(Item(d, idLine), SW_HIDE);
    HWND tabs = Item(d, idTabs);
    // Tab captions are messages 4, 6, 8 and 10.
    for (int i = 0, m = 4; i < 4; i++, m += 2) {
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        std::string text = o.Message(m);
        item.pszText = text.data();
        SendMessageA(tabs, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
    }
    // The configured first tab is capped at 3, the last tab.
    TabCtrl_SetCurSel(tabs, std::min<int>(o.FirstTab(), 3));
    LayoutCollapsed(d);
    SetFocus(Item(d, idOK));
    // If the dialog has not painted when this timer fires, it is closed with code 0.
    SetTimer(d.Window, PaintTimer, 1, nullptr);
}

void Release(TDialog& d) {
    for (HBITMAP& b : d.Bitmaps) {
        if (b) DeleteObject(b);
        b = nullptr;
    }
    if (d.Images) ImageList_Destroy(d.Images);
    for (HGDIOBJ o : {static_cast<HGDIOBJ>(d.Grey), static_cast<HGDIOBJ>(d.White), static_cast<HGDIOBJ>(d.CaptionFont),
                      static_cast<HGDIOBJ>(d.DialogFont), static_cast<HGDIOBJ>(d.FixedFont)})
        if (o) DeleteObject(o);
}

INT_PTR CALLBACK DialogProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Messages before WM_INITDIALOG find no TDialog and are left to default handling.
    auto* d = reinterpret_cast<TDialog*>(GetWindowLongPtrA(window, DWLP_USER));
    if (msg == WM_INITDIALOG) {
        d = reinterpret_cast<TDialog*>(lParam);
        SetWindowLongPtrA(window, DWLP_USER, lParam);
        d->Window = window;
        Initialise(*d);
        return FALSE;  // the focus is set
    }
    if (!d) return FALSE;
    const bool custom = d->Options().CustomDialogLook();
    switch (msg) {
    case WM_TIMER:
        if (wParam == PaintTimer) {
            KillTimer(window, PaintTimer);
            // Only the first tick counts: the timer is killed either way, and a dialog that
            // painted stays open.
            if (!d->Painted) Close(*d, 0);
            return TRUE;
        }
        break;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        DrawMonitor(*d, dc);
        EndPaint(window, &ps);
        d->Painted = true;
        return TRUE;
    }
    case WM_NCPAINT:
        if (!custom) break;
        PaintFrame(*d, GetActiveWindow() == window);
        // With the custom look the frame is painted here and the default non-client painting is
        // skipped.
        SetWindowLongPtrA(window, DWLP_MSGRESULT, 0);
        return TRUE;
    case WM_NCACTIVATE:
        if (!custom) break;
        PaintFrame(*d, wParam != 0);
        // TRUE lets the activation change go ahead after the custom frame is redrawn for its new
        // state.
        SetWindowLongPtrA(window, DWLP_MSGRESULT, TRUE);
        return TRUE;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        if (!custom) break;
        SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        SetTextColor(reinterpret_cast<HDC>(wParam), RGB(0, 0, 0));
        return reinterpret_cast<INT_PTR>(d->Grey);
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case idOK:
            Close(*d, idOK);
            return TRUE;
        case idTerminate:
            d->Result->Terminate = true;
            Close(*d, idTerminate);
            return TRUE;
        case idDetails:
            Toggle(*d);
            return TRUE;
        case idSend:
            EnableWindow(Item(*d, idScreenshot), IsDlgButtonChecked(window, idSend) == BST_CHECKED);
            return TRUE;
        }
        break;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->idFrom == idTabs && header->code == TCN_SELCHANGE) {
            ShowPage(*d, TabCtrl_GetCurSel(header->hwndFrom));
            return TRUE;
        }
        break;
    }
    case WM_SIZE:
        d->WindowState = wParam == SIZE_MAXIMIZED ? 3 : wParam == SIZE_MINIMIZED ? 6 : 1;
        // Only a normal window's rectangle is kept, so a maximised or minimised size never becomes
        // the saved geometry.
        if (d->WindowState == 1 && d->Expanded) GetWindowRect(window, &d->Remembered);
        Layout(*d);
        // The buttons moved with the bottom edge: the dialog's background, erased after they
        // painted, would otherwise cover them until each is drawn again.
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        return TRUE;
    case WM_GETMINMAXINFO:
        if (d->Expanded) {
            const SIZE minimum = MinimumExpanded(*d);
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            // The minimum tracking height includes the band, matching how LayoutExpanded sizes the
            // window.
            info->ptMinTrackSize = POINT{minimum.cx, minimum.cy + d->Band};
            return TRUE;
        }
        break;
    case WM_MOVE:
        if (d->WindowState == 1 && d->Expanded) GetWindowRect(window, &d->Remembered);
        break;
    case WM_CLOSE:
        // Closing from the system menu or title bar counts as OK, with the check boxes as they
        // stand.
        Close(*d, idOK);
        return TRUE;
    case WM_DESTROY:
        // The fonts, brushes, bitmaps and image list are freed when the dialog window is
        // destroyed.
        Release(*d);
        break;
    }
    return FALSE;
}

}  // namespace

bool TalvicRunErrorDialog(const TTalvicDialogInput& input, TTalvicDialogResult& result) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TAB_CLASSES | ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    TDialog d{&input, &result};
    // Cleared first, so it is true only when the terminate button ended the dialog.
    result.Terminate = false;
    // Unicode windows, so that a message in any script shows as it was raised.
    const INT_PTR code = DialogBoxParamW(Instance(), L"DIALOG", nullptr, &DialogProc, reinterpret_cast<LPARAM>(&d));
    // The OK and terminate end codes are positive; -1 from a failed dialog creation also gives
    // false.
    return code > 0;  // 0: closed by its timer before it ever painted
}

}  // namespace corvelle
