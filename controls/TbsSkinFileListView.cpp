/*
 * Shows one shell folder's contents in a virtual list view, which holds only a row count and asks
 * for each row's text and icon. OpenFolder and Refresh read the folder's entries into FEntries.
 * Fill rebuilds FShown as indexes into FEntries by mask and sort, then hands the window the new
 * count, so row i always means FEntries[FShown[i]] and must be rebuilt whenever FEntries changes.
 * Details columns come from the shell or a fixed Name, Size, Type and Modified set, and reach the
 * window only in Report view. Linked skin scroll bars mirror the list's own scroll state through
 * SyncScrollBars, with FSyncing keeping the two sides from driving each other.
 */
#include "TbsSkinFileListView.h"

#include <shlwapi.h>

#include <algorithm>

#include "SkinData.h"

namespace corvelle {

namespace {

// Maps the view style to the list's type bits; a value outside the four named styles gets the List
// bits.
DWORD ViewStyleBits(TbsFileViewStyle style) {
    switch (style) {
    case TbsFileViewStyle::vsIcon: return LVS_ICON;
    case TbsFileViewStyle::vsSmallIcon: return LVS_SMALLICON;
    case TbsFileViewStyle::vsList: return LVS_LIST;
    case TbsFileViewStyle::vsReport: return LVS_REPORT;
    }
    return LVS_LIST;
}

// Formats the size the way the shell writes kilobyte sizes; if that formatting fails, the plain
// byte count is shown instead.
std::wstring SizeText(uint64_t size) {
    wchar_t buffer[64] = {};
    if (!::StrFormatKBSizeW(static_cast<LONGLONG>(size), buffer, 64)) return std::to_wstring(size);
    return buffer;
}

// The stored time is UTC: it is turned into local time, then into the user's short date and a time
// without seconds, joined by one space. If either conversion fails, the result is an empty string
// rather than a wrong time.
std::wstring ModifiedText(const FILETIME& modified) {
    FILETIME local{};
    SYSTEMTIME st{};
    if (!::FileTimeToLocalFileTime(&modified, &local) || !::FileTimeToSystemTime(&local, &st)) return {};
    wchar_t date[64] = {}, time[64] = {};
    ::GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, date, 64);
    ::GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &st, nullptr, time, 64);
    return std::wstring(date) + L" " + time;
}

// Whether name begins with prefix, ignoring case as the system does.
bool HasPrefix(const std::wstring& name, const std::wstring& prefix) {
    // Only the first prefix.size() characters of name are compared, and the length test keeps that
    // count inside name; e.g. "Readme.txt" with prefix "read" compares "Read" against "read" and
    // matches.
    return name.size() >= prefix.size() &&
           ::CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, name.c_str(), static_cast<int>(prefix.size()),
                            prefix.c_str(), static_cast<int>(prefix.size())) == CSTR_EQUAL;
}

// The skin's string for name, or fallback.
std::string SkinString(TbsSkinData* data, const char* name, const char* fallback) {
    // An empty string from the skin counts as missing, so the built-in caption is used then too.
    if (data && data->ResourceStrData()) {
        std::string s = data->ResourceStrData()->GetResStr(name);
        if (!s.empty()) return s;
    }
    return fallback;
}

}  // namespace

// The skin link calls ApplySkin whenever the linked skin data changes, and so does any change to
// DefaultFont. The list-view window class is registered first, and COM is set up for the shell
// calls the folder makes.
TbsSkinFileListView::TbsSkinFileListView(TComponent* owner)
    : TWinControl(owner), FSkinData([this] { ApplySkin(); }) {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&icc);
    EnsureComInitialized();
    SetTabStop(true);
    SetColor(clWindow);
    FDefaultFont.SetName("Arial");
    FDefaultFont.SetHeight(14);
    FDefaultFont.SetColor(clWindowText);
    FDefaultFont.OnChange = [this](TObject*) { ApplySkin(); };
    SetBounds(0, 0, 250, 150);
}

// SetDestroying comes first so that SyncScrollBars, which checks IsDestroying, does nothing while
// the bars are unlinked. Unlinking clears the bars' OnChange handlers, which hold this object.
TbsSkinFileListView::~TbsSkinFileListView() {
    SetDestroying();
    SetHScrollBar(nullptr);
    SetVScrollBar(nullptr);
}

// LVS_OWNERDATA makes the list virtual: rows come from GetDisplayInfo and not from stored items.
// LVS_SHAREIMAGELISTS stops the list from destroying the shell's image lists it is given.
// LVS_SINGLESEL is added unless FMultiSelect is set.
void TbsSkinFileListView::CreateParams(TCreateParams& p) {
    TWinControl::CreateParams(p);
    p.WindowClass = WC_LISTVIEWA;
    p.Style |= WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | LVS_OWNERDATA | LVS_SHAREIMAGELISTS | LVS_SHOWSELALWAYS | LVS_EDITLABELS |
               LVS_AUTOARRANGE | ViewStyleBits(FViewStyle) | (FMultiSelect ? 0 : LVS_SINGLESEL);
}

// Entries may have been filled before the window existed, so the row count from FShown is sent
// here. The skin and columns are applied before it, and the scroll bars are synced last.
void TbsSkinFileListView::CreateHandleDone() {
    HWND h = Handle();
    ::SendMessageA(h, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(ShellImageList(true)));
    ::SendMessageA(h, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(ShellImageList(false)));
    // Names in UTF-16: any file name shows as it is.
    if (Parent()) ::SendMessageA(h, WM_NOTIFYFORMAT, reinterpret_cast<WPARAM>(Parent()->Handle()), NF_REQUERY);
    ApplyBuffering();
    ApplySkin();
    UpdateColumns();
    ::SendMessageA(h, LVM_SETITEMCOUNT, FShown.size(), 0);
    SyncScrollBars();
}

// Drops the pointer to a linked scroll bar once that bar is being removed, so later syncs never
// touch a freed bar.
void TbsSkinFileListView::Notification(TComponent* component, TOperation operation) {
    TWinControl::Notification(component, operation);
    if (operation != TOperation::opRemove) return;
    if (component == FHScrollBar) FHScrollBar = nullptr;
    if (component == FVScrollBar) FVScrollBar = nullptr;
}

// ---- folder and content ----

bool TbsSkinFileListView::OpenFolder(const TShellItem& folder) {
    // The folder is opened and read into locals first, so a failure returns false with the current
    // folder and rows unchanged.
    TWaitCursor wait;
    TShellFolder opened;
    std::vector<TShellEntry> entries;
    if (!opened.Open(folder) || !opened.Enumerate(entries)) return false;
    FFolder = std::move(opened);
    FEntries = std::move(entries);
    Fill();
    ScrollToStart();
    FolderChanged();
    return true;
}

