/*
 * Wraps absolute item-id lists (pidls), each owned by one TShellItem and freed with CoTaskMemFree;
 * copies clone the list. Every shell query first calls EnsureComInitialized, which starts a
 * per-thread COM apartment once. Questions about a single item bind its parent folder through the
 * desktop folder and ask that folder about the item's last id.
 */
#include "ShellItem.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <algorithm>

namespace corvelle {

namespace {

// Uninitialises on thread exit only when its own CoInitializeEx succeeded; S_FALSE counts as
// success, RPC_E_CHANGED_MODE does not.
struct TComApartment {
    bool Started = false;
    TComApartment() {
        HRESULT hr = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        // S_FALSE: already started here (we still owe the matching uninitialise);
        // RPC_E_CHANGED_MODE: the thread chose another model, which the shell also accepts.
        Started = SUCCEEDED(hr);
    }
    ~TComApartment() {
        if (Started) ::CoUninitialize();
    }
};

// Returns a referenced pointer the caller must Release, or nullptr.
IShellFolder* DesktopFolder() {
    EnsureComInitialized();
    IShellFolder* desktop = nullptr;
    if (FAILED(::SHGetDesktopFolder(&desktop))) return nullptr;
    return desktop;
}

// Binds the parent folder of pidl and returns the last id within it (do not free).
IShellFolder* BindParent(LPCITEMIDLIST pidl, LPCITEMIDLIST& last) {
    IShellFolder* desktop = DesktopFolder();
    if (!desktop) return nullptr;
    // Cloned because ILRemoveLastID edits the list in place and pidl is const.
    LPITEMIDLIST parent = ::ILClone(pidl);
    if (!parent) {
        desktop->Release();
        return nullptr;
    }
    ::ILRemoveLastID(parent);
    IShellFolder* folder = nullptr;
    // An empty parent means pidl lies directly under the desktop; AddRef balances the caller's
    // later Release.
    if (parent->mkid.cb == 0) {
        folder = desktop;
        folder->AddRef();
    } else if (FAILED(desktop->BindToObject(parent, nullptr, IID_IShellFolder, reinterpret_cast<void**>(&folder)))) {
        folder = nullptr;
    }
    ::ILFree(parent);
    desktop->Release();
    // last points into pidl, not into the freed clone, so it lives as long as pidl.
    last = ::ILFindLastID(pidl);
    return folder;
}

std::wstring StrRetToString(STRRET& str, LPCITEMIDLIST item) {
    wchar_t buffer[MAX_PATH * 2] = {};
    if (FAILED(::StrRetToBufW(&str, item, buffer, MAX_PATH * 2))) return {};
    return buffer;
}

}  // namespace

// The function-local thread_local object is constructed on the first call in each thread.
void EnsureComInitialized() { static thread_local TComApartment apartment; }

TShellItem::~TShellItem() {
    if (FPidl) ::CoTaskMemFree(FPidl);
}

TShellItem::TShellItem(const TShellItem& other) : FPidl(other.FPidl ? ::ILClone(other.FPidl) : nullptr) {}

TShellItem::TShellItem(TShellItem&& other) noexcept : FPidl(other.FPidl) { other.FPidl = nullptr; }

// Copy-and-swap: other's destructor frees the previous list.
TShellItem& TShellItem::operator=(TShellItem other) noexcept {
    std::swap(FPidl, other.FPidl);
    return *this;
}

// Takes ownership without copying; nullptr yields an empty item.
TShellItem TShellItem::Adopt(LPITEMIDLIST pidl) {
    TShellItem item;
    item.FPidl = pidl;
    return item;
}

TShellItem TShellItem::Desktop() { return SpecialFolder(CSIDL_DESKTOP); }

TShellItem TShellItem::SpecialFolder(int csidl) {
    EnsureComInitialized();
    LPITEMIDLIST pidl = nullptr;
    if (FAILED(::SHGetSpecialFolderLocation(nullptr, csidl, &pidl))) return {};
    return Adopt(pidl);
}

TShellItem TShellItem::FromPath(const std::wstring& path) {
    if (path.empty()) return {};
    IShellFolder* desktop = DesktopFolder();
    if (!desktop) return {};
    // ParseDisplayName takes a non-const buffer.
    std::wstring text = path;  // the shell may write into the name it parses
    LPITEMIDLIST pidl = nullptr;
    HRESULT hr = desktop->ParseDisplayName(nullptr, nullptr, text.data(), nullptr, &pidl, nullptr);
    desktop->Release();
    if (FAILED(hr)) return {};
    return Adopt(pidl);
}

TShellItem TShellItem::Child(LPCITEMIDLIST relative) const {
    if (!FPidl || !relative) return {};
    // ILCombine allocates a new list; if it fails the item is empty.
    return Adopt(::ILCombine(FPidl, relative));
}

// The desktop is the empty id list, whose first id has cb 0.
bool TShellItem::IsDesktop() const { return FPidl && FPidl->mkid.cb == 0; }

std::wstring TShellItem::PathW() const {
    if (!FPidl) return {};
    wchar_t buffer[MAX_PATH] = {};
    // Fails for items without a file-system path, giving an empty string.
    if (!::SHGetPathFromIDListW(FPidl, buffer)) return {};
    return buffer;
}

std::wstring TShellItem::DisplayNameW() const {
    if (!FPidl) return {};
    LPCITEMIDLIST last = nullptr;
    IShellFolder* parent = BindParent(FPidl, last);
    if (!parent) return {};
    STRRET str{};
    std::wstring name;
    if (SUCCEEDED(parent->GetDisplayNameOf(last, SHGDN_INFOLDER, &str))) name = StrRetToString(str, last);
    parent->Release();
    return name;
}

TShellItem TShellItem::Parent() const {
    if (!FPidl || IsDesktop()) return {};
    LPITEMIDLIST parent = ::ILClone(FPidl);
    if (!parent) return {};
    ::ILRemoveLastID(parent);
    return Adopt(parent);
}

bool TShellItem::SameAs(const TShellItem& other) const {
    // Two empty items are equal; an empty and a non-empty one are not.
    if (!FPidl || !other.FPidl) return !FPidl && !other.FPidl;
    IShellFolder* desktop = DesktopFolder();
    if (!desktop) return ::ILIsEqual(FPidl, other.FPidl) != FALSE;
    HRESULT hr = desktop->CompareIDs(0, FPidl, other.FPidl);
    desktop->Release();
    if (FAILED(hr)) return ::ILIsEqual(FPidl, other.FPidl) != FALSE;
    // CompareIDs puts its ordering in the low 16 bits as a signed short; 0 means the same item.
    return static_cast<short>(HRESULT_CODE(hr)) == 0;
}

int TShellItem::Depth() const {
    if (!FPidl) return 0;
    int depth = 0;
    // Counts ids up to the zero terminator, so the desktop gives 0 and an item two levels below it
    // gives 2.
    for (LPCITEMIDLIST p = FPidl; p->mkid.cb != 0; p = ::ILGetNext(p)) ++depth;
    return depth;
}

ULONG TShellItem::Attributes(ULONG asked) const {
    if (!FPidl) return 0;
    // The desktop has no parent to ask, so a fixed set is reported.
    if (IsDesktop()) return asked & (SFGAO_FOLDER | SFGAO_HASSUBFOLDER | SFGAO_FILESYSANCESTOR);
    LPCITEMIDLIST last = nullptr;
    IShellFolder* parent = BindParent(FPidl, last);
    if (!parent) return 0;
    ULONG attributes = asked;
    // attributes is in and out; the result is masked because the shell may set bits not asked for.
    if (FAILED(parent->GetAttributesOf(1, &last, &attributes))) attributes = 0;
    parent->Release();
    return attributes & asked;
}

int TShellItem::IconIndex(bool small) const {
    if (!FPidl) return -1;
    SHFILEINFOA info{};
    UINT flags = SHGFI_PIDL | SHGFI_SYSICONINDEX | (small ? SHGFI_SMALLICON : SHGFI_LARGEICON);
    // With SHGFI_PIDL the first argument is the id list, not a path.
    if (!::SHGetFileInfoA(reinterpret_cast<LPCSTR>(FPidl), 0, &info, sizeof info, flags)) return -1;
    return info.iIcon;
}

HIMAGELIST ShellImageList(bool small) {
    EnsureComInitialized();
    SHFILEINFOA info{};
    // With SHGFI_SYSICONINDEX the call returns the system image list handle;
    // SHGFI_USEFILEATTRIBUTES means the sample name need not exist on disk.
    UINT flags = SHGFI_SYSICONINDEX | SHGFI_USEFILEATTRIBUTES | (small ? SHGFI_SMALLICON : SHGFI_LARGEICON);
    return reinterpret_cast<HIMAGELIST>(
        ::SHGetFileInfoA("x.txt", FILE_ATTRIBUTE_NORMAL, &info, sizeof info, flags));
}

}  // namespace corvelle
