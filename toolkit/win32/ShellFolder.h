// One shell folder opened for reading: its children with what the file list shows about
// them, the shell's detail columns and the "properties" verb.
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ShellItem.h"

namespace corvelle {

// Releases a COM interface pointer.
template <class T>
class TComPtr {
public:
    TComPtr() = default;
    ~TComPtr() { Reset(); }
    TComPtr(const TComPtr&) = delete;
    TComPtr& operator=(const TComPtr&) = delete;
    TComPtr(TComPtr&& o) noexcept : FPtr(o.FPtr) { o.FPtr = nullptr; }
    TComPtr& operator=(TComPtr&& o) noexcept {
        if (this != &o) { Reset(); FPtr = o.FPtr; o.FPtr = nullptr; }
        return *this;
    }
    void Reset() {
        if (FPtr) FPtr->Release();
        FPtr = nullptr;
    }
    T* Get() const { return FPtr; }
    T* operator->() const { return FPtr; }
    T** Put() { Reset(); return &FPtr; }
    explicit operator bool() const { return FPtr != nullptr; }

private:
    T* FPtr = nullptr;
};

// A child of a folder as read once during enumeration.
struct TShellEntry {
    TShellItem Item;        // absolute
    LPCITEMIDLIST Relative = nullptr;  // the last id of Item (points into it)
    std::wstring Name;      // the shell's display name
    std::wstring FileName;  // the file-system name with its extension ("" for virtual items)
    bool Folder = false;
    bool HasFindData = false;
    uint64_t Size = 0;
    FILETIME Modified{};
    int SmallIcon = -2, LargeIcon = -2;  // -2 not fetched yet, -1 none
};

// A column of the Details view.
struct TShellColumn {
    std::string Caption;
    int Format = LVCFMT_LEFT;
    int Width = 0;  // in characters
    bool Date = false;  // shows dates: at least as wide as one in the user's format
    bool Size = false;  // shows file sizes
};

class TShellFolder {
public:
    TShellFolder() = default;
    // Binds to the folder; false when it is no folder the shell can open.
    bool Open(const TShellItem& folder);
    bool IsOpen() const { return static_cast<bool>(FFolder); }
    const TShellItem& Item() const { return FItem; }

    // The children the shell lists (hidden ones left out): folders first, then the shell's
    // order. False when the folder cannot be read.
    bool Enumerate(std::vector<TShellEntry>& entries) const;
    // The shell's default detail columns; empty when it reports none.
    std::vector<TShellColumn> DetailColumns() const;
    // The text of a detail column for a child ("" when the shell has none).
    std::wstring DetailText(const TShellEntry& entry, int column) const;
    // Runs the shell's "properties" verb on the children; false when it refused.
    bool ShowProperties(HWND owner, const std::vector<const TShellEntry*>& items) const;
    IShellFolder* Get() const { return FFolder.Get(); }

private:
    TShellItem FItem;
    TComPtr<IShellFolder> FFolder;
    TComPtr<IShellFolder2> FFolder2;
};

// The system image list index shared by every file of the type of fileName (by its extension,
// cached; no disk access), or of a plain folder; -1 for types whose files carry their own icon
// (programs, icons, shortcuts), which the item itself must be asked for.
int ShellTypeIconIndex(const std::wstring& fileName, bool folder);

// The shell's type name of a file name (by its extension, cached); "File folder" style text
// for a folder.
std::wstring ShellTypeName(const std::wstring& fileName, bool folder);

}  // namespace corvelle
