/*
 * Turns linker symbol names into a procedure name and, where it can tell, a class name. The
 * constructor demangles every symbol once and collects names that must be classes: types named by
 * vtable and typeinfo symbols, parameter types that are qualified or follow the T naming, and
 * owners of constructors, destructors and qualified member functions. Name demangles one symbol,
 * splits it at top-level "::" and takes the second-to-last component as the class when that set or
 * the naming rules support it. Operator spellings that contain brackets are replaced by
 * placeholders during the bracket counting and restored afterwards.
 */
#include "CodeNames.h"

#include <cxxabi.h>

#include <cstdlib>
#include <cstring>

namespace corvelle::eldata {

namespace {

// Operators whose spelling would confuse the bracket counting below.
const std::pair<const char*, const char*> Operators[] = {
    {"operator()", "operator\x01"},   {"operator<<=", "operator\x02"}, {"operator>>=", "operator\x03"},
    {"operator<=>", "operator\x04"},  {"operator<<", "operator\x05"},  {"operator>>", "operator\x06"},
    {"operator<=", "operator\x07"},   {"operator>=", "operator\x08"},  {"operator<", "operator\x0e"},
    {"operator>", "operator\x0f"},    {"operator->*", "operator\x10"}, {"operator->", "operator\x11"},
    {"(anonymous namespace)", "\x12"}, {"operator new", "operator\x13"}, {"operator delete", "operator\x14"},
};

// Resumes the search after the inserted text, so a replacement that contains from cannot loop
// forever.
std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

std::string Protect(std::string s) {
    // Longer spellings come before their prefixes in the table ("operator<<=" before "operator<<"
    // before "operator<"), so each one is replaced whole.
    for (auto [from, to] : Operators) s = ReplaceAll(s, from, to);
    return s;
}

std::string Restore(std::string s) {
    // Reverses Protect by mapping each placeholder back to its spelling.
    for (auto [from, to] : Operators) s = ReplaceAll(s, to, from);
    return s;
}

// Cuts at the first '<': "vector<int>" gives "vector".
std::string WithoutTemplateArgs(const std::string& s) {
    size_t lt = s.find('<');
    return lt == std::string::npos ? s : s.substr(0, lt);
}

// Joins every component but the last with "::": {"a","B","f"} gives "a::B", the qualified owner of
// f.
std::string JoinPrefix(const std::vector<std::string>& parts) {
    std::string s;
    for (size_t i = 0; i + 1 < parts.size(); i++) s += (i ? "::" : "") + parts[i];
    return s;
}

bool NamingSaysClass(const std::string& component) {
    // Types of this code base begin with T and a capital (TApplication, TLogFile ...).
    return component.size() > 1 && component[0] == 'T' && component[1] >= 'A' && component[1] <= 'Z';
}

// The parameter list is the last top-level bracket group: local entities
// ("f(int)::{lambda()#1}::operator()(...)") carry their enclosing function's list before it.
// Gives the positions of its brackets (npos when there is none).
void ParameterList(const std::string& s, size_t& open, size_t& close) {
    // Only brackets at depth zero in all three kinds count, and each later top-level group
    // overwrites the earlier one. For "f(int)::g(long)", open and close end at the brackets of
    // "(long)".
    int angle = 0, brace = 0, paren = 0;
    open = close = std::string::npos;
    for (size_t i = 0; i < s.size(); i++) {
        const char c = s[i];
        if (c == '<') angle++;
        else if (c == '>') angle--;
        else if (c == '{') brace++;
        else if (c == '}') brace--;
        else if (c == '(') {
            if (angle == 0 && brace == 0 && paren == 0) open = i;
            paren++;
        } else if (c == ')') {
            paren--;
            if (angle == 0 && brace == 0 && paren == 0) close = i;
        }
    }
}

// The types of a demangled function's parameters, without qualifiers, pointers and
// references: whatever is named there is a class, a struct or an enumeration, never a
// namespace.
std::vector<std::string> ParameterTypes(const std::string& demangled) {
    const std::string s = Protect(demangled);
    size_t open, close;
    ParameterList(s, open, close);
    std::vector<std::string> types;
    // Without a parameter list (a data symbol, or a name without brackets) there are no types.
    if (open == std::string::npos || close == std::string::npos || close <= open) return types;
    const std::string list = s.substr(open + 1, close - open - 1);
    int angle = 0, paren = 0;
    size_t start = 0;
    // Cleans one parameter by removing qualifiers, pointer and reference marks and surrounding
    // spaces. Anything still holding a space or a bracket, such as "unsigned int" or a function
    // pointer, is skipped. Builtins like int are kept, and the caller must filter them.
    auto add = [&types](std::string t) {
        t = Restore(t);
        for (const char* word : {"const", "volatile"}) {
            for (size_t at = t.find(word); at != std::string::npos; at = t.find(word)) t.erase(at, std::strlen(word));
        }
        std::erase_if(t, [](char c) { return c == '*' || c == '&'; });
        while (!t.empty() && t.back() == ' ') t.pop_back();
        while (!t.empty() && t.front() == ' ') t.erase(0, 1);
        if (!t.empty() && t.find('(') == std::string::npos && t.find(' ') == std::string::npos)
            types.push_back(WithoutTemplateArgs(t));
    };
    // Splits on commas only outside angle and round brackets, so "map<int, T>" stays one
    // parameter.
    for (size_t i = 0; i < list.size(); i++) {
        const char c = list[i];
        if (c == '<') angle++;
        else if (c == '>') angle--;
        else if (c == '(') paren++;
        else if (c == ')') paren--;
        else if (c == ',' && angle == 0 && paren == 0) {
            add(list.substr(start, i - start));
            start = i + 1;
        }
    }
    add(list.substr(start));
    return types;
}

}  // namespace

std::string TCodeNames::BaseSymbol(const std::string& symbol, bool* cold) {
    // A clone of a function carries a suffix after its name (".cold", ".part.0", ".isra.0"),
    // and a stdcall function the size of its arguments ("@16", before the suffix). Neither
    // belongs to the function's name; mangled names and C names never hold a ".".
    std::string full = symbol;
    bool unlikely = false;
    // The section of one function, named after it: ".text.unlikely.NAME" holds its cold part.
    for (const char* section : {".text.startup.", ".text.unlikely.", ".text.exit.", ".text.hot.", ".text."})
        if (full.rfind(section, 0) == 0) {
            unlikely = std::strcmp(section, ".text.unlikely.") == 0;
            full.erase(0, std::strlen(section));
            break;
        }
    // The search starts at 1, so a name that begins with '.' keeps its first character; the name
    // runs up to the next '.'.
    const size_t dot = full.find('.', 1);
    std::string name = full.substr(0, dot);
    // Cold when the symbol came from the unlikely section, or when ".cold" follows the first dot,
    // as in "f.cold" or "f.part.0.cold".
    if (cold) *cold = unlikely || (dot != std::string::npos && full.find(".cold", dot) != std::string::npos);
    const size_t at = name.rfind('@');
    // Strips a trailing "@digits" only when digits follow the '@' and something precedes it:
    // "_f@16" becomes "_f", while "f@" stays as it is.
    if (at != std::string::npos && at > 0 && at + 1 < name.size() &&
        name.find_first_not_of("0123456789", at + 1) == std::string::npos)
        name.resize(at);
    if (name.size() > 1 && name[0] == '@') name.erase(0, 1);  // fastcall: "@name@8"
    return name;
}

std::string TCodeNames::Demangle(const std::string& symbol) {
    std::string name = BaseSymbol(symbol);
    if (name.rfind("__Z", 0) == 0) name.erase(0, 1);  // 32-bit Windows adds an underscore
    if (name.rfind("_Z", 0) != 0) {
        if (!name.empty() && name[0] == '_') name.erase(0, 1);  // C names carry it too
        return name;
    }
    int status = 0;
    // The demangler returns a malloc'd buffer that the caller frees. On any failure the status is
    // nonzero and the name is returned still mangled.
    char* out = abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status);
    if (status != 0 || !out) return name;
    std::string d = out;
    std::free(out);
    // Cuts the demangler's " [clone ...]" note, so a clone shares the name of its function.
    size_t clone = d.find(" [clone");
    if (clone != std::string::npos) d.resize(clone);
    return d;
}

