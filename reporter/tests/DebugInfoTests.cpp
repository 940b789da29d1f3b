// Debug information: the line record forms, units written from line ranges and decoded back,
// resolution inside a unit, the procedure table, malformed input.
#include <gtest/gtest.h>

#include "SysUtils.h"
#include "TalvicDebugInfo.h"

using namespace corvelle;

namespace {

const uint8_t* U8(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

TTalvicLineRecord Rec(uint32_t line, uint32_t address, const char* name = nullptr) {
    TTalvicLineRecord r;
    r.LineStep = line;
    r.AddressStep = address;
    r.HasName = name != nullptr;
    r.Name = name ? name : "";
    return r;
}

// A unit record by hand: name, first line, offset, size and raw records.
std::string Unit(const std::string& name, uint32_t firstLine, uint32_t offset, uint32_t size,
                 const std::string& records) {
    std::string u;
    u.push_back(static_cast<char>(name.size()));
    for (char c : name) u.push_back(static_cast<char>(c ^ 0x62));
    for (uint32_t v : {firstLine, offset, size, static_cast<uint32_t>(records.size())})
        for (int i = 0; i < 4; i++) u.push_back(static_cast<char>(v >> (8 * i)));
    return u + records;
}

std::string Info(const std::vector<std::string>& units) {
    std::string s(4, '\0');  // empty procedure table
    uint32_t n = static_cast<uint32_t>(units.size());
    for (int i = 0; i < 4; i++) s.push_back(static_cast<char>(n >> (8 * i)));
    for (const auto& u : units) s += u;
    return s;
}

}  // namespace

// A second reader, written from the format's description alone and sharing no code with the
// one under test: it checks that what the build writes means what the format says.
namespace reference {

struct THit {
    bool Found = false;
    std::string Unit, Class, Procedure;
    int Line = 0;
};

uint32_t Le(const uint8_t* p, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; i--) v = (v << 8) | p[i];
    return v;
}

std::string Short(const uint8_t*& p) {
    std::string s;
    const uint8_t n = *p++;
    for (int i = 0; i < n; i++) s.push_back(static_cast<char>(*p++ ^ 0x62));
    return s;
}

THit Resolve(const std::string& info, uint32_t offset) {
    const uint8_t* p = U8(info);
    p += 4 + Le(p, 4);  // the procedure table
    const uint32_t units = Le(p, 4);
    p += 4;
    for (uint32_t u = 0; u < units; u++) {
        const std::string unit = Short(p);
        uint32_t line = Le(p, 4), at = Le(p + 4, 4);
        const uint32_t size = Le(p + 8, 4), length = Le(p + 12, 4);
        p += 16;
        const uint8_t* end = p + length;
        if (offset < at || offset > at + size - 1) {
            p = end;
            continue;
        }
        std::string cls, proc, lastCls, nextProc;
        bool first = true, hasNext = false;
        while (p < end) {
            if (hasNext) proc = nextProc, hasNext = false;  // named by the record before
            const uint8_t b = *p;
            uint32_t lineStep, addressStep;
            bool named;
            if (!(b & 1)) {
                lineStep = (b >> 6) + 1, addressStep = ((b >> 1) & 31) + 1, named = false, p += 1;
            } else if (!(b & 2)) {
                lineStep = (b >> 5) + 1, addressStep = ((b >> 2) & 7) + 1, named = true, p += 1;
            } else if (!(b & 8)) {
                const uint32_t w = Le(p, 2);
                lineStep = (w >> 11) + 1, addressStep = ((w >> 4) & 127) + 1, named = b & 4, p += 2;
            } else {
                const uint32_t c = Le(p, 4) >> 4;
                named = b & 4, p += 4;
                if (c == 0x0FFEFFFE) {
                    lineStep = Le(p, 2) + 1, addressStep = Le(p + 2, 2) + 1, p += 4;
                } else {
                    lineStep = (c & 0xFFFF) + 1, addressStep = (c >> 16) == 4095 ? 0 : (c >> 16) + 1;
                }
            }
            if (named) {
                const std::string name = Short(p);
                const size_t dot = name.find('.');
                std::string x = dot == std::string::npos ? name : name.substr(dot + 1);
                if (dot == std::string::npos) cls.clear();
                else if (dot == 0) cls = lastCls;
                else cls = lastCls = name.substr(0, dot);
                if (first) proc = x;
                else nextProc = x, hasNext = true;
                first = false;
            }
            if (offset >= at && addressStep && offset <= at + addressStep - 1) return {true, unit, cls, proc, static_cast<int>(line)};
            line += lineStep;
            at += addressStep;
        }
        if (hasNext) proc = nextProc;
        return {true, unit, cls, proc, static_cast<int>(line)};  // the rest of the unit
    }
    return {};
}

}  // namespace reference

