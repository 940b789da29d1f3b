/*
 * Decides how a web address reaches a browser. OpenInBrowser reads the registered HTML open
 * command through a TBrowserLauncher. It then either starts the quoted program with the address or
 * hands the address to the shell. SystemBrowserLauncher supplies the registry and ShellExecute
 * steps.
 */
#include "UUtils.h"

#include <windows.h>
#include <shellapi.h>

#include <vector>

#include "Configuration.h"

namespace corvelle {

namespace {

// Closes a registry key when it goes out of scope.
class TRegKey {
public:
    TRegKey() = default;
    ~TRegKey() {
        if (FKey) RegCloseKey(FKey);
    }
    // Copying is removed so that the key is closed only once.
    TRegKey(const TRegKey&) = delete;
    TRegKey& operator=(const TRegKey&) = delete;
    HKEY* Receive() { return &FKey; }
    HKEY Get() const { return FKey; }

private:
    HKEY FKey = nullptr;
};

std::string ReadHtmlOpenCommand() {
    TRegKey key;
    // Read only: the key is never created.
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, "htmlfile\\shell\\open\\command", 0, KEY_READ, key.Receive()) != ERROR_SUCCESS) {
        return {};
    }
    DWORD type = 0;
    DWORD size = 0;
    // The first query passes no buffer, to learn the size in bytes. Values that are not strings,
    // or are empty, count as unregistered.
    if (RegQueryValueExA(key.Get(), nullptr, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ) || size == 0) {
        return {};
    }
    // One extra zero byte keeps the text terminated even when the stored value lacks its own
    // terminator.
    std::vector<char> buffer(size + 1, '\0');
    if (RegQueryValueExA(key.Get(), nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size) != ERROR_SUCCESS) {
        return {};
    }
    return std::string(buffer.data());
}

void ShellOpen(const std::string& file, const std::string& parameters) {
    ShellExecuteA(nullptr, "open", file.c_str(), parameters.empty() ? nullptr : parameters.c_str(), nullptr, SW_SHOWNORMAL);
}

}  // namespace

TBrowserLauncher SystemBrowserLauncher() { return {&ReadHtmlOpenCommand, &ShellOpen}; }

bool OpenInBrowser(const std::string& URL, const TBrowserLauncher& launcher) {
    const std::string command = launcher.ReadHtmlOpenCommand();
    if (command.empty()) {
        launcher.ShellOpen(URL, "");
        return false;
    }
    const std::string browser = BrowserPathFromCommand(command);
    // A command with no quoted program starts nothing, yet it still counts as registered.
    if (!browser.empty()) {
        launcher.ShellOpen(browser, URL);
    }
    return true;
}

bool OpenInBrowser(const std::string& URL) { return OpenInBrowser(URL, SystemBrowserLauncher()); }

}  // namespace corvelle