// memberQualified reports a const, volatile or reference qualifier after the parameter list, which
// only a member function can carry.
std::vector<std::string> TCodeNames::Components(const std::string& demangled, bool* memberQualified) {
    const std::string s = Protect(demangled);
    size_t params, close;
    ParameterList(s, params, close);
    // With no parameter list, params is npos and the whole string becomes the head.
    std::string head = s.substr(0, params);
    if (memberQualified) {
        const std::string tail = params == std::string::npos || close == std::string::npos ? std::string()
                                                                                             : s.substr(close + 1);
        *memberQualified = tail.find("const") != std::string::npos || tail.find('&') != std::string::npos ||
                           tail.find("volatile") != std::string::npos;
    }
    // Drop a return type: the last space outside brackets before the name.
    int angle = 0, brace = 0, paren = 0;
    size_t nameStart = 0;
    for (size_t i = 0; i < head.size(); i++) {
        const char c = head[i];
        if (c == '<') angle++;
        else if (c == '>') angle--;
        else if (c == '{') brace++;
        else if (c == '}') brace--;
        else if (c == '(') paren++;
        else if (c == ')') paren--;
        else if (c == ' ' && angle == 0 && brace == 0 && paren == 0) nameStart = i + 1;
    }
    // Example: "int ns::TFoo::Bar(long) const" gives the head "int ns::TFoo::Bar", then
    // "ns::TFoo::Bar", then {"ns","TFoo","Bar"}.
    head = head.substr(nameStart);
    std::vector<std::string> parts;
    angle = brace = paren = 0;
    size_t start = 0;
    for (size_t i = 0; i < head.size(); i++) {
        const char c = head[i];
        if (c == '<') angle++;
        else if (c == '>') angle--;
        else if (c == '{') brace++;
        else if (c == '}') brace--;
        else if (c == '(') paren++;
        else if (c == ')') paren--;
        else if (c == ':' && i + 1 < head.size() && head[i + 1] == ':' && angle == 0 && brace == 0 && paren == 0) {
            parts.push_back(Restore(head.substr(start, i - start)));
            start = i + 2;
            // Skips the second ':' of the pair.
            i++;
        }
    }
    parts.push_back(Restore(head.substr(start)));
    return parts;
}

