/*
 * Implements the streams and the string list. TStream builds Size, all-or-nothing buffer reads and
 * writes, and chunked copying on the three virtual primitives Read, Write and Seek. TMemoryStream
 * backs those primitives with a byte vector, and TFileStream with a stdio file. TStringList holds
 * text plus object-pointer items in a vector and checks indices through IndexError. When
 * OwnsObjects is set, it deletes the objects it holds. Its line, comma and name=value forms and
 * its loading are built on Add and Clear.
 */
#include "Classes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace corvelle {

// ---- TStream ----

int64_t TStream::Size() {
    // Relies on Seek returning the new position: the current position is saved, the end is sought
    // to learn the size, and the saved position is restored.
    int64_t pos = Seek(0, TSeekOrigin::soCurrent);
    int64_t size = Seek(0, TSeekOrigin::soEnd);
    Seek(pos, TSeekOrigin::soBeginning);
    return size;
}

void TStream::SetSize(int64_t) { throw EStreamError("Stream size cannot be changed"); }

void TStream::ReadBuffer(void* buffer, int64_t count) {
    // A negative count always raises. A zero count skips the Read call. A short read raises.
    if (count < 0 || (count != 0 && Read(buffer, count) != count)) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, int64_t count) {
    if (count < 0 || (count != 0 && Write(buffer, count) != count)) throw EWriteError("Stream write error");
}

int64_t TStream::CopyFrom(TStream& source, int64_t count) {
    // A count of 0 means the whole source from its start, so the source position is reset first.
    if (count == 0) {
        source.SetPosition(0);
        count = source.Size();
    }
    int64_t done = 0;
    // Chunks are at most 64 KiB. For example, a count of 150000 copies 65536, 65536 and then 18928
    // bytes.
    std::vector<uint8_t> chunk(static_cast<size_t>(std::min<int64_t>(count, 64 * 1024)));
    while (done < count) {
        int64_t n = std::min<int64_t>(count - done, static_cast<int64_t>(chunk.size()));
        source.ReadBuffer(chunk.data(), n);
        WriteBuffer(chunk.data(), n);
        done += n;
    }
    return done;
}

// ---- TMemoryStream ----

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
    // Seek can leave the position past the end, and reading there returns 0.
    if (count <= 0 || FPosition >= Size()) return 0;
    int64_t n = std::min(count, Size() - FPosition);
    std::memcpy(buffer, FData.data() + FPosition, static_cast<size_t>(n));
    FPosition += n;
    return n;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
    if (count <= 0) return 0;
    // Writing beyond the end grows the vector, and any gap before the position is zero-filled by
    // resize.
    if (FPosition + count > Size()) FData.resize(static_cast<size_t>(FPosition + count));
    std::memcpy(FData.data() + FPosition, buffer, static_cast<size_t>(count));
    FPosition += count;
    return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
    int64_t base = origin == TSeekOrigin::soBeginning ? 0 : origin == TSeekOrigin::soCurrent ? FPosition : Size();
    // The position is clamped at 0 but not at the size. For example, Seek(-5, soBeginning) gives
    // 0, while Seek(10, soEnd) lies 10 bytes past the data.
    FPosition = std::max<int64_t>(0, base + offset);
    return FPosition;
}

void TMemoryStream::SetSize(int64_t size) {
    FData.resize(static_cast<size_t>(std::max<int64_t>(0, size)));
    // Shrinking pulls a position that would lie past the new end back to the end.
    if (FPosition > Size()) FPosition = Size();
}

void TMemoryStream::Clear() {
    FData.clear();
    // Also asks the vector to release its memory, not just empty it.
    FData.shrink_to_fit();
    FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& stream) {
    // Loads the whole source from its start, whatever its position was, and leaves this stream at
    // position 0.
    stream.SetPosition(0);
    int64_t size = stream.Size();
    SetSize(size);
    if (size) stream.ReadBuffer(FData.data(), size);
    FPosition = 0;
}

void TMemoryStream::LoadFromFile(const std::string& fileName) {
    TFileStream file(fileName, fmOpenRead);
    LoadFromStream(file);
}

void TMemoryStream::SaveToStream(TStream& stream) {
    // Writes at the target's current position; an empty stream writes nothing.
    if (!FData.empty()) stream.WriteBuffer(FData.data(), Size());
}

void TMemoryStream::SaveToFile(const std::string& fileName) {
    TFileStream file(fileName, fmCreate);
    SaveToStream(file);
}

// ---- TFileStream ----

