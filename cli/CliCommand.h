// Sub-commands of corvelle-cli register themselves; main() dispatches by name.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace corvelle::cli {

using Args = std::vector<std::string>;

// Raised for bad input (missing file, bad option ...): main prints "corvelle-cli: <message>"
// on standard error and exits with code 2.
struct UsageError {
    std::string Message;
};

// A command writes its result to standard output and returns the exit code (0 on success).
using CommandFn = int (*)(const Args& args);

// How a command's arguments are spelled on Windows: in the system code page, as the program's
// 8-bit file functions take them, or in UTF-8, so that any file name reaches the command (it
// opens files through ArgumentPath). Natively arguments are the bytes given either way.
enum class ArgumentNames { SystemCodePage, Utf8 };

struct CommandRegistration {
    CommandRegistration(const char* name, const char* usage, CommandFn run,
                        ArgumentNames names = ArgumentNames::SystemCodePage);
};

struct CommandInfo {
    const char* Name;
    const char* Usage;
    CommandFn Run;
    ArgumentNames Names;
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

// Writes a JSON string literal (quotes and escapes; bytes >= 0x80 as \u00XX).
std::string JsonString(const std::string& text);

// JSON string for UTF-8 text (the readers' messages are UTF-8): valid sequences pass
// unchanged, stray bytes are escaped as code points 0x80..0xFF.
std::string JsonText(const std::string& text);

// The file an argument of an ArgumentNames::Utf8 command names.
std::filesystem::path ArgumentPath(const std::string& argument);

// Reads a whole file as bytes; raises UsageError "cannot read FILE: reason".
std::string ReadFileBytes(const std::string& fileName);

}  // namespace corvelle::cli