// When the list is not scrolled sideways, only the bars are synced.
void TbsSkinFileListView::ScrollToStart() {
    // The list keeps its sideways offset when its rows change: a new folder starts at its
    // first column.
    if (!HandleAllocated()) return;
    HWND h = Handle();
    const int pos = ::GetScrollPos(h, SB_HORZ);
    if (pos != 0) {
        // The list's scroll position counts columns in List and pixels elsewhere; its scroll
        // message takes pixels.
        int unit = 1;
        // Example: in List view at position 3 with 120-pixel columns, the list scrolls by -360
        // pixels. A zero width from the list is raised to 1.
        if (FViewStyle == TbsFileViewStyle::vsList)
            unit = std::max(1, static_cast<int>(::SendMessageA(h, LVM_GETCOLUMNWIDTH, 0, 0)));
        ::SendMessageA(h, LVM_SCROLL, -pos * unit, 0);
    }
    SyncScrollBars();
}

// False for a path that gives no shell item, or for a folder that cannot be opened or read.
bool TbsSkinFileListView::OpenPath(const std::wstring& path) {
    TShellItem item = TShellItem::FromPath(path);
    return !item.Empty() && OpenFolder(item);
}

// At a root the parent is empty and nothing happens.
void TbsSkinFileListView::Up() {
    TShellItem parent = Folder().Parent();
    if (!parent.Empty()) OpenFolder(parent);
}

