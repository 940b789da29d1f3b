#include "ShellFolder.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <algorithm>
#include <map>

namespace corvelle {

namespace {

// The file-system property set and its size property.
constexpr GUID kStorageProperties = {0xB725F130, 0x47EF, 0x101A, {0xA5, 0xF1, 0x02, 0x60, 0x8C, 0x9E, 0xEB, 0xAC}};
constexpr DWORD kStorageSize = 12;
constexpr DWORD kStorageModified = 14;

std::wstring StrRetText(STRRET& str, LPCITEMIDLIST item) {
    wchar_t buffer[MAX_PATH * 2] = {};
    if (FAILED(::StrRetToBufW(&str, item, buffer, MAX_PATH * 2))) return {};
    return buffer;
}

std::wstring LowerExtension(const std::wstring& fileName) {
    size_t dot = fileName.find_last_of(L'.');
    std::wstring ext = dot == std::wstring::npos ? std::wstring() : fileName.substr(dot);
    if (!ext.empty()) ::CharLowerBuffW(ext.data(), static_cast<DWORD>(ext.size()));
    return ext;
}

// How the shell names the files of one extension in a folder listing. Asking the shell for each
// file's name costs a settings and file-type look-up per call (a quarter of a millisecond under
// Wine, seconds for a large folder), and the answer only depends on the extension.
enum class TNameRule { Unknown, WholeName, WithoutExtension, AskEachTime };

TNameRule RuleFor(const std::wstring& fileName, const std::wstring& shown) {
    if (shown == fileName) return TNameRule::WholeName;
    const size_t dot = fileName.find_last_of(L'.');
    if (dot != std::wstring::npos && dot > 0 && shown == fileName.substr(0, dot)) return TNameRule::WithoutExtension;
    return TNameRule::AskEachTime;
}

}  // namespace

bool TShellFolder::Open(const TShellItem& folder) {
    if (folder.Empty()) return false;
    EnsureComInitialized();
    TComPtr<IShellFolder> desktop;
    if (FAILED(::SHGetDesktopFolder(desktop.Put()))) return false;
    TComPtr<IShellFolder> bound;
    if (folder.IsDesktop()) {
        bound = std::move(desktop);
    } else if (FAILED(desktop->BindToObject(folder.Get(), nullptr, IID_IShellFolder,
                                            reinterpret_cast<void**>(bound.Put())))) {
        return false;
    }
    FFolder = std::move(bound);
    FFolder2.Reset();
    FFolder->QueryInterface(IID_IShellFolder2, reinterpret_cast<void**>(FFolder2.Put()));
    FItem = folder;
    return true;
}

bool TShellFolder::Enumerate(std::vector<TShellEntry>& entries) const {
    entries.clear();
    if (!FFolder) return false;
    TComPtr<IEnumIDList> list;
    HRESULT hr = FFolder->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, list.Put());
    if (FAILED(hr)) return false;
    if (hr == S_FALSE || !list) return true;  // an empty folder
    LPITEMIDLIST batch[256];
    ULONG fetched = 0;
    std::map<std::wstring, TNameRule> rules;  // by lower-case extension, for plain files
    while (list->Next(256, batch, &fetched) == S_OK || fetched > 0) {
        for (ULONG i = 0; i < fetched; ++i) {
            TShellEntry e;
            e.Item = FItem.Child(batch[i]);
            e.Relative = ::ILFindLastID(e.Item.Get());
            WIN32_FIND_DATAW fd{};
            if (SUCCEEDED(::SHGetDataFromIDListW(FFolder.Get(), batch[i], SHGDFIL_FINDDATA, &fd, sizeof fd))) {
                // A file-system item carries its find data: no further disk access is needed.
                e.HasFindData = true;
                e.FileName = fd.cFileName;
                e.Folder = (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
                e.Size = (static_cast<uint64_t>(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow;
                e.Modified = fd.ftLastWriteTime;
                // Some shells keep only a code-page copy of the name in the find data, where the
                // characters it lacks became '?' (which no file name holds): the parsing name is whole.
                STRRET parsing{};
                if (e.FileName.find(L'?') != std::wstring::npos &&
                    SUCCEEDED(FFolder->GetDisplayNameOf(batch[i], SHGDN_INFOLDER | SHGDN_FORPARSING, &parsing))) {
                    std::wstring name = StrRetText(parsing, batch[i]);
                    if (!name.empty()) e.FileName = std::move(name);
                }
            } else {
                ULONG attributes = SFGAO_FOLDER;
                LPCITEMIDLIST one = batch[i];
                if (SUCCEEDED(FFolder->GetAttributesOf(1, &one, &attributes)))
                    e.Folder = (attributes & SFGAO_FOLDER) != 0;
            }
            // Folders may carry a name of their own (a localized special folder): always asked.
            TNameRule* rule = nullptr;
            if (e.HasFindData && !e.Folder && !e.FileName.empty()) rule = &rules[LowerExtension(e.FileName)];
            if (rule && *rule == TNameRule::WholeName) {
                e.Name = e.FileName;
            } else if (rule && *rule == TNameRule::WithoutExtension) {
                e.Name = e.FileName.substr(0, e.FileName.find_last_of(L'.'));
            } else {
                STRRET str{};
                if (SUCCEEDED(FFolder->GetDisplayNameOf(batch[i], SHGDN_INFOLDER, &str)))
                    e.Name = StrRetText(str, batch[i]);
                if (rule && *rule == TNameRule::Unknown && !e.Name.empty()) *rule = RuleFor(e.FileName, e.Name);
            }
            if (e.Name.empty()) e.Name = e.FileName;
            ::CoTaskMemFree(batch[i]);
            if (!e.Item.Empty()) entries.push_back(std::move(e));
        }
        fetched = 0;
    }
    // Folders first; each group in the shell's own order (its comparison by name).
    IShellFolder* folder = FFolder.Get();
    std::stable_sort(entries.begin(), entries.end(), [folder](const TShellEntry& a, const TShellEntry& b) {
        if (a.Folder != b.Folder) return a.Folder;
        HRESULT r = folder->CompareIDs(0, a.Relative, b.Relative);
        if (FAILED(r)) return ::lstrcmpiW(a.Name.c_str(), b.Name.c_str()) < 0;
        return static_cast<short>(HRESULT_CODE(r)) < 0;
    });
    return true;
}

std::vector<TShellColumn> TShellFolder::DetailColumns() const {
    std::vector<TShellColumn> columns;
    if (!FFolder2) return columns;
    for (UINT i = 0; i < 64; ++i) {
        SHCOLSTATEF state = 0;
        if (FAILED(FFolder2->GetDefaultColumnState(i, &state))) break;
        if (!(state & SHCOLSTATE_ONBYDEFAULT)) break;
        SHELLDETAILS sd{};
        if (FAILED(FFolder2->GetDetailsOf(nullptr, i, &sd))) break;
        TShellColumn c;
        c.Caption = WideToAnsi(StrRetText(sd.str, nullptr));
        // Numbers and sizes align right, everything else left: some shells report one
        // alignment for every column, which would right-align the names.
        SHCOLUMNID id{};
        bool storage = SUCCEEDED(FFolder2->MapColumnToSCID(i, &id)) && IsEqualGUID(id.fmtid, kStorageProperties);
        bool size = storage && id.pid == kStorageSize;
        c.Format = size || (state & SHCOLSTATE_TYPEMASK) == SHCOLSTATE_TYPE_INT ? LVCFMT_RIGHT : LVCFMT_LEFT;
        c.Size = size;
        c.Date = (storage && id.pid == kStorageModified) || (state & SHCOLSTATE_TYPEMASK) == SHCOLSTATE_TYPE_DATE;
        c.Width = sd.cxChar > 0 ? sd.cxChar : 15;
        columns.push_back(std::move(c));
    }
    return columns;
}

std::wstring TShellFolder::DetailText(const TShellEntry& entry, int column) const {
    if (!FFolder2 || !entry.Relative) return {};
    SHELLDETAILS sd{};
    if (FAILED(FFolder2->GetDetailsOf(entry.Relative, static_cast<UINT>(column), &sd))) return {};
    return StrRetText(sd.str, entry.Relative);
}

bool TShellFolder::ShowProperties(HWND owner, const std::vector<const TShellEntry*>& items) const {
    if (!FFolder || items.empty()) return false;
    std::vector<LPCITEMIDLIST> ids;
    for (const TShellEntry* e : items) ids.push_back(e->Relative);
    TComPtr<IContextMenu> menu;
    if (SUCCEEDED(FFolder->GetUIObjectOf(owner, static_cast<UINT>(ids.size()), ids.data(), IID_IContextMenu, nullptr,
                                         reinterpret_cast<void**>(menu.Put())))) {
        // Some shells only know their verbs after the menu was built once.
        HMENU popup = ::CreatePopupMenu();
        if (popup) {
            menu->QueryContextMenu(popup, 0, 1, 0x7FFF, CMF_NORMAL);
            ::DestroyMenu(popup);
        }
        CMINVOKECOMMANDINFO info{};
        info.cbSize = sizeof info;
        info.hwnd = owner;
        info.lpVerb = "properties";
        info.nShow = SW_SHOWNORMAL;
        if (SUCCEEDED(menu->InvokeCommand(&info))) return true;
    }
    // Without a context menu the item's own verb still works for a single item.
    if (items.size() != 1) return false;
    SHELLEXECUTEINFOA sei{};
    sei.cbSize = sizeof sei;
    sei.fMask = SEE_MASK_INVOKEIDLIST | SEE_MASK_FLAG_NO_UI;
    sei.hwnd = owner;
    sei.lpVerb = "properties";
    sei.lpIDList = const_cast<LPITEMIDLIST>(items[0]->Item.Get());
    sei.nShow = SW_SHOWNORMAL;
    return ::ShellExecuteExA(&sei) != FALSE;
}

int ShellTypeIconIndex(const std::wstring& fileName, bool folder) {
    static std::map<std::wstring, int> cache;  // GUI thread only
    std::wstring key = folder ? std::wstring(L"\\") : LowerExtension(fileName);
    static const wchar_t* const ownIcons[] = {L".exe", L".ico", L".lnk", L".cur", L".ani", L".scr", L".cpl", L".url", L".pif"};
    for (const wchar_t* own : ownIcons)
        if (key == own) return -1;
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    SHFILEINFOW info{};
    std::wstring probe = folder ? std::wstring(L"folder") : L"x" + key;
    DWORD attributes = folder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    int index = -1;
    if (::SHGetFileInfoW(probe.c_str(), attributes, &info, sizeof info,
                         SHGFI_USEFILEATTRIBUTES | SHGFI_SYSICONINDEX | SHGFI_SMALLICON))
        index = info.iIcon;
    cache.emplace(key, index);
    return index;
}

std::wstring ShellTypeName(const std::wstring& fileName, bool folder) {
    static std::map<std::wstring, std::wstring> cache;  // GUI thread only
    std::wstring key = folder ? std::wstring(L"\\") : LowerExtension(fileName);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    SHFILEINFOW info{};
    std::wstring probe = folder ? std::wstring(L"folder") : L"x" + key;
    DWORD attributes = folder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    std::wstring name;
    if (::SHGetFileInfoW(probe.c_str(), attributes, &info, sizeof info, SHGFI_USEFILEATTRIBUTES | SHGFI_TYPENAME))
        name = info.szTypeName;
    if (name.empty()) name = folder ? L"Folder" : (key.size() > 1 ? key.substr(1) + L" File" : L"File");
    cache.emplace(key, name);
    return name;
}

}  // namespace corvelle
