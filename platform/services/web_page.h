#pragma once
// Opens a web page in the desktop's browser through xdg-open, given as one argument (no shell).
// Only http and https addresses are opened; in headless mode the address is only logged.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class WebPage {
public:
    // Whether the address may be handed to the browser.
    static bool IsAllowed(std::string_view url);
    // False when refused or when the opener could not be started.
    static bool Open(const std::string& url);

    // Headless follows the engine unless forced here (tests); nullopt follows the engine again.
    static void SetHeadless(std::optional<bool> headless);
    // The program started as `program url`; tests point it at a script.
    static void SetOpener(std::string program);
    // Collects openers that have ended; with `wait`, blocks until all have.
    static void ReapChildren(bool wait = false);
    // Addresses opened or logged so far (for tests and the headless log).
    static const std::vector<std::string>& Opened();
    static void ClearOpened();
};
