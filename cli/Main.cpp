// corvelle-cli: Corvelle's checks for users, scripts and distributors, without the window.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>
#ifdef _WIN32
#include <windows.h>

#include <shellapi.h>

#include "WideText.h"
#endif

#include "CliCommand.h"
#include "SysUtils.h"

using namespace corvelle::cli;

static void PrintUsage(std::FILE* out) {
    std::fprintf(out, "usage: corvelle-cli COMMAND [options] ARGS\ncommands:\n");
    for (const CommandInfo& c : Commands()) std::fprintf(out, "  %s\n", c.Usage);
}

int main(int argc, char** argv) {
#ifdef _WIN32
    // The C runtime's argv holds the system code page, which lacks most of the world's letters.
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!wide) argc = 0;
    const std::vector<std::wstring> wideArgs(wide, wide + argc);
    if (wide) LocalFree(wide);
    auto argument = [&](int i, ArgumentNames names) {
        return names == ArgumentNames::Utf8 ? corvelle::WideToUtf8(wideArgs[size_t(i)]) : corvelle::WideToAnsi(wideArgs[size_t(i)]);
    };
#else
    auto argument = [&](int i, ArgumentNames) { return std::string(argv[i]); };
#endif
    if (argc < 2) {
        std::fprintf(stderr, "corvelle-cli: missing command\n");
        PrintUsage(stderr);
        return 2;
    }
    const std::string name = argument(1, ArgumentNames::SystemCodePage);
    if (name == "--help" || name == "-h" || name == "help") {
        PrintUsage(stdout);
        return 0;
    }
    for (const CommandInfo& c : Commands()) {
        if (name != c.Name) continue;
        Args args;
        for (int i = 2; i < argc; ++i) args.push_back(argument(i, c.Names));
        // A command that names files in UTF-8 words its messages in UTF-8 too.
        auto fail = [&](const std::string& message) {
            const std::string line = "corvelle-cli: " + message + "\n";
            if (c.Names == ArgumentNames::Utf8) WriteUtf8(stderr, line);
            else std::fputs(line.c_str(), stderr);
            return 2;
        };
        try {
            return c.Run(args);
        } catch (const UsageError& e) {
            return fail(e.Message);
        } catch (const corvelle::Exception& e) {
            return fail(e.Message());
        } catch (const std::exception& e) {
            return fail(e.what());
        }
    }
    std::fprintf(stderr, "corvelle-cli: unknown command %s\n", name.c_str());
    return 2;
}
