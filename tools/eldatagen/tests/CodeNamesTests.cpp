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
    EXPECT_EQ(TCodeNames::Demangle("_MessageBoxW@16"), "MessageBoxW@16");
}
