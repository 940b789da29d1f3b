// Class and procedure names from linker symbols.
#include <gtest/gtest.h>

#include "CodeNames.h"

using corvelle::eldata::TCodeNames;

TEST(CodeNames, ClassesAreKnownFromTheSymbolsOfTheImage) {
    const std::vector<std::string> symbols = {
        // A stdcall static member: the argument size follows the mangled name.
        "__ZN8corvelle11TWinControl10StdWndProcEP6HWND__jjl@16",
        "__ZTVN8corvelle11TWinControlE",
        // A plain struct's method, known as a class because a function takes it.
        "__ZN3geo5Point5ScaleEi",
        "__ZN3geo8DistanceERKNS_5PointES2_",
        // A namespace's free function stays without a class.
        "__ZN3geo4InitEv",
        // A C stdcall function.
        "_MessageBoxW@16",
    };
    const TCodeNames names(symbols);
    struct TCase {
        const char* Symbol;
        const char* Class;
        const char* Procedure;
    } cases[] = {
        {"__ZN8corvelle11TWinControl10StdWndProcEP6HWND__jjl@16", "TWinControl", "StdWndProc"},
        {"__ZN3geo5Point5ScaleEi", "Point", "Scale"},
        {"__ZN3geo4InitEv", "", "Init"},
    };
    for (const auto& c : cases) {
        const auto name = names.Name(c.Symbol);
        EXPECT_EQ(name.ClassName, c.Class) << c.Symbol;
        EXPECT_EQ(name.ProcedureName, c.Procedure) << c.Symbol;
    }
}

// What the toolchain adds to a function's name is no part of it: the argument size of a
// stdcall function, the suffix of an outlined cold part or of another clone, and the names of
// static initialisers.
TEST(CodeNames, LinkerAdditionsAreLeftOut) {
    const std::vector<std::string> symbols = {
        "__ZN8corvelle12_GLOBAL__N_119ReporterThreadStartEPv@4",
        "__ZN8corvelle12_GLOBAL__N_119ReporterThreadStartEPv@4.cold",
        "__ZN8corvelle12TApplication15HandleExceptionEPNS_7TObjectE.cold",
        "__ZTVN8corvelle12TApplicationE",
        "__ZN8corvelle5Split4ReadEi.part.0",
        "_WinMain@16",
        "@FastAdd@8",
        "__GLOBAL__sub_I__ZN8corvelle8TfrmMainC2EPNS_10TComponentE",
        "__GLOBAL__sub_D_Main_cpp",
        // Sections of one function each, in a library whose own symbols are gone.
        ".text.startup._GLOBAL__sub_I__ZSt17iostream_categoryv",
        ".text.unlikely._ZN8corvelle5Split4ReadEi",
    };
    const TCodeNames names(symbols);
    struct TCase {
        const char* Symbol;
        const char* Class;
        const char* Procedure;
        bool Cold;
        bool Initialiser;
    } cases[] = {
        {"__ZN8corvelle12_GLOBAL__N_119ReporterThreadStartEPv@4", "", "ReporterThreadStart", false, false},
        {"__ZN8corvelle12_GLOBAL__N_119ReporterThreadStartEPv@4.cold", "", "ReporterThreadStart", true, false},
        {"__ZN8corvelle12TApplication15HandleExceptionEPNS_7TObjectE.cold", "TApplication", "HandleException", true,
         false},
        {"__ZN8corvelle5Split4ReadEi.part.0", "", "Read", false, false},
        {"_WinMain@16", "", "WinMain", false, false},
        {"@FastAdd@8", "", "FastAdd", false, false},
        {"__GLOBAL__sub_I__ZN8corvelle8TfrmMainC2EPNS_10TComponentE", "", "static initialisation", false, true},
        {"__GLOBAL__sub_D_Main_cpp", "", "static finalisation", false, true},
        {".text.startup._GLOBAL__sub_I__ZSt17iostream_categoryv", "", "static initialisation", false, true},
        {".text.unlikely._ZN8corvelle5Split4ReadEi", "", "Read", true, false},
    };
    for (const auto& c : cases) {
        const auto name = names.Name(c.Symbol);
        EXPECT_EQ(name.ClassName, c.Class) << c.Symbol;
        EXPECT_EQ(name.ProcedureName, c.Procedure) << c.Symbol;
        EXPECT_EQ(name.ColdPart, c.Cold) << c.Symbol;
        EXPECT_EQ(name.StaticInitialiser, c.Initialiser) << c.Symbol;
    }
    EXPECT_EQ(TCodeNames::Demangle("_MessageBoxW@16"), "MessageBoxW");
    EXPECT_EQ(TCodeNames::BaseSymbol("__ZN8corvelle5Split4ReadEi.part.0"), "__ZN8corvelle5Split4ReadEi");
    EXPECT_EQ(TCodeNames::BaseSymbol("__ZN3geo4InitEv@4.cold"), "__ZN3geo4InitEv");
}
