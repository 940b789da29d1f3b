/*
 * Loads a picture from a file by reading the whole file into a memory stream while writers are
 * shut out, then handing it to the class's LoadFromStream. Transparency changes and other changes
 * are reported through OnChange.
 */
#include "Graphic.h"

#include "SystemFiles.h"

namespace corvelle {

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
        // A successful read that returns zero bytes marks the end of the file.
        if (read == 0) break;
        stream.Write(buffer, read);
    }
    // Rewound because LoadFromStream reads from the stream's position to its end.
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
    // Setting the same value again raises no change notification.
    if (value == FTransparent) return;
    FTransparent = value;
    Changed();
}

void TGraphic::Changed() {
    if (OnChange) OnChange(this);
}

}  // namespace corvelle