TCodeNames::TCodeNames(const std::vector<std::string>& symbols) {
    // A demangled name with one of these prefixes names a type directly; the rest of the string is
    // the class name.
    static const char* const typePrefixes[] = {"vtable for ", "typeinfo for ", "typeinfo name for ", "VTT for "};
    for (const auto& symbol : symbols) {
        std::string d = Demangle(symbol);
        bool typeSymbol = false;
        for (const char* prefix : typePrefixes)
            if (d.rfind(prefix, 0) == 0) {
                FClasses.insert(d.substr(std::char_traits<char>::length(prefix)));
                typeSymbol = true;
            }
        if (typeSymbol) continue;
        for (const std::string& type : ParameterTypes(d))
            if (type.find("::") != std::string::npos || NamingSaysClass(type)) FClasses.insert(type);
        bool member = false;
        auto parts = Components(d, &member);
        if (parts.size() < 2) continue;
        const std::string owner = WithoutTemplateArgs(parts[parts.size() - 2]);
        const std::string last = WithoutTemplateArgs(parts.back());
        // A qualified member, a constructor (last equals owner) or a destructor (last equals "~"
        // plus owner) proves the prefix is a class. Template arguments are ignored in the
        // comparison, so "X<int>::X" counts.
        if (member || last == owner || last == "~" + owner) FClasses.insert(JoinPrefix(parts));
    }
}

TCodeName TCodeNames::Name(const std::string& symbol) const {
    TCodeName n;
    const std::string demangled = Demangle(symbol);
    // Called only for its cold flag; the demangled name comes from the Demangle call above.
    BaseSymbol(symbol, &n.ColdPart);
    // "_GLOBAL__sub_I_..." runs a unit's static constructors, "_GLOBAL__sub_D_..." its
    // destructors; the rest of the name is whatever symbol the unit defines first.
    if (demangled.rfind("GLOBAL__sub_", 0) == 0 || demangled.rfind("_GLOBAL__sub_", 0) == 0) {
        n.StaticInitialiser = true;
        n.ProcedureName = demangled.find("sub_D_") != std::string::npos ? "static finalisation" : "static initialisation";
        return n;
    }
    auto parts = Components(demangled);
    // parts is never empty, because Components always pushes the final piece.
    n.ProcedureName = parts.back();
    if (parts.size() >= 2) {
        const std::string& owner = parts[parts.size() - 2];
        // The owner is taken as the class when the constructor recorded it, when it has template
        // arguments or is a lambda (neither can be a namespace), or when it follows the T naming.
        // Otherwise it may be a namespace, and ClassName stays empty.
        if (FClasses.count(JoinPrefix(parts)) || owner.find('<') != std::string::npos ||
            owner.find("{lambda") != std::string::npos || NamingSaysClass(owner))
            n.ClassName = owner;
    }
    return n;
}

}  // namespace corvelle::eldata