// Re-reads the open folder and keeps the selection by name, because row numbers change. The names
// are taken before Fill, since Fill resets the row count and with it every row's state. If reading
// fails, the old rows stay.
void TbsSkinFileListView::Refresh() {
    if (!FFolder.IsOpen()) return;
    TWaitCursor wait;
    std::vector<TShellEntry> entries;
    if (!FFolder.Enumerate(entries)) return;
    std::vector<std::wstring> selected;
    for (int i : SelectedIndexes()) selected.push_back(ItemNameW(i));
    FEntries = std::move(entries);
    Fill();
    // Each new row whose Name was selected before is selected again, so two rows of one name are
    // both selected.
    for (size_t row = 0; row < FShown.size(); ++row) {
        const std::wstring& name = FEntries[static_cast<size_t>(FShown[row])].Name;
        if (std::find(selected.begin(), selected.end(), name) == selected.end()) continue;
        if (HandleAllocated()) {
            LVITEMA item{};
            item.stateMask = item.state = LVIS_SELECTED;
            ::SendMessageA(Handle(), LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
        }
    }
}

// A new mask refilters and resorts the rows already read, without reading the folder again.
void TbsSkinFileListView::SetMask(const std::string& mask) {
    FMask = TFileMask(mask);
    Fill();
}

// Folders always pass the mask. Files are matched by FileName, or by Name when FileName is empty,
// after conversion to the ANSI code page. FShown keeps read order until ApplySort runs.
void TbsSkinFileListView::ApplyFilter() {
    FShown.clear();
    FShown.reserve(FEntries.size());
    for (size_t i = 0; i < FEntries.size(); ++i) {
        const TShellEntry& e = FEntries[i];
        if (e.Folder || FMask.Matches(WideToAnsi(e.FileName.empty() ? e.Name : e.FileName)))
            FShown.push_back(static_cast<int>(i));
    }
}

// A column outside the list means no sort, and descending is then forced off, so ApplySort leaves
// the rows in read order. The selection is kept by name, and each row found again is selected,
// focused and scrolled into view.
void TbsSkinFileListView::SortBy(int column, bool descending) {
    FSortColumn = column >= 0 && column < ColumnCount() ? column : -1;
    FSortDescending = FSortColumn >= 0 && descending;
    std::vector<std::wstring> selected;
    for (int i : SelectedIndexes()) selected.push_back(ItemNameW(i));
    Fill();
    for (const std::wstring& name : selected)
        if (const int row = IndexOfName(name); row >= 0 && HandleAllocated()) {
            LVITEMA item{};
            item.stateMask = item.state = LVIS_SELECTED | LVIS_FOCUSED;
            ::SendMessageA(Handle(), LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
            ::SendMessageA(Handle(), LVM_ENSUREVISIBLE, row, FALSE);
        }
    ShowSortMark();
}

// Returns a negative, zero or positive value. CompareStringW answers 1, 2 or 3, and subtracting
// CSTR_EQUAL turns that into -1, 0 or 1. Column 0 falls straight through to the name. Sizes and
// dates are compared by value only when both entries have find data, and by their shown text
// otherwise. Needs FSortColumn inside FColumns, which ApplySort checks first.
int TbsSkinFileListView::CompareRows(const TShellEntry& a, const TShellEntry& b) const {
    auto text = [](const std::wstring& x, const std::wstring& y) {
        return ::CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, x.c_str(), -1, y.c_str(), -1) - CSTR_EQUAL;
    };
    // Sizes and dates by their values, other columns by the text shown, then by name.
    int r = 0;
    const TShellColumn& column = FColumns[static_cast<size_t>(FSortColumn)];
    const bool values = a.HasFindData && b.HasFindData;
    if (FSortColumn == 0) r = 0;
    else if (column.Size && values) r = a.Size < b.Size ? -1 : b.Size < a.Size ? 1 : 0;
    else if (column.Date && values) r = ::CompareFileTime(&a.Modified, &b.Modified);
    else r = text(EntryDetail(a, FSortColumn), EntryDetail(b, FSortColumn));
    return r != 0 ? r : text(a.Name, b.Name);
}

// Folders come before files in both directions, because that test runs before the direction is
// applied. stable_sort keeps read order among equal rows. Example, descending by Size: files of 10
// and 20 bytes give r = -1 for (10, 20), so 20 comes first.
void TbsSkinFileListView::ApplySort() {
    if (FSortColumn < 0 || FSortColumn >= ColumnCount()) return;
    std::stable_sort(FShown.begin(), FShown.end(), [this](int x, int y) {
        const TShellEntry& a = FEntries[static_cast<size_t>(x)];
        const TShellEntry& b = FEntries[static_cast<size_t>(y)];
        if (a.Folder != b.Folder) return a.Folder;
        const int r = CompareRows(a, b);
        return FSortDescending ? r > 0 : r < 0;
    });
}

// Every header item loses its up and down flags, and only the sort column gets one back; a sort
// column of -1 leaves no arrow.
void TbsSkinFileListView::ShowSortMark() {
    // The platform's header shows the arrow itself; the skinned one is drawn with it.
    if (!HandleAllocated() || FViewStyle != TbsFileViewStyle::vsReport) return;
    HWND header = HeaderHandle();
    const int count = header ? static_cast<int>(::SendMessageA(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
    for (int i = 0; i < count; ++i) {
        HDITEMA item{};
        item.mask = HDI_FORMAT;
        ::SendMessageA(header, HDM_GETITEMA, i, reinterpret_cast<LPARAM>(&item));
        item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
        if (i == FSortColumn) item.fmt |= FSortDescending ? HDF_SORTDOWN : HDF_SORTUP;
        ::SendMessageA(header, HDM_SETITEMA, i, reinterpret_cast<LPARAM>(&item));
    }
    ::InvalidateRect(header, nullptr, TRUE);
}

// Filtering must come before sorting, since ApplySort sorts FShown in place. FLastSelected is
// reset so the next selection change fires OnSelectionChange again.
void TbsSkinFileListView::Fill() {
    ApplyFilter();
    ApplySort();
    FLastSelected = -1;
    UpdateColumns();
    if (HandleAllocated()) {
        HWND h = Handle();
        // Emptying first drops the old rows' states at once; clearing them one by one is slow
        // in some list implementations.
        ::SendMessageA(h, WM_SETREDRAW, FALSE, 0);
        ::SendMessageA(h, LVM_SETITEMCOUNT, 0, 0);
        ::SendMessageA(h, LVM_SETITEMCOUNT, FShown.size(), 0);
        ::SendMessageA(h, WM_SETREDRAW, TRUE, 0);
        ::InvalidateRect(h, nullptr, TRUE);
        SyncScrollBars();
    }
}

// The internal folder link runs before the public OnFolderChange event.
void TbsSkinFileListView::FolderChanged() {
    if (FFolderLink) FFolderLink();
    if (OnFolderChange) OnFolderChange(this);
}

// Index here and in the getters below is a row of FShown, not an index into FEntries; a row
// outside the list gives false or an empty value.
bool TbsSkinFileListView::IsFolder(int index) const {
    if (index < 0 || index >= ItemCount()) return false;
    return FEntries[static_cast<size_t>(FShown[static_cast<size_t>(index)])].Folder;
}

std::wstring TbsSkinFileListView::ItemNameW(int index) const {
    if (index < 0 || index >= ItemCount()) return {};
    return FEntries[static_cast<size_t>(FShown[static_cast<size_t>(index)])].Name;
}

// File-system entries are joined from the folder path and FileName, adding a backslash only when
// the folder lacks one: "C:\" with "a.txt" gives "C:\a.txt", "C:\Docs" gives "C:\Docs\a.txt".
// Other entries take the shell item's own path.
std::wstring TbsSkinFileListView::ItemPathW(int index) const {
    if (index < 0 || index >= ItemCount()) return {};
    const TShellEntry& e = FEntries[static_cast<size_t>(FShown[static_cast<size_t>(index)])];
    std::wstring folder = FolderPathW();
    if (e.HasFindData && !folder.empty())
        return folder.back() == L'\\' ? folder + e.FileName : folder + L"\\" + e.FileName;
    return e.Item.PathW();
}

// Equal length plus a case-blind prefix test amounts to a whole-name match that ignores case. The
// shown Name or the FileName may match, and the first matching row wins, or -1 if none does.
int TbsSkinFileListView::IndexOfName(const std::wstring& name) const {
    auto same = [&name](const std::wstring& s) { return s.size() == name.size() && HasPrefix(s, name); };
    for (int i = 0; i < ItemCount(); ++i) {
        const TShellEntry& e = FEntries[static_cast<size_t>(FShown[static_cast<size_t>(i)])];
        if (same(e.Name) || (!e.FileName.empty() && same(e.FileName))) return i;
    }
    return -1;
}

TShellItem TbsSkinFileListView::ItemShellItem(int index) const {
    if (index < 0 || index >= ItemCount()) return {};
    return FEntries[static_cast<size_t>(FShown[static_cast<size_t>(index)])].Item;
}

// The first selected row, or -1 with no window or no selection.
int TbsSkinFileListView::ItemIndex() const {
    if (!HandleAllocated()) return -1;
    HWND h = const_cast<TbsSkinFileListView*>(this)->Handle();
    return static_cast<int>(::SendMessageA(h, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

// With neither a window nor a parent, Handle() cannot make a window, so nothing happens. Row -1 in
// LVM_SETITEMSTATE means every row, so all rows are deselected first. An index outside the list
// then leaves nothing selected.
void TbsSkinFileListView::SetItemIndex(int index) {
    if (!HandleAllocated() && !Parent()) return;  // no window can exist yet
    HWND h = Handle();
    LVITEMA clear{};
    clear.stateMask = LVIS_SELECTED;
    ::SendMessageA(h, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&clear));
    if (index < 0 || index >= ItemCount()) return;
    LVITEMA item{};
    item.stateMask = item.state = LVIS_SELECTED | LVIS_FOCUSED;
    ::SendMessageA(h, LVM_SETITEMSTATE, index, reinterpret_cast<LPARAM>(&item));
    ::SendMessageA(h, LVM_ENSUREVISIBLE, index, FALSE);
    SyncScrollBars();
}

// Each LVM_GETNEXTITEM call searches after the row found last, starting from -1, so rows come in
// ascending order until the reply is -1.
std::vector<int> TbsSkinFileListView::SelectedIndexes() const {
    std::vector<int> result;
    if (!HandleAllocated()) return result;
    HWND h = const_cast<TbsSkinFileListView*>(this)->Handle();
    int i = -1;
    while ((i = static_cast<int>(::SendMessageA(h, LVM_GETNEXTITEM, static_cast<WPARAM>(i), LVNI_SELECTED))) >= 0)
        result.push_back(i);
    return result;
}

// Sets focus only, not selection, on the first row and scrolls it into view.
void TbsSkinFileListView::FocusFirstItem() {
    if (ItemCount() == 0 || (!HandleAllocated() && !Parent())) return;
    LVITEMA item{};
    item.stateMask = item.state = LVIS_FOCUSED;
    ::SendMessageA(Handle(), LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&item));
    ::SendMessageA(Handle(), LVM_ENSUREVISIBLE, 0, FALSE);
}

// The style bit is changed on the live window, and CreateParams reads FMultiSelect for any window
// made later.
void TbsSkinFileListView::SetMultiSelect(bool value) {
    if (value == FMultiSelect) return;
    FMultiSelect = value;
    if (HandleAllocated()) {
        LONG style = ::GetWindowLongA(Handle(), GWL_STYLE);
        style = value ? style & ~LVS_SINGLESEL : style | LVS_SINGLESEL;
        ::SetWindowLongA(Handle(), GWL_STYLE, style);
    }
}

// Entering Report view updates the columns, because ApplyColumns passes nothing to the window in
// other views.
void TbsSkinFileListView::SetViewStyle(TbsFileViewStyle style) {
    FViewStyle = style;
    ApplyViewStyle();
    if (style == TbsFileViewStyle::vsReport) UpdateColumns();  // the shell may report other columns now
}

// Only the double-buffer bit is in the mask, so the list's other extended styles stay as they are.
void TbsSkinFileListView::ApplyBuffering() {
    // Painting through a buffer avoids flicker, but in List view the platform's list buffers
    // only the rows' area, which leaves out a strip for a horizontal scroll bar the list never
    // shows, and copies the whole client: that strip came out black. List view paints directly.
    const LPARAM buffered = FViewStyle == TbsFileViewStyle::vsList ? 0 : LVS_EX_DOUBLEBUFFER;
    ::SendMessageA(Handle(), LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_DOUBLEBUFFER, buffered);
}

// Only the type bits of the style change. The rows are then arranged again, repainted and the bars
// resynced, because the scroll ranges differ from view to view.
void TbsSkinFileListView::ApplyViewStyle() {
    if (!HandleAllocated()) return;
    HWND h = Handle();
    LONG style = ::GetWindowLongA(h, GWL_STYLE);
    style = (style & ~LVS_TYPEMASK) | static_cast<LONG>(ViewStyleBits(FViewStyle));
    ::SetWindowLongA(h, GWL_STYLE, style);
    ApplyBuffering();
    ::SendMessageA(h, LVM_ARRANGE, LVA_DEFAULT, 0);
    ::InvalidateRect(h, nullptr, TRUE);
    SyncScrollBars();
}

// ---- Details columns ----

void TbsSkinFileListView::SetShellDetails(bool value) {
    // Setting the value it already has does nothing.
    if (value == FShellDetails) return;
    FShellDetails = value;
    UpdateColumns();
}

// Shell columns are used when asked for and the folder reports any. Otherwise Name is always
// present, and Size, Type and Modified only for an open file-system folder. Widths count
// characters. The trailing flags mark Modified as a date column and Size as a size column, which
// CompareRows sorts by value.
void TbsSkinFileListView::UpdateColumns() {
    std::vector<TShellColumn> columns;
    if (FShellDetails) columns = FFolder.DetailColumns();
    FShellColumns = !columns.empty();
    if (!FShellColumns) {
        TbsSkinData* data = SkinData();
        columns.push_back({SkinString(data, "FLV_NAME", "Name"), LVCFMT_LEFT, 25});
        if (FFolder.IsOpen() && Folder().IsFileSystem()) {
            columns.push_back({SkinString(data, "FLV_SIZE", "Size"), LVCFMT_RIGHT, 10, false, true});
            columns.push_back({SkinString(data, "FLV_TYPE", "Type"), LVCFMT_LEFT, 10});
            columns.push_back({SkinString(data, "FLV_MODIFIED", "Modified"), LVCFMT_LEFT, 14, true});
        }
    }
    FColumns = std::move(columns);
    ApplyColumns();
}

// Nothing is sent when the font handle and every caption, format and width match the set last
// sent; a skin or font change makes a new font handle and so sends the columns again. All old
// columns are deleted until the list refuses.
void TbsSkinFileListView::ApplyColumns() {
    // Outside Details the columns are not shown, and changing them there makes some list
    // implementations measure every row again: they go to the window when Details shows them.
    if (!HandleAllocated() || FViewStyle != TbsFileViewStyle::vsReport) return;
    HWND h = Handle();
    if (FAppliedFont == Font().Handle() && FAppliedColumns.size() == FColumns.size() &&
        std::equal(FColumns.begin(), FColumns.end(), FAppliedColumns.begin(), [](const TShellColumn& a, const TShellColumn& b) {
            return a.Caption == b.Caption && a.Format == b.Format && a.Width == b.Width;
        }))
        return;
    FAppliedColumns = FColumns;
    FAppliedFont = Font().Handle();
    while (::SendMessageA(h, LVM_DELETECOLUMN, 0, 0)) {
    }
    // Widths in characters are measured with the letter X of the list's font.
    HDC dc = ::GetDC(h);
    HGDIOBJ old = ::SelectObject(dc, Font().Handle());
    SIZE x{}, date{};
    ::GetTextExtentPoint32A(dc, "X", 1, &x);
    // A late date and time with two-digit fields throughout, in the user's format.
    SYSTEMTIME sample{2000, 12, 0, 28, 22, 58, 0, 0};
    FILETIME sampleTime{};
    ::SystemTimeToFileTime(&sample, &sampleTime);
    std::wstring dateText = ModifiedText(sampleTime);
    ::GetTextExtentPoint32W(dc, dateText.c_str(), static_cast<int>(dateText.size()), &date);
    ::SelectObject(dc, old);
    ::ReleaseDC(h, dc);
    // Example: Name at 25 characters with a 7-pixel X is 175 pixels wide, and 8 pixels per
    // character stand in when X measures 0. A date column is at least the sample date's width plus
    // 16 pixels.
    for (size_t i = 0; i < FColumns.size(); ++i) {
        LVCOLUMNA col{};
        col.mask = LVCF_TEXT | LVCF_FMT | LVCF_WIDTH | LVCF_SUBITEM;
        col.fmt = FColumns[i].Format;
        col.cx = FColumns[i].Width * (x.cx > 0 ? x.cx : 8);
        if (FColumns[i].Date) col.cx = std::max(col.cx, static_cast<int>(date.cx) + 16);
        col.pszText = const_cast<char*>(FColumns[i].Caption.c_str());
        col.iSubItem = static_cast<int>(i);
        ::SendMessageA(h, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&col));
    }
    ShowSortMark();
    SyncScrollBars();
}

std::wstring TbsSkinFileListView::ItemDetailW(int index, int column) const {
    if (index < 0 || index >= ItemCount()) return {};
    return EntryDetail(FEntries[static_cast<size_t>(FShown[static_cast<size_t>(index)])], column);
}

// Column 0 is always the name. Shell columns take their text from the folder. In the fixed set,
// size is blank for folders and for entries without find data, type comes from FileName or Name,
// and the date is blank without find data.
std::wstring TbsSkinFileListView::EntryDetail(const TShellEntry& e, int column) const {
    if (column < 0 || column >= ColumnCount()) return {};
    if (column == 0) return e.Name;
    if (FShellColumns) return FFolder.DetailText(e, column);
    switch (column) {
    case 1: return e.Folder || !e.HasFindData ? std::wstring() : SizeText(e.Size);
    case 2: return ShellTypeName(e.FileName.empty() ? e.Name : e.FileName, e.Folder);
    case 3: return e.HasFindData ? ModifiedText(e.Modified) : std::wstring();
    }
    return {};
}

// ---- skin ----

void TbsSkinFileListView::SetSkinData(TbsSkinData* data) {
    // Applies the new skin at once, without waiting for the link's change call.
    FSkinData.Set(data);
    ApplySkin();
}

void TbsSkinFileListView::SetSkinDataName(const std::string& name) {
    FSkinDataName = name;
    ApplySkin();
}

// Only repaints the header, because DrawHeader reads the header section again on each paint.
void TbsSkinFileListView::SetHeaderSkinDataName(const std::string& name) {
    FHeaderSkinDataName = name;
    if (HandleAllocated() && HeaderHandle()) ::InvalidateRect(HeaderHandle(), nullptr, TRUE);
}

// Without a matching section, the default font is used with a charset the skin chooses, and the
// background is clWindow. Font and colour are set on the control even before a window exists; the
// list's own colours go to the window only once it exists. UpdateColumns follows because the new
// font changes column widths.
void TbsSkinFileListView::ApplySkin() {
    int index = bsFindControlIndex(SkinData(), FSkinDataName);
    auto skin = bsCopySection<TbsDataSkinListView>(SkinData(), index);
    TFont font;
    TColor back = clWindow;
    if (skin) {
        bsAssignSkinFont(font, skin->Font, true, FDefaultFont, SkinData());
        back = skin->BGColor;
    } else {
        font.Assign(FDefaultFont);
        font.SetCharset(bsSkinCharset(SkinData(), FDefaultFont.Charset()));
    }
    Font().Assign(font);
    SetColor(back);
    if (!HandleAllocated()) return;
    HWND h = Handle();
    COLORREF bg = ColorToRGB(back);
    ::SendMessageA(h, LVM_SETBKCOLOR, 0, bg);
    ::SendMessageA(h, LVM_SETTEXTBKCOLOR, 0, bg);
    ::SendMessageA(h, LVM_SETTEXTCOLOR, 0, ColorToRGB(font.Color()));
    UpdateColumns();
    ::InvalidateRect(h, nullptr, TRUE);
}

// Asking for the header through Handle() may create the list's window first.
HWND TbsSkinFileListView::HeaderHandle() {
    return reinterpret_cast<HWND>(::SendMessageA(Handle(), LVM_GETHEADER, 0, 0));
}

// Returns false when there is no header section or its picture isn't ready, and the header then
// draws itself as usual. Otherwise the prepaint asks for per-item and post-paint calls. Every
// item's default drawing is skipped, so only the skinned face, caption and sort mark show.
bool TbsSkinFileListView::DrawHeader(NMCUSTOMDRAW* cd, LRESULT& result) {
    TbsSkinData* data = SkinData();
    int index = bsFindControlIndex(data, FHeaderSkinDataName);
    auto section = bsCopySection<TbsDataSkinButtonControl>(data, index);
    if (!section) return false;
    TbsSkinPicture picture;
    picture.Load(data, *section);
    if (!picture.Ready()) return false;
    TCanvas canvas;
    canvas.SetHandle(cd->hdc);
    // Skips empty rectangles, and insets text 6 pixels on each side. With face false, only the
    // caption is drawn over what is already there.
    auto paintCell = [&](const RECT& r, const std::string& text, int format, bool face = true) {
        if (RectWidth(r) <= 0 || RectHeight(r) <= 0) return;
        if (face) bsDrawPixels(canvas, r.left, r.top, picture.Image(RectWidth(r), RectHeight(r)));
        if (text.empty()) return;
        TFont font;
        bsAssignSkinFont(font, section->Font, true, FDefaultFont, data);
        canvas.Font().Assign(font);
        ::SetBkMode(cd->hdc, TRANSPARENT);
        RECT tr{r.left + 6, r.top, r.right - 6, r.bottom};
        UINT align = format == LVCFMT_RIGHT ? DT_RIGHT : format == LVCFMT_CENTER ? DT_CENTER : DT_LEFT;
        ::DrawTextA(cd->hdc, text.c_str(), static_cast<int>(text.size()), &tr,
                    align | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    };
    if (cd->dwDrawStage == CDDS_PREPAINT) {
        result = CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
    } else if (cd->dwDrawStage == CDDS_POSTPAINT) {
        // The strip right of the last column gets the empty button look.
        RECT rest{};
        ::GetClientRect(cd->hdr.hwndFrom, &rest);
        // Without any items the strip is the whole header; with items it starts at the last item's
        // right edge.
        int count = static_cast<int>(::SendMessageA(cd->hdr.hwndFrom, HDM_GETITEMCOUNT, 0, 0));
        RECT last{};
        if (count > 0 && ::SendMessageA(cd->hdr.hwndFrom, HDM_GETITEMRECT, count - 1, reinterpret_cast<LPARAM>(&last)))
            rest.left = last.right;
        paintCell(rest, {}, LVCFMT_LEFT);
        result = CDRF_DODEFAULT;
    } else if (cd->dwDrawStage == CDDS_ITEMPREPAINT) {
        int column = static_cast<int>(cd->dwItemSpec);
        const TShellColumn* c = column >= 0 && column < ColumnCount() ? &FColumns[static_cast<size_t>(column)] : nullptr;
        RECT cell = cd->rc;
        // The mark needs a cell wider than 24 pixels. Narrower sort columns show no arrow, since
        // the default drawing that would show the header's own flag is skipped too.
        if (column == FSortColumn && RectWidth(cell) > 24) {
            // The sort mark: a small triangle at the right, pointing up or down.
            cell.right -= 12;
            paintCell(cd->rc, {}, LVCFMT_LEFT);
            // Example: a cell ending at x 200 keeps 12 pixels for the mark, so the triangle spans
            // x 189 to 195 around the vertical middle.
            const int x = cell.right + 1, y = (cd->rc.top + cd->rc.bottom) / 2;
            const POINT up[] = {{x, y + 2}, {x + 6, y + 2}, {x + 3, y - 2}};
            const POINT down[] = {{x, y - 2}, {x + 6, y - 2}, {x + 3, y + 2}};
            TFont font;
            bsAssignSkinFont(font, section->Font, true, FDefaultFont, data);
            HBRUSH brush = ::CreateSolidBrush(ColorToRGB(font.Color()));
            HPEN pen = ::CreatePen(PS_SOLID, 1, ColorToRGB(font.Color()));
            HGDIOBJ oldBrush = ::SelectObject(cd->hdc, brush), oldPen = ::SelectObject(cd->hdc, pen);
            ::Polygon(cd->hdc, FSortDescending ? down : up, 3);
            ::SelectObject(cd->hdc, oldBrush);
            ::SelectObject(cd->hdc, oldPen);
            ::DeleteObject(brush);
            ::DeleteObject(pen);
            // The face was already painted across the whole cell, so the caption goes into the
            // narrowed cell without a second face.
            paintCell(cell, c ? c->Caption : std::string(), c ? c->Format : LVCFMT_LEFT, false);
        } else {
            paintCell(cell, c ? c->Caption : std::string(), c ? c->Format : LVCFMT_LEFT);
        }
        result = CDRF_SKIPDEFAULT;
    } else {
        result = CDRF_DODEFAULT;
    }
    // The DC belongs to the header's painting, so the canvas lets go of it before returning.
    canvas.SetHandle(nullptr);
    return true;
}

// ---- linked scroll bars ----

void TbsSkinFileListView::SetVScrollBar(TbsSkinScrollBar* bar) { LinkScrollBar(FVScrollBar, bar, SB_VERT); }

void TbsSkinFileListView::SetHScrollBar(TbsSkinScrollBar* bar) { LinkScrollBar(FHScrollBar, bar, SB_HORZ); }

// The old bar is unhooked: its OnChange is cleared and its removal is no longer watched. A null
// bar only unlinks. A new bar scrolls the list to its position on each change and is synced at
// once.
void TbsSkinFileListView::LinkScrollBar(TbsSkinScrollBar*& slot, TbsSkinScrollBar* bar, int kind) {
    if (slot) {
        slot->OnChange = nullptr;
        RemoveFreeNotification(slot);
    }
    slot = bar;
    if (!bar) return;
    FreeNotification(bar);
    bar->OnChange = [this, bar, kind](TObject*) { ScrollTo(kind, bar->Position()); };
    SyncScrollBars();
}

// FSyncing stops re-entry, because SetRange may fire the bar's OnChange, and ScrollTo returns
// while it is set. A bar is live only if there is a page and the range exceeds it: min 0, max 99,
// page 20 gives 100 > 20 and scrolls; page 100 does not.
void TbsSkinFileListView::SyncScrollBars() {
    if (!HandleAllocated() || FSyncing || IsDestroying()) return;
    FSyncing = true;
    for (int kind : {SB_VERT, SB_HORZ}) {
        TbsSkinScrollBar* bar = kind == SB_VERT ? FVScrollBar : FHScrollBar;
        if (!bar) continue;
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_ALL;
        bool scrolls = ::GetScrollInfo(Handle(), kind, &si) && si.nPage > 0 &&
                       si.nMax - si.nMin + 1 > static_cast<int>(si.nPage);
        if (scrolls) {
            if (!bar->Enabled()) bar->SetEnabled(true);
            // SetRange is called only when a value differs, so a sync with nothing new sets no
            // range on the bar.
            if (bar->Min() != si.nMin || bar->Max() != si.nMax || bar->PageSize() != static_cast<int>(si.nPage) ||
                bar->Position() != si.nPos)
                bar->SetRange(si.nMin, si.nMax, static_cast<int>(si.nPage), si.nPos);
            bar->SetSmallChange(1);
            bar->SetLargeChange(std::max(1, static_cast<int>(si.nPage)));
        } else if (bar->Enabled()) {
            bar->SetRange(0, 0, 0, 0);
            bar->SetEnabled(false);
        }
    }
    FSyncing = false;
}

// Turns a bar position into LVM_SCROLL amounts from the list's current scroll position; an equal
// position does nothing.
void TbsSkinFileListView::ScrollTo(int kind, int position) {
    if (FSyncing || !HandleAllocated()) return;
    HWND h = Handle();
    int current = ::GetScrollPos(h, kind);
    int delta = position - current;
    if (delta == 0) return;
    // The list's scroll units: rows in Details, columns in List, pixels in the icon views.
    int dx = 0, dy = 0;
    if (kind == SB_VERT) {
        int unit = 1;
        // In Details one step is one row: a change of 3 with 18-pixel rows scrolls 54 pixels. In
        // other views the vertical change is passed through unchanged.
        if (FViewStyle == TbsFileViewStyle::vsReport) {
            RECT r{};
            r.left = LVIR_BOUNDS;
            if (ItemCount() > 0 && ::SendMessageA(h, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r)))
                unit = std::max(1, static_cast<int>(RectHeight(r)));
        }
        dy = delta * unit;
    } else {
        // In List the horizontal amount counts columns, as the scroll position does.
        dx = delta;
    }
    ::SendMessageA(h, LVM_SCROLL, dx, dy);
    SyncScrollBars();
}

// ---- messages ----

void TbsSkinFileListView::GetDisplayInfo(LVITEMW& item) {
    // Rows outside FShown are ignored, and the list keeps whatever its buffer already holds.
    if (item.iItem < 0 || item.iItem >= ItemCount()) return;
    TShellEntry& e = FEntries[static_cast<size_t>(FShown[static_cast<size_t>(item.iItem)])];
    if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
        if (item.iSubItem == 0) ::lstrcpynW(item.pszText, e.Name.c_str(), item.cchTextMax);
        else ::lstrcpynW(item.pszText, ItemDetailW(item.iItem, item.iSubItem).c_str(), item.cchTextMax);
    }
    // A SmallIcon of -2 means not fetched yet. File-system entries try their type's icon and fall
    // back to the item's own icon. The one index is stored for both sizes, since one index serves
    // both system lists.
    if ((item.mask & LVIF_IMAGE) && item.iSubItem == 0) {
        // One index serves both system lists; fetched only for rows that get drawn. Asking
        // the shell per item is slow, so plain files and folders take their type's icon.
        if (e.SmallIcon == -2) {
            int index = e.HasFindData ? ShellTypeIconIndex(e.FileName, e.Folder) : -1;
            e.SmallIcon = e.LargeIcon = index >= 0 ? index : e.Item.IconIndex(true);
        }
        item.iImage = e.SmallIcon;
    }
}

// The list takes the focus first, then opens its in-place editor on the row.
void TbsSkinFileListView::EditName(int index) {
    if (index < 0 || index >= ItemCount() || !HandleAllocated()) return;
    if (::GetFocus() != Handle()) ::SetFocus(Handle());
    ::SendMessageW(Handle(), LVM_EDITLABELW, static_cast<WPARAM>(index), 0);
}

bool TbsSkinFileListView::EditingName() const {
    return HandleAllocated() && ::SendMessageA(const_cast<TbsSkinFileListView*>(this)->Handle(), LVM_GETEDITCONTROL, 0, 0) != 0;
}

// Always returns false, so the list never keeps the typed text, and after a rename the row comes
// from the folder read again. Trailing spaces and dots are cut: "plan. " becomes "plan", and text
// that is empty or unchanged after this does nothing.
bool TbsSkinFileListView::EndNameEdit(const LVITEMW& item) {
    // The list holds no text of its own: the file system is renamed and the folder read again.
    if (!item.pszText || item.iItem < 0 || item.iItem >= ItemCount()) return false;
    std::wstring name = item.pszText;
    while (!name.empty() && (name.back() == L' ' || name.back() == L'.')) name.pop_back();
    const TShellEntry& e = FEntries[static_cast<size_t>(FShown[static_cast<size_t>(item.iItem)])];
    const std::wstring oldPath = ItemPathW(item.iItem);
    const std::wstring folder = FolderPathW();
    if (name.empty() || name == e.Name || oldPath.empty() || folder.empty()) return false;
    // A name shown without its extension keeps the extension.
    std::wstring fileName = name;
    // Example: Name "report" with FileName "report.txt" typed as "final" becomes "final.txt".
    if (!e.Folder && e.Name != e.FileName && e.FileName.size() > e.Name.size())
        fileName += e.FileName.substr(e.Name.size());
    const std::wstring newPath = (folder.back() == L'\\' ? folder : folder + L"\\") + fileName;
    // A name with a forbidden character is refused before MoveFileW is called and reported as
    // ERROR_INVALID_NAME. Otherwise the system's error for the failed move is reported through
    // OnError.
    if (name.find_first_of(L"\\/:*?\"<>|") != std::wstring::npos || !::MoveFileW(oldPath.c_str(), newPath.c_str())) {
        const DWORD code = name.find_first_of(L"\\/:*?\"<>|") != std::wstring::npos ? ERROR_INVALID_NAME : ::GetLastError();
        char reason[512] = {};
        ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, reason, sizeof reason, nullptr);
        if (OnError)
            OnError("Cannot rename \"" + WideToAnsi(e.Name) + "\" to \"" + WideToAnsi(name) + "\".\n" + reason);
        return false;
    }
    Refresh();
    // After the folder is read again, the row is found by the full file name first and then by the
    // typed name; if neither is found, nothing is selected.
    SetItemIndex(IndexOfName(fileName) >= 0 ? IndexOfName(fileName) : IndexOfName(name));
    return false;
}

int TbsSkinFileListView::FindItem(const std::wstring& prefix, int start) const {
    // Type-ahead: the first row from start on (wrapping) whose name begins with the text.
    const int n = ItemCount();
    if (n == 0 || prefix.empty()) return -1;
    // A start outside the list begins at row 0. Example: with 5 rows and start 3, rows 3, 4, 0, 1
    // and 2 are tried in turn.
    start = start < 0 || start >= n ? 0 : start;
    for (int k = 0; k < n; ++k) {
        const int i = (start + k) % n;
        if (HasPrefix(ItemNameW(i), prefix)) return i;
    }
    return -1;
}

// Folders open in place, and files go to OnFileAccept with their row; a row outside the list, such
// as -1, does nothing.
void TbsSkinFileListView::ItemActivated(int index) {
    if (index < 0 || index >= ItemCount()) return;
    if (IsFolder(index)) {
        OpenFolder(ItemShellItem(index));
    } else if (OnFileAccept) {
        OnFileAccept(index);
    }
}

// True means the notification was handled and result holds the reply; false lets the base class
// see it too.
bool TbsSkinFileListView::HandleNotify(NMHDR* hdr, LRESULT& result) {
    switch (hdr->code) {
    case LVN_GETDISPINFOW:
        GetDisplayInfo(reinterpret_cast<NMLVDISPINFOW*>(hdr)->item);
        return true;
    case LVN_GETDISPINFOA: {
        // Only when the parent could not be asked for UTF-16 (names lose what the code page lacks).
        LVITEMA& a = reinterpret_cast<NMLVDISPINFOA*>(hdr)->item;
        // A wide buffer the size the list offers takes the text, which is then converted to the
        // ANSI code page.
        std::wstring text(static_cast<size_t>(std::max(0, a.cchTextMax)), L'\0');
        LVITEMW w{};
        w.mask = a.mask, w.iItem = a.iItem, w.iSubItem = a.iSubItem;
        w.pszText = text.empty() ? nullptr : text.data();
        w.cchTextMax = a.cchTextMax;
        GetDisplayInfo(w);
        if ((a.mask & LVIF_TEXT) && a.pszText && a.cchTextMax > 0)
            ::lstrcpynA(a.pszText, WideToAnsi(text.c_str()).c_str(), a.cchTextMax);
        if (a.mask & LVIF_IMAGE) a.iImage = w.iImage;
        return true;
    }
    // Goes on only when the selected bit flips, or when a state change covers all rows (iItem -1).
    // The event fires when the first selected row differs from the last one seen, or always when
    // several rows can be selected, since ItemIndex sees only the first selected row. False keeps
    // the list's default handling.
    case LVN_ITEMCHANGED: {
        auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
        if (!((nm->uOldState ^ nm->uNewState) & LVIS_SELECTED) && !(nm->uChanged & LVIF_STATE && nm->iItem == -1))
            return false;
        int now = ItemIndex();
        if (now != FLastSelected || FMultiSelect) {
            FLastSelected = now;
            if (OnSelectionChange) OnSelectionChange(this);
        }
        return false;
    }
    // A virtual list reports range selections here in one call, so the event fires without
    // comparing rows.
    case LVN_ODSTATECHANGED:
        if (OnSelectionChange) OnSelectionChange(this);
        FLastSelected = ItemIndex();
        return false;
    // A double-click on empty space carries row -1, which ItemActivated ignores.
    case NM_DBLCLK: {
        auto* nm = reinterpret_cast<NMITEMACTIVATE*>(hdr);
        ItemActivated(nm->iItem);
        return true;
    }
    case NM_CUSTOMDRAW: {
        // A selection the list shows while another control has the focus is drawn in the
        // selection colour half-way to the list's background, not in the faint face colour
        // the platform uses, which is barely seen on light lists.
        auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(hdr);
        if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) {
            // With the focus the list draws as usual; without it, each row is drawn through the
            // branch below.
            result = ::GetFocus() == Handle() ? CDRF_DODEFAULT : CDRF_NOTIFYITEMDRAW;
            return true;
        }
        if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT && (cd->nmcd.uItemState & CDIS_SELECTED)) {
            const COLORREF a = ::GetSysColor(COLOR_HIGHLIGHT), b = ColorToRGB(Color());
            cd->nmcd.uItemState &= ~CDIS_SELECTED;
            // Clearing CDIS_SELECTED makes the list paint the row with these colours instead of
            // its own. Example: a highlight of (0, 120, 215) on a white list gives (127, 187,
            // 235).
            cd->clrTextBk = RGB((GetRValue(a) + GetRValue(b)) / 2, (GetGValue(a) + GetGValue(b)) / 2,
                                (GetBValue(a) + GetBValue(b)) / 2);
            cd->clrText = ColorToRGB(Font().Color());
        }
        result = CDRF_DODEFAULT;
        return true;
    }
    case LVN_COLUMNCLICK: {
        const int column = reinterpret_cast<NMLISTVIEW*>(hdr)->iSubItem;
        // Clicking the sort column while it is ascending turns it descending. A descending sort
        // column, or any other column, sorts ascending.
        SortBy(column, column == FSortColumn && !FSortDescending);
        return true;
    }
    case LVN_BEGINLABELEDITW:
    case LVN_BEGINLABELEDITA: {
        // Only items of the file system can be renamed.
        const int index = reinterpret_cast<NMLVDISPINFOW*>(hdr)->item.iItem;
        const bool fileSystem = index >= 0 && index < ItemCount() &&
                                FEntries[static_cast<size_t>(FShown[static_cast<size_t>(index)])].HasFindData;
        // TRUE in the reply stops the editor from opening.
        result = fileSystem ? FALSE : TRUE;
        return true;
    }
    case LVN_ENDLABELEDITW:
        result = EndNameEdit(reinterpret_cast<NMLVDISPINFOW*>(hdr)->item);
        return true;
    // A null pszText marks a cancelled edit and goes through as null, so EndNameEdit returns
    // false.
    case LVN_ENDLABELEDITA: {
        const LVITEMA& a = reinterpret_cast<NMLVDISPINFOA*>(hdr)->item;
        std::wstring text = a.pszText ? AnsiToWide(a.pszText) : std::wstring();
        LVITEMW w{};
        w.iItem = a.iItem;
        w.pszText = a.pszText ? text.data() : nullptr;
        result = EndNameEdit(w);
        return true;
    }
    case LVN_ODFINDITEMW: {
        auto* nm = reinterpret_cast<NMLVFINDITEMW*>(hdr);
        // Only string and partial searches are answered; any other search gives -1, meaning no
        // row.
        result = (nm->lvfi.flags & (LVFI_STRING | LVFI_PARTIAL)) && nm->lvfi.psz ? FindItem(nm->lvfi.psz, nm->iStart) : -1;
        return true;
    }
    case LVN_ODFINDITEMA: {
        auto* nm = reinterpret_cast<NMLVFINDITEMA*>(hdr);
        result = (nm->lvfi.flags & (LVFI_STRING | LVFI_PARTIAL)) && nm->lvfi.psz ? FindItem(AnsiToWide(nm->lvfi.psz), nm->iStart) : -1;
        return true;
    }
    }
    return false;
}

