// corvelle-cli: Corvelle's checks for users, scripts and distributors, without the window.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>
#ifdef _WIN32
#include <windows.h>

#include <shellapi.h>
#endif

#include "CliCommand.h"
#include "SysUtils.h"

using namespace corvelle::cli;

static void PrintUsage(std::FILE* out) {
    std::fprintf(out, "usage: corvelle-cli COMMAND [options] ARGS\ncommands:\n");
    for (const CommandInfo& c : Commands()) std::fprintf(out, "  %s\n", c.Usage);
}

#ifdef _WIN32
// The arguments as the system gives them, UTF-16, in UTF-8 or the system code page.
static std::string FromWide(const wchar_t* text, UINT codePage) {
    const int length = int(wcslen(text));
    if (length == 0) return {};
    const int n = WideCharToMultiByte(codePage, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(size_t(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(codePage, 0, text, length, out.data(), n, nullptr, nullptr);
    return out;
}
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
    // The C runtime's argv holds the system code page, which lacks most of the world's letters.
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!wide) argc = 0;
    const std::vector<std::wstring> wideArgs(wide, wide + argc);
    if (wide) LocalFree(wide);
    auto argument = [&](int i, ArgumentNames names) {
        return FromWide(wideArgs[size_t(i)].c_str(), names == ArgumentNames::Utf8 ? CP_UTF8 : CP_ACP);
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
