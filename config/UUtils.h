// Opening web pages in the user's browser.
#pragma once

#include <functional>
#include <string>

namespace corvelle {

// Starts the browser registered for HTML files ("htmlfile" open command under the classes
// root) with URL as its argument. Returns true when a registered command was found, whether
// or not the browser started (a command without a quoted program path starts nothing).
// Without a registration it asks the shell to "open" the address itself, so the system's
// default handler still gets it, and returns false.
bool OpenInBrowser(const std::string& URL);

// The two platform steps, replaceable so the decision logic can be driven in tests.
struct TBrowserLauncher {
    std::function<std::string()> ReadHtmlOpenCommand;  // "" when not registered
    std::function<void(const std::string& file, const std::string& parameters)> ShellOpen;
};
bool OpenInBrowser(const std::string& URL, const TBrowserLauncher& launcher);

// The platform's steps: the registry's default value and ShellExecute with "open".
TBrowserLauncher SystemBrowserLauncher();

}  // namespace corvelle