// Asks to receive Enter, which KeyDown uses to open or accept the selected row.
bool TbsSkinFileListView::WantsKey(WORD key) { return key == VK_RETURN; }

// The base class gets the key first, and a key it handles goes no further. Alt+Enter shows
// properties, Enter activates the first selected row, Backspace goes up, F5 re-reads and F2
// renames.
bool TbsSkinFileListView::KeyDown(WORD& key, TShiftState shift) {
    if (TWinControl::KeyDown(key, shift)) return true;
    switch (key) {
    case VK_RETURN:
        if (shift & ssAlt) ShowProperties();
        else ItemActivated(ItemIndex());
        return true;
    case VK_BACK:
        Up();
        return true;
    case VK_F5:
        Refresh();
        return true;
    case VK_F2:
        EditName(ItemIndex());
        return true;
    }
    return false;
}

void TbsSkinFileListView::ShowProperties() {
    std::vector<const TShellEntry*> items;
    // The pointers point into FEntries and stay valid only until the entries are read again.
    for (int i : SelectedIndexes()) items.push_back(&FEntries[static_cast<size_t>(FShown[static_cast<size_t>(i)])]);
    if (items.empty()) return;
    FFolder.ShowProperties(Handle(), items);  // a shell without the verb shows nothing
}

void TbsSkinFileListView::Resize() {
    TWinControl::Resize();
    SyncScrollBars();
}

