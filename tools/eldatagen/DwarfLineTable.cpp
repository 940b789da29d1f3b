/*
 * Decodes a .debug_line section into rows of address, file, line and end-of-sequence flag, one
 * unit at a time. ReadDwarfLineTable reads each unit's header through a cursor bounded to that
 * unit, including its directory and file tables (DWARF 5 through ReadEntryTable5 and ReadForm,
 * older versions as null-terminated lists). A second cursor then runs the unit's line-number
 * program and appends a row on each special opcode, copy and end_sequence. Every cursor reads the
 * section by reference and throws EReadError on any read past its end, so one malformed unit stops
 * the whole read.
 */
#include "DwarfLineTable.h"

#include "SysUtils.h"

namespace corvelle::eldata {

namespace {

// Little-endian reader over FB from FPos up to FEnd; it keeps a reference, so the buffer must
// outlive the cursor.
class TCursor {
public:
    TCursor(const std::string& b, size_t pos, size_t end) : FB(b), FPos(pos), FEnd(end) {}
    size_t Pos() const { return FPos; }
    void Seek(size_t pos) { FPos = pos; }
    bool AtEnd() const { return FPos >= FEnd; }
    // Assembles n bytes, n at most 8, low byte first: bytes 0x34 0x12 with n = 2 give 0x1234.
    uint64_t Fixed(int n) {
        if (FPos + n > FEnd) throw EReadError("DWARF line table is cut short");
        uint64_t v = 0;
        for (int i = 0; i < n; i++) v |= static_cast<uint64_t>(static_cast<uint8_t>(FB[FPos + i])) << (8 * i);
        FPos += n;
        return v;
    }
    // Seven bits per byte, low group first, until a byte without 0x80; bits beyond 64 are dropped.
    // Bytes 0xE5 0x8E 0x26 give 624485.
    uint64_t ULeb() {
        uint64_t v = 0;
        for (int shift = 0;; shift += 7) {
            uint8_t b = static_cast<uint8_t>(Fixed(1));
            if (shift < 64) v |= static_cast<uint64_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) return v;
        }
    }
    // Like ULeb, then sign-extends from bit 6 of the last byte: the single byte 0x7F leaves shift
    // 7, so v becomes 0x7F | -128 = -1.
    int64_t SLeb() {
        int64_t v = 0;
        int shift = 0;
        uint8_t b;
        do {
            b = static_cast<uint8_t>(Fixed(1));
            if (shift < 64) v |= static_cast<int64_t>(b & 0x7F) << shift;
            shift += 7;
        } while (b & 0x80);
        if (shift < 64 && (b & 0x40)) v |= -(static_cast<int64_t>(1) << shift);
        return v;
    }
    // Throws when no terminator lies before FEnd; the cursor ends just past the null.
    std::string CStr() {
        size_t end = FB.find('\0', FPos);
        if (end == std::string::npos || end >= FEnd) throw EReadError("DWARF string runs past its table");
        std::string s = FB.substr(FPos, end - FPos);
        FPos = end + 1;
        return s;
    }
    void Skip(uint64_t n) {
        // Compares n with the bytes left, not FPos + n with FEnd, so a huge n cannot wrap around.
        if (n > FEnd - FPos) throw EReadError("DWARF line table is cut short");
        FPos += n;
    }

private:
    const std::string& FB;
    size_t FPos, FEnd;
};

// An offset past the table gives an empty name; a string without a terminator runs to the table's
// end.
std::string StringAt(const std::string& table, uint64_t offset) {
    if (offset >= table.size()) return {};
    size_t end = table.find('\0', offset);
    return table.substr(offset, end == std::string::npos ? std::string::npos : end - offset);
}

// The file name is kept as it is when it is absolute (leading slash or backslash, or a drive
// letter's colon at index 1) or when there is no folder.
std::string Join(const std::string& dir, const std::string& file) {
    if (dir.empty() || file.empty() || file[0] == '/' || file[0] == '\\' || (file.size() > 1 && file[1] == ':'))
        return file;
    return dir + "/" + file;
}

// One attribute value of a DWARF 5 directory or file entry: text for strings, else number.
void ReadForm(TCursor& c, uint64_t form, bool offset64, const std::string& lineStr, const std::string& str,
              std::string& text, uint64_t& number) {
    switch (form) {
    case 0x08: text = c.CStr(); break;                                            // string
    case 0x1f: text = StringAt(lineStr, c.Fixed(offset64 ? 8 : 4)); break;        // line_strp
    case 0x0e: text = StringAt(str, c.Fixed(offset64 ? 8 : 4)); break;            // strp
    case 0x0b: number = c.Fixed(1); break;                                        // data1
    case 0x05: number = c.Fixed(2); break;                                        // data2
    case 0x06: number = c.Fixed(4); break;                                        // data4
    case 0x07: number = c.Fixed(8); break;                                        // data8
    case 0x1e: c.Skip(16); break;                                                 // data16 (MD5)
    case 0x0f: number = c.ULeb(); break;                                          // udata
    case 0x0d: number = static_cast<uint64_t>(c.SLeb()); break;                   // sdata
    case 0x09: c.Skip(c.ULeb()); break;                                           // block
    case 0x0a: c.Skip(c.Fixed(1)); break;                                         // block1
    case 0x03: c.Skip(c.Fixed(2)); break;                                         // block2
    case 0x04: c.Skip(c.Fixed(4)); break;                                         // block4
    case 0x25: number = c.Fixed(1); break;                                        // strx1 (unresolved)
    case 0x26: number = c.Fixed(2); break;
    case 0x27: number = c.Fixed(3); break;
    case 0x28: number = c.Fixed(4); break;
    case 0x1a: number = c.ULeb(); break;                                          // strx
    default: throw EReadError(Format("DWARF form 0x%x in a line table header is not supported", (unsigned)form));
    }
}

// Reads the (content type, form) pairs, then each entry's values in that order. Only the path (1)
// and directory index (2) are kept; other values are read only to move past them. With dirs null
// the result is the directory table; otherwise each path is joined to its directory, and an index
// out of range leaves the path alone. DWARF 5 numbers files from 0, so the vector's index is the
// file register's value.
std::vector<std::string> ReadEntryTable5(TCursor& c, bool offset64, const std::string& lineStr,
                                         const std::string& str, const std::vector<std::string>* dirs) {
    const uint8_t formatCount = static_cast<uint8_t>(c.Fixed(1));
    std::vector<std::pair<uint64_t, uint64_t>> formats;
    for (int i = 0; i < formatCount; i++) {
        uint64_t type = c.ULeb();
        formats.emplace_back(type, c.ULeb());
    }
    const uint64_t count = c.ULeb();
    std::vector<std::string> names;
    for (uint64_t i = 0; i < count; i++) {
        std::string path;
        uint64_t dir = 0;
        for (auto [type, form] : formats) {
            std::string text;
            uint64_t number = 0;
            ReadForm(c, form, offset64, lineStr, str, text, number);
            if (type == 1) path = text;   // DW_LNCT_path
            if (type == 2) dir = number;  // DW_LNCT_directory_index
        }
        if (dirs) path = Join(dir < dirs->size() ? (*dirs)[dir] : std::string(), path);
        names.push_back(path);
    }
    return names;
}

}  // namespace