TFileStream::TFileStream(const std::string& fileName, unsigned mode) : FFileName(fileName) {
    // fmCreate creates or truncates ("wb"). Low bits 0 open for reading only. Any other mode, such
    // as fmOpenWrite (1), opens an existing file for update ("r+b"), which fails when the file is
    // absent.
    const char* how = mode == fmCreate ? "wb" : (mode & 3) == fmOpenRead ? "rb" : "r+b";
    FFile = std::fopen(fileName.c_str(), how);
    if (!FFile) {
        // errno is read straight after fopen, before Format runs.
        const char* why = std::strerror(errno);
        if (mode == fmCreate)
            throw EFCreateError(Format("Cannot create file \"%s\". %s", fileName.c_str(), why));
        throw EFOpenError(Format("Cannot open file \"%s\". %s", fileName.c_str(), why));
    }
}

TFileStream::~TFileStream() {
    if (FFile) std::fclose(FFile);
}

int64_t TFileStream::Read(void* buffer, int64_t count) {
    if (count <= 0) return 0;
    return static_cast<int64_t>(std::fread(buffer, 1, static_cast<size_t>(count), FFile));
}

int64_t TFileStream::Write(const void* buffer, int64_t count) {
    if (count <= 0) return 0;
    return static_cast<int64_t>(std::fwrite(buffer, 1, static_cast<size_t>(count), FFile));
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin) {
    int whence = origin == TSeekOrigin::soBeginning ? SEEK_SET : origin == TSeekOrigin::soCurrent ? SEEK_CUR : SEEK_END;
    // A failed seek returns -1 instead of raising, so Size and Position can see -1.
    if (fseeko(FFile, static_cast<off_t>(offset), whence) != 0) return -1;
    return static_cast<int64_t>(ftello(FFile));
}

// ---- TStringList ----

TStringList::~TStringList() { Clear(); }

void TStringList::IndexError(int index) const {
    // The message carries the index as passed, negative values included.
    throw EStringListError(Format("List index out of bounds (%d)", index));
}

const std::string& TStringList::Strings(int index) const {
    if (index < 0 || index >= Count()) IndexError(index);
    return FItems[static_cast<size_t>(index)].Text;
}

void TStringList::SetString(int index, const std::string& value) {
    if (index < 0 || index >= Count()) IndexError(index);
    FItems[static_cast<size_t>(index)].Text = value;
}

TObject* TStringList::Objects(int index) const {
    if (index < 0 || index >= Count()) IndexError(index);
    return FItems[static_cast<size_t>(index)].Object;
}

void TStringList::SetObject(int index, TObject* object) {
    if (index < 0 || index >= Count()) IndexError(index);
    FItems[static_cast<size_t>(index)].Object = object;
}

int TStringList::Add(const std::string& value) { return AddObject(value, nullptr); }

int TStringList::AddObject(const std::string& value, TObject* object) {
    FItems.push_back(Item{value, object});
    return Count() - 1;
}

void TStringList::Insert(int index, const std::string& value) { InsertObject(index, value, nullptr); }

void TStringList::InsertObject(int index, const std::string& value, TObject* object) {
    // Unlike the other index checks, index == Count is allowed and appends.
    if (index < 0 || index > Count()) IndexError(index);
    FItems.insert(FItems.begin() + index, Item{value, object});
}

void TStringList::Delete(int index) {
    if (index < 0 || index >= Count()) IndexError(index);
    // The pointer is taken before the erase, so an owned object is deleted only after its item has
    // left the list.
    TObject* object = FItems[static_cast<size_t>(index)].Object;
    FItems.erase(FItems.begin() + index);
    if (FOwnsObjects) delete object;
}

void TStringList::Clear() {
    if (FOwnsObjects)
        for (Item& item : FItems) delete item.Object;
    FItems.clear();
}

void TStringList::Exchange(int a, int b) {
    if (a < 0 || a >= Count()) IndexError(a);
    if (b < 0 || b >= Count()) IndexError(b);
    std::swap(FItems[static_cast<size_t>(a)], FItems[static_cast<size_t>(b)]);
}

void TStringList::Assign(const TStringList& other) {
    // Without this guard, Clear would empty the source before anything was copied.
    if (&other == this) return;
    Clear();
    AddStrings(other);
}

void TStringList::AddStrings(const TStringList& other) {
    // Object pointers are copied, not the objects, so both lists then refer to the same objects.
    for (const Item& item : other.FItems) FItems.push_back(item);
}

int TStringList::IndexOf(const std::string& value) const {
    for (int i = 0; i < Count(); ++i)
        if (SameText(FItems[static_cast<size_t>(i)].Text, value)) return i;
    return -1;
}

std::string TStringList::Names(int index) const {
    const std::string& s = Strings(index);
    size_t eq = s.find('=');
    return eq == std::string::npos ? std::string() : s.substr(0, eq);
}

std::string TStringList::ValueFromIndex(int index) const {
    const std::string& s = Strings(index);
    size_t eq = s.find('=');
    return eq == std::string::npos ? std::string() : s.substr(eq + 1);
}

