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

// Prints one usage line per registered command, in the order Commands() yields them. It goes to
// stderr after an error and to stdout when help was asked for.
static void PrintUsage(std::FILE* out) {
    std::fprintf(out, "usage: corvelle-cli COMMAND [options] ARGS\ncommands:\n");
    for (const CommandInfo& c : Commands()) std::fprintf(out, "  %s\n", c.Usage);
    std::fprintf(out, "File names and messages are written in UTF-8 (a console shows their letters); "
                      "text writes the article in the article code page.\n");
}

int main(int argc, char** argv) {
#ifdef _WIN32
    // The C runtime's argv holds the system code page, which lacks most of the world's letters.
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &argc);
    // CommandLineToArgvW returns null on failure; argc becomes 0, so the missing-command path is
    // taken instead of reading through a null array.
    if (!wide) argc = 0;
    // The strings are copied first, because LocalFree releases the block that CommandLineToArgvW
    // allocated.
    const std::vector<std::wstring> wideArgs(wide, wide + argc);
    if (wide) LocalFree(wide);
    auto argument = [&](int i) { return corvelle::WideToUtf8(wideArgs[size_t(i)]); };
#else
    auto argument = [&](int i) { return std::string(argv[i]); };
#endif
    if (argc < 2) {
        std::fprintf(stderr, "corvelle-cli: missing command\n");
        PrintUsage(stderr);
        return 2;
    }
    const std::string name = argument(1);
    if (name == "--help" || name == "-h" || name == "help") {
        PrintUsage(stdout);
        return 0;
    }
    // Names must match exactly, and the first registered command with that name runs. It gets
    // every argument after the command name.
    for (const CommandInfo& c : Commands()) {
        if (name != c.Name) continue;
        Args args;
        for (int i = 2; i < argc; ++i) args.push_back(argument(i));
        auto fail = [](const std::string& message) {
            WriteUtf8(stderr, "corvelle-cli: " + message + "\n");
            return 2;
        };
        // A UsageError, corvelle::Exception or std::exception becomes one "corvelle-cli: " line on
        // stderr with exit status 2. Exceptions of other types leave main.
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
    WriteUtf8(stderr, "corvelle-cli: unknown command " + name + "\n");
    return 2;
}
