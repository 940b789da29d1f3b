// A program with the reporter for the tests that end or restart a process:
//   restart MARKER   logs its start in MARKER; on the first start raises four exceptions
//                    that reach the top level (the fourth dialog offers Restart)
//   overflow         overflows its stack
//   unhandled        throws an exception that nothing catches
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "ExceptionLog.h"

namespace corvelle::probe {

// Runs until the stack is exhausted: the probe's stack-overflow case. The volatile
// frame keeps the compiler from turning the recursion into a loop.
__attribute__((noinline)) int Recurse(int depth) {
    volatile char frame[256];
    frame[0] = static_cast<char>(depth);
    if (depth < 0) return 0;  // never reached: the stack runs out first
    return Recurse(depth + 1) + frame[0];
}

__attribute__((noinline)) void RaiseAtTopLevel(int number) {
    try {
        throw EReadError("Probe failure " + IntToStr(number));
    } catch (...) {
        std::exception_ptr current = std::current_exception();
        ExceptionManager(&current, nullptr);
    }
}

}  // namespace corvelle::probe

int main(int argc, char** argv) {
    using namespace corvelle;
    TTalvicLogUnit reporter;
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "restart" && argc > 2) {
        int starts = 0;
        {
            std::ifstream in(argv[2]);
            for (std::string line; std::getline(in, line);) starts++;
        }
        char directory[MAX_PATH] = {};
        GetCurrentDirectoryA(MAX_PATH, directory);
        std::ofstream(argv[2], std::ios::app) << directory << '|' << GetCommandLineA() << '\n';
        if (starts == 0)
            for (int i = 1; i <= 4; i++) probe::RaiseAtTopLevel(i);
        return 0;
    }
    if (mode == "overflow") return probe::Recurse(0);
    if (mode == "unhandled") throw EInvalidOperation("Nobody catches this");
    return 2;
}
