// Streams and string lists. Portable: no platform headers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "SysUtils.h"

namespace corvelle {

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

// A byte stream. Read/Write move what they can and return the count;
// ReadBuffer/WriteBuffer move all or raise EReadError/EWriteError.
class TStream : public TObject {
public:
    virtual int64_t Read(void* buffer, int64_t count) = 0;
    virtual int64_t Write(const void* buffer, int64_t count) = 0;
    virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;

    int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
    void SetPosition(int64_t pos) { Seek(pos, TSeekOrigin::soBeginning); }
    virtual int64_t Size();
    virtual void SetSize(int64_t size);

    void ReadBuffer(void* buffer, int64_t count);    // EReadError "Stream read error"
    void WriteBuffer(const void* buffer, int64_t count);  // EWriteError "Stream write error"
    // Copies count bytes from source (all of it from the start when count is 0).
    int64_t CopyFrom(TStream& source, int64_t count);
};

// A growable block of memory.
class TMemoryStream : public TStream {
public:
    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() override { return static_cast<int64_t>(FData.size()); }
    void SetSize(int64_t size) override;

    uint8_t* Memory() { return FData.data(); }
    const uint8_t* Memory() const { return FData.data(); }
    void Clear();
    void LoadFromStream(TStream& stream);
    void LoadFromFile(const std::string& fileName);
    void SaveToStream(TStream& stream);
    void SaveToFile(const std::string& fileName);

private:
    std::vector<uint8_t> FData;
    int64_t FPosition = 0;
};

// File modes, as the open calls take them.
enum : unsigned {
    fmOpenRead = 0x0000,
    fmOpenWrite = 0x0001,
    fmOpenReadWrite = 0x0002,
    fmCreate = 0xFF00,
};

// A file on disk. Opening raises EFOpenError, creating EFCreateError.
class TFileStream : public TStream {
public:
    TFileStream(const std::string& fileName, unsigned mode);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    const std::string& FileName() const { return FFileName; }

private:
    std::FILE* FFile = nullptr;
    std::string FFileName;
};

// An ordered list of strings, each with an optional object pointer.
// Index errors raise EStringListError "List index out of bounds (%d)".
class TStringList : public TObject {
public:
    TStringList() = default;
    ~TStringList() override;
    TStringList(const TStringList&) = delete;
    TStringList& operator=(const TStringList&) = delete;

    int Count() const { return static_cast<int>(FItems.size()); }
    const std::string& Strings(int index) const;
    void SetString(int index, const std::string& value);
    TObject* Objects(int index) const;
    void SetObject(int index, TObject* object);

    int Add(const std::string& value);
    int AddObject(const std::string& value, TObject* object);
    void Insert(int index, const std::string& value);
    void InsertObject(int index, const std::string& value, TObject* object);
    void Delete(int index);
    void Clear();
    void Exchange(int a, int b);
    void Assign(const TStringList& other);  // copies strings and object pointers
    void AddStrings(const TStringList& other);
    int IndexOf(const std::string& value) const;  // ASCII case-insensitive, like the names

    // name=value access; names compare case-insensitively.
    std::string Names(int index) const;
    std::string ValueFromIndex(int index) const;
    int IndexOfName(const std::string& name) const;
    std::string Values(const std::string& name) const;
    void SetValue(const std::string& name, const std::string& value);  // "" deletes

    // Lines joined with CR LF, each line ended; SetText splits on CR LF, CR or LF.
    std::string Text() const;
    void SetText(const std::string& text);
    // Comma-separated, quoting items with spaces, commas or quotes.
    std::string CommaText() const;
    void SetCommaText(const std::string& text);

    void LoadFromStream(TStream& stream);
    void LoadFromFile(const std::string& fileName);
    void SaveToStream(TStream& stream) const;
    void SaveToFile(const std::string& fileName) const;

    // When set, the list deletes the objects it holds on Delete, Clear and destruction.
    bool OwnsObjects() const { return FOwnsObjects; }
    void SetOwnsObjects(bool value) { FOwnsObjects = value; }

    void Sort();  // ASCII case-insensitive

protected:
    [[noreturn]] void IndexError(int index) const;

private:
    struct Item {
        std::string Text;
        TObject* Object = nullptr;
    };
    std::vector<Item> FItems;
    bool FOwnsObjects = false;
};

}  // namespace corvelle