std::vector<TDwarfLineRow> ReadDwarfLineTable(const std::string& b, const std::string& lineStr,
                                              const std::string& str) {
    std::vector<TDwarfLineRow> rows;
    size_t unit = 0;
    while (unit + 4 <= b.size()) {
        TCursor c(b, unit, b.size());
        uint64_t length = c.Fixed(4);
        bool offset64 = false;
        // 0xFFFFFFFF marks 64-bit DWARF: the real length follows in 8 bytes, and the header's
        // section offsets widen to 8 bytes.
        if (length == 0xFFFFFFFF) {
            length = c.Fixed(8);
            offset64 = true;
        }
        const size_t end = c.Pos() + length;
        // A zero length would leave unit unchanged and loop forever, so it is rejected with an
        // overrun.
        if (length == 0 || end > b.size()) throw EReadError("DWARF line unit runs past .debug_line");
        TCursor h(b, c.Pos(), end);
        const uint16_t version = static_cast<uint16_t>(h.Fixed(2));
        if (version < 2 || version > 5) throw EReadError(Format("DWARF line table version %u", version));
        if (version >= 5) h.Skip(2);  // address and segment selector sizes
        const uint64_t headerLength = h.Fixed(offset64 ? 8 : 4);
        // The program begins headerLength bytes after this field, however much of the header is
        // read below, so header fields this code does not know are skipped.
        const size_t program = h.Pos() + headerLength;
        const uint8_t minInst = static_cast<uint8_t>(h.Fixed(1));
        if (version >= 4) h.Fixed(1);  // maximum operations per instruction
        const bool defaultStmt = h.Fixed(1) != 0;
        (void)defaultStmt;
        const int8_t lineBase = static_cast<int8_t>(h.Fixed(1));
        const uint8_t lineRange = static_cast<uint8_t>(h.Fixed(1));
        const uint8_t opcodeBase = static_cast<uint8_t>(h.Fixed(1));
        if (lineRange == 0) throw EReadError("DWARF line range of 0");
        // Operand counts of the standard opcodes, indexed by opcode, let the program loop skip
        // opcodes it does not handle.
        std::vector<uint8_t> opLengths(opcodeBase ? opcodeBase : 1);
        for (int i = 1; i < opcodeBase; i++) opLengths[i] = static_cast<uint8_t>(h.Fixed(1));
        std::vector<std::string> files;
        if (version >= 5) {
            auto dirs = ReadEntryTable5(h, offset64, lineStr, str, nullptr);
            files = ReadEntryTable5(h, offset64, lineStr, str, &dirs);
        } else {
            // Index 0 is the compilation directory, kept empty so that files in it stay unjoined;
            // each file entry then carries a directory index, a modification time and a length.
            std::vector<std::string> dirs{std::string()};
            for (std::string d = h.CStr(); !d.empty(); d = h.CStr()) dirs.push_back(d);
            files.emplace_back();  // file numbers start at 1
            for (std::string f = h.CStr(); !f.empty(); f = h.CStr()) {
                uint64_t dir = h.ULeb();
                h.ULeb();
                h.ULeb();
                files.push_back(Join(dir < dirs.size() ? dirs[dir] : std::string(), f));
            }
        }
        // A file register outside the table names the file "?".
        auto fileName = [&files](uint64_t i) { return i < files.size() ? files[i] : std::string("?"); };

        TCursor p(b, program, end);
        // State registers at the start of each sequence; addresses are kept to 32 bits.
        uint32_t address = 0;
        uint64_t file = 1;
        int64_t line = 1;
        auto emit = [&](bool endSequence) {
            rows.push_back({address, fileName(file), static_cast<int32_t>(line), endSequence});
        };
        auto reset = [&] {
            address = 0;
            file = 1;
            line = 1;
        };
        while (!p.AtEnd()) {
            const uint8_t op = static_cast<uint8_t>(p.Fixed(1));
            if (op >= opcodeBase) {
                // With opcodeBase 13, lineBase -5, lineRange 14 and minInst 1, opcode 75 gives
                // adjusted 62: address += 4 and line += -5 + 6 = 1, then a row.
                const int adjusted = op - opcodeBase;
                address += static_cast<uint32_t>((adjusted / lineRange) * minInst);
                line += lineBase + adjusted % lineRange;
                emit(false);
                continue;
            }
            switch (op) {
            case 0: {
                const uint64_t len = p.ULeb();
                // next is taken before the sub-opcode is read, so unknown or partly read extended
                // opcodes are skipped whole.
                const size_t next = p.Pos() + len;
                if (len == 0) break;
                const uint8_t sub = static_cast<uint8_t>(p.Fixed(1));
                if (sub == 1) {
                    emit(true);
                    reset();
                } else if (sub == 2) {
                    // set_address reads len - 1 bytes, at most 8, and keeps the low 32 bits.
                    address = static_cast<uint32_t>(p.Fixed(len - 1 >= 8 ? 8 : static_cast<int>(len - 1)));
                }
                p.Seek(next);
                break;
            }
            // DW_LNS_copy: a row with no change to the registers.
            case 1: emit(false); break;
            // advance_pc scales its operand by the minimum instruction length.
            case 2: address += static_cast<uint32_t>(p.ULeb() * minInst); break;
            case 3: line += p.SLeb(); break;
            case 4: file = p.ULeb(); break;
            // The column is read and dropped.
            case 5: p.ULeb(); break;
            // Flags (negate_stmt, basic_block, prologue_end, epilogue_begin) do not reach the
            // rows.
            case 6: case 7: case 10: case 11: break;
            // const_add_pc advances as special opcode 255 would, without a row: with opcodeBase 13
            // and lineRange 14, 242 / 14 = 17 units.
            case 8: address += static_cast<uint32_t>(((255 - opcodeBase) / lineRange) * minInst); break;
            // fixed_advance_pc: an unscaled 2-byte operand.
            case 9: address += static_cast<uint32_t>(p.Fixed(2)); break;
            // The ISA operand is read and dropped.
            case 12: p.ULeb(); break;
            default:
                // Any other standard opcode is skipped by the operand count from the header.
                for (int i = 0; i < opLengths[op]; i++) p.ULeb();
            }
        }
        // The next unit starts at this unit's end, wherever its program stopped.
        unit = end;
    }
    return rows;
}

}  // namespace corvelle::eldata