// Answering 0 to WM_NCCALCSIZE makes the client area the whole window, so the list's border and
// scroll bars never show and the linked skin bars take their place.
void TbsSkinFileListView::WndProc(TMessage& m) {
    switch (m.Msg) {
    case WM_NCCALCSIZE:
        // No non-client area: the platform's border and scroll bars never show.
        m.Result = 0;
        return;
    case WM_NCPAINT:
        m.Result = 0;
        return;
    // Asks for UTF-16 notifications, which the W cases of HandleNotify serve.
    case CN_NOTIFYFORMAT:
        m.Result = NFR_UNICODE;
        return;
    case CN_NOTIFY: {
        LRESULT result = 0;
        if (HandleNotify(reinterpret_cast<NMHDR*>(m.LParam), result)) {
            m.Result = result;
            return;
        }
        TWinControl::WndProc(m);
        return;
    }
    // Only the header's custom draw is taken here, and only when a header section can be drawn;
    // every other child notification goes to the default handler.
    case WM_NOTIFY: {
        auto* hdr = reinterpret_cast<NMHDR*>(m.LParam);
        LRESULT result = 0;
        if (hdr->code == static_cast<UINT>(NM_CUSTOMDRAW) && HandleAllocated() && hdr->hwndFrom == HeaderHandle() &&
            DrawHeader(reinterpret_cast<NMCUSTOMDRAW*>(hdr), result)) {
            m.Result = result;
            return;
        }
        DefaultHandler(m);
        return;
    }
    // Each of these messages can change the list's scroll state, so the bars are synced after the
    // base class has handled it.
    case WM_PAINT:  // the list may measure its rows and columns only when it paints
    case WM_MOUSEWHEEL:
    case WM_KEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_VSCROLL:
    case WM_HSCROLL:
    case WM_SIZE:
        TWinControl::WndProc(m);
        SyncScrollBars();
        return;
    case SkinChanging:
        return;
    case SkinChanged:
        ApplySkin();
        return;
    }
    TWinControl::WndProc(m);
}

}  // namespace corvelle
