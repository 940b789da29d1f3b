/*
 * Builds one record per loaded module from its file name, file attributes, PE headers, version
 * resource, export table and data block. The records stay sorted by handle, so look-ups by handle
 * or by code address reuse them. The data block is taken from an RCDATA resource first and from
 * the tail of the file second. A failure to parse it leaves the record with default options and no
 * debug information.
 */
#include "TTalvicModulesList.h"

#include <windows.h>

#include <algorithm>

#include "THModuleStream.h"
#include "TalvicMemory.h"

namespace corvelle {

TTalvicModuleInfo::TTalvicModuleInfo(uintptr_t handle) : FHandle(handle), FOptions(std::string(), true) {
    // The buffer is zeroed and one character is held back, so the name stays terminated even when
    // it is truncated.
    char path[MAX_PATH * 2] = {};
    GetModuleFileNameA(reinterpret_cast<HMODULE>(handle), path, sizeof path - 1);
    FPath = path;
    // A native prefix ("\\?\C:\...") is dropped from the character before the first ":".
    size_t q = FPath.find('?');
    // Example: \\?\C:\dir\a.exe has its colon at index 5, so the path keeps everything from index
    // 4 and becomes C:\dir\a.exe.
    if (q != std::string::npos) {
        size_t colon = FPath.find(':', q);
        if (colon != std::string::npos && colon > 0) FPath = FPath.substr(colon - 1);
    }
    FOptions.SetModulePath(FPath);

    WIN32_FILE_ATTRIBUTE_DATA attributes;
    // Only the low 32 bits of the file size are kept.
    if (GetFileAttributesExA(FPath.c_str(), GetFileExInfoStandard, &attributes)) FSize = attributes.nFileSizeLow;

    IMAGE_DOS_HEADER dos;
    IMAGE_NT_HEADERS32 nt;
    if (TalvicReadMemory(reinterpret_cast<const void*>(handle), &dos, sizeof dos) &&
        TalvicReadMemory(reinterpret_cast<const void*>(handle + dos.e_lfanew), &nt, sizeof nt)) {
        // A module that is not a DLL is an executable; a DLL counts as a package only with both
        // PACKAGEINFO and PACKAGEOPTIONS RCDATA resources, and otherwise keeps the library
        // default.
        if (!(nt.FileHeader.Characteristics & IMAGE_FILE_DLL))
            FKind = mkExecutable;
        else if (FindResourceA(reinterpret_cast<HMODULE>(handle), "PACKAGEINFO", MAKEINTRESOURCEA(10)) &&
                 FindResourceA(reinterpret_cast<HMODULE>(handle), "PACKAGEOPTIONS", MAKEINTRESOURCEA(10)))
            FKind = mkPackage;
    }
    LoadVersionInfo();
    FFunctions.Load(handle);
    LoadBlock();
}

std::string TTalvicModuleInfo::Name() const { return ExtractFileName(FPath); }

void TTalvicModuleInfo::LoadVersionInfo() {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(FPath.c_str(), &ignored);
    if (!size) return;
    std::string data(size, '\0');
    if (!GetFileVersionInfoA(FPath.c_str(), 0, size, data.data())) return;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &length) && fixed) {
        FVersion = Format("%lu.%lu.%lu.%lu", fixed->dwFileVersionMS >> 16, fixed->dwFileVersionMS & 0xFFFF,
                          fixed->dwFileVersionLS >> 16, fixed->dwFileVersionLS & 0xFFFF);
        // The four 16-bit fields become a.b.c.d, and an all-zero version is left empty.
        if (FVersion == "0.0.0.0") FVersion.clear();
    }
    WORD* translation = nullptr;
    // The description is looked up under the first language and code-page pair; a length of at
    // least 4 ensures one pair is present.
    if (VerQueryValueA(data.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length) &&
        translation && length >= 4) {
        std::string key = Format("\\StringFileInfo\\%04x%04x\\FileDescription", translation[0], translation[1]);
        char* text = nullptr;
        if (VerQueryValueA(data.data(), key.c_str(), reinterpret_cast<void**>(&text), &length) && text && length)
            FDescription = text;
    }
}