namespace corvelle {
void PrintTo(const TTalvicLineRange& r, std::ostream* os) {
    *os << Format("[%X,%X) %s:%d %s.%s", r.Start, r.End, r.UnitName.c_str(), r.Line, r.ClassName.c_str(),
                  r.ProcedureName.c_str());
}
}  // namespace corvelle

TEST(LineRecord, EachFormRoundTripsAtItsLimits) {
    struct TCase {
        TTalvicLineRecord Record;
        size_t Size;  // bytes, name included
    } cases[] = {
        {Rec(1, 1), 1},          {Rec(4, 32), 1},          {Rec(5, 1), 2},
        {Rec(1, 1, "P"), 3},     {Rec(8, 8, "C.P"), 5},    {Rec(9, 8, "P"), 4},
        {Rec(32, 128), 2},       {Rec(33, 1), 4},          {Rec(1, 129), 4},
        {Rec(65536, 4095), 4},   {Rec(1, 0, ".P"), 7},     {Rec(65535, 4095), 8},
        {Rec(65536, 65536), 8},  {Rec(3, 70000 / 2, "X"), 10},
    };
    for (const auto& c : cases) {
        std::string bytes;
        WriteTalvicLineRecord(bytes, c.Record);
        EXPECT_EQ(bytes.size(), c.Size) << c.Record.LineStep << "/" << c.Record.AddressStep;
        TTalvicByteReader r(U8(bytes), bytes.size());
        TTalvicLineRecord back;
        ASSERT_TRUE(ReadTalvicLineRecord(r, 460, back));
        EXPECT_TRUE(r.AtEnd());
        EXPECT_EQ(back.LineStep, c.Record.LineStep);
        EXPECT_EQ(back.AddressStep, c.Record.AddressStep);
        EXPECT_EQ(back.HasName, c.Record.HasName);
        EXPECT_EQ(back.Name, c.Record.Name);
    }
    std::string bytes;
    EXPECT_THROW(WriteTalvicLineRecord(bytes, Rec(0, 1)), EConvertError);
    EXPECT_THROW(WriteTalvicLineRecord(bytes, Rec(1, 65537)), EConvertError);
}

TEST(LineRecord, KnownEncodings) {
    // b = (line-1) << 6 | (address-1) << 1: line 2, address 3 -> 0x44.
    std::string bytes;
    WriteTalvicLineRecord(bytes, Rec(2, 3));
    EXPECT_EQ(bytes, "\x44");
    // The escape value before format 423 is an ordinary step.
    const std::string escaped("\xEB\xFF\xEF\xFF", 4);  // c = 0x0FFEFFFE, 32-bit form
    TTalvicByteReader r(U8(escaped), escaped.size());
    TTalvicLineRecord old;
    ASSERT_TRUE(ReadTalvicLineRecord(r, 422, old));
    EXPECT_EQ(old.LineStep, 0xFFFFu);
    EXPECT_EQ(old.AddressStep, 4095u);
}

TEST(UnitRecords, ResolveFollowsLinesNamesAndTheTail) {
    // main() at line 10 for 4 bytes, line 12 for 6 bytes; then TFoo.Bar at line 20 to the
    // unit's end (offset 0x100, 20 bytes).
    std::string records;
    WriteTalvicLineRecord(records, Rec(1, 0, "main"));        // names the unit's first procedure
    WriteTalvicLineRecord(records, Rec(2, 4));                // line 10: 4 bytes
    WriteTalvicLineRecord(records, Rec(8, 6, "TFoo.Bar"));    // line 12: 6 bytes, Bar follows
    const std::string info = Info({Unit("Main.cpp", 9, 0x100, 20, records)});
    struct TCase {
        uint32_t Offset;
        bool Found;
        const char* Class;
        const char* Procedure;
        int Line;
    } cases[] = {
        // The name's class holds for its own record, its procedure from the next one on.
        {0xFF, false, "", "", 0},        {0x100, true, "", "main", 10}, {0x103, true, "", "main", 10},
        {0x104, true, "TFoo", "main", 12}, {0x109, true, "TFoo", "main", 12}, {0x10A, true, "TFoo", "Bar", 20},
        {0x113, true, "TFoo", "Bar", 20}, {0x114, false, "", "", 0},
    };
    for (const auto& c : cases) {
        TTalvicLineHit hit;
        ASSERT_EQ(ResolveTalvicLine(U8(info), info.size(), 460, c.Offset, hit), c.Found) << c.Offset;
        if (!c.Found) continue;
        EXPECT_EQ(hit.UnitName, "Main.cpp");
        EXPECT_EQ(hit.ClassName, c.Class) << c.Offset;
        EXPECT_EQ(hit.ProcedureName, c.Procedure) << c.Offset;
        EXPECT_EQ(hit.Line, c.Line) << c.Offset;
    }
}

