/*
 * Classifies an export name for a stack entry: plain names become procedure-only, while dotted
 * names and compiler-mangled "@" names are split by SplitDotted into unit, class and procedure.
 * Anything else stays at kind 1.
 */
#include "TalvicExportName.h"

#include <vector>

namespace corvelle {

namespace {

// "Unit.Proc" or "Unit.Class.Proc", cut at the first "@".
TTalvicExportParts SplitDotted(std::string name) {
    TTalvicExportParts p;
    size_t at = name.find('@');
    if (at != std::string::npos) name.resize(at);
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t dot = name.find('.', start);
        parts.push_back(name.substr(start, dot - start));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    // Only two or three parts count, so "A.B.C.D" or a name cut at "@" to a single part keeps kind
    // 1.
    if (parts.size() == 2) {
        p.Kind = 3;
        p.UnitName = parts[0] + ".pas";
        p.ProcedureName = parts[1];
    } else if (parts.size() == 3) {
        p.Kind = 3;
        p.UnitName = parts[0] + ".pas";
        p.ClassName = parts[1];
        p.ProcedureName = parts[2];
    }
    return p;
}

}  // namespace

TTalvicExportParts SplitTalvicExportName(const std::string& name) {
    TTalvicExportParts p;
    if (name.empty()) return p;
    if (name[0] != '@') {
        if (name.find('.') != std::string::npos) return SplitDotted(name);
        if (name[0] != '?') {
            p.Kind = 2;
            p.ProcedureName = name;
        }
        return p;
    }
    if (name.size() < 2 || name[1] == '$') return p;
    // A compiler-mangled name: "@Unit@Class@Proc$qqrv" -> "Unit.Class.Proc".
    std::string s = name.substr(0, name.find('$'));
    // A trailing "@" before the "$" would otherwise give an empty last part.
    if (s.size() > 1 && s.back() == '@') s.pop_back();
    s.erase(0, 1);
    size_t dd = s.find("@@");
    // Only the first "@@" changes: "Unit@@Proc" becomes "Unit@_Proc", then "Unit._Proc".
    if (dd != std::string::npos) s[dd + 1] = '_';
    for (char& c : s)
        if (c == '@') c = '.';
    if (s.find('.') == std::string::npos) return p;
    return SplitDotted(s);
}

}  // namespace corvelle