void TTalvicModuleInfo::LoadBlock() {
    const auto module = reinterpret_cast<HMODULE>(FHandle);
    try {
        // A resource block wins: once it is recognised and read, the file tail is never examined.
        if (HRSRC res = FindResourceA(module, "ELDATA", MAKEINTRESOURCEA(10))) {
            HGLOBAL loaded = LoadResource(module, res);
            const void* memory = loaded ? LockResource(loaded) : nullptr;
            const DWORD size = SizeofResource(module, res);
            if (memory && size) {
                THModuleStream stream(memory, size);
                const auto* bytes = stream.Memory();
                if (IsTalvicResource(bytes, size)) {
                    FBlockSource = "resource";
                    ReadTalvicResource(bytes, size, FBlock, FOptions);
                    FHasBlock = true;
                    return;
                }
            }
        }
        // The file-tail form: only the end of the file is read.
        if (!FileExists(FPath)) return;
        TFileStream file(FPath, fmOpenRead);
        const int64_t fileSize = file.Size();
        if (fileSize < 8) return;
        uint8_t tail[8];
        file.Seek(-8, TSeekOrigin::soEnd);
        file.ReadBuffer(tail, 8);
        if (!HasTalvicFileTail(tail, 8)) return;
        // The first four tail bytes hold the content length, little-endian, and it excludes the
        // 8-byte tail; length 100 in a 1000-byte file reads bytes 892 to 999.
        const uint32_t length = tail[0] | (tail[1] << 8) | (tail[2] << 16) | (static_cast<uint32_t>(tail[3]) << 24);
        if (length > fileSize - 8 || length > TalvicMaxContent) throw EReadError("Data block: tail length out of range");
        std::string bytes(length + 8, '\0');
        file.Seek(-static_cast<int64_t>(length) - 8, TSeekOrigin::soEnd);
        file.ReadBuffer(bytes.data(), length + 8);
        FBlockSource = "file tail";
        ReadTalvicFileTail(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), FBlock, FOptions);
        FHasBlock = true;
    } catch (const std::exception& e) {
        // A damaged or unreadable block leaves the module as if it had none.
        FBlockError = e.what();
        // The block, the options and the flag are reset together so a half-read block leaves no
        // partial data; the error text stays in BlockError.
        FBlock = TTalvicDataBlock();
        FOptions.Reset();
        FHasBlock = false;
        OutputDebugStringA(("[WARNING] " + FPath + ": " + FBlockError).c_str());
    }
}

TTalvicModuleInfo* TTalvicModulesList::Find(uintptr_t handle) {
    if (!handle) return nullptr;
    auto it = std::lower_bound(FItems.begin(), FItems.end(), handle,
                               [](const std::unique_ptr<TTalvicModuleInfo>& m, uintptr_t h) { return m->Handle() < h; });
    if (it != FItems.end() && (*it)->Handle() == handle) return it->get();
    // A miss is cached only when the handle names a loaded module; the small buffer suffices for
    // that test, and inserting at the bound keeps the handles sorted.
    char path[8];
    if (!GetModuleFileNameA(reinterpret_cast<HMODULE>(handle), path, sizeof path)) return nullptr;
    return FItems.insert(it, std::make_unique<TTalvicModuleInfo>(handle))->get();
}

TTalvicModuleInfo* TTalvicModulesList::FindByAddress(uintptr_t address) {
    HMODULE module = nullptr;
    // The reference count is left unchanged, so nothing has to be released afterwards.
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCSTR>(address), &module))
        return nullptr;
    return Find(reinterpret_cast<uintptr_t>(module));
}

}  // namespace corvelle