TEST(UnitRecords, NameFormsClassCarryAndOldUnitNames) {
    std::string records;
    WriteTalvicLineRecord(records, Rec(1, 2, "TForm.Create"));
    WriteTalvicLineRecord(records, Rec(1, 2, ".@Destroy"));   // same class; "@" shows as "_"
    WriteTalvicLineRecord(records, Rec(1, 2, "Helper"));      // no class
    WriteTalvicLineRecord(records, Rec(1, 2));
    const std::string info = Info({Unit("Forms", 1, 0, 8, records)});
    TTalvicDecodedDebugInfo all;
    ASSERT_TRUE(DecodeTalvicDebugInfo(U8(info), info.size(), 460, all));
    ASSERT_EQ(all.Ranges.size(), 4u);
    EXPECT_EQ(all.Ranges[0].UnitName, "Forms");  // stored names are shown as they are
    EXPECT_EQ(all.Ranges[0].ClassName + "." + all.Ranges[0].ProcedureName, "TForm.Create");
    // A later name sets its class at once and its procedure from the next record on; a
    // procedure alone clears the class.
    EXPECT_EQ(all.Ranges[1].ClassName + "." + all.Ranges[1].ProcedureName, "TForm.Create");
    EXPECT_EQ(all.Ranges[2].ClassName + "." + all.Ranges[2].ProcedureName, "._Destroy");
    EXPECT_EQ(all.Ranges[3].ClassName + "." + all.Ranges[3].ProcedureName, ".Helper");
    EXPECT_EQ(all.Ranges[3].Line, 4);
}

TEST(UnitRecords, ZeroAddressStepAdvancesTheLineOnly) {
    std::string records;
    WriteTalvicLineRecord(records, Rec(1, 3, "f"));
    WriteTalvicLineRecord(records, Rec(5, 0));
    WriteTalvicLineRecord(records, Rec(1, 3));
    const std::string info = Info({Unit("a.cpp", 1, 0, 7, records)});
    TTalvicLineHit hit;
    ASSERT_TRUE(ResolveTalvicLine(U8(info), info.size(), 460, 3, hit));
    EXPECT_EQ(hit.Line, 7);
    ASSERT_TRUE(ResolveTalvicLine(U8(info), info.size(), 460, 6, hit));  // the unit's final byte
    EXPECT_EQ(hit.Line, 8);
}

TEST(UnitRecords, BuiltFromRangesDecodesBackToThem) {
    // Lines that fall back (a loop's condition placed after its body), other files in between
    // (inlined headers), a gap, huge steps and a line-0 range that is left out.
    std::vector<TTalvicLineRange> ranges = {
        {0x000, 0x010, "Main.cpp", 10, "", "main"},
        {0x010, 0x012, "Main.cpp", 11, "", "main"},
        {0x012, 0x020, "Main.cpp", 9, "", "main"},
        {0x020, 0x030, "stl_vector.h", 1000, "", "main"},
        {0x030, 0x040, "Main.cpp", 12, "", "main"},
        {0x040, 0x050, "Main.cpp", 20, "TFoo", "Bar"},
        {0x050, 0x060, "Main.cpp", 21, "TFoo", "Baz"},
        {0x060, 0x070, "Main.cpp", 22, "", "Free"},
        {0x070, 0x080, "Main.cpp", 0, "", "Free"},
        {0x100, 0x100 + 70000, "Main.cpp", 30, "TBig", "Run"},
        {0x100 + 70000, 0x100 + 70010, "Main.cpp", 30 + 100000, "TBig", "Run"},
        {0x200000, 0x200001, "One.cpp", 1, "TOne", "Byte"},
    };
    std::vector<TTalvicProcedureEntry> procedures = {{"Main.main", 0, 0x40}, {"Main.TFoo.Bar", 0x40, 0x10}};
    const std::string info = BuildTalvicDebugInfo(procedures, ranges);
    TTalvicDecodedDebugInfo all;
    ASSERT_TRUE(DecodeTalvicDebugInfo(U8(info), info.size(), 460, all));
    EXPECT_EQ(all.Procedures, procedures);
    ranges.erase(ranges.begin() + 8);  // line 0
    EXPECT_EQ(all.Ranges, ranges);
    for (const auto& r : ranges) {
        TTalvicLineHit hit;
        ASSERT_TRUE(ResolveTalvicLine(U8(info), info.size(), 460, r.End - 1, hit));
        EXPECT_EQ(hit.Line, r.Line);
        EXPECT_EQ(hit.ProcedureName, r.ProcedureName);
    }
    uint32_t offset = 0;
    EXPECT_TRUE(FindTalvicProcedure(U8(info), info.size(), 460, "Main.TFoo.Bar", offset));
    EXPECT_EQ(offset, 0x40u);
    EXPECT_FALSE(FindTalvicProcedure(U8(info), info.size(), 460, "Main.tfoo.Bar", offset));
    EXPECT_FALSE(FindTalvicProcedure(U8(info), info.size(), 404, "Main.TFoo.Bar", offset));  // no table yet
}

