#include "Graphic.h"

namespace corvelle {

namespace {

std::string SystemMessage(DWORD code) {
    char* text = nullptr;
    DWORD n = ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                               nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = n && text ? std::string(text, n) : Format("System error %lu", static_cast<unsigned long>(code));
    if (text) ::LocalFree(text);
    return TrimRight(message);
}

// Owns a file handle.
class TFileHandle {
public:
    explicit TFileHandle(HANDLE h) : FHandle(h) {}
    ~TFileHandle() {
        if (FHandle != INVALID_HANDLE_VALUE) ::CloseHandle(FHandle);
    }
    TFileHandle(const TFileHandle&) = delete;
    TFileHandle& operator=(const TFileHandle&) = delete;
    HANDLE Get() const { return FHandle; }

private:
    HANDLE FHandle;
};

}  // namespace

namespace {

TMemoryStream ReadWholeFile(const std::string& fileName, DWORD shareMode) {
    TFileHandle file(::CreateFileA(fileName.c_str(), GENERIC_READ, shareMode, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.Get() == INVALID_HANDLE_VALUE)
        throw EFOpenError(Format("Cannot open file \"%s\". %s", fileName.c_str(), SystemMessage(::GetLastError()).c_str()));
    TMemoryStream stream;
    char buffer[65536];
    for (;;) {
        DWORD read = 0;
        // A read that fails part-way (a range locked by another program) must not pass for
        // the end of the file.
        if (!::ReadFile(file.Get(), buffer, sizeof buffer, &read, nullptr))
            throw EReadError(Format("Cannot read file \"%s\". %s", fileName.c_str(), SystemMessage(::GetLastError()).c_str()));
        if (read == 0) break;
        stream.Write(buffer, read);
    }
    stream.SetPosition(0);
    return stream;
}

}  // namespace

TMemoryStream ReadFileShareDenyWrite(const std::string& fileName) { return ReadWholeFile(fileName, FILE_SHARE_READ); }

void TGraphic::LoadFromFile(const std::string& fileName) {
    TMemoryStream stream = ReadFileShareDenyWrite(fileName);
    LoadFromStream(stream);
}

void TGraphic::SetTransparent(bool value) {
    if (value == FTransparent) return;
    FTransparent = value;
    Changed();
}

void TGraphic::Changed() {
    if (OnChange) OnChange(this);
}

}  // namespace corvelle
