/*
 * Encodes and decodes debug information that maps code offsets to source lines. From
 * TalvicProcTableSince on, it starts with a length-prefixed table of procedure entries (name,
 * offset, size). Then come a unit count and the units, each a header (file name, line before the
 * first, start offset, covered size, record byte count) followed by line records. A record packs a
 * line step, an address step and a name flag into one, two or four bytes, or into an escaped form
 * with two more 16-bit steps. WalkUnit replays a unit's records into ranges carrying line, class
 * and procedure. ResolveTalvicLine and DecodeTalvicDebugInfo read through WalkUnit, and
 * BuildTalvicDebugInfo writes records that WalkUnit replays back into the given rows.
 */
#include "TalvicDebugInfo.h"

#include <algorithm>

#include "SysUtils.h"

namespace corvelle {

namespace {

// This is the 28-bit value that an address step of 4095 with a line step of 65535 would take in
// the four-byte form. When read from TalvicLongStepSince on, it means two 16-bit steps follow
// instead.
constexpr uint32_t EscapedSteps = 0x0FFEFFFE;

void PutU8(std::string& out, uint32_t v) { out.push_back(static_cast<char>(v & 0xFF)); }
void PutU16(std::string& out, uint32_t v) {
    PutU8(out, v);
    PutU8(out, v >> 8);
}
void PutU32(std::string& out, uint32_t v) {
    PutU16(out, v);
    PutU16(out, v >> 16);
}
// Names longer than 255 bytes are cut to 255, and each byte is stored XOR 0x62, which
// TTalvicByteReader::ShortString undoes.
void PutShortString(std::string& out, const std::string& s) {
    size_t n = std::min<size_t>(s.size(), 255);
    PutU8(out, static_cast<uint32_t>(n));
    for (size_t i = 0; i < n; i++) out.push_back(static_cast<char>(s[i] ^ 0x62));
}

// Header of one unit record.
struct TUnitHeader {
    std::string Name;
    uint32_t FirstLine = 0;
    uint32_t Offset = 0;
    uint32_t Size = 0;
    uint32_t RecordBytes = 0;
    // Position of the name's length byte, so a unit read without its name can have the name
    // decoded later.
    size_t NamePosition = 0;
};

// Reads a unit header; the name is decoded only when wanted (units that are skipped over
// need none). Names are the file names as stored: C++ headers such as "vector" have no
// extension, and none is made up for them.
bool ReadUnitHeader(TTalvicByteReader& r, TUnitHeader& h, bool withName = true) {
    const size_t start = r.Position();
    uint8_t nameLength;
    if (!r.U8(nameLength) || !r.Skip(nameLength) || !r.U32(h.FirstLine) || !r.U32(h.Offset) || !r.U32(h.Size) ||
        !r.U32(h.RecordBytes))
        return false;
    h.NamePosition = start;
    if (withName) {
        // This reader covers just the length byte and the name, which were already checked to be
        // present, so the read cannot fail.
        TTalvicByteReader name(r.Current() - (r.Position() - start), 1 + nameLength);
        name.ShortString(h.Name);
    }
    return h.RecordBytes <= r.Remaining();
}

// Positions the reader after the procedure table.
bool SkipProcedureTable(TTalvicByteReader& r, uint16_t version) {
    if (version < TalvicProcTableSince) return true;
    uint32_t p;
    return r.U32(p) && r.Skip(p);
}

// Walks the line records of one unit; calls visit(start, length, line, class, procedure) for
// each covered range in address order, the tail included. visit returns true to stop.
template <class Visit>
bool WalkUnit(const uint8_t* records, const TUnitHeader& h, uint16_t version, Visit visit) {
    TTalvicByteReader r(records, h.RecordBytes);
    int64_t line = static_cast<int32_t>(h.FirstLine);
    uint64_t address = h.Offset;
    const uint64_t end = static_cast<uint64_t>(h.Offset) + h.Size;  // one past the last byte
    std::string cls, proc, lastCls, pendingProc;
    bool named = false, pending = false;
    TTalvicLineRecord rec;
    while (!r.AtEnd()) {
        // A procedure named in the previous record takes effect only now, before this record's
        // range is reported.
        if (pending) {
            proc = pendingProc;
            pending = false;
        }
        if (!ReadTalvicLineRecord(r, version, rec)) return false;
        if (rec.HasName) {
            std::string newProc;
            size_t dot = rec.Name.find('.');
            // Names come as "Proc" (no class), ".Proc" (the class last spelled out in this unit)
            // or "Cls.Proc". For example, "TFoo.A" followed by ".B" gives class TFoo for both.
            if (dot == std::string::npos) {
                cls.clear();
                newProc = rec.Name;
            } else if (dot == 0) {
                cls = lastCls;
                newProc = rec.Name.substr(1);
            } else {
                cls = rec.Name.substr(0, dot);
                lastCls = cls;
                newProc = rec.Name.substr(dot + 1);
            }
            if (!newProc.empty() && newProc[0] == '@') newProc[0] = '_';
            // The class holds from this record on; the procedure from the next one, except
            // for the first name of a unit, which names where the unit begins.
            if (!named) {
                proc = newProc;
                named = true;
            } else {
                pendingProc = newProc;
                pending = true;
            }
        }
        // A record with no address step covers nothing, and a range reaching past the unit's size
        // is clipped to it.
        if (rec.AddressStep && address < end) {
            uint64_t length = std::min<uint64_t>(rec.AddressStep, end - address);
            if (visit(static_cast<uint32_t>(address), static_cast<uint32_t>(length),
                      static_cast<int32_t>(line), cls, proc))
                return true;
        }
        // A range is reported with the line from before its record's step is added, so LineStep
        // leads to the next range's line.
        line += rec.LineStep;
        address += rec.AddressStep;
    }
    if (pending) proc = pendingProc;
    // Bytes of the unit that the records leave uncovered form a last range with the current line,
    // class and procedure. A row too long for one record is covered only this way.
    if (address < end)
        visit(static_cast<uint32_t>(address), static_cast<uint32_t>(end - address), static_cast<int32_t>(line),
              cls, proc);
    return true;
}

}  // namespace

bool ReadTalvicLineRecord(TTalvicByteReader& r, uint16_t version, TTalvicLineRecord& rec) {
    uint8_t b;
    if (!r.U8(b)) return false;
    bool name;
    // One byte without a name: line step 1..4 in the top two bits and address step 1..32 in bits
    // 1..5. For example, 0x48 gives line step 2 and address step 5.
    if ((b & 1) == 0) {
        rec.LineStep = (b >> 6) + 1;
        rec.AddressStep = ((b >> 1) & 31) + 1;
        name = false;
    } else if ((b & 2) == 0) {
        rec.LineStep = (b >> 5) + 1;
        rec.AddressStep = ((b >> 2) & 7) + 1;
        name = true;
    } else {
        name = (b & 4) != 0;
        // Two bytes: line step 1..32 in the top five bits and address step 1..128 in bits 4..10;
        // bit 2 is the name flag.
        if ((b & 8) == 0) {
            uint8_t hi;
            if (!r.U8(hi)) return false;
            uint32_t w = b | (hi << 8);
            rec.LineStep = (w >> 11) + 1;
            rec.AddressStep = ((w >> 4) & 127) + 1;
        } else {
            uint8_t rest[3];
            if (!r.Raw(rest, 3)) return false;
            uint32_t d = b | (rest[0] << 8) | (rest[1] << 16) | (static_cast<uint32_t>(rest[2]) << 24);
            uint32_t c = d >> 4;
            if (c == EscapedSteps && version >= TalvicLongStepSince) {
                uint16_t ls, as;
                if (!r.U16(ls) || !r.U16(as)) return false;
                rec.LineStep = ls + 1u;
                rec.AddressStep = as + 1u;
            } else {
                // Plain four-byte form: the line step comes from the low 16 bits of the value and
                // the address step from the top 12, where 4095 means a step of zero.
                rec.LineStep = (c & 0xFFFF) + 1;
                rec.AddressStep = (c >> 16) == 4095 ? 0 : (c >> 16) + 1;
            }
        }
    }
    rec.HasName = name;
    rec.Name.clear();
    if (name && !r.ShortString(rec.Name)) return false;
    return true;
}

void WriteTalvicLineRecord(std::string& out, const TTalvicLineRecord& rec) {
    const uint32_t ls = rec.LineStep, as = rec.AddressStep;
    // Steps are stored minus one in at most 16 bits, so a line step of 0, or any step above 65536,
    // cannot be written.
    if (ls < 1 || ls > 65536 || as > 65536)
        throw EConvertError(Format("Line record step out of range (line %u, address %u)", ls, as));
    const uint32_t nameBit = rec.HasName ? 4 : 0;
    // The smallest form that fits is chosen. An address step of 0 always takes the four-byte form:
    // line step 1 with a name gives the bytes 0F 00 F0 FF.
    if (as >= 1 && !rec.HasName && ls <= 4 && as <= 32) {
        PutU8(out, ((ls - 1) << 6) | ((as - 1) << 1));
    } else if (as >= 1 && rec.HasName && ls <= 8 && as <= 8) {
        PutU8(out, ((ls - 1) << 5) | ((as - 1) << 2) | 1);
    } else if (as >= 1 && ls <= 32 && as <= 128) {
        PutU16(out, ((ls - 1) << 11) | ((as - 1) << 4) | nameBit | 3);
    } else {
        uint32_t c;
        // The escaped form is used when the address step is above 4095, or when the steps would
        // encode as EscapedSteps itself.
        if (as == 0)
            c = (4095u << 16) | (ls - 1);
        else if (as - 1 < 4095 && (c = ((as - 1) << 16) | (ls - 1)) != EscapedSteps)
            ;  // fits the plain 32-bit form
        else
            c = EscapedSteps;
        PutU32(out, (c << 4) | 8 | nameBit | 3);
        if (c == EscapedSteps) {
            PutU16(out, ls - 1);
            PutU16(out, as - 1);
        }
    }
    if (rec.HasName) PutShortString(out, rec.Name);
}

bool ResolveTalvicLine(const uint8_t* data, size_t size, uint16_t version, uint32_t offset,
                       TTalvicLineHit& hit) {
    TTalvicByteReader r(data, size);
    uint32_t units;
    // The procedure table is skipped unread. Only unit headers are read, and a unit's name is
    // decoded only if its range holds offset.
    if (!SkipProcedureTable(r, version) || !r.U32(units)) return false;
    for (uint32_t u = 0; u < units; u++) {
        TUnitHeader h;
        if (!ReadUnitHeader(r, h, false)) return false;
        const uint8_t* records = r.Current();
        r.Skip(h.RecordBytes);
        if (h.Size == 0 || offset < h.Offset || offset - h.Offset >= h.Size) continue;
        TTalvicByteReader name(data + h.NamePosition, size - h.NamePosition);
        name.ShortString(h.Name);
        bool found = false;
        WalkUnit(records, h, version,
                 [&](uint32_t start, uint32_t length, int32_t line, const std::string& cls,
                     const std::string& proc) {
                     // Unsigned wrap lets this one comparison reject offsets before start as well
                     // as those at or past start + length.
                     if (offset - start >= length) return false;
                     hit = {h.Name, cls, proc, line};
                     found = true;
                     return true;
                 });
        // If the walk finds no range, or stops on a malformed record, the search goes on with the
        // next unit.
        if (found) return true;
    }
    return false;
}

bool FindTalvicProcedure(const uint8_t* data, size_t size, uint16_t version, const std::string& name,
                         uint32_t& offset) {
    if (version < TalvicProcTableSince) return false;
    TTalvicByteReader r(data, size);
    uint32_t p;
    if (!r.U32(p) || p > r.Remaining()) return false;
    TTalvicByteReader table(r.Current(), p);
    std::string entryName;
    uint32_t entryOffset, entrySize;
    // The first entry with the name wins, and only its offset is returned. The scan stops at the
    // table's end or at an entry that does not fully parse.
    while (table.ShortString(entryName) && table.U32(entryOffset) && table.U32(entrySize)) {
        if (entryName == name) {
            offset = entryOffset;
            return true;
        }
    }
    return false;
}

std::string BuildTalvicDebugInfo(const std::vector<TTalvicProcedureEntry>& procedures,
                                 std::vector<TTalvicLineRange> ranges) {
    std::string out;
    std::string table;
    for (const auto& p : procedures) {
        PutShortString(table, p.Name);
        PutU32(table, p.Offset);
        PutU32(table, p.Size);
    }
    PutU32(out, static_cast<uint32_t>(table.size()));
    out += table;

    std::erase_if(ranges, [](const TTalvicLineRange& x) { return x.Line <= 0 || x.End <= x.Start; });
    std::sort(ranges.begin(), ranges.end(),
              [](const TTalvicLineRange& a, const TTalvicLineRange& b) { return a.Start < b.Start; });
    // Contiguous pieces of one line of one procedure are one range.
    std::vector<TTalvicLineRange> rows;
    for (auto& x : ranges) {
        if (!rows.empty()) {
            auto& last = rows.back();
            if (x.Start < last.End) x.Start = last.End;  // overlaps keep the first owner
            if (x.End <= x.Start) continue;
            if (last.End == x.Start && last.UnitName == x.UnitName && last.Line == x.Line &&
                last.ClassName == x.ClassName && last.ProcedureName == x.ProcedureName) {
                last.End = x.End;
                continue;
            }
        }
        rows.push_back(std::move(x));
    }

    // Mirrors the parsing in WalkUnit. No class gives the bare name, and the class last spelled
    // out in this unit gives ".Proc". Any other class is spelled out in full and remembered.
    auto nameOf = [](const std::string& cls, const std::string& proc, std::string& lastCls) {
        if (cls.empty()) return proc;
        if (cls == lastCls) return "." + proc;
        lastCls = cls;
        return cls + "." + proc;
    };

    std::string units;
    uint32_t unitCount = 0;
    size_t i = 0;
    while (i < rows.size()) {
        // The unit runs while the ranges touch, stay in one file and their lines grow.
        size_t j = i + 1;
        // A unit ends at a gap, at a new file, at a line that does not rise, or at a line step or
        // row length above 65536, the most a record can carry.
        while (j < rows.size() && rows[j].Start == rows[j - 1].End && rows[j].UnitName == rows[i].UnitName &&
               rows[j].Line > rows[j - 1].Line && rows[j].Line - rows[j - 1].Line <= 65536 &&
               rows[j - 1].End - rows[j - 1].Start <= 65536 && rows[j].End - rows[j].Start <= 65536)
            j++;
        std::string records;
        std::string lastCls;
        // A name gives the class of its own record's code and the procedure of the next
        // record's. A leading record with no code names the unit's first procedure at once;
        // then every row has a record of its own, so the unit ends with its last row (a row
        // longer than a record can step is a unit alone, covered by the tail).
        TTalvicLineRecord rec;
        // This leading record has line step 1 from FirstLine (the first row's line minus one) and
        // address step 0. It moves to the first row's line, covers nothing, and names the first
        // procedure, which the walk applies at once.
        rec.LineStep = 1;
        rec.AddressStep = 0;
        rec.HasName = true;
        rec.Name = nameOf(rows[i].ClassName, rows[i].ProcedureName, lastCls);
        WriteTalvicLineRecord(records, rec);
        std::string cls = rows[i].ClassName;
        uint32_t covered = 0;
        if (rows[i].End - rows[i].Start > 65536) {
            covered = rows[i].End - rows[i].Start;  // a line too long for a record: the unit's tail
        } else {
            for (size_t k = i; k < j; k++) {
                // The last row has no next row, so its own procedure is named and its line step
                // leads nowhere.
                const std::string& nextProc = k + 1 == j ? rows[k].ProcedureName : rows[k + 1].ProcedureName;
                rec.LineStep = k + 1 == j ? 1 : static_cast<uint32_t>(rows[k + 1].Line - rows[k].Line);
                rec.AddressStep = rows[k].End - rows[k].Start;
                // A name is written only when the class changes or the next row's procedure
                // differs from this row's. For example, rows A, A, B in class TFoo put ".B" on the
                // second record only, and the walk applies it from the third.
                rec.HasName = rows[k].ClassName != cls || nextProc != rows[k].ProcedureName;
                rec.Name = rec.HasName ? nameOf(rows[k].ClassName, nextProc, lastCls) : std::string();
                cls = rows[k].ClassName;
                WriteTalvicLineRecord(records, rec);
                covered += rec.AddressStep;
            }
        }
        PutShortString(units, rows[i].UnitName);
        // The header's size is the sum of the address steps, or the whole row for a unit made of
        // one long row.
        PutU32(units, static_cast<uint32_t>(rows[i].Line - 1));
        PutU32(units, rows[i].Start);
        PutU32(units, covered);
        PutU32(units, static_cast<uint32_t>(records.size()));
        units += records;
        unitCount++;
        i = j;
    }
    PutU32(out, unitCount);
    out += units;
    return out;
}

bool DecodeTalvicDebugInfo(const uint8_t* data, size_t size, uint16_t version, TTalvicDecodedDebugInfo& out) {
    out = {};
    TTalvicByteReader r(data, size);
    // The procedure table is read entry by entry, and an entry cut short by the table's end fails
    // the decode.
    if (version >= TalvicProcTableSince) {
        uint32_t p;
        if (!r.U32(p) || p > r.Remaining()) return false;
        TTalvicByteReader table(r.Current(), p);
        r.Skip(p);
        while (!table.AtEnd()) {
            TTalvicProcedureEntry e;
            if (!table.ShortString(e.Name) || !table.U32(e.Offset) || !table.U32(e.Size)) return false;
            out.Procedures.push_back(std::move(e));
        }
    }
    uint32_t units;
    if (!r.U32(units)) return false;
    for (uint32_t u = 0; u < units; u++) {
        TUnitHeader h;
        if (!ReadUnitHeader(r, h)) return false;
        const uint8_t* records = r.Current();
        r.Skip(h.RecordBytes);
        // Every range of the unit is collected, the tail included. A malformed record fails the
        // decode and leaves out holding what was read before it.
        bool ok = WalkUnit(records, h, version,
                           [&](uint32_t start, uint32_t length, int32_t line, const std::string& cls,
                               const std::string& proc) {
                               out.Ranges.push_back({start, start + length, h.Name, line, cls, proc});
                               return false;
                           });
        if (!ok) return false;
        out.UnitCount++;
    }
    return true;
}

}  // namespace corvelle
