// corvelle-cli: Corvelle's checks for users, scripts and distributors, without the window.
#include <cstdio>
#include <exception>
#include <string>

#include "CliCommand.h"
#include "SysUtils.h"

using namespace corvelle::cli;

static void PrintUsage(std::FILE* out) {
    std::fprintf(out, "usage: corvelle-cli COMMAND [options] ARGS\ncommands:\n");
    for (const CommandInfo& c : Commands()) std::fprintf(out, "  %s\n", c.Usage);
}

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "corvelle-cli: missing command\n");
        PrintUsage(stderr);
        return 2;
    }
    std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        PrintUsage(stdout);
        return 0;
    }
    Args args(argv + 2, argv + argc);
    for (const CommandInfo& c : Commands()) {
        if (name != c.Name) continue;
        try {
            return c.Run(args);
        } catch (const UsageError& e) {
            std::fprintf(stderr, "corvelle-cli: %s\n", e.Message.c_str());
        } catch (const corvelle::Exception& e) {
            std::fprintf(stderr, "corvelle-cli: %s\n", e.Message().c_str());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "corvelle-cli: %s\n", e.what());
        }
        return 2;
    }
    std::fprintf(stderr, "corvelle-cli: unknown command %s\n", name.c_str());
    return 2;
}
