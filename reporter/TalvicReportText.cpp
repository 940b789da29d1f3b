/*
 * Builds the plain text of an exception report from values gathered elsewhere and the message
 * texts held in the options. Small formatters turn dates, zones, OS versions, sizes and messages
 * into strings. TalvicGeneralPart lays those strings out as sections with TLogItem, switching each
 * item by a bit of LogItems. The call-stack and module tables share MakeTable for column widths,
 * rule and header. TalvicFullReport joins the general part, both tables and the CPU part, with
 * every line ending in CR LF.
 */
#include "TalvicReportText.h"

#include <algorithm>
#include <cmath>

#include "TLogItem.h"

namespace corvelle {

namespace {

// Indexed by DayOfWeek with Sunday as 0.
const char* const DayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const MonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Left-aligns and never truncates: a string already as wide as the column or wider comes back
// unchanged.
std::string Pad(const std::string& s, size_t width) {
    return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

// Each cell is padded to its column and followed by a bar, so cells {"a","bc"} with widths {3,2}
// give "|a  |bc|" and CR LF; widths needs an entry for every cell.
std::string Row(const std::vector<std::string>& cells, const std::vector<size_t>& widths) {
    std::string row = "|";
    for (size_t i = 0; i < cells.size(); i++) row += Pad(cells[i], widths[i]) + "|";
    return row + "\r\n";
}

// A column is as wide as its label or its longest cell, whichever is longer, and every row must
// have at least as many cells as there are labels.
TTalvicTable MakeTable(const std::vector<std::string>& labels, std::vector<std::vector<std::string>> rows,
                       size_t firstMin, bool hexFirst, const std::vector<uint32_t>& firstValues) {
    std::vector<size_t> widths(labels.size());
    for (size_t c = 0; c < labels.size(); c++) {
        widths[c] = labels[c].size();
        for (const auto& r : rows) widths[c] = std::max(widths[c], r[c].size());
    }
    // firstMin is 8 for both callers, so the first column always fits eight hex digits.
    widths[0] = std::max(widths[0], firstMin);
    // The width is fixed before the handles are written, and a 32-bit value never needs more than
    // the eight digits firstMin guarantees, so handle 0x400000 becomes "00400000"; firstValues
    // needs one value per row.
    if (hexFirst)  // the handle fills its whole column with digits
        for (size_t r = 0; r < rows.size(); r++)
            rows[r][0] = Format("%0*X", static_cast<int>(widths[0]), firstValues[r]);
    size_t total = 0;
    for (size_t w : widths) total += w;
    TTalvicTable t;
    // One dash per column character plus one per bar, so widths {8,4} give 12 + 3 = 15 dashes, the
    // width of a row.
    t.Rule = std::string(total + labels.size() + 1, '-') + "\r\n";
    t.Header = Row(labels, widths);
    for (const auto& r : rows) t.Rows.push_back(Row(r, widths));
    return t;
}

// ExtractFilePath keeps the final separator, and this drops it except for a lone separator or a
// drive root: "C:\Win\a.dll" gives "C:\Win", while "C:\a.dll" keeps "C:\".
std::string Folder(const std::string& path) {
    std::string folder = ExtractFilePath(path);
    if (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/') &&
        !(folder.size() == 3 && folder[1] == ':'))
        folder.pop_back();
    return folder;
}

}  // namespace

// Hours get at least two digits and minutes exactly two: -330 gives sign '-', abs 330, hours "5"
// padded to "05" and minutes 30, so "-0530"; 0 gives "+0000".
std::string FormatTalvicZone(int minutes) {
    const char sign = minutes < 0 ? '-' : '+';
    const int abs = minutes < 0 ? -minutes : minutes;
    std::string hours = IntToStr(abs / 60);
    if (hours.size() == 1) hours.insert(0, "0");
    return sign + hours + Format("%02d", abs % 60);
}

std::string FormatTalvicDate(const TTalvicDateTime& t) {
    // Adding 7 before the second modulo maps a negative weekday into range, so -1 prints "Sat"; a
    // month outside 1 to 12 is clamped and prints "Jan" or "Dec".
    const char* day = DayNames[((t.DayOfWeek % 7) + 7) % 7];
    const char* month = MonthNames[std::clamp(t.Month, 1, 12) - 1];
    return Format("%s, %d %s %d %02d:%02d:%02d %s", day, t.Day, month, t.Year, t.Hour, t.Minute, t.Second,
                  FormatTalvicZone(t.UtcOffsetMinutes).c_str());
}

// An unmatched platform or version leaves name empty, so the result is "Microsoft Windows " with
// its trailing space.
std::string TalvicOsName(const TTalvicOsVersion& v) {
    std::string name;
    const std::string sp = Trim(v.ServicePack);
    if (v.Platform == TTalvicOsVersion::Windows9x) {
        if (v.Minor < 10)
            name = sp == "B" ? "95 OSR 2" : "95";
        else if (v.Minor < 90)
            name = sp == "A" ? "98 SE" : "98";
        else if (v.Minor == 90)
            name = "ME";
    } else if (v.Platform == TTalvicOsVersion::WindowsNT) {
        if (v.Major == 4)
            name = "NT 4.0";
        else if (v.Major == 5 && v.Minor <= 2)
            name = v.Minor == 0 ? "2000" : v.Minor == 1 ? "XP" : "2003";
        else if (v.Major == 6 && v.Minor <= 3) {
            static const char* const client[] = {"Vista", "7", "8", "8.1"};
            static const char* const server[] = {"Server 2008", "Server 2008 R2", "Server 2012", "Server 2012 R2"};
            // The branch condition keeps Minor at most 3, so it always indexes inside both
            // four-entry tables.
            name = (v.Server ? server : client)[v.Minor];
        } else if (v.Major == 10 && v.Minor == 0) {
            // Both editions report 10.0 here, so the build number alone tells 11 from 10 and
            // separates the server releases.
            if (!v.Server)
                name = v.Build >= 22000 ? "11" : "10";
            else
                name = v.Build >= 26100   ? "Server 2025"
                       : v.Build >= 20348 ? "Server 2022"
                       : v.Build >= 17763 ? "Server 2019"
                                          : "Server 2016";
        } else if (v.Major > 5) {
            // A release newer than this table: its numbers tell more than nothing.
            name = Format("%u.%u", v.Major, v.Minor);
        }
    }
    return "Microsoft Windows " + name;
}

uint32_t TalvicOsBuild(const TTalvicOsVersion& v) {
    // Outside NT only the low 16 bits are kept: Build 0x040A08AE reports 0x08AE, that is 2222.
    return v.Platform == TTalvicOsVersion::WindowsNT ? v.Build : (v.Build & 0xFFFF);
}

// Rounds to the nearest whole mebibyte: 1572864 bytes (1.5 MiB) give "2 Mb", and 1048575 bytes
// give "1 Mb".
std::string TalvicMemoryMb(uint64_t bytes) {
    return IntToStr(static_cast<long long>(std::llround(static_cast<double>(bytes) / 1048576.0))) + " Mb";
}

std::string TalvicDiskGb(uint64_t bytes) {
    std::string s = Format("%.2f", static_cast<double>(bytes) / 1073741824.0);
    // "0.##": no trailing zeros, no lone point.
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s + " Gb";
}

std::string TalvicPrintable(const std::string& text) {
    std::string s = text;
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 32) c = ' ';
    return s;
}

std::string TalvicMessageText(const std::string& message) {
    std::string s = message.empty() ? "Unknown error message." : message;
    // The point is added before control bytes are replaced, so "x\n" becomes "x .".
    if (s.back() != '.') s += '.';
    return TalvicPrintable(s);
}

std::string TalvicGeneralPart(const TTalvicModuleOptions& o, const TTalvicGeneralValues& v) {
    const uint32_t bits = o.LogItems();
    // The shift binds tighter than the AND, so this tests bit n of LogItems; items 0 to 22 follow
    // the value order of TTalvicGeneralValues.
    auto on = [bits](int bit) { return (bits >> bit & 1) != 0; };
    TLogItem log;
    log.StartSection(o.Message(19));
    log.AddItem(o.Message(20), v.StartDate, on(0));
    log.AddItem(o.Message(21), v.NameDescription, on(1));
    log.AddItem(o.Message(22), v.VersionNumber, on(2));
    log.AddItem(o.Message(23), v.Parameters, on(3));
    log.StartSection(o.Message(24));
    log.AddItem(o.Message(25), v.Date, on(4));
    log.AddItem(o.Message(26), v.Address, on(5));
    log.AddItem(o.Message(27), v.Module, on(6));
    log.AddItem(o.Message(28), v.Type, on(7));
    log.AddItem(o.Message(29), v.Message, on(8));
    log.StartSection(o.Message(30));
    // The four active-control items are switched off for console or web programs whatever their
    // bits say.
    log.AddItem(o.Message(31), v.FormClass, on(9) && !v.ConsoleOrWeb);
    log.AddItem(o.Message(32), v.FormText, on(10) && !v.ConsoleOrWeb);
    log.AddItem(o.Message(33), v.ControlClass, on(11) && !v.ConsoleOrWeb);
    log.AddItem(o.Message(34), v.ControlText, on(12) && !v.ConsoleOrWeb);
    log.StartSection(o.Message(35));
    log.AddItem(o.Message(36), v.ComputerName, on(13));
    log.AddItem(o.Message(37), v.User, on(14));
    log.AddItem(o.Message(38), v.TotalMemory, on(15));
    log.AddItem(o.Message(39), v.FreeMemory, on(16));
    log.AddItem(o.Message(40), v.TotalDisk, on(17));
    log.AddItem(o.Message(41), v.FreeDisk, on(18));
    log.StartSection(o.Message(42));
    log.AddItem(o.Message(43), v.OsType, on(19));
    log.AddItem(o.Message(44), v.OsBuild, on(20));
    log.AddItem(o.Message(45), v.OsUpdate, on(21));
    log.AddItem(o.Message(46), v.OsLanguage, on(22));
    return std::string(TalvicProductLine) + "\r\n\r\n" + log.Finish();
}

TTalvicTable TalvicCallStackTable(const TTalvicModuleOptions& o, const TTalvicStackList& stack) {
    std::vector<std::vector<std::string>> rows;
    for (const auto& e : stack) {
        // Only the kinds between dikExport and dikLine make rows; a line of 0 leaves its cell
        // blank.
        if (e.Kind < dikExport || e.Kind > dikLine) continue;
        rows.push_back({Format("%08X", e.Address), e.Kind == dikUnknown ? std::string() : e.ModuleName, e.UnitName,
                        e.ClassName, e.ProcedureName, e.Line ? IntToStr(e.Line) : std::string()});
    }
    return MakeTable({o.Message(47), o.Message(48), o.Message(49), o.Message(50), o.Message(51), o.Message(52)},
                     std::move(rows), 8, false, {});
}

TTalvicTable TalvicModuleTable(const TTalvicModuleOptions& o, const std::vector<TTalvicModuleRow>& modules) {
    std::vector<std::vector<std::string>> rows;
    std::vector<uint32_t> handles;
    for (const auto& m : modules) {
        // The handle cell starts empty, so its width comes from the label and the 8-character
        // minimum before MakeTable fills it in hex; the last column shows only the folder.
        rows.push_back({std::string(), m.Name, m.Description, m.Version, IntToStr(m.Size), Folder(m.Path)});
        handles.push_back(m.Handle);
    }
    return MakeTable({o.Message(62), o.Message(63), o.Message(64), o.Message(65), o.Message(66), o.Message(67)},
                     std::move(rows), 8, true, handles);
}

std::string TalvicCpuPart(const TTalvicModuleOptions& o, const TTalvicCpuValues& c) {
    auto reg = [&c](uint32_t value) { return c.HasContext ? Format("%08X", value) : std::string("????    "); };
    std::string dump;
    if (c.HasDump) {
        // Sixteen lines pair one stack dword with sixteen code bytes, covering the 64 stack bytes
        // and 256 memory bytes.
        for (int i = 0; i < 16; i++) {
            dump += Format("%08X: %08X   %08X: ", c.StackPointer + 4 * i, c.Stack[i], c.MemoryAddress + 16 * i);
            std::string chars;
            for (int k = 0; k < 16; k++) {
                uint8_t b = c.Memory[16 * i + k];
                dump += Format("%02X ", b);
                // Bytes outside printable ASCII 32 to 126 show as '.' in the text column.
                chars += b < 32 || b > 126 ? '.' : static_cast<char>(b);
            }
            dump += " " + chars + "\r\n";
        }
    }
    return Format(
        "%s:\r\n-----------------------------\r\nEAX: %s   EDI: %s\r\nEBX: %s   ESI: %s\r\nECX: %s   ESP: %s\r\nEDX: "
        "%s   EIP: %s\r\n\r\n%s%s:\r\n------------------   "
        "---------------------------------------------------------------------------\r\n%s",
        o.Message(68).c_str(), reg(c.Eax).c_str(), reg(c.Edi).c_str(), reg(c.Ebx).c_str(), reg(c.Esi).c_str(),
        reg(c.Ecx).c_str(), reg(c.Esp).c_str(), reg(c.Edx).c_str(), reg(c.Eip).c_str(),
        Pad(o.Message(69) + ":", 21).c_str(), o.Message(70).c_str(), dump.c_str());
}

// The general and CPU parts arrive finished, while both tables are built here; the order is
// general part, call stack under message 7, modules under message 9, then the CPU part.
std::string TalvicFullReport(const TTalvicModuleOptions& o, const std::string& generalPart,
                             const TTalvicStackList& stack, const std::vector<TTalvicModuleRow>& modules,
                             const std::string& cpuPart) {
    TTalvicTable calls = TalvicCallStackTable(o, stack);
    TTalvicTable mods = TalvicModuleTable(o, modules);
    std::string r = generalPart + "\r\n";
    // Each table is framed as rule, header, rule, its rows, then a closing rule.
    r += o.Message(7) + ":\r\n" + calls.Rule + calls.Header + calls.Rule;
    for (const auto& row : calls.Rows) r += row;
    r += calls.Rule + "\r\n" + o.Message(9) + ":\r\n";
    r += mods.Rule + mods.Header + mods.Rule;
    for (const auto& row : mods.Rows) r += row;
    r += mods.Rule + "\r\n" + cpuPart;
    return r;
}

}  // namespace corvelle
