#include "EldataBuilder.h"

#include <algorithm>
#include <map>

#include "CodeNames.h"
#include "DwarfLineTable.h"
#include "SysUtils.h"

namespace corvelle::eldata {

namespace {

constexpr uint32_t FirstSection = 4096;

std::string BaseName(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string NoDots(std::string s) {
    // A "." would end the class part of a stored name.
    std::replace(s.begin(), s.end(), '.', '_');
    return s;
}

// "f<std::basic_string<char ...> >" -> "f<>" (no dots: a "." ends the class part).
std::string CollapseTemplateArgs(const std::string& s) {
    std::string out;
    int depth = 0;
    for (char c : s) {
        if (c == '<' && depth++ == 0) out += "<>";
        else if (c == '>' && depth > 0) --depth;
        else if (depth == 0) out += c;
    }
    return out;
}

// A stored name ("Class.Procedure") has at most 255 bytes: long template names lose their
// arguments first, and are cut only when that is not enough.
void FitName(TCodeName& n) {
    auto length = [&n] { return n.ClassName.size() + 1 + n.ProcedureName.size(); };
    if (length() <= 255) return;
    n.ClassName = CollapseTemplateArgs(n.ClassName);
    n.ProcedureName = CollapseTemplateArgs(n.ProcedureName);
    if (n.ClassName.size() > 120) n.ClassName.resize(120);
    if (length() > 255) n.ProcedureName.resize(255 - 1 - n.ClassName.size());
}

// "{lambda(corvelle::TObject*)#1}" -> "lambda#1", "{unnamed type#2}" -> "unnamed#2".
std::string ShortLocalTypes(std::string s) {
    for (const char* kind : {"{lambda(", "{unnamed type"}) {
        const bool lambda = kind[1] == 'l';
        for (size_t at = s.find(kind); at != std::string::npos; at = s.find(kind, at + 1)) {
            // The closing brace of this name: its parameter list may hold braces of its own.
            int depth = 0;
            size_t end = at;
            for (; end < s.size(); end++) {
                if (s[end] == '{') depth++;
                else if (s[end] == '}' && --depth == 0) break;
            }
            if (end >= s.size()) break;
            const size_t hash = s.rfind('#', end);
            const std::string number = hash != std::string::npos && hash > at ? s.substr(hash + 1, end - hash - 1) : "";
            s.replace(at, end - at + 1, std::string(lambda ? "lambda#" : "unnamed#") + number);
        }
    }
    return s;
}

// A name as the call-stack table shows it: local types by their number, and template arguments
// collapsed when they would make the column wide.
constexpr size_t ShortNameLength = 40;
std::string ShortName(const std::string& name) {
    std::string s = ShortLocalTypes(name);
    return s.size() > ShortNameLength ? CollapseTemplateArgs(s) : s;
}

struct TFunction {
    uint32_t Rva;
    uint32_t End;
    TCodeName Name;
    std::string Symbol;  // without the toolchain's additions: a cold part's is its parent's
};

bool IsSourceFile(const std::string& file) {
    const std::string ext = LowerCase(file.substr(std::min(file.rfind('.'), file.size())));
    return ext == ".cpp" || ext == ".cc" || ext == ".cxx" || ext == ".c";
}

}  // namespace

TEldataContent CollectEldataContent(const TPeImage& image) {
    const auto rows = ReadDwarfLineTable(image.SectionBytes(".debug_line"), image.SectionBytes(".debug_line_str"),
                                         image.SectionBytes(".debug_str"));
    const uint32_t base = image.ImageBase();

    // Functions by address; a function runs to the next symbol or the end of its section.
    std::vector<std::string> names;
    for (const auto& s : image.Symbols()) names.push_back(s.Name);
    TCodeNames codeNames(names);
    std::map<uint32_t, const TPeSymbol*> byAddress;
    for (const auto& s : image.Symbols()) {
        auto [it, fresh] = byAddress.emplace(s.Rva, &s);
        // Prefer a function over a label at the same address, and a global name over a local one.
        if (!fresh && !it->second->Function && s.Function) it->second = &s;
    }
    std::vector<TFunction> functions;
    for (auto it = byAddress.begin(); it != byAddress.end(); ++it) {
        auto next = std::next(it);
        uint32_t end = it->first + 1;
        for (const auto& sec : image.Sections())
            if (sec.IsCode() && it->first >= sec.VirtualAddress && it->first - sec.VirtualAddress < sec.VirtualSize)
                end = sec.VirtualAddress + sec.VirtualSize;
        if (next != byAddress.end() && next->first < end) end = next->first;
        TCodeName n = codeNames.Name(it->second->Name);
        n.ClassName = NoDots(ShortName(n.ClassName));
        n.ProcedureName = NoDots(ShortName(n.ProcedureName));
        if (n.ColdPart) n.ProcedureName += " (cold part)";
        FitName(n);
        functions.push_back({it->first, end, std::move(n), TCodeNames::BaseSymbol(it->second->Name)});
    }
    auto functionAt = [&functions](uint32_t rva) -> const TFunction* {
        auto it = std::upper_bound(functions.begin(), functions.end(), rva,
                                   [](uint32_t a, const TFunction& f) { return a < f.Rva; });
        if (it == functions.begin()) return nullptr;
        --it;
        return rva < it->End ? &*it : nullptr;
    };

    TEldataContent out;
    // function start -> its unit: the file of its first line; for a static initialiser, whose
    // first lines are often a header's inlined code, the first source file among its lines.
    std::map<uint32_t, std::string> unitOfFunction;
    for (size_t i = 0; i + 1 < rows.size(); i++) {
        const auto& r = rows[i];
        const auto& next = rows[i + 1];
        if (r.EndSequence || next.Address <= r.Address || r.Address < base) continue;
        uint32_t start = r.Address - base, end = next.Address - base;
        if (!image.InCode(start) || start < FirstSection) continue;
        // Split at function boundaries so that each range has one owner.
        while (start < end) {
            const TFunction* f = functionAt(start);
            uint32_t pieceEnd = end;
            if (f && f->End < pieceEnd) pieceEnd = f->End;
            auto nextFunction = std::upper_bound(functions.begin(), functions.end(), start,
                                                 [](uint32_t a, const TFunction& g) { return a < g.Rva; });
            if (nextFunction != functions.end() && nextFunction->Rva < pieceEnd) pieceEnd = nextFunction->Rva;
            TTalvicLineRange range;
            range.Start = start - FirstSection;
            range.End = pieceEnd - FirstSection;
            range.UnitName = BaseName(r.File);
            range.Line = r.Line;
            if (f) {
                range.ClassName = f->Name.ClassName;
                range.ProcedureName = f->Name.ProcedureName;
                if (start == f->Rva) unitOfFunction.emplace(f->Rva, r.File);
                if (f->Name.StaticInitialiser && IsSourceFile(r.File) && !IsSourceFile(unitOfFunction[f->Rva]))
                    unitOfFunction[f->Rva] = r.File;
            }
            // Code without a line (line 0) belongs to the line before it.
            if (range.Line == 0 && !out.Ranges.empty() && out.Ranges.back().End == range.Start &&
                out.Ranges.back().ProcedureName == range.ProcedureName &&
                out.Ranges.back().ClassName == range.ClassName) {
                out.Ranges.back().End = range.End;
            } else {
                out.Ranges.push_back(std::move(range));
            }
            start = pieceEnd;
        }
    }
    std::sort(out.Ranges.begin(), out.Ranges.end(),
              [](const TTalvicLineRange& a, const TTalvicLineRange& b) { return a.Start < b.Start; });

    // A cold part lies wherever the linker put the cold code, next to other units' code: it
    // belongs to the unit of its parent function.
    std::map<std::string, uint32_t> parentStart;
    for (const auto& f : functions)
        if (!f.Name.ColdPart) parentStart.emplace(f.Symbol, f.Rva);
    for (const auto& f : functions) {
        auto unit = unitOfFunction.find(f.Rva);
        if (f.Name.ColdPart) {
            auto parent = parentStart.find(f.Symbol);
            if (parent != parentStart.end() && unitOfFunction.count(parent->second))
                unit = unitOfFunction.find(parent->second);
        }
        if (unit == unitOfFunction.end() || f.Name.ProcedureName.empty()) continue;
        std::string file = BaseName(unit->second);
        std::string name = file.substr(0, file.rfind('.'));
        if (!f.Name.ClassName.empty()) name += "." + f.Name.ClassName;
        name += "." + f.Name.ProcedureName;
        if (name.size() > 255) continue;  // cannot be stored whole; lookups would never match it
        out.Procedures.push_back({name, f.Rva - FirstSection, f.End - f.Rva});
    }
    return out;
}

bool SameCode(const TPeImage& a, const TPeImage& b, std::string& why) {
    if (a.ImageBase() != b.ImageBase()) {
        why = "image base differs";
        return false;
    }
    std::vector<const TPeSection*> ca, cb;
    for (const auto& s : a.Sections())
        if (s.IsCode()) ca.push_back(&s);
    for (const auto& s : b.Sections())
        if (s.IsCode()) cb.push_back(&s);
    if (ca.size() != cb.size()) {
        why = "number of code sections differs";
        return false;
    }
    for (size_t i = 0; i < ca.size(); i++) {
        if (ca[i]->Name != cb[i]->Name || ca[i]->VirtualAddress != cb[i]->VirtualAddress ||
            ca[i]->VirtualSize != cb[i]->VirtualSize) {
            why = "code section " + ca[i]->Name + " moved or changed size";
            return false;
        }
        if (a.SectionBytes(*ca[i]) != b.SectionBytes(*cb[i])) {
            why = "code section " + ca[i]->Name + " has different bytes";
            return false;
        }
    }
    return true;
}

}  // namespace corvelle::eldata
