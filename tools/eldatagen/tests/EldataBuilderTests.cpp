// The names the data block gives a whole program: every procedure of the image, as the
// reporter's tables will show it.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <regex>
#include <sstream>

#include "EldataBuilder.h"
#include "SysUtils.h"

using namespace corvelle;
using namespace corvelle::eldata;

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// What a linker name left in a table would look like.
std::string LinkerForm(const std::string& name) {
    static const std::regex forms[] = {
        std::regex(R"((^|[^A-Za-z0-9])_+Z[NLSZ0-9])"),  // mangled C++
        std::regex(R"(@[0-9]+($|[^0-9]))"),               // stdcall argument size
        std::regex(R"(GLOBAL__)"),                          // static initialiser
        std::regex(R"([._]cold|[._](part|isra|constprop)[._][0-9])"),  // clone suffix
        std::regex(R"(\{lambda|\{unnamed)"),                // local types in full
    };
    for (const std::regex& form : forms)
        if (std::regex_search(name, form)) return name;
    return {};
}

}  // namespace

#ifdef CORVELLE_PROGRAM_IMAGE
// Corvelle.exe as built: no name keeps a linker form, class names stay short, a cold part is
// named as its parent and sits in its parent's unit, a static initialiser in its own unit.
TEST(EldataBuilder, EveryNameOfTheProgramIsReadable) {
    const std::string bytes = ReadAll(CORVELLE_PROGRAM_IMAGE);
    ASSERT_FALSE(bytes.empty()) << CORVELLE_PROGRAM_IMAGE;
    const TPeImage image(bytes);
    const TEldataContent content = CollectEldataContent(image);
    ASSERT_GT(content.Procedures.size(), 1000u);
    std::vector<std::string> bad;
    size_t widestClass = 0;
    for (const TTalvicLineRange& r : content.Ranges) {
        for (const std::string* name : {&r.ClassName, &r.ProcedureName})
            if (!LinkerForm(*name).empty()) bad.push_back(r.UnitName + " | " + r.ClassName + " | " + r.ProcedureName);
        widestClass = std::max(widestClass, r.ClassName.size());
    }
    // "Class.Procedure" -> units of whole functions of that name (lambdas repeat in many units).
    std::map<std::string, std::set<std::string>> unitsOf;
    std::vector<std::pair<std::string, std::string>> coldParts, initialisers;
    for (const TTalvicProcedureEntry& p : content.Procedures) {
        if (!LinkerForm(p.Name).empty()) bad.push_back(p.Name);
        const size_t dot = p.Name.find('.');
        const std::string unit = p.Name.substr(0, dot), rest = p.Name.substr(dot + 1);
        const std::string cold = " (cold part)";
        if (rest.size() > cold.size() && rest.compare(rest.size() - cold.size(), cold.size(), cold) == 0)
            coldParts.emplace_back(rest.substr(0, rest.size() - cold.size()), unit);
        else if (rest == "static initialisation")
            initialisers.emplace_back(rest, unit);
        else
            unitsOf[rest].insert(unit);
    }
    EXPECT_TRUE(bad.empty()) << bad.size() << " names keep a linker form, the first: " << bad.front();
    EXPECT_LE(widestClass, 60u);
    // The program throws from cold parts and has static initialisers in several units.
    ASSERT_FALSE(coldParts.empty());
    int withParent = 0;
    for (const auto& [name, unit] : coldParts) {
        auto parent = unitsOf.find(name);
        if (parent == unitsOf.end()) continue;
        withParent++;
        EXPECT_EQ(parent->second.count(unit), 1u) << name << " in " << unit;
    }
    EXPECT_GT(withParent, coldParts.size() / 2);
    ASSERT_GT(initialisers.size(), 3u);
    std::set<std::string> initialised;
    for (const auto& [name, unit] : initialisers) initialised.insert(unit);
    // By their units, never by a header whose code an initialiser inlined first.
    for (const char* unit : {"Forms", "TalvicCapture", "TalvicModuleOptions", "SkinBroadcastWin32"})
        EXPECT_EQ(initialised.count(unit), 1u) << unit;
}
#endif
