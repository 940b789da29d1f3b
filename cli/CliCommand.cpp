#include "CliCommand.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#ifdef _WIN32
#include <windows.h>
#endif

namespace corvelle::cli {

static std::vector<CommandInfo>& Registry() {
    static std::vector<CommandInfo> commands;
    return commands;
}

CommandRegistration::CommandRegistration(const char* name, const char* usage, CommandFn run, ArgumentNames names) {
    Registry().push_back(CommandInfo{name, usage, run, names});
}

std::filesystem::path ArgumentPath(const std::string& argument) {
#ifdef _WIN32
    if (argument.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, argument.data(), int(argument.size()), nullptr, 0);
    std::wstring wide(size_t(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, argument.data(), int(argument.size()), wide.data(), n);
    return std::filesystem::path(wide);
#else
    return std::filesystem::path(argument);
#endif
}

const std::vector<CommandInfo>& Commands() { return Registry(); }

bool OptionParser::Flag(const std::string& name) {
    for (size_t i = 0; i < FArgs.size(); ++i) {
        if (FArgs[i] == "--") break;
        if (FArgs[i] == name) {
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
        if (!rest && a == "--") {
            rest = true;
            continue;
        }
        if (!rest && a.size() > 1 && a[0] == '-' && a[1] == '-') throw UsageError{"unknown option " + a};
        out.push_back(a);
    }
    if (out.size() < minCount) throw UsageError{"missing arguments"};
    if (out.size() > maxCount) throw UsageError{"too many arguments"};
    return out;
}

std::string JsonString(const std::string& text) {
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
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        bool valid = len > 1 && i + len <= n;
        for (size_t k = 1; valid && k < len; ++k) valid = (p[i + k] & 0xC0) == 0x80;
        if (valid) {
            out.append(text, i, len);
            i += len;
            continue;
        }
        out += JsonString(std::string(1, static_cast<char>(c))).substr(1, std::string::npos);
        out.pop_back();
        ++i;
    }
    return out + "\"";
}

std::string ReadFileBytes(const std::string& fileName) {
    std::FILE* f = std::fopen(fileName.c_str(), "rb");
    if (!f) throw UsageError{"cannot read " + fileName + ": " + std::strerror(errno)};
    std::string data;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) throw UsageError{"cannot read " + fileName + ": read error"};
    return data;
}

}  // namespace corvelle::cli