int TStringList::IndexOfName(const std::string& name) const {
    for (int i = 0; i < Count(); ++i) {
        const std::string& s = FItems[static_cast<size_t>(i)].Text;
        size_t eq = s.find('=');
        // The name length must match the text before '=', so "Key=1" is found for "key" but not
        // for "ke".
        if (eq != std::string::npos && eq == name.size() && SameText(s.substr(0, eq), name)) return i;
    }
    return -1;
}

std::string TStringList::Values(const std::string& name) const {
    int i = IndexOfName(name);
    return i < 0 ? std::string() : ValueFromIndex(i);
}

void TStringList::SetValue(const std::string& name, const std::string& value) {
    int i = IndexOfName(name);
    // An empty value deletes the entry. For a name not present, it does nothing.
    if (value.empty()) {
        if (i >= 0) Delete(i);
        return;
    }
    if (i < 0) Add(name + "=" + value);
    else FItems[static_cast<size_t>(i)].Text = name + "=" + value;
}

std::string TStringList::Text() const {
    std::string out;
    for (const Item& item : FItems) {
        out += item.Text;
        // Every line gets CR LF, so an empty list gives "" and a list of one empty string gives
        // "\r\n".
        out += "\r\n";
    }
    return out;
}

void TStringList::SetText(const std::string& text) {
    Clear();
    size_t i = 0, n = text.size();
    while (i < n) {
        size_t start = i;
        while (i < n && text[i] != '\r' && text[i] != '\n') ++i;
        Add(text.substr(start, i - start));
        // CR, LF and CR LF each count as one break, and LF CR as two. A final break adds no empty
        // line: "a\r\n" gives "a", while "a\r\n\r\n" gives "a" and "".
        if (i < n && text[i] == '\r') ++i;
        if (i < n && text[i] == '\n') ++i;
    }
}

std::string TStringList::CommaText() const {
    std::string out;
    for (size_t k = 0; k < FItems.size(); ++k) {
        if (k) out += ',';
        const std::string& s = FItems[k].Text;
        // An item is quoted when it is empty or holds a space, comma or quote, with inner quotes
        // doubled. For example, x"y becomes "x""y".
        bool quote = s.empty() || s.find_first_of(" ,\"") != std::string::npos;
        if (!quote) {
            out += s;
            continue;
        }
        out += '"';
        for (char c : s) {
            if (c == '"') out += '"';
            out += c;
        }
        out += '"';
    }
    return out;
}

void TStringList::SetCommaText(const std::string& text) {
    Clear();
    size_t i = 0, n = text.size();
    while (i < n && static_cast<unsigned char>(text[i]) <= ' ') ++i;
    while (i < n) {
        std::string item;
        // In a quoted item, a doubled quote yields one quote and a single quote ends the item.
        // Characters that follow it directly, up to a comma or a byte at or below space, are
        // appended unquoted.
        if (text[i] == '"') {
            ++i;
            while (i < n) {
                if (text[i] == '"') {
                    if (i + 1 < n && text[i + 1] == '"') {
                        item += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
            while (i < n && text[i] != ',' && static_cast<unsigned char>(text[i]) > ' ') item += text[i++];
        } else {
            while (i < n && text[i] != ',' && static_cast<unsigned char>(text[i]) > ' ') item += text[i++];
        }
        // An unquoted item also stops at any byte at or below space, so "a b" gives two items, "a"
        // and "b".
        Add(item);
        while (i < n && static_cast<unsigned char>(text[i]) <= ' ') ++i;
        if (i < n && text[i] == ',') {
            ++i;
            while (i < n && static_cast<unsigned char>(text[i]) <= ' ') ++i;
            // A comma with nothing after it adds one empty item, so "a," gives "a" and "".
            if (i >= n) Add("");
        }
    }
}

void TStringList::LoadFromStream(TStream& stream) {
    // Reads from the current position to the end, unlike TMemoryStream::LoadFromStream, which
    // starts at 0.
    int64_t size = stream.Size() - stream.Position();
    std::string text(static_cast<size_t>(std::max<int64_t>(0, size)), '\0');
    if (size > 0) stream.ReadBuffer(text.data(), size);
    SetText(text);
}

void TStringList::LoadFromFile(const std::string& fileName) {
    TFileStream file(fileName, fmOpenRead);
    LoadFromStream(file);
}

void TStringList::SaveToStream(TStream& stream) const {
    std::string text = Text();
    // Empty text leads to a zero-count WriteBuffer, which writes nothing and raises nothing.
    stream.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
}

void TStringList::SaveToFile(const std::string& fileName) const {
    TFileStream file(fileName, fmCreate);
    SaveToStream(file);
}

void TStringList::Sort() {
    // The sort is stable, so items that compare equal under CompareText keep their original order.
    std::stable_sort(FItems.begin(), FItems.end(),
                     [](const Item& a, const Item& b) { return CompareText(a.Text, b.Text) < 0; });
}

}  // namespace corvelle
