/*
 * Keeps the list of commands, which each command's static CommandRegistration fills during static
 * initialisation, and gives the commands a shared option parser and output helpers. OptionParser
 * must be used in order: Flag and Value remove the options they know, then Positional returns what
 * is left and rejects any other "--" option. PrintUtf8 formats text and hands it to WriteUtf8.
 * JsonText turns names and messages into JSON strings, and ReadArticle makes read errors name the
 * file in UTF-8.
 */
#include "CliCommand.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include "FileContents.h"
#include "WideText.h"
#endif

#include "ArticleFile.h"
#include "SysUtils.h"

namespace corvelle::cli {

// A function-local static is built on its first call, so registrations from other files' static
// objects find it ready whatever order those files initialise in.
static std::vector<CommandInfo>& Registry() {
    static std::vector<CommandInfo> commands;
    return commands;
}

CommandRegistration::CommandRegistration(const char* name, const char* usage, CommandFn run) {
    Registry().push_back(CommandInfo{name, usage, run});
}

std::string ReadArticle(const std::string& name) {
    const std::filesystem::path file = PathOfUtf8(name);
    try {
        return ReadArticleFile(file);
    } catch (Exception& e) {
#ifdef _WIN32
        // The reader names the file in the system code page, which may lack its letters, and
        // the system's reasons are in that code page too.
        const std::string held = FileNameForMessage(file), message = e.Message();
        // An empty held name is skipped because finding an empty string matches at 0. When the
        // name is not found, the whole message is converted.
        const size_t at = held.empty() ? std::string::npos : message.find(held);
        e.SetMessage(at == std::string::npos ? AnsiToUtf8(message)
                                             : AnsiToUtf8(message.substr(0, at)) + name +
                                                   AnsiToUtf8(message.substr(at + held.size())));
#endif
        // The exception was caught by reference, so rethrowing it carries the rewritten message.
        throw;
    }
}

#ifdef _WIN32
namespace {

// The console behind a stream, or null when the stream goes to a file or a pipe. Standard output
// and error are asked once: a scan writes a line per pair, and each question is a system call.
HANDLE ConsoleOf(std::FILE* stream) {
    // GetConsoleMode succeeds only for a console handle, so files and pipes give null and get
    // plain bytes.
    auto ask = [](std::FILE* s) -> HANDLE {
        const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(s)));
        DWORD mode = 0;
        return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) ? handle : nullptr;
    };
    if (stream == stdout) {
        static const HANDLE out = ask(stdout);
        return out;
    }
    if (stream == stderr) {
        static const HANDLE err = ask(stderr);
        return err;
    }
    return ask(stream);
}

}  // namespace
#endif

void WriteUtf8(std::FILE* stream, const std::string& text) {
#ifdef _WIN32
    // The console shows bytes in its own code page; it is given the characters instead.
    if (const HANDLE handle = ConsoleOf(stream)) {
        // Bytes that printf left in the stream's buffer go out first, so they stay ahead of this
        // console write.
        std::fflush(stream);
        const std::wstring wide = Utf8ToWide(text);
        for (size_t done = 0; done < wide.size();) {
            DWORD written = 0;
            const DWORD chunk = static_cast<DWORD>(std::min<size_t>(wide.size() - done, 8192));
            // A failed call or a zero count ends the loop instead of retrying forever, and the
            // rest of the text is dropped.
            if (!WriteConsoleW(handle, wide.data() + done, chunk, &written, nullptr) || written == 0) break;
            done += written;
        }
        return;
    }
#endif
    std::fwrite(text.data(), 1, text.size(), stream);
}

void PrintUtf8(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::va_list again;
    va_copy(again, args);
    // The first pass only measures. For "%d" with 42, n is 2, the buffer gets 3 bytes to hold the
    // terminator, and resize trims it to 2. A negative n gives empty output. The second pass needs
    // the va_copy because the first pass consumed args.
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text(static_cast<size_t>(n > 0 ? n : 0) + 1, '\0');
    if (n > 0) std::vsnprintf(text.data(), text.size(), format, again);
    va_end(again);
    text.resize(static_cast<size_t>(n > 0 ? n : 0));
    WriteUtf8(stdout, text);
}

const std::vector<CommandInfo>& Commands() { return Registry(); }

bool OptionParser::Flag(const std::string& name) {
    for (size_t i = 0; i < FArgs.size(); ++i) {
        if (FArgs[i] == "--") break;
        if (FArgs[i] == name) {
            // Only the first match is removed. A repeated flag stays behind, and Positional then
            // rejects it as an unknown option.
            FArgs.erase(FArgs.begin() + static_cast<long>(i));
            return true;
        }
    }
    return false;
}

bool OptionParser::Value(const std::string& name, std::string& value) {
    for (size_t i = 0; i < FArgs.size(); ++i) {
        if (FArgs[i] == "--") break;
        if (FArgs[i] == name) {
            // Both "--min 5" and "--min=5" are taken. The next argument is the value even when it
            // starts with "--".
            if (i + 1 >= FArgs.size()) throw UsageError{"option " + name + " needs a value"};
            value = FArgs[i + 1];
            FArgs.erase(FArgs.begin() + static_cast<long>(i), FArgs.begin() + static_cast<long>(i) + 2);
            return true;
        }
        if (FArgs[i].rfind(name + "=", 0) == 0) {
            value = FArgs[i].substr(name.size() + 1);
            FArgs.erase(FArgs.begin() + static_cast<long>(i));
            return true;
        }
    }
    return false;
}

Args OptionParser::Positional(size_t minCount, size_t maxCount) {
    Args out;
    bool rest = false;
    for (const std::string& a : FArgs) {
        // The first "--" is dropped, and everything after it is positional, including a second
        // "--".
        if (!rest && a == "--") {
            rest = true;
            continue;
        }
        // Single-dash words such as "-" or "-x" count as positional.
        if (!rest && a.size() > 1 && a[0] == '-' && a[1] == '-') throw UsageError{"unknown option " + a};
        out.push_back(a);
    }
    if (out.size() < minCount) throw UsageError{"missing arguments"};
    if (out.size() > maxCount) throw UsageError{"too many arguments"};
    return out;
}

// Quotes and escapes, bytes >= 0x80 as \u00XX.
static std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c >= 0x80) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

std::string JsonText(const std::string& text) {
    std::string out = "\"";
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        unsigned char c = p[i];
        // The lead byte's high bits give the sequence length: 110xxxxx gives two, 1110xxxx three,
        // 11110xxx four. ASCII gives 1 and any other byte gives 0, and both go to JsonString
        // below.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        bool valid = len > 1 && i + len <= n;
        // Each following byte must be a 10xxxxxx continuation byte inside the text. Otherwise only
        // the lead byte is escaped, and the scan resumes at the next byte.
        for (size_t k = 1; valid && k < len; ++k) valid = (p[i + k] & 0xC0) == 0x80;
        if (valid) {
            out.append(text, i, len);
            i += len;
            continue;
        }
        // JsonString's quotes are cut off: substr drops the opening one and pop_back drops the
        // closing one.
        out += JsonString(std::string(1, static_cast<char>(c))).substr(1, std::string::npos);
        out.pop_back();
        ++i;
    }
    return out + "\"";
}

}  // namespace corvelle::cli
