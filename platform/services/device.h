#pragma once
// What the game asks of the device: its language, keeping the screen awake, quitting.
#include <functional>
#include <string>
#include <string_view>

class Device {
public:
    // Two-letter lower-case code ("it", "en"): the --language setting if given, else the first of
    // LANGUAGE, LC_ALL, LC_MESSAGES, LANG that names one; "en" when none does (or for "C"/"POSIX").
    static std::string LanguageCode();
    static void SetLanguageOverride(std::string code);  // empty clears it
    // "it_IT.UTF-8" -> "it", "pt-BR" -> "pt"; empty when the text names no language.
    static std::string CodeFromLocaleName(std::string_view name);

    // Desktops keep the screen on while the window is in use; nothing to do here.
    static void KeepScreenAwake(bool) {}

    // Fills the screen at the desktop's current resolution, as a phone game does; the game keeps drawing
    // at its own size, scaled to fit. Headless there is no window and nothing changes. True when a window
    // took it.
    static bool SetFullScreen();
    // Whether the game has asked for full screen in this run.
    static bool FullScreenAsked();

    // Asks the frame loop to end the program (after the handler, if one is set, has run).
    static void Quit();
    static void SetQuitHandler(std::function<void()> handler);
};
