// Sub-commands of corvelle-cli register themselves; main() dispatches by name.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "PathFiles.h"

namespace corvelle::cli {

using Args = std::vector<std::string>;

// Raised for bad input (missing file, bad option ...): main prints "corvelle-cli: <message>"
// on standard error and exits with code 2.
struct UsageError {
    std::string Message;
};

// A command writes its result to standard output and returns the exit code (0 on success).
using CommandFn = int (*)(const Args& args);

// Arguments, file names and messages are UTF-8 on Windows (natively the bytes given), so that
// any file name reaches a command: it opens files through PathOfUtf8 (PathFiles.h).
struct CommandRegistration {
    CommandRegistration(const char* name, const char* usage, CommandFn run);
};

struct CommandInfo {
    const char* Name;
    const char* Usage;
    CommandFn Run;
};
const std::vector<CommandInfo>& Commands();

// Option parsing shared by the commands: pulls "--flag" and "--key value" out of args,
// leaving the positional arguments. Unknown options raise UsageError.
class OptionParser {
public:
    explicit OptionParser(const Args& args) : FArgs(args) {}
    bool Flag(const std::string& name);
    bool Value(const std::string& name, std::string& value);
    // Remaining arguments after the known options are taken; rejects unknown "--" options
    // and a count outside [minCount, maxCount].
    Args Positional(size_t minCount, size_t maxCount);

private:
    Args FArgs;
};

// JSON string for UTF-8 text (names, messages, text converted from its code page): valid
// sequences pass unchanged, stray bytes are escaped as code points 0x80..0xFF.
std::string JsonText(const std::string& text);

// The article text of a file named in UTF-8 (ReadArticleFile). Its errors name the file by that
// name, and their text is UTF-8 on Windows too.
std::string ReadArticle(const std::string& name);

// UTF-8 text on standard output or error: a console shows the characters themselves, a file
// or pipe receives the UTF-8 bytes. PrintUtf8 formats as printf does.
void WriteUtf8(std::FILE* stream, const std::string& text);
#ifdef __MINGW32__
void PrintUtf8(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)));
#else
void PrintUtf8(const char* format, ...) __attribute__((format(printf, 1, 2)));
#endif

}  // namespace corvelle::cli