TEST(UnitRecords, ReaderOfTheFormatFindsWhatTheBuildWrote) {
    // Classes and procedures change at every kind of boundary: a class begins together with a
    // new procedure, a class ends, a class comes back, the unit's last line changes class.
    const std::vector<TTalvicLineRange> ranges = {
        {0x00, 0x08, "U.cpp", 10, "", "Init"},
        {0x08, 0x10, "U.cpp", 11, "", "Init"},
        {0x10, 0x18, "U.cpp", 20, "TFoo", "Open"},
        {0x18, 0x19, "U.cpp", 21, "TFoo", "Open"},
        {0x19, 0x30, "U.cpp", 30, "TFoo", "Close"},
        {0x30, 0x38, "U.cpp", 40, "TBar", "Close"},
        {0x38, 0x40, "U.cpp", 50, "", "Free"},
        {0x40, 0x48, "U.cpp", 60, "TFoo", "Again"},
        {0x48, 0x50, "U.cpp", 70, "TBaz", "Last"},
        {0x50, 0x50 + 300, "U.cpp", 80, "TBig", "Long"},
        {0x1000, 0x1000 + 70000, "V.cpp", 5, "TWide", "Loop"},
    };
    const std::string info = BuildTalvicDebugInfo({}, ranges);
    for (const auto& r : ranges)
        for (uint32_t offset = r.Start; offset < r.End; offset += r.End - r.Start > 64 ? 61 : 1) {
            const reference::THit hit = reference::Resolve(info, offset);
            ASSERT_TRUE(hit.Found) << offset;
            EXPECT_EQ(hit.Unit, r.UnitName) << offset;
            EXPECT_EQ(hit.Class, r.ClassName) << offset;
            EXPECT_EQ(hit.Procedure, r.ProcedureName) << offset;
            EXPECT_EQ(hit.Line, r.Line) << offset;
            TTalvicLineHit ours;
            ASSERT_TRUE(ResolveTalvicLine(U8(info), info.size(), 460, offset, ours));
            EXPECT_EQ(ours.ClassName, r.ClassName) << offset;
            EXPECT_EQ(ours.ProcedureName, r.ProcedureName) << offset;
        }
    EXPECT_FALSE(reference::Resolve(info, 0x50 + 300).Found);
}

TEST(UnitRecords, VersionsBefore405HaveNoProcedureTable) {
    std::string records;
    WriteTalvicLineRecord(records, Rec(1, 4, "p"));
    std::string info = Info({Unit("a.cpp", 1, 0, 4, records)}).substr(4);
    TTalvicLineHit hit;
    ASSERT_TRUE(ResolveTalvicLine(U8(info), info.size(), 404, 2, hit));
    EXPECT_EQ(hit.ProcedureName, "p");
}

TEST(UnitRecords, MalformedDataIsRefusedWithoutReadingPastIt) {
    std::string records;
    WriteTalvicLineRecord(records, Rec(1, 4, "Proc"));
    const std::string good = Info({Unit("a.cpp", 1, 0, 8, records)});
    TTalvicLineHit hit;
    for (size_t cut = 0; cut < good.size(); cut++) {
        // Copied so that a read past the cut shows up under the sanitizers.
        std::vector<uint8_t> bytes(good.begin(), good.begin() + cut);
        TTalvicDecodedDebugInfo all;
        EXPECT_FALSE(DecodeTalvicDebugInfo(bytes.data(), bytes.size(), 460, all)) << cut;
        ResolveTalvicLine(bytes.data(), bytes.size(), 460, 1, hit);
    }
    std::string badLength = good;
    badLength[8 + 6 + 12] = '\x7F';  // record length far beyond the data
    EXPECT_FALSE(ResolveTalvicLine(U8(badLength), badLength.size(), 460, 1, hit));
}
