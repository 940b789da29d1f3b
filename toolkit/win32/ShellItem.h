// Shell namespace access for the file list and the folder combo: owned absolute item
// identifier lists, folder enumeration, display names, details and system icons.
// COM is started (apartment-threaded) on the calling thread on first use.
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "WideText.h"

namespace corvelle {

// Starts COM apartment-threaded on this thread once; it is stopped when the thread ends.
void EnsureComInitialized();

// An owned absolute item identifier list: copies clone it, destruction frees it.
class TShellItem {
public:
    TShellItem() = default;
    ~TShellItem();
    TShellItem(const TShellItem& other);
    TShellItem(TShellItem&& other) noexcept;
    TShellItem& operator=(TShellItem other) noexcept;

    static TShellItem Desktop();
    // Empty item when the shell cannot resolve the path.
    static TShellItem FromPath(const std::wstring& path);
    static TShellItem FromPath(const std::string& path) { return FromPath(AnsiToWide(path)); }
    // A special folder (CSIDL_DRIVES and the like); empty when the system has none.
    static TShellItem SpecialFolder(int csidl);
    // Takes ownership of an absolute list allocated with the COM task allocator.
    static TShellItem Adopt(LPITEMIDLIST pidl);
    // This folder's child from a list relative to it.
    TShellItem Child(LPCITEMIDLIST relative) const;

    bool Empty() const { return FPidl == nullptr; }
    bool IsDesktop() const;
    // File-system path, "" for virtual folders; Path() is in the system code page, so only
    // PathW() reaches every file.
    std::wstring PathW() const;
    std::string Path() const { return WideToAnsi(PathW()); }
    // The shell's name for the item (as shown in its parent folder); DisplayName() is in the
    // system code page.
    std::wstring DisplayNameW() const;
    std::string DisplayName() const { return WideToAnsi(DisplayNameW()); }
    // Empty for the desktop (and for an empty item).
    TShellItem Parent() const;
    // The shell's comparison (two empty items are the same).
    bool SameAs(const TShellItem& other) const;
    // Depth below the desktop: 0 for the desktop, 1 for its children...
    int Depth() const;
    // SFGAO_ flags the shell reports for the item among those asked.
    ULONG Attributes(ULONG asked) const;
    bool IsFolder() const { return (Attributes(SFGAO_FOLDER) & SFGAO_FOLDER) != 0; }
    bool IsFileSystem() const { return (Attributes(SFGAO_FILESYSTEM) & SFGAO_FILESYSTEM) != 0; }
    // Index in the system image list (small or large); -1 when the shell has none.
    int IconIndex(bool small) const;
    LPCITEMIDLIST Get() const { return FPidl; }

private:
    LPITEMIDLIST FPidl = nullptr;
};

// The shared system image lists (owned by the shell; never destroyed by us).
HIMAGELIST ShellImageList(bool small);

}  // namespace corvelle
